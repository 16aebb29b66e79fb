/*
 * Turns port accesses into PCI configuration targets for two mechanisms. Writes to the control
 * ports are latched first; Target then combines the latched values with the data port being
 * accessed, without changing them. A false or empty result means the decoder does not claim the
 * access.
 */
#include "machine/config_decoder.h"

namespace regalith {
namespace {

constexpr uint16_t kAddressPort = 0xCF8;
constexpr uint16_t kForwardPort = 0xCFA;
constexpr uint16_t kDataPort = 0xCFC;
constexpr uint16_t kWindowBase = 0xC000;

}  // namespace

bool ConfigDecoder::Out32(uint16_t port, uint32_t value) {
  if (!mechanism1_ || port != kAddressPort) return false;
  address_ = value;
  return true;
}

bool ConfigDecoder::Out8(uint16_t port, uint8_t value) {
  if (!mechanism2_) return false;
  if (port == kAddressPort) {
    enable_ = value;
    return true;
  }
  if (port == kForwardPort) {
    forward_ = value;
    return true;
  }
  return false;
}

std::optional<uint8_t> ConfigDecoder::In8(uint16_t port) const {
  if (!mechanism2_) return std::nullopt;
  if (port == kAddressPort) return enable_;
  if (port == kForwardPort) return forward_;
  return std::nullopt;
}

std::optional<ConfigTarget> ConfigDecoder::Target(uint16_t port) const {
  if (mechanism1_ && (address_ & 0x80000000u) && port >= kDataPort && port <= kDataPort + 3) {
    ConfigTarget t;
    t.bus = static_cast<uint8_t>(address_ >> 16);
    t.device = static_cast<uint8_t>((address_ >> 11) & 0x1F);
    t.function = static_cast<uint8_t>((address_ >> 8) & 0x07);
    // With address_ 8000384Ch, port CFEh selects bus 0, device 7, function 0 and register 4Ch + 2
    // = 4Eh.
    t.reg = static_cast<uint8_t>((address_ & 0xFC) + (port - kDataPort));
    return t;
  }
  // A zero high nibble in enable_ closes the window. With enable_ F2h, port C234h selects device
  // 2, function 1, register 34h on bus forward_.
  if (mechanism2_ && (enable_ & 0xF0) && (port & 0xF000) == kWindowBase) {
    ConfigTarget t;
    t.bus = forward_;
    t.device = static_cast<uint8_t>((port >> 8) & 0x0F);
    t.function = static_cast<uint8_t>((enable_ >> 1) & 0x07);
    t.reg = static_cast<uint8_t>(port & 0xFF);
    return t;
  }
  return std::nullopt;
}

}  // namespace regalith
