// Attribute and description lookups. The editor asks for them cell by cell, so every
// built-in chip gets, once, a full attribute map and the slot-table block of each register.
#include <array>
#include <cstdint>

#include "definitions/definition_model.h"

namespace regalith {
namespace {

constexpr int16_t kNoBlock = -1;

struct ChipIndex {
  AttributeMap attributes{};
  // Block of the chip's slot table for each register: the number of described registers
  // below it, or kNoBlock.
  std::array<int16_t, 256> block{};
};

using ChipIndexTable = std::array<ChipIndex, kChipCount>;

ChipIndexTable BuildIndex() {
  ChipIndexTable table{};
  std::span<const BuiltinChip> chips = BuiltinChips();
  for (size_t c = 0; c < table.size(); ++c) {
    ChipIndex& index = table[c];
    index.block.fill(kNoBlock);
    if (c >= chips.size()) continue;
    int16_t k = 0;
    for (const RegisterDescription& r : chips[c].registers) {
      index.attributes[r.reg] = r.attribute;
      index.block[r.reg] = k++;
    }
  }
  return table;
}

const ChipIndex* IndexOf(ChipNumber chip) {
  static const ChipIndexTable table = BuildIndex();
  return chip < table.size() ? &table[chip] : nullptr;
}

}  // namespace

uint8_t LookupAttribute(const DefinitionState& defs, ActiveDefinition def, uint8_t reg) {
  if (def.user) return defs.user.attributes[reg];
  const ChipIndex* index = IndexOf(def.chip);
  return index ? index->attributes[reg] : kReserved;
}

CommentNumber LookupDescription(const DefinitionState& defs, ActiveDefinition def, uint8_t reg,
                                unsigned bit) {
  if (bit > 7 || (LookupAttribute(defs, def, reg) & 1) == 0) return kReservedBit;
  unsigned slot = 7 - bit;
  if (def.user) return defs.user.slots[reg * 8u + slot];
  int16_t block = IndexOf(def.chip)->block[reg];
  return BuiltinChips()[def.chip].registers[static_cast<size_t>(block)].slots[slot];
}

}  // namespace regalith
