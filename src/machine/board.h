// The registers of a simulated board: PCI functions keyed by their address, the optional
// index/data chip at ports 22h/23h, and which configuration mechanisms the board decodes.
#pragma once

#include <array>
#include <bitset>
#include <compare>
#include <cstdint>
#include <map>
#include <optional>

namespace regalith {

// 256 byte registers with a write mask each and the registers whose read hangs the machine.
struct RegisterSpace {
  std::array<uint8_t, 256> value;
  std::array<uint8_t, 256> mask;
  std::bitset<256> hang;

  RegisterSpace() {
    value.fill(0xFF);  // bytes no data row gives read as an absent register does
    mask.fill(0xFF);
  }
  // A write changes only the bits the mask allows; true when the register changed.
  bool Write(uint8_t reg, uint8_t v) {
    uint8_t next = static_cast<uint8_t>((value[reg] & ~mask[reg]) | (v & mask[reg]));
    if (next == value[reg]) return false;
    value[reg] = next;
    return true;
  }
};

// A PCI function without mask rows: the IDs (00h-03h), revision and class code (08h-0Bh)
// and header type (0Eh) are read-only, everything else writable.
inline RegisterSpace PciFunctionDefaults() {
  RegisterSpace space;
  for (int reg : {0x00, 0x01, 0x02, 0x03, 0x08, 0x09, 0x0A, 0x0B, 0x0E}) space.mask[reg] = 0x00;
  return space;
}

struct FunctionAddress {
  uint32_t domain = 0;
  uint8_t bus = 0;
  uint8_t device = 0;
  uint8_t function = 0;
  auto operator<=>(const FunctionAddress&) const = default;
};

// The index/data chip at 22h/23h. A lockable chip (the ISA-compatible kind) starts locked:
// port 23h then reads FFh and ignores writes, except that writing unlockValue to index
// lockIndex unlocks it; writing anything else to that index locks it again.
struct PortsChip {
  RegisterSpace registers;
  bool lockable = false;
  uint8_t lockIndex = 0;
  uint8_t unlockValue = 0;
};

struct Board {
  std::map<FunctionAddress, RegisterSpace> functions;
  std::optional<PortsChip> ports;
  bool mechanism1 = true;
  bool mechanism2 = true;
};

}  // namespace regalith
