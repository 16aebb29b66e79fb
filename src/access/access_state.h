// The current device and how it is reached: the state shared by the access methods, the
// access check, the scan and every command that touches the hardware.
#pragma once

#include <array>
#include <cstdint>

namespace regalith {

using RegisterImage = std::array<uint8_t, 256>;

enum class AccessMethod { Mechanism1, Mechanism2, SisPorts, IsaPorts };

constexpr bool IsPortMode(AccessMethod m) {
  return m == AccessMethod::SisPorts || m == AccessMethod::IsaPorts;
}
// 1 or 2, as messages print the PCI mechanism.
constexpr unsigned MechanismNumber(AccessMethod m) { return m == AccessMethod::Mechanism1 ? 1 : 2; }

struct DeviceSelector {
  uint8_t bus = 0;
  uint8_t device = 0;
  uint8_t function = 0;
};

struct AccessState {
  AccessMethod method = AccessMethod::Mechanism2;
  DeviceSelector selector;
  RegisterImage image{};
  uint8_t firstDevice = 0;
  uint8_t deviceLimit = 32;
  bool passApplied = false;
  bool progressOutput = false;
  bool multiFunctionMode = false;
  // Registers 00h-03h of devices 16..31, filled by the duplicate check.
  std::array<std::array<uint8_t, 4>, 16> idTable{};
};

// One whole-bus walk; the caller clears both flags before the first step.
struct ScanWalk {
  bool scanEnded = false;
  bool nextDevicePending = false;
};

}  // namespace regalith
