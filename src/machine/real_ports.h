// [MACHINE]:PORTS: the processor's own I/O ports (x86 Linux, root only). The right to use
// ports 22h-23h, CF8h-CFFh and C000h-CFFFh is obtained before any access; without it the
// run ends with a message that says what is needed.
#pragma once

#include <memory>

#include "machine/port_access_layer.h"
#include "machine/port_bus.h"

namespace regalith {

class RealPorts : public PortBus {
 public:
  // layer null: this build cannot reach ports (not x86). Ends the run (FailWith) when the
  // ports cannot be used.
  explicit RealPorts(std::shared_ptr<PortAccessLayer> layer);

  uint8_t In8(uint16_t port) override { return layer_->In8(port); }
  void Out8(uint16_t port, uint8_t value) override { layer_->Out8(port, value); }
  void Out32(uint16_t port, uint32_t value) override { layer_->Out32(port, value); }

 private:
  std::shared_ptr<PortAccessLayer> layer_;
};

}  // namespace regalith
