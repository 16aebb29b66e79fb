// The real port access of [MACHINE]:PORTS (x86 Linux only). Never used by the tests.
#include "machine/port_access_layer.h"

#if defined(__x86_64__) || defined(__i386__)
#include <sys/io.h>
#endif

namespace regalith {

#if defined(__x86_64__) || defined(__i386__)

namespace {

class LinuxPorts : public PortAccessLayer {
 public:
  int IoPerm(unsigned long from, unsigned long count, int on) override {
    return ::ioperm(from, count, on);
  }
  int Iopl(int level) override { return ::iopl(level); }
  uint8_t In8(uint16_t port) override { return ::inb(port); }
  void Out8(uint16_t port, uint8_t value) override { ::outb(value, port); }
  void Out32(uint16_t port, uint32_t value) override { ::outl(value, port); }
};

}  // namespace

std::unique_ptr<PortAccessLayer> LinuxPortAccessLayer() { return std::make_unique<LinuxPorts>(); }

#else

std::unique_ptr<PortAccessLayer> LinuxPortAccessLayer() { return nullptr; }

#endif

}  // namespace regalith
