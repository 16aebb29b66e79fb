// All line-mode output goes through one buffered sink on standard output. It is flushed
// before every port access and when the program ends, so text is on the screen before the
// hardware access that follows it without a system call per character.
#pragma once

#include <cstdarg>
#include <string>
#include <string_view>

#include "text/shift_jis.h"

namespace regalith {

class OutputSink {
 public:
  // fd -1: the output is only collected (tests read it with captured()).
  explicit OutputSink(int fd = 1, LocaleText locale = LocaleText::Passthrough());

  void Write(std::string_view sjis);
  // printf-style formatting of Shift-JIS text.
  [[gnu::format(printf, 2, 3)]] void Printf(const char* format, ...);
  void VPrintf(const char* format, va_list args);
  // Writes what is buffered. A double-byte character cut at the end of the buffer waits
  // for its second byte, so conversion never splits a character.
  void Flush();

  const std::string& captured() const { return captured_; }

 private:
  int fd_;
  LocaleText locale_;
  std::string buffer_;
  std::string captured_;
};

}  // namespace regalith
