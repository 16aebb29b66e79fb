/*
 * Turns a register number into the port traffic that reads or writes one configuration byte of the
 * current device. ReadRegister and WriteRegister pick the sequence from run.access.method; the PCI
 * sequences take their target from run.access.selector, and the ISA one takes its unlock and lock
 * bytes from run.settings. Every port operation passes through Ports, which flushes pending output
 * first.
 */
#include "access/access_methods.h"

#include "driver/run.h"

namespace regalith {
namespace {

constexpr uint16_t kConfigAddress = 0xCF8;  // mechanism #1 address, mechanism #2 enable
constexpr uint16_t kConfigData = 0xCFC;
constexpr uint16_t kForward = 0xCFA;
constexpr uint16_t kConfigWindow = 0xC000;
constexpr uint16_t kIndexPort = 0x22;
constexpr uint16_t kDataPort = 0x23;

// Text reaches the screen before the hardware access that follows it: after a hang the last
// line printed names the access that never returned.
PortBus& Ports(Run& run) {
  run.out.Flush();
  return run.Machine();
}

uint8_t In8(Run& run, uint16_t port) { return Ports(run).In8(port); }
void Out8(Run& run, uint16_t port, uint8_t value) { Ports(run).Out8(port, value); }
void Out32(Run& run, uint16_t port, uint32_t value) { Ports(run).Out32(port, value); }

// Bit 31 enables configuration cycles and the low two register bits are dropped, because the data
// port selects the byte. Bus 0, device 7, function 1, register 41h gives 80003940h, with the byte
// at port CFDh. The fields are not masked, so device must stay below 32 and function below 8.
uint32_t Mech1Address(const DeviceSelector& s, uint8_t reg) {
  return 0x80000000u | (uint32_t{s.bus} << 16) | (uint32_t{s.device} << 11) |
         (uint32_t{s.function} << 8) | (reg & 0xFCu);
}

// The bus number is set before the enable byte opens the window. The nonzero high nibble enables
// it and the function sits above bit 0, so function 3 writes F6h.
void Mech2Open(Run& run) {
  const DeviceSelector& s = run.access.selector;
  Out8(run, kForward, s.bus);
  Out8(run, kConfigAddress, static_cast<uint8_t>(0xF0 + s.function * 2));
}

// Closes the window before the bus number is reset, the reverse of Mech2Open.
void Mech2Close(Run& run) {
  Out8(run, kConfigAddress, 0x00);
  Out8(run, kForward, 0x00);
}

// Device 5, register 41h is port C541h; the window holds devices 0 to 15.
uint16_t Mech2Port(const DeviceSelector& s, uint8_t reg) {
  return static_cast<uint16_t>(kConfigWindow + s.device * 0x100 + reg);
}

void IsaUnlock(Run& run) {
  Out8(run, kIndexPort, run.settings.isaIndexRegister);
  Out8(run, kDataPort, run.settings.isaIndexData);
}

void IsaLock(Run& run) {
  Out8(run, kIndexPort, run.settings.isaIndexRegister);
  Out8(run, kDataPort, run.settings.isaEndData);
}

}  // namespace

uint8_t Mech1ReadByte(Run& run, uint8_t reg) {
  Out32(run, kConfigAddress, Mech1Address(run.access.selector, reg));
  uint8_t value = In8(run, static_cast<uint16_t>(kConfigData + (reg & 3)));
  // Clearing the enable bit stops later traffic at CFCh from reaching the device's configuration
  // space.
  Out32(run, kConfigAddress, 0);
  return value;
}

void Mech1WriteByte(Run& run, uint8_t reg, uint8_t value) {
  Out32(run, kConfigAddress, Mech1Address(run.access.selector, reg));
  Out8(run, static_cast<uint16_t>(kConfigData + (reg & 3)), value);
  Out32(run, kConfigAddress, 0);
}

uint8_t Mech2ReadByte(Run& run, uint8_t reg) {
  Mech2Open(run);
  uint8_t value = In8(run, Mech2Port(run.access.selector, reg));
  Mech2Close(run);
  return value;
}

void Mech2WriteByte(Run& run, uint8_t reg, uint8_t value) {
  Mech2Open(run);
  Out8(run, Mech2Port(run.access.selector, reg), value);
  Mech2Close(run);
}

uint8_t PortReadByte(Run& run, uint8_t index) {
  bool isa = run.access.method == AccessMethod::IsaPorts;
  if (isa) IsaUnlock(run);
  // The index goes out after the unlock, which leaves port 22h pointing at the ID register.
  Out8(run, kIndexPort, index);
  uint8_t value = In8(run, kDataPort);
  if (isa) IsaLock(run);
  return value;
}

void PortWriteByte(Run& run, uint8_t index, uint8_t value) {
  bool isa = run.access.method == AccessMethod::IsaPorts;
  if (isa) IsaUnlock(run);
  Out8(run, kIndexPort, index);
  Out8(run, kDataPort, value);
  if (isa) IsaLock(run);
}

// Reads the hardware directly: pass rules are applied by the scan's ReadIntoImage, not here.
uint8_t ReadRegister(Run& run, uint8_t reg) {
  switch (run.access.method) {
    case AccessMethod::Mechanism1:
      return Mech1ReadByte(run, reg);
    case AccessMethod::Mechanism2:
      return Mech2ReadByte(run, reg);
    default:
      return PortReadByte(run, reg);
  }
}

// Does not update run.access.image, which keeps the value read earlier.
void WriteRegister(Run& run, uint8_t reg, uint8_t value) {
  switch (run.access.method) {
    case AccessMethod::Mechanism1:
      Mech1WriteByte(run, reg, value);
      break;
    case AccessMethod::Mechanism2:
      Mech2WriteByte(run, reg, value);
      break;
    default:
      PortWriteByte(run, reg, value);
      break;
  }
}

}  // namespace regalith
