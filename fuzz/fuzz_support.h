// What the fuzz targets share: an input as an open file, and runs in the two kinds of locale
// the program meets (bytes passed through, and UTF-8 converted to Shift-JIS at the edges).
#pragma once

#include <clocale>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "driver/program_end.h"
#include "driver/run.h"
#include "files/file_lookup.h"
#include "text/shift_jis.h"

namespace regalith::fuzz {

// A finding that is not a crash: the fuzzer records the input like any crash.
inline void Check(bool ok) {
  if (!ok) __builtin_trap();
}

// The input as a read-only stream (an empty input is an empty stream).
inline UniqueFile MemoryFile(const uint8_t* data, size_t size) {
  static const char kEmpty = 0;
  const void* bytes = size ? static_cast<const void*>(data) : &kEmpty;
  std::FILE* f = ::fmemopen(const_cast<void*>(bytes), size ? size : 1, "r");
  Check(f != nullptr);
  if (size == 0) std::fgetc(f);  // at the end from the start
  return UniqueFile(f);
}

// The locale of a user whose terminal speaks UTF-8 (main sets it from the environment).
inline LocaleText Utf8Locale() {
  static const LocaleText locale = [] {
    Check(std::setlocale(LC_ALL, "C.UTF-8") != nullptr);
    return LocaleText::FromEnvironment();
  }();
  return locale;
}

// A fresh run collecting its output, in the C locale (converting false) or a UTF-8 one.
inline std::unique_ptr<Run> MakeRun(bool converting) {
  LocaleText locale = converting ? Utf8Locale() : LocaleText::Passthrough();
  auto run = std::make_unique<Run>(OutputSink(-1, locale));
  run->locale = locale;
  return run;
}

// Runs body; true when it returned, false when it ended the run as bad input must: with
// exit code 255. Any other way out is a finding.
template <typename Body>
bool Completes(Run& run, Body body) {
  try {
    body();
  } catch (const ProgramEnd& end) {
    Check(end.exitCode == 255);
    run.out.Flush();
    return false;
  }
  run.out.Flush();
  return true;
}

}  // namespace regalith::fuzz
