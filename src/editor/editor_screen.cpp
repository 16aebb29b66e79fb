/*
 * Paints the editor's screen field by field and runs the loop that alternates a full paint with
 * EditorKeyLoop. The painters work from run.access.image, which RunEditor fills from the snapshot
 * in View; in the other modes it calls CheckAccess before the first paint. IdentifyDefinition
 * turns that image into state.identified and state.active, which the comment field and the grid
 * read, so the identification line has to be painted before them. Compare loads the snapshot
 * record again before each paint, so that the grid can mark the registers that differ from it.
 */
#include "editor/editor_screen.h"

#include "access/scan.h"
#include "driver/banner.h"
#include "driver/run.h"
#include "editor/editor_keys.h"
#include "editor/screen_text.h"
#include "snapshot/snapshot_file.h"
#include "snapshot/text_dump.h"

namespace regalith {
namespace {

constexpr const char* kDeviceNotDetected = "Device Not Detected           ";  // 30 columns

// Joins two registers, low byte first as PCI configuration space stores them: 86h at low and 80h
// at low + 1 give 8086h.
uint16_t Word(const RegisterImage& image, unsigned low) {
  return static_cast<uint16_t>(image[low] | image[low + 1] << 8);
}

// A zero first entry in the steppings means the chip has no stepping list, and the name then
// stands without a " Rev" suffix.
std::string SteppingText(const ChipIdentification& id, uint8_t revision) {
  if (id.steppings[0] == 0) return "";
  return Format(" Rev%1u", SteppingNumber(id, revision));
}

// The kind of the live device, 30 columns; a device that is not there shows as such where
// the caller asks for it (the Edit device line and Compare).
std::string DeviceKind(const RegisterImage& image, bool showAbsence) {
  // A PCI read that no device answers returns all ones, so a vendor ID of FFFFh means the slot is
  // empty.
  if (showAbsence && Word(image, 0) == 0xFFFF) return kDeviceNotDetected;
  // 0Bh holds the PCI base class and 0Ah the subclass. The padding to 30 columns wipes a longer
  // name left by the previous paint.
  return Format("%-30s", DeviceClassName(image[0x0B], image[0x0A]).c_str());
}

void PaintStatusFields(Run& run, EditorState& state, bool pciLive) {
  Console& c = *run.console;
  PutAt(c, 44, 2, kGrey, Format("Free Memory [%6lu]", c.FreeMemory()));
  // The bus number and the pass state describe live PCI access, so port modes and View stop after
  // the memory field.
  if (!pciLive) return;
  PutAt(c, 68, 1, kGrey, Format("Bus No[%02XH]", run.settings.busNumber));
  if (run.settings.passRules.empty()) return;
  PutAt(c, 68, 2, kGrey, "Pass [");
  if (run.access.passApplied)
    Put(c, kYellow, state.texts.passOn);
  else
    Put(c, kGrey, state.texts.passOff);
  Put(c, kGrey, "]");
}

void PaintIdentificationLine(Run& run, EditorState& state) {
  Console& c = *run.console;
  const RegisterImage& image = run.access.image;
  const AccessMethod method = run.access.method;
  // Called ahead of the port-mode returns because it also settles state.identified and
  // state.active, which later painters need even when the returned text is not shown.
  std::string identification = IdentifyDefinition(run, state);
  if (method == AccessMethod::SisPorts) {
    PutAt(c, 1, 3, kCyan, state.texts.sisPortsLine);
    return;
  }
  if (method == AccessMethod::IsaPorts) {
    const Settings& s = run.settings;
    PutAt(c, 1, 3, kCyan,
          Format("0022H & 0023H   Index Reg[%02X]  Index Data[%02X]  End Data[%02X] (%s)",
                 s.isaIndexRegister, s.isaIndexData, s.isaEndData,
                 run.definitions.user.modelName.c_str()));
    return;
  }
  PutAt(c, 1, 3, kGrey, "Vendor ID [");
  Put(c, kCyan, Format("%02X%02X", image[1], image[0]));
  Put(c, kGrey, "]   Device ID [");
  Put(c, kCyan, Format("%02X%02X", image[3], image[2]));
  Put(c, kGrey, "]   Revision ID [");
  Put(c, kCyan, Format("%02X", image[8]));
  Put(c, kGrey, "]  ");
  c.SetAttribute(kCyan);
  // The identification varies in length, so the rest of the row is cleared first; otherwise the
  // tail of a longer name would remain after stepping to another device.
  c.ClearToEndOfRow();
  c.Write(identification);
  // View shows a stored image, so no configuration mechanism is named there.
  if (state.mode != EditorMode::View)
    c.Write(method == AccessMethod::Mechanism1 ? "(MODE#1)\n" : "(MODE#2)\n");
}

void PaintCommentField(Run& run, EditorState& state) {
  Console& c = *run.console;
  if (state.identified == ActiveDefinition::User()) {
    PutAt(c, 47, 4, kGrey, "[");
    Put(c, kBrown, Format("%-30s", run.definitions.user.commentText.c_str()));
    Put(c, kGrey, "]");
  } else {
    // The 32 blanks cover the 30 columns of the comment and its two brackets, in case the previous
    // device matched the user definition and this one does not.
    PutAt(c, 47, 4, kGrey, std::string(32, ' '));
  }
}

void PaintKeyHelp(Run& run, EditorState& state) {
  Console& c = *run.console;
  PutAt(c, 1, 4, kGrey, "UP   ");
  Put(c, kGreen, "^E");
  Put(c, kGrey, "    DOWN  ");
  Put(c, kGreen, "^X");
  Put(c, kGrey, "    LEFT  ");
  Put(c, kGreen, "^S");
  Put(c, kGrey, "    RIGHT ");
  Put(c, kGreen, "^D");
  c.Write("\n\r");
  PutAt(c, 1, 5, kGrey, state.texts.quitWord);
  Put(c, kGreen, "ESC   ");
  if (state.mode != EditorMode::Edit) return;
  Put(c, kGrey, state.texts.changeWord);
  Put(c, kGreen, "RET");
  Put(c, kGrey, "  (HEX<->BIN  ");
  Put(c, kGreen, "TAB");
  Put(c, kGrey, ")");
}

// Row 6 (and the device kind of row 5 in Compare): the device line of Edit, the record
// line of View and Compare.
void PaintDeviceLines(Run& run, EditorState& state) {
  Console& c = *run.console;
  const RegisterImage& image = run.access.image;
  const Settings& s = run.settings;
  const DeviceSelector& at = run.access.selector;
  if (IsPortMode(run.access.method)) return;
  if (state.mode == EditorMode::Edit) {
    PutAt(c, 1, 6, kGrey, "[");
    Put(c, kYellow, DeviceKind(image, true));
    Put(c, kGrey, "]  ");
    if (!s.deviceStepping) return;
    Put(c, kGrey, "De.[");
    Put(c, kYellow, Format("%2u", at.device));
    Put(c, kGrey, "]");
    MatchFunctionRules(run);
    if ((image[s.multiFunctionRegister] & s.multiFunctionMask) != 0 ||
        run.access.multiFunctionMode) {
      Put(c, kGrey, "  Fu.[");
      Put(c, kYellow, Format("%2u", at.function));
      Put(c, kGrey, "]");
    } else {
      // Nine blanks cover the whole function field: six columns for "  Fu.[", two for the number
      // and one for the bracket.
      Put(c, kGrey, std::string(9, ' '));
    }
    return;
  }
  const bool compare = state.mode == EditorMode::Compare;
  if (!compare || s.deviceStepping)
    PutAt(c, 1, 6, kGrey,
          Format("Page [ %2u / %2u]", run.snapshot.recordNumber, run.snapshot.recordCount));
  if (compare && s.deviceStepping)
    PutAt(c, 20, 6, kGrey, Format("Device [%2u]  Function [%2u]", at.device, at.function));
  // In Compare, the device and function numbers may take row 6 from column 20, so the kind moves
  // up to row 5. Column 12 is the first free one there, after the five columns of the quit word
  // and the six of "ESC   ".
  if (compare)
    PutAt(c, 12, 5, kGrey, "[");
  else
    PutAt(c, 18, 6, kGrey, "[");
  Put(c, kYellow, DeviceKind(image, compare));
  Put(c, kGrey, "]");
}

void PaintGrid(Run& run, EditorState& state, bool markDifferences) {
  Console& c = *run.console;
  const RegisterImage& image = run.access.image;
  const RegisterImage& snapshot = run.snapshot.image;
  const DefinitionState& defs = run.definitions;
  // Nothing identified and no chip named: every register might matter, so all are white.
  const bool allWhite =
      defs.selectedChip == kChipAuto && state.identified == ActiveDefinition::Builtin(kChipUnknown);
  // The row labels fill columns 1 and 2, so the header starts at column 3, and each "+XX" is as
  // wide as a " XX" cell below it. Register 3Ah, for example, is in grid row 3, column 10, which
  // puts it on screen row 11, columns 33 to 35.
  c.MoveTo(3, 7);
  c.SetAttribute(kGreen);
  std::string header;
  for (unsigned column = 0; column < 16; ++column) header += Format("+%02X", column);
  c.Write(header + "\r\n");
  for (unsigned row = 0; row < 16; ++row) {
    Put(c, kGreen, Format("%02X", row * 16));
    for (unsigned column = 0; column < 16; ++column) {
      const unsigned r = row * 16 + column;
      // White marks a register for which the active definition has a nonzero attribute; the others
      // are light blue.
      uint8_t colour = allWhite || LookupAttribute(defs, state.active, static_cast<uint8_t>(r)) != 0
                           ? kWhite
                           : kLightBlue;
      // Tested last, so a difference from the snapshot overrides both colours.
      if (markDifferences && image[r] != snapshot[r]) colour = kRed;
      Put(c, colour, Format(" %02X", image[r]));
    }
    c.Write("\r\n");
  }
}

void PaintSnapshotLine(Run& run, EditorState& state) {
  if (state.mode == EditorMode::Edit) return;
  Console& c = *run.console;
  PutAt(c, 1, 24, kGrey,
        state.mode == EditorMode::View ? state.texts.viewing : state.texts.comparing);
  Put(c, kGrey, state.texts.pathOpen);
  // The path is held in the encoding of the locale and has to be converted before it goes to the
  // console.
  Put(c, kCyan, run.locale.FromLocale(run.pathBuffer));
  Put(c, kGrey, "]");
}

}  // namespace

// Tries the sources in a fixed order, and the first that fits wins. Port modes take the loaded
// user definition or the built-in one for the method, without looking at the image. Otherwise a
// matching user definition goes before the built-in chips, and kChipUnknown is the fallback.
std::string IdentifyDefinition(Run& run, EditorState& state) {
  const DefinitionState& defs = run.definitions;
  const RegisterImage& image = run.access.image;
  const AccessMethod method = run.access.method;
  std::string text;
  if (IsPortMode(method)) {
    state.identified =
        defs.user.loaded
            ? ActiveDefinition::User()
            : ActiveDefinition::Builtin(method == AccessMethod::SisPorts ? kChipSis503 : kChipIsa);
  } else if (defs.user.loaded && MatchUserDefinition(defs.user, image)) {
    state.identified = ActiveDefinition::User();
    text = defs.user.modelName;
    if (!defs.user.vendorOnly) text += SteppingText(defs.user.identification, image[8]);
  } else if (ChipNumber chip = IdentifyChip(image); chip != kChipAuto) {
    state.identified = ActiveDefinition::Builtin(chip);
    text = DefinitionName(defs, state.identified);
    auto chips = BuiltinChips();
    // The bounds check keeps a chip number beyond the built-in table from indexing it; such a chip
    // gets its name only.
    if (chip < chips.size()) text += SteppingText(chips[chip].identification, image[8]);
  } else {
    state.identified = ActiveDefinition::Builtin(kChipUnknown);
    text = "Unknown Chip";
  }
  // A chip named by the user replaces only the active definition. state.identified and the
  // returned text still tell what was really found, so the two can differ.
  state.active = defs.selectedChip != kChipAuto ? ActiveDefinition::Builtin(defs.selectedChip)
                                                : state.identified;
  return text;
}

void PaintScreen(Run& run, EditorState& state, bool markDifferences) {
  const bool pciLive = !IsPortMode(run.access.method) && state.mode != EditorMode::View;
  PaintStatusFields(run, state, pciLive);
  // Has to stay ahead of the comment field and the grid: the call to IdentifyDefinition inside it
  // refreshes the state they read.
  PaintIdentificationLine(run, state);
  PaintCommentField(run, state);
  PaintKeyHelp(run, state);
  PaintDeviceLines(run, state);
  PaintGrid(run, state, markDifferences);
  PaintSnapshotLine(run, state);
  run.console->SetAttribute(kGrey);
}

void RunEditor(Run& run, EditorMode mode) {
  Console& c = *run.console;
  EditorState state(mode);
  c.ShowCursor(false);
  ShowScreenTitle(run);
  if (mode == EditorMode::View) {
    LoadSnapshotRecord(run);
    // The painters draw the live image, so View copies the record into it and the same code shows
    // a snapshot.
    run.access.image = run.snapshot.image;
  } else {
    CheckAccess(run);
  }
  state.cursorRegister = 0x00;
  for (;;) {
    if (mode == EditorMode::Compare) {
      // Loaded on every pass, because the key loop may have stepped to another record and the red
      // marks must refer to the current one.
      LoadSnapshotRecord(run);
      PaintScreen(run, state, true);
    } else {
      PaintScreen(run, state, false);
    }
    // A register number means paint again with the cursor kept there; nullopt ends the editor.
    std::optional<uint8_t> next = EditorKeyLoop(run, state, state.cursorRegister);
    if (!next) break;
    state.cursorRegister = *next;
  }
  c.Clear();
  c.ShowCursor(true);
}

}  // namespace regalith
