/*
 * Gathers Shift-JIS text in a buffer and passes it on only when Flush is called. Flush converts
 * the part that ends on a whole character to the locale's set, then writes it to the descriptor
 * or, when that is negative, adds it to the captured text.
 */
#include "text/output_sink.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

namespace regalith {

OutputSink::OutputSink(int fd, LocaleText locale) : fd_(fd), locale_(locale) {}

void OutputSink::Write(std::string_view sjis) { buffer_.append(sjis); }

void OutputSink::Printf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  VPrintf(format, args);
  va_end(args);
}

void OutputSink::VPrintf(const char* format, va_list args) {
  char small[512];
  va_list copy;
  // The first vsnprintf uses up its argument list, so it gets the copy and args stays fresh for a
  // second pass.
  va_copy(copy, args);
  int n = std::vsnprintf(small, sizeof small, format, copy);
  va_end(copy);
  if (n < 0) return;
  // The length n leaves out the closing zero: 511 characters still fit, 512 need the larger
  // buffer.
  if (static_cast<size_t>(n) < sizeof small) {
    buffer_.append(small, static_cast<size_t>(n));
    return;
  }
  std::vector<char> big(static_cast<size_t>(n) + 1);
  std::vsnprintf(big.data(), big.size(), format, args);
  buffer_.append(big.data(), static_cast<size_t>(n));
}

void OutputSink::Flush() {
  if (buffer_.empty()) return;
  size_t whole = buffer_.size();
  if (locale_.converts()) {
    // Hold back a lead byte whose second byte has not been written yet.
    size_t i = 0;
    // The walk starts at the front because a second byte can have the value of a lead byte, so the
    // last byte alone proves nothing. For 41h 83h it stops at 1 and holds back 83h.
    while (i < buffer_.size()) {
      unsigned char c = static_cast<unsigned char>(buffer_[i]);
      if (IsSjisLeadByte(c)) {
        if (i + 1 >= buffer_.size()) break;
        i += 2;
      } else {
        ++i;
      }
    }
    whole = i;
  }
  std::string text = locale_.ToLocale(std::string_view(buffer_).substr(0, whole));
  buffer_.erase(0, whole);
  if (fd_ < 0) {
    captured_ += text;
    return;
  }
  const char* p = text.data();
  size_t left = text.size();
  while (left > 0) {
    ssize_t w = ::write(fd_, p, left);
    if (w < 0) {
      if (errno == EINTR) continue;
      return;  // A closed or full standard output loses the text, not the run.
    }
    p += w;
    left -= static_cast<size_t>(w);
  }
}

}  // namespace regalith
