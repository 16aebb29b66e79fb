// What [MACHINE]:PORTS needs from the processor and the kernel: the right to use the I/O
// ports, and the in/out instructions. Behind an interface so that tests can exercise the
// refused path without ever obtaining port access or executing an I/O instruction.
#pragma once

#include <cstdint>
#include <memory>

namespace regalith {

class PortAccessLayer {
 public:
  virtual ~PortAccessLayer() = default;
  // ioperm(2) and iopl(2): 0 on success, else -1 with errno set.
  virtual int IoPerm(unsigned long from, unsigned long count, int on) = 0;
  virtual int Iopl(int level) = 0;
  virtual uint8_t In8(uint16_t port) = 0;
  virtual void Out8(uint16_t port, uint8_t value) = 0;
  virtual void Out32(uint16_t port, uint32_t value) = 0;
};

// The processor's own ports through Linux; null when this build is not for x86.
std::unique_ptr<PortAccessLayer> LinuxPortAccessLayer();

}  // namespace regalith
