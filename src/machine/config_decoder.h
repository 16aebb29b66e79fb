// Decodes the PCI configuration mechanisms as the chip sets did, for the machines that
// carry configuration cycles somewhere (the simulated board, the host's devices).
//
// Mechanism #1: a 32-bit write to CF8h loads the address latch; while its bit 31 is set the
//   data window CFCh-CFFh reaches register (latch bits 7-2) + (port - CFCh) of bus bits
//   23-16, device bits 15-11, function bits 10-8. Narrower accesses to CF8h are not the latch.
// Mechanism #2: the byte register CF8h holds the enable key (bits 7-4, nonzero opens the
//   window), the function (bits 3-1) and the special-cycle bit; the byte register CFAh
//   forwards the bus. While open, port CxRRh reaches register RR of device x.
#pragma once

#include <cstdint>
#include <optional>

namespace regalith {

struct ConfigTarget {
  uint8_t bus = 0;
  uint8_t device = 0;
  uint8_t function = 0;
  uint8_t reg = 0;
};

class ConfigDecoder {
 public:
  ConfigDecoder(bool mechanism1, bool mechanism2)
      : mechanism1_(mechanism1), mechanism2_(mechanism2) {}

  // A 32-bit write: true when the mechanism #1 latch took it.
  bool Out32(uint16_t port, uint32_t value);
  // A byte write: true when a mechanism #2 register took it.
  bool Out8(uint16_t port, uint8_t value);
  // A byte read of a decoder register (mechanism #2 enable or forward register).
  std::optional<uint8_t> In8(uint16_t port) const;
  // The configuration register that port reaches now, if it is in an open window.
  std::optional<ConfigTarget> Target(uint16_t port) const;

 private:
  bool mechanism1_;
  bool mechanism2_;
  uint32_t address_ = 0;  // mechanism #1 latch
  uint8_t enable_ = 0;    // mechanism #2 configuration space enable register
  uint8_t forward_ = 0;   // mechanism #2 forward register
};

}  // namespace regalith
