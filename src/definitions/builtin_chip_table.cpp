// The chip-name table with the identification of each built-in chip and its described
// registers. Index = ChipNumber; AUTO (0) and ISA (14) describe nothing, ISA until a
// definition file does.
#include <array>

#include "definitions/builtin_chip_registers.h"
#include "driver/chip_names.h"

namespace regalith {
namespace {

// The standard PCI header registers every device has. Devices no chip matches are described
// with these, and so is the SiS 85C503 PCI-to-ISA bridge (1039h:0008h), whose own registers
// are not described.
constexpr RegisterDescription kPciHeaderOnly[] = {
    {0x00, kReadOnly, Whole(2)},   // vendor ID
    {0x01, kReadOnly, Whole(2)},   //
    {0x02, kReadOnly, Whole(3)},   // device ID
    {0x03, kReadOnly, Whole(3)},   //
    {0x08, kReadOnly, Whole(18)},  // revision ID
    {0x09, kReadOnly, Whole(19)},  // programming interface
    {0x0A, kReadOnly, Whole(20)},  // sub-class
    {0x0B, kReadOnly, Whole(21)},  // base class
};

// Absent PCI devices read vendor FFFFh, so the chips reached by name only carry it.
constexpr ChipIdentification kNotIdentified{0xFFFF, 0x0000, 0x00, 0x00, {}};

std::array<BuiltinChip, kChipCount> MakeChips() {
  return {{
      {kChipNames[0], kNotIdentified, {}},
      {kChipNames[1], {0x8086, 0x0483, 0x00, 0xFF, {0x04, 0x05, 0, 0}}, SaturnRegisters()},
      {kChipNames[2], {0x8086, 0x04A3, 0x00, 0x0F, {0x03, 0x04, 0, 0}}, MercuryRegisters()},
      {kChipNames[3], {0x8086, 0x04A3, 0x10, 0x1F, {0x11, 0x12, 0, 0}}, NeptuneRegisters()},
      {kChipNames[4], {0x1039, 0x0406, 0x39, 0x39, {}}, Sis501Registers()},
      {kChipNames[5], {0x1039, 0x0008, 0x00, 0x00, {}}, kPciHeaderOnly},
      {kChipNames[6], {0x8086, 0x0486, 0x00, 0xFF, {}}, AriesRegisters()},
      {kChipNames[7], kNotIdentified, kPciHeaderOnly},
      {kChipNames[8], kNotIdentified, Sis503Registers()},
      {kChipNames[9], {0x8086, 0x0484, 0x00, 0xFF, {}}, SioRegisters()},
      {kChipNames[10], {0x8086, 0x0482, 0x03, 0x04, {}}, PcebRegisters()},
      {kChipNames[11], {0x8086, 0x122E, 0x00, 0xFF, {0x03, 0x04, 0x05, 0x06}}, Piix0Registers()},
      {kChipNames[12], {0x8086, 0x1230, 0x00, 0xFF, {0x03, 0x04, 0x05, 0x06}}, Piix1Registers()},
      {kChipNames[13], {0x8086, 0x122D, 0x00, 0xFF, {0x02, 0x03, 0x04, 0x05}}, TritonRegisters()},
      {kChipNames[14], kNotIdentified, {}},
  }};
}

}  // namespace

std::span<const BuiltinChip> BuiltinChips() {
  static const std::array<BuiltinChip, kChipCount> chips = MakeChips();
  return chips;
}

}  // namespace regalith
