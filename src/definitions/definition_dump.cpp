// /DEBUG prints the definition in force in the definition-file syntax, so that it can be
// edited and read back; /DEFLIST lists the built-in texts by number.
#include "definitions/definition_dump.h"

#include "access/scan.h"
#include "definitions/definition_model.h"
#include "driver/banner.h"
#include "driver/chip_names.h"
#include "driver/run.h"
#include "settings/settings.h"
#include "text/shift_jis.h"

namespace regalith {
namespace {

// Where the header and register lines of the dump come from.
struct DumpSource {
  bool fileLoaded;             // the UserDefinition is in force
  bool undefined;              // automatic, and no chip matched the live device
  ChipNumber chip;             // the named or identified chip (Unknown when undefined)
  // Borrowed from run.access; null when a file or a named chip decides the source.
  const RegisterImage* image;  // the live device, automatic case only
};

// A loaded file comes first, then a chip that was named. Only when there is neither does this
// reach for the device and identify it, so the first two cases need no device here.
DumpSource DecideSource(Run& run) {
  const DefinitionState& defs = run.definitions;
  DumpSource source{defs.user.loaded, false, defs.selectedChip, nullptr};
  if (!source.fileLoaded && defs.selectedChip == kChipAuto) {
    CheckAccess(run);  // ends the run itself when no device answers
    source.image = &run.access.image;
    source.chip = IdentifyChip(run.access.image);
    // 0 means no match. kChipUnknown replaces it because the printing functions use this number to
    // look up the built-in definition.
    if (source.chip == 0) {
      source.undefined = true;
      source.chip = kChipUnknown;
    }
  }
  return source;
}

void PrintId(Run& run, uint16_t id) {
  run.out.Printf("%02X%02X", static_cast<unsigned>(id >> 8), static_cast<unsigned>(id & 0xFF));
}

void PrintHeader(Run& run, const DumpSource& src) {
  const UserDefinition& user = run.definitions.user;
  const ChipIdentification& chipId = BuiltinChips()[src.chip].identification;
  const ChipIdentification& id = src.fileLoaded ? user.identification : chipId;
  // Set only for an undefined chip, so an identified one prints the IDs of its table entry, not
  // the bytes read from the device.
  const RegisterImage* image = src.undefined ? src.image : nullptr;

  if (run.access.method == AccessMethod::SisPorts) run.out.Write("[SIS]:TRUE\n");
  if (run.access.method == AccessMethod::IsaPorts)
    run.out.Printf("[ISA]:%02X,%02X,%02X\n", run.settings.isaIndexRegister,
                   run.settings.isaIndexData, run.settings.isaEndData);
  if (user.vendorOnly) run.out.Write("[VONLY]:TRUE\n");
  run.out.Printf("[COMMENT]:%s\n", user.commentText.c_str());

  run.out.Write("[MODEL]:");
  if (src.fileLoaded || run.definitions.selectedChip != kChipAuto)
    run.out.Write(user.modelName);
  else if (src.undefined)
    run.out.Write(Sj("未定義"));
  else
    run.out.Write(kChipNames[src.chip]);

  run.out.Write("\n[VID]:");
  // The low byte of an ID comes first in the image: 86h at 00h and 80h at 01h print as 8086.
  if (image)
    run.out.Printf("%02X%02X", (*image)[0x01], (*image)[0x00]);
  else
    PrintId(run, id.vendorId);
  run.out.Write("\n");
  // A vendor-only definition ends its header here; the register lines still follow.
  if (user.vendorOnly) return;

  run.out.Write("[DID]:");
  if (image)
    run.out.Printf("%02X%02X", (*image)[0x03], (*image)[0x02]);
  else
    PrintId(run, id.deviceId);

  run.out.Write("\n[RID]:");
  if (image) {
    // The live revision becomes a range of one, such as 03-03, because ReadRevisionKey demands
    // both limits.
    run.out.Printf("%02X-%02X", (*image)[0x08], (*image)[0x08]);
  } else {
    // A named chip keeps its own range unless the file gave a real vendor ID.
    uint16_t v = user.identification.vendorId;
    // An FF in either byte makes the vendor ID not a real one: 1039 selects the file's range, 10FF
    // the named chip's. The other IDs and the steppings come from the file either way.
    bool userRange = src.fileLoaded && (((v >> 8) != 0xFF && (v & 0xFF) != 0xFF) ||
                                        run.definitions.selectedChip == kChipAuto);
    const ChipIdentification& range = userRange ? user.identification : chipId;
    run.out.Printf("%02X-%02X", range.revisionLow, range.revisionHigh);
  }

  run.out.Write("\n[RSTEP]:");
  static constexpr std::array<uint8_t, 4> kNoSteppings{};
  const auto& t = image ? kNoSteppings : id.steppings;
  run.out.Printf("%02X,%02X,%02X,%02X\n", t[0], t[1], t[2], t[3]);
}

void PrintRegisterLines(Run& run, const DumpSource& src) {
  const DefinitionState& defs = run.definitions;
  ActiveDefinition def =
      src.fileLoaded ? ActiveDefinition::User() : ActiveDefinition::Builtin(src.chip);
  // A uint8_t counter would wrap from 255 to 0 and never end the loop, hence the wider r and the
  // cast.
  for (unsigned r = 0; r < 256; ++r) {
    uint8_t reg = static_cast<uint8_t>(r);
    uint8_t attribute = LookupAttribute(defs, def, reg);
    if ((attribute & 1) == 0) continue;
    const char* open = (attribute & 2) ? "(" : "[";
    const char* close = (attribute & 2) ? ")" : "]";
    bool split = false;
    // Bit 7 is left out because it has no bit above it. If bits 6 to 0 all repeat the one above, a
    // single line without a bit number covers the register; otherwise the loop below writes eight
    // lines, from bit 7 down to 0.
    for (unsigned bit = 0; bit < 7; ++bit)
      if (LookupDescription(defs, def, reg, bit) != kSameAsAbove) split = true;
    for (int bit = 7; bit >= (split ? 0 : 7); --bit) {
      CommentNumber n = LookupDescription(defs, def, reg, static_cast<unsigned>(bit));
      if (split)
        run.out.Printf("%1s%02X:%1X%1s", open, r, static_cast<unsigned>(bit), close);
      else
        run.out.Printf("%1s%02X%1s", open, r, close);
      // Built-in definitions print numbers only. In a user definition a number above 999 is
      // replaced by its text after a colon, so the dump carries the file's own texts with it.
      if (!def.user)
        run.out.Printf("=%d\n", n);
      else if (n <= 999)
        run.out.Printf("=%u\n", static_cast<unsigned>(n));
      else
        run.out.Printf(":%s\n", CommentText(defs, n).c_str());
    }
  }
}

}  // namespace

void RunDefinitionDump(Run& run) {
  PrintBanner(run);
  run.out.Write("\n");
  // Must come before the printing: the access check can end the run, and then no partial
  // definition has been written.
  DumpSource source = DecideSource(run);
  PrintHeader(run, source);
  PrintRegisterLines(run, source);
}

void RunCommentList(Run& run) {
  PrintBanner(run);
  run.out.Write("\n");
  unsigned count = CommentCount();
  for (unsigned n = 0; n < count; ++n)
    run.out.Printf("[%03u] %s\n", n,
                   CommentText(run.definitions, static_cast<CommentNumber>(n)).c_str());
}

}  // namespace regalith
