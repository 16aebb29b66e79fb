// The described registers of each built-in chip, one table per chip, kept in the chip-family
// files; builtin_chip_table.cpp puts them together with the identification data.
#pragma once

#include <array>
#include <span>

#include "definitions/definition_model.h"

namespace regalith {

using RegisterSlots = std::array<CommentNumber, 8>;

// One 8-bit field named by its bit-7 text; the other bits say "same as above".
constexpr RegisterSlots Whole(CommentNumber text) {
  return {text,         kSameAsAbove, kSameAsAbove, kSameAsAbove,
          kSameAsAbove, kSameAsAbove, kSameAsAbove, kSameAsAbove};
}

// A register that exists (its attribute is shown) but none of whose bits has a function.
inline constexpr RegisterSlots kAllReserved = {kReservedBit, kReservedBit, kReservedBit,
                                               kReservedBit, kReservedBit, kReservedBit,
                                               kReservedBit, kReservedBit};

std::span<const RegisterDescription> SaturnRegisters();
std::span<const RegisterDescription> MercuryRegisters();
std::span<const RegisterDescription> NeptuneRegisters();
std::span<const RegisterDescription> Sis501Registers();
std::span<const RegisterDescription> AriesRegisters();
std::span<const RegisterDescription> Sis503Registers();
std::span<const RegisterDescription> SioRegisters();
std::span<const RegisterDescription> PcebRegisters();
std::span<const RegisterDescription> Piix0Registers();
std::span<const RegisterDescription> Piix1Registers();
std::span<const RegisterDescription> TritonRegisters();

}  // namespace regalith
