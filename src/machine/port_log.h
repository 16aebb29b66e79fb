// [PORTLOG]:FILE: every port access of the run appended to FILE, one line each:
//   out32 0CF8 80003940   out8 0CFA 02   in8 0CFD 5A
// Whoever wants to see exactly what the program does to the hardware can; tests use it to
// check sequences end to end. Every line is on disk before the next access is made, so
// after a hang the log ends with the last access that completed.
#pragma once

#include <memory>
#include <string>

#include "machine/port_bus.h"

namespace regalith {

class PortLog : public PortBus {
 public:
  // Opens path for appending; a file that cannot be opened ends the run (FailWith).
  PortLog(std::unique_ptr<PortBus> machine, const std::string& path);
  ~PortLog() override;

  uint8_t In8(uint16_t port) override;
  void Out8(uint16_t port, uint8_t value) override;
  void Out32(uint16_t port, uint32_t value) override;
  void Finish() override;

 private:
  void Add(const char* operation, uint16_t port, uint32_t value, int digits);
  void Flush();

  std::unique_ptr<PortBus> machine_;
  std::string path_;
  int fd_ = -1;
  std::string pending_;
  bool failureReported_ = false;
};

}  // namespace regalith
