// Small helpers for drawing the editor: the PC attributes it uses and formatted text at a
// position in one attribute.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "console/console.h"

namespace regalith {

inline constexpr uint8_t kGreen = 0x02;
inline constexpr uint8_t kCyan = 0x03;
inline constexpr uint8_t kRed = 0x04;
inline constexpr uint8_t kBrown = 0x06;
inline constexpr uint8_t kGrey = 0x07;
inline constexpr uint8_t kLightBlue = 0x09;
inline constexpr uint8_t kYellow = 0x0E;
inline constexpr uint8_t kWhite = 0x0F;

// printf into a string; the format may be Shift-JIS (its bytes never contain '%').
[[gnu::format(printf, 1, 2)]] std::string Format(const char* format, ...);

// Sets the attribute, then writes at the cursor.
inline void Put(Console& c, uint8_t attribute, std::string_view text) {
  c.SetAttribute(attribute);
  c.Write(text);
}

inline void PutAt(Console& c, int column, int row, uint8_t attribute, std::string_view text) {
  c.MoveTo(column, row);
  Put(c, attribute, text);
}

}  // namespace regalith
