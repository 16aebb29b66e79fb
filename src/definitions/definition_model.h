// The knowledge base: how a chip is recognised, which of its registers are described and
// read-only, and a description number for every bit.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "access/access_state.h"

namespace regalith {

using ChipNumber = uint8_t;  // 0 AUTO, 1..14 the chips of the chip-name table
using CommentNumber = uint16_t;

inline constexpr ChipNumber kChipAuto = 0;
inline constexpr ChipNumber kChipUnknown = 7;
inline constexpr ChipNumber kChipSis503 = 8;
inline constexpr ChipNumber kChipIsa = 14;
inline constexpr ChipNumber kChipCount = 15;  // names 0..14

// Attribute values: bit 0 described, bit 1 read-only.
inline constexpr uint8_t kReserved = 0;
inline constexpr uint8_t kReadWrite = 1;
inline constexpr uint8_t kReadOnly = 3;

inline constexpr CommentNumber kSameAsAbove = 0;  // "同上"
inline constexpr CommentNumber kReservedBit = 1;  // "Reserved"
inline constexpr CommentNumber kFileCommentBase = 1000;

struct ChipIdentification {
  uint16_t vendorId = 0xFFFF;
  uint16_t deviceId = 0xFFFF;
  uint8_t revisionLow = 0x00;
  uint8_t revisionHigh = 0xFF;
  std::array<uint8_t, 4> steppings{};  // ascending revision thresholds, 0 ends the list
  bool operator==(const ChipIdentification&) const = default;
};

using AttributeMap = std::array<uint8_t, 256>;

// One described register of a built-in chip: its attribute and its eight slots, bit 7 first.
struct RegisterDescription {
  uint8_t reg;
  uint8_t attribute;  // kReadWrite or kReadOnly
  std::array<CommentNumber, 8> slots;
};

struct BuiltinChip {
  std::string_view name;  // as in the chip-name table
  ChipIdentification identification;
  // The described registers in ascending order: the slot table of the chip, one block of
  // eight slots per described register.
  std::span<const RegisterDescription> registers;
};

// The chip-name table, index = ChipNumber 0..14 (entry 0 is AUTO and has no registers).
std::span<const BuiltinChip> BuiltinChips();

struct UserDefinition {
  ChipIdentification identification{0xFFFF, 0xFFFF, 0x00, 0xFF, {}};
  bool vendorOnly = false;
  std::string modelName;    // Shift-JIS, at most 10 bytes
  std::string commentText;  // Shift-JIS, at most 30 bytes
  AttributeMap attributes{};
  std::array<CommentNumber, 256 * 8> slots{};  // register * 8 + (7 - bit)
  std::vector<std::string> fileComments;       // FileComment k is number 1000 + k
  bool loaded = false;                         // DefinitionFileLoaded

  UserDefinition();  // the start values
};

// Which definition explains a device: a built-in chip, or the UserDefinition.
struct ActiveDefinition {
  bool user = false;
  ChipNumber chip = kChipUnknown;
  static ActiveDefinition Builtin(ChipNumber c) { return {false, c}; }
  static ActiveDefinition User() { return {true, 0}; }
  bool operator==(const ActiveDefinition&) const = default;
};

struct DefinitionState {
  ChipNumber selectedChip = kChipAuto;  // SelectedChip
  UserDefinition user;
};

// 0 when the image matches none of chips 1..13; the last match wins.
ChipNumber IdentifyChip(const RegisterImage& image);
bool MatchUserDefinition(const UserDefinition& user, const RegisterImage& image);
// 0 for none, else 1..5.
unsigned SteppingNumber(const ChipIdentification& identification, uint8_t revision);
uint8_t LookupAttribute(const DefinitionState& defs, ActiveDefinition def, uint8_t reg);
// The slot of bit 7..0 of a described register; kReservedBit when not described.
CommentNumber LookupDescription(const DefinitionState& defs, ActiveDefinition def, uint8_t reg,
                                unsigned bit);
// Shift-JIS text of a built-in comment or a FileComment.
std::string CommentText(const DefinitionState& defs, CommentNumber number);
// The number of built-in comments, counted up to the end marker.
unsigned CommentCount();
// The model name of a definition: the chip's name or the UserDefinition's model name.
std::string DefinitionName(const DefinitionState& defs, ActiveDefinition def);

}  // namespace regalith
