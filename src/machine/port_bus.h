// What the program's port accesses reach. Every register access is a sequence of 8-bit
// reads and writes and one 32-bit write; the access methods are written once against this
// interface and never know which machine is behind it.
#pragma once

#include <cstdint>

namespace regalith {

class PortBus {
 public:
  virtual ~PortBus() = default;
  virtual uint8_t In8(uint16_t port) = 0;
  virtual void Out8(uint16_t port, uint8_t value) = 0;
  virtual void Out32(uint16_t port, uint32_t value) = 0;
  // Called once when the run ends (also on an early end): a simulated board that was
  // written is saved here. Reports its own problems on standard error.
  virtual void Finish() {}
};

}  // namespace regalith
