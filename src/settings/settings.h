// The run-time options record: how devices are found and scanned and how an
// ISA-compatible chip behind ports 22h/23h is opened. Start values here; the settings
// file may change them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace regalith {

struct PassRule {
  uint16_t vendorId = 0;
  uint16_t deviceId = 0;
  uint8_t revisionLow = 0;
  uint8_t revisionHigh = 0;
  uint8_t registerLow = 0;
  uint8_t registerHigh = 0;
  bool operator==(const PassRule&) const = default;
};

struct FunctionRule {
  uint16_t vendorId = 0;
  uint16_t deviceId = 0;
  uint8_t revisionLow = 0;
  uint8_t revisionHigh = 0;
  bool operator==(const FunctionRule&) const = default;
};

inline constexpr size_t kRuleLimit = 20;

struct Settings {
  bool isaExtension = false;
  uint8_t busNumber = 0x00;
  uint8_t firstMechanism = 1;
  bool mechanismFallback = true;
  bool duplicateCheck = true;
  bool headerTypeCheck = true;
  bool deviceSearch = true;
  bool deviceStepping = true;
  uint8_t multiFunctionRegister = 0x0E;
  uint8_t multiFunctionMask = 0x80;
  std::vector<FunctionRule> functionRules;
  std::vector<PassRule> passRules;
  // IsaPortSetup
  uint8_t isaIndexRegister = 0x03;
  uint8_t isaIndexData = 0xC5;
  uint8_t isaEndData = 0x00;

  // Keys of ours: what the ports reach ("" the built-in board, a board file name, "HOST"
  // or "PORTS"), and a file that receives every port access of the run.
  std::string machine;
  std::string portLog;
};

}  // namespace regalith
