// The UserDefinition's start values and the identification of a device by its IDs.
#include "definitions/definition_model.h"

#include "driver/chip_names.h"

namespace regalith {
namespace {

// Shown as the [COMMENT]: of every dump until a definition file sets its own.
constexpr const char* kDefaultComment = "REGALITH Linux port";

constexpr ChipNumber kLastIdentifiedChip = 13;  // chip 14 (ISA) is only ever named

uint16_t ImageWord(const RegisterImage& image, unsigned low) {
  return static_cast<uint16_t>(image[low] | (image[low + 1] << 8));
}

bool Matches(const ChipIdentification& id, const RegisterImage& image) {
  uint8_t revision = image[0x08];
  return id.vendorId == ImageWord(image, 0x00) && id.deviceId == ImageWord(image, 0x02) &&
         id.revisionLow <= revision && revision <= id.revisionHigh;
}

}  // namespace

UserDefinition::UserDefinition() : modelName("Unknown"), commentText(kDefaultComment) {
  slots.fill(kReservedBit);
}

ChipNumber IdentifyChip(const RegisterImage& image) {
  std::span<const BuiltinChip> chips = BuiltinChips();
  ChipNumber found = 0;
  // No early exit: when two records match, the later one wins.
  for (ChipNumber c = 1; c <= kLastIdentifiedChip && c < chips.size(); ++c)
    if (Matches(chips[c].identification, image)) found = c;
  return found;
}

bool MatchUserDefinition(const UserDefinition& user, const RegisterImage& image) {
  if (user.vendorOnly) return user.identification.vendorId == ImageWord(image, 0x00);
  return Matches(user.identification, image);
}

unsigned SteppingNumber(const ChipIdentification& identification, uint8_t revision) {
  const auto& t = identification.steppings;
  if (t[0] == 0) return 0;
  unsigned n = 1;
  for (size_t i = 0; i < t.size() && t[i] != 0 && t[i] <= revision; ++i) ++n;
  return n;
}

std::string DefinitionName(const DefinitionState& defs, ActiveDefinition def) {
  if (def.user) return defs.user.modelName;
  if (def.chip < kChipNames.size()) return std::string(kChipNames[def.chip]);
  return std::string(kChipNames[kChipUnknown]);
}

}  // namespace regalith
