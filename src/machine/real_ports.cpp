/*
 * Obtains the right to use the I/O ports in the constructor, so that the accessors can pass
 * accesses straight to the layer. A missing layer or refused rights end the run there.
 */
#include "machine/real_ports.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "driver/program_end.h"

namespace regalith {
namespace {

struct PortRange {
  unsigned long from;
  unsigned long count;
};
constexpr PortRange kRanges[] = {{0x22, 2}, {0xCF8, 8}, {0xC000, 0x1000}};

}  // namespace

RealPorts::RealPorts(std::shared_ptr<PortAccessLayer> layer) : layer_(std::move(layer)) {
  if (!layer_)
    FailWith(
        "[MACHINE]:PORTS reaches the processor's I/O ports directly and works only on x86 "
        "Linux; use HOST or a board file on this machine");
  // Keeps the first failure for the message, since later calls may overwrite errno. The remaining
  // ranges are still requested, but one refusal is enough to need iopl.
  int permError = 0;
  for (const PortRange& range : kRanges)
    if (layer_->IoPerm(range.from, range.count, 1) != 0 && permError == 0) permError = errno;
  if (permError == 0) return;
  // ioperm reaches only ports below 400h on older kernels; iopl grants them all.
  if (layer_->Iopl(3) == 0) return;
  FailWith(std::string("[MACHINE]:PORTS needs the right to use I/O ports 22h-23h, CF8h-CFFh and "
                       "C000h-CFFFh, which only root has (ioperm: ") +
           std::strerror(permError) + ", iopl: " + std::strerror(errno) +
           "); run as root, or use HOST or a board file");
}

}  // namespace regalith
