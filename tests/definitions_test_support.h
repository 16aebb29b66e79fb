// Small helpers for the definition tests: feed lines or whole files to a run and read back
// what it printed and how it ended.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "definitions/definition_reader.h"
#include "driver/banner.h"
#include "driver/program_end.h"
#include "driver/run.h"

namespace regalith::testing {

// Everything the run printed so far.
inline std::string Captured(Run& run) {
  run.out.Flush();
  return run.out.captured();
}

inline std::string BannerText() {
  Run run;
  PrintBanner(run);
  return Captured(run);
}

// The exit code when the action ended the run, nullopt when it returned.
template <typename Action>
std::optional<int> EndCode(Action&& action) {
  try {
    action();
  } catch (const ProgramEnd& end) {
    return end.exitCode;
  }
  return std::nullopt;
}

// Reads text as a definition file, as the driver hands one over.
inline std::optional<int> ReadDefinitionText(Run& run, const std::string& text) {
  std::string buffer = text;
  // fmemopen refuses an empty buffer; an empty temporary file stands in for it.
  std::FILE* file = buffer.empty() ? std::tmpfile() : fmemopen(buffer.data(), buffer.size(), "r");
  run.definitions.user.loaded = true;
  std::optional<int> code = EndCode([&] { ReadDefinitionFile(run, file); });
  std::fclose(file);
  return code;
}

inline std::optional<int> ParseLines(Run& run, const std::vector<std::string>& lines) {
  return EndCode([&] {
    for (const std::string& line : lines) ParseDefinitionLine(run, line);
  });
}

}  // namespace regalith::testing
