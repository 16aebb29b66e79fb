/*
 * Wraps another PortBus, forwards each access to it and appends a text line per access to a file.
 * Add only collects lines in pending_; Flush writes them out, so where Flush stands relative to
 * the forwarded call decides what the log shows after a hang.
 */
#include "machine/port_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "driver/program_end.h"

namespace regalith {

PortLog::PortLog(std::unique_ptr<PortBus> machine, const std::string& path)
    : machine_(std::move(machine)), path_(path) {
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd_ < 0) FailWith("the port log " + path + " cannot be opened: " + std::strerror(errno));
}

PortLog::~PortLog() {
  Flush();
  if (fd_ >= 0) ::close(fd_);
}

void PortLog::Add(const char* operation, uint16_t port, uint32_t value, int digits) {
  // The longest line, such as "out32 0CF8 80003940", takes 21 bytes with its newline and NUL.
  char line[32];
  std::snprintf(line, sizeof line, "%s %04X %0*X\n", operation, port, digits, value);
  pending_ += line;
}

void PortLog::Flush() {
  std::string_view rest = pending_;
  // write may take only part of the text, so the loop goes on with the remainder. A failure is
  // reported once and does not stop the run; the unwritten lines are dropped below so that
  // pending_ cannot grow.
  while (!rest.empty() && fd_ >= 0) {
    ssize_t n = ::write(fd_, rest.data(), rest.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (!failureReported_)
        std::fprintf(stderr, "regalith: the port log %s cannot be written: %s\n", path_.c_str(),
                     std::strerror(errno));
      failureReported_ = true;
      break;
    }
    rest.remove_prefix(static_cast<size_t>(n));
  }
  pending_.clear();
}

// An access is logged before it is made where its value is known (writes); a read is logged
// when it returns, and reaches the file before the next access starts.
uint8_t PortLog::In8(uint16_t port) {
  Flush();
  uint8_t value = machine_->In8(port);
  Add("in8", port, value, 2);
  return value;
}

void PortLog::Out8(uint16_t port, uint8_t value) {
  Add("out8", port, value, 2);
  Flush();
  machine_->Out8(port, value);
}

void PortLog::Out32(uint16_t port, uint32_t value) {
  Add("out32", port, value, 8);
  Flush();
  machine_->Out32(port, value);
}

void PortLog::Finish() {
  Flush();
  machine_->Finish();
}

}  // namespace regalith
