// The chip-name table: index = ChipNumber.
#pragma once

#include <array>
#include <string_view>

namespace regalith {

inline constexpr std::array<std::string_view, 15> kChipNames = {
    "AUTO",   "SATURN", "MERCURY", "NEPTUNE", "SIS501", "SIS502", "ARIES", "Unknown",
    "SIS503", "SIO",    "PCEB",    "PIIX0",   "PIIX1",  "TRITON", "ISA"};

}  // namespace regalith
