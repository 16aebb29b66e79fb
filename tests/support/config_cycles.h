// Configuration cycles as the PCI mechanisms define them, written straight against a
// PortBus, for tests of the machines (independent of the program's own access methods).
#pragma once

#include <cstdint>
#include <string>

#include "driver/program_end.h"
#include "machine/port_bus.h"

namespace regalith::test {

inline uint32_t Mech1Address(uint8_t bus, uint8_t device, uint8_t function, uint8_t reg) {
  return 0x80000000u | uint32_t{bus} << 16 | uint32_t{device} << 11 | uint32_t{function} << 8 |
         (reg & 0xFCu);
}

inline uint8_t Mech1Read(PortBus& bus, uint8_t b, uint8_t d, uint8_t f, uint8_t reg) {
  bus.Out32(0xCF8, Mech1Address(b, d, f, reg));
  uint8_t value = bus.In8(static_cast<uint16_t>(0xCFC + (reg & 3)));
  bus.Out32(0xCF8, 0);
  return value;
}

inline void Mech1Write(PortBus& bus, uint8_t b, uint8_t d, uint8_t f, uint8_t reg, uint8_t v) {
  bus.Out32(0xCF8, Mech1Address(b, d, f, reg));
  bus.Out8(static_cast<uint16_t>(0xCFC + (reg & 3)), v);
  bus.Out32(0xCF8, 0);
}

inline uint8_t Mech2Read(PortBus& bus, uint8_t b, uint8_t d, uint8_t f, uint8_t reg) {
  bus.Out8(0xCFA, b);
  bus.Out8(0xCF8, static_cast<uint8_t>(0xF0 + f * 2));
  uint8_t value = bus.In8(static_cast<uint16_t>(0xC000 + d * 0x100 + reg));
  bus.Out8(0xCF8, 0);
  bus.Out8(0xCFA, 0);
  return value;
}

inline void Mech2Write(PortBus& bus, uint8_t b, uint8_t d, uint8_t f, uint8_t reg, uint8_t v) {
  bus.Out8(0xCFA, b);
  bus.Out8(0xCF8, static_cast<uint8_t>(0xF0 + f * 2));
  bus.Out8(static_cast<uint16_t>(0xC000 + d * 0x100 + reg), v);
  bus.Out8(0xCF8, 0);
  bus.Out8(0xCFA, 0);
}

inline uint8_t PortsRead(PortBus& bus, uint8_t index) {
  bus.Out8(0x22, index);
  return bus.In8(0x23);
}

inline void PortsWrite(PortBus& bus, uint8_t index, uint8_t value) {
  bus.Out8(0x22, index);
  bus.Out8(0x23, value);
}

// The diagnostic of the FailWith that f ends with; "(no failure)" when it returns.
template <class F>
std::string FailureOf(F&& f) {
  try {
    f();
  } catch (const ProgramEnd& end) {
    return end.exitCode == 255 ? end.diagnostic : "(exit " + std::to_string(end.exitCode) + ")";
  }
  return "(no failure)";
}

}  // namespace regalith::test
