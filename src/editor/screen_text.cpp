/*
 * Formats printf-style text into a string, using a stack buffer first and a heap buffer of the
 * exact size when the text is longer.
 */
#include "editor/screen_text.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace regalith {

std::string Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  // The first vsnprintf uses up its argument list, so it gets a copy and args stays fresh for a
  // second pass.
  va_list copy;
  va_copy(copy, args);
  char small[256];
  int n = std::vsnprintf(small, sizeof small, format, copy);
  va_end(copy);
  std::string text;
  // n leaves out the terminating zero, so 255 characters still fit and 256 need the larger buffer.
  // A negative n, an encoding error, yields an empty string.
  if (n >= 0 && static_cast<size_t>(n) < sizeof small) {
    text.assign(small, static_cast<size_t>(n));
  } else if (n >= 0) {
    std::vector<char> big(static_cast<size_t>(n) + 1);
    std::vsnprintf(big.data(), big.size(), format, args);
    text.assign(big.data(), static_cast<size_t>(n));
  }
  va_end(args);
  return text;
}

}  // namespace regalith
