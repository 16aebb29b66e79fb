/*
 * Runs the editor's keyboard: EditorKeyLoop draws the value panel, the bit pane and the cursor
 * mark, reads a key, maps it to an action and carries it out. The display is drawn from
 * run.access.image and, when comparing, run.snapshot.image, so an action that changes device or
 * record refills these images before it repaints. The step functions test mode and settings
 * themselves, which lets the loop pass keys on without checking whether they apply. The loop ends
 * on ESC, or after Enter in Edit mode.
 */
#include "editor/editor_keys.h"

#include <algorithm>

#include "access/access_methods.h"
#include "access/scan.h"
#include "driver/run.h"
#include "editor/bit_pane.h"
#include "editor/editor_screen.h"
#include "editor/screen_text.h"
#include "editor/value_entry.h"
#include "snapshot/snapshot_file.h"

namespace regalith {
namespace {

// With extendedOnly set, the value counts only after a 00h prefix. This keeps a typed "H" (48h)
// from acting as the Up key, which sends 00h 48h.
struct KeyBinding {
  uint8_t value;
  bool extendedOnly;
  KeyAction action;
};

constexpr KeyBinding kKeyTable[] = {
    {0x04, false, KeyAction::Right},             // Ctrl+D
    {0x05, false, KeyAction::Up},                // Ctrl+E
    {0x0D, false, KeyAction::Enter},             // Enter
    {0x13, false, KeyAction::Left},              // Ctrl+S
    {0x18, false, KeyAction::Down},              // Ctrl+X
    {0x1B, false, KeyAction::Leave},             // ESC
    {0x32, false, KeyAction::Down},              // "2"
    {0x34, false, KeyAction::Left},              // "4"
    {0x36, false, KeyAction::Right},             // "6"
    {0x38, false, KeyAction::Up},                // "8"
    {0x44, false, KeyAction::NextDevice},        // "D"
    {0x46, false, KeyAction::NextFunction},      // "F"
    {0x48, true, KeyAction::Up},                 // Up
    {0x49, true, KeyAction::NextRecord},         // Page Up
    {0x4B, true, KeyAction::Left},               // Left
    {0x4D, true, KeyAction::Right},              // Right
    {0x50, true, KeyAction::Down},               // Down
    {0x51, true, KeyAction::PreviousRecord},     // Page Down
    {0x64, false, KeyAction::PreviousDevice},    // "d"
    {0x66, false, KeyAction::PreviousFunction},  // "f"
};

// The registers form a grid of 16 columns. Up and Down stop at the edge rows, so 05h stays 05h on
// Up, while Left and Right run on across rows: Left from 10h gives 0Fh. At 00h and FFh the cursor
// stays put.
uint8_t MoveCursor(uint8_t r, KeyAction action) {
  switch (action) {
    case KeyAction::Up:
      return r > 0x0F ? static_cast<uint8_t>(r - 0x10) : r;
    case KeyAction::Down:
      return r < 0xF0 ? static_cast<uint8_t>(r + 0x10) : r;
    case KeyAction::Left:
      return r > 0x00 ? static_cast<uint8_t>(r - 1) : r;
    case KeyAction::Right:
      return r < 0xFF ? static_cast<uint8_t>(r + 1) : r;
    default:
      return r;
  }
}

// Stepping moves the selector of the live bus, so it is limited to Edit mode, needs the setting
// and is off in the port modes.
bool DeviceKeysApply(const Run& run, const EditorState& state) {
  return state.mode == EditorMode::Edit && run.settings.deviceStepping &&
         !IsPortMode(run.access.method);
}

// "D" and "d": the next present device above or below the current one, from function 0.
void StepDevice(Run& run, EditorState& state, uint8_t& r, bool next) {
  if (!DeviceKeysApply(run, state)) return;
  AccessState& a = run.access;
  // Cleared because it belongs to the device being left; StepFunction sets it again for the new
  // one.
  a.multiFunctionMode = false;
  r = 0x00;
  a.selector.function = 0;
  // One past the highest device number, where the count wraps. With an end of 16, going up from 15
  // gives 0 and going down from 0 gives 15.
  const int end = a.method == AccessMethod::Mechanism1 ? a.deviceLimit : 16;
  const int device = a.selector.device;
  if (next)
    a.selector.device = static_cast<uint8_t>(device + 1 >= end ? 0 : device + 1);
  else
    a.selector.device = static_cast<uint8_t>(device > 0 ? device - 1 : end - 1);
  // The selector holds just the first candidate; the direction tells SelectDevice which way to go
  // on from it.
  SelectDevice(run, next ? Direction::NextDevice : Direction::PreviousDevice);
  PaintScreen(run, state, false);
}

// "F" and "f": the next present function of a multi-function device.
void StepFunction(Run& run, EditorState& state, uint8_t& r, bool next) {
  MatchFunctionRules(run);
  AccessState& a = run.access;
  const Settings& s = run.settings;
  // The flag keeps the keys working once stepping has begun, even on a function whose own image
  // lacks the multi-function bit.
  const bool multiFunction =
      (a.image[s.multiFunctionRegister] & s.multiFunctionMask) != 0 || a.multiFunctionMode;
  if (!DeviceKeysApply(run, state) || !multiFunction) return;
  // Set before SelectDevice runs and kept until StepDevice or FindSnapshotDevice clears it.
  a.multiFunctionMode = true;
  r = 0x00;
  if (next)
    a.selector.function =
        static_cast<uint8_t>(a.selector.function >= 7 ? 0 : a.selector.function + 1);
  else
    a.selector.function =
        static_cast<uint8_t>(a.selector.function > 0 ? a.selector.function - 1 : 7);
  SelectDevice(run, next ? Direction::NextFunction : Direction::PreviousFunction);
  PaintScreen(run, state, false);
}

// A vendor ID of FFFFh is what PCI returns for an absent device.
bool RecordHoldsNoDevice(const Run& run) {
  return run.snapshot.image[0] == 0xFF && run.snapshot.image[1] == 0xFF;
}

// Page Up (next) and Page Down (previous): another snapshot record, never one that holds
// no device.
void StepRecord(Run& run, EditorState& state, bool next) {
  // Records can be paged in View mode, and in Compare mode if device stepping is on, since each
  // step there also searches the live bus.
  const bool compare = state.mode == EditorMode::Compare;
  if (state.mode == EditorMode::Edit || IsPortMode(run.access.method) ||
      (compare && !run.settings.deviceStepping))
    return;
  SnapshotState& snap = run.snapshot;
  if (next) {
    // Record numbers start at 1, so the last record equals the count.
    if (snap.recordNumber == snap.recordCount) return;
    const uint8_t came = snap.recordNumber;
    ++snap.recordNumber;
    LoadSnapshotRecord(run);
    // Loading has already replaced the snapshot image, so going back takes a second load and not
    // just the old number.
    if (RecordHoldsNoDevice(run)) {
      snap.recordNumber = came;
      LoadSnapshotRecord(run);
    }
  } else {
    if (snap.recordNumber == 1) return;
    --snap.recordNumber;
    LoadSnapshotRecord(run);
    // Downwards the fallback is record 1, not the record it came from: if record 4 is empty, Page
    // Down from 5 lands on 1.
    if (RecordHoldsNoDevice(run)) {
      snap.recordNumber = 1;
      LoadSnapshotRecord(run);
    }
  }
  // Compare mode needs the live device that belongs to the new record. View mode has no live side,
  // so the record itself becomes the image on display.
  if (compare) {
    FindSnapshotDevice(run);
    PaintScreen(run, state, true);
  } else {
    run.access.image = snap.image;
    PaintScreen(run, state, false);
  }
}

// Enter in Edit mode: a new value for r, written and read back.
void EnterValue(Run& run, EditorState& state, uint8_t r) {
  Console& c = *run.console;
  const uint8_t live = run.access.image[r];
  PutAt(c, 53, 6, kGrey, Format(state.texts.nowFormat.c_str(), live, FormatBits(live).c_str()));
  PutAt(c, 53, 7, kGrey, state.texts.changeField);
  std::optional<uint8_t> value = EnterHexValue(run, state, live);
  c.ShowCursor(false);
  c.SetAttribute(kGrey);
  c.MoveTo(53, 7);
  c.ClearToEndOfRow();
  // No value means the entry was given up, and the register is left unwritten.
  if (!value) return;
  WriteRegister(run, r, *value);
  // Read back because hardware may ignore some of the written bits; the image then shows what the
  // register really holds.
  run.access.image[r] = ReadRegister(run, r);
}

void ShowValuePanel(Run& run, EditorState& state, uint8_t r) {
  Console& c = *run.console;
  const uint8_t live = run.access.image[r];
  PutAt(c, 53, 5, kGrey, Format(state.texts.addressFormat.c_str(), r));
  if (state.mode == EditorMode::Compare) {
    const uint8_t before = run.snapshot.image[r];
    PutAt(c, 53, 6, kGrey, Format(state.texts.nowFormat.c_str(), live, FormatBits(live).c_str()));
    PutAt(c, 53, 7, kGrey,
          Format(state.texts.beforeFormat.c_str(), before, FormatBits(before).c_str()));
  } else {
    PutAt(c, 53, 6, kGrey, Format(state.texts.dataFormat.c_str(), live, FormatBits(live).c_str()));
  }
}

}  // namespace

// The first entry with the value decides, so values in the table must be unique. Entries without
// extendedOnly match with or without the prefix.
KeyAction EditorKeyAction(uint8_t value, bool extended) {
  for (const KeyBinding& b : kKeyTable)
    if (b.value == value) return (b.extendedOnly && !extended) ? KeyAction::None : b.action;
  return KeyAction::None;
}

// Returns the register after an entry in Edit mode, so that a caller can resume there, and no
// value when the user leaves.
std::optional<uint8_t> EditorKeyLoop(Run& run, EditorState& state, uint8_t r) {
  Console& c = *run.console;
  for (;;) {
    // Three columns per register and one row per sixteen: register 2Ah is at column 3 + 3 * 10 =
    // 33, row 8 + 2 = 10.
    const int column = 3 + 3 * (r % 16);
    const int row = 8 + r / 16;
    ShowValuePanel(run, state, r);
    ShowBitPane(run, state, r);
    PutAt(c, column, row, kBrown, "*");
    c.SetAttribute(kGrey);
    c.ShowCursor(true);
    int key = c.ReadKey();
    bool extended = false;
    // A 00h announces an extended key, whose code is the next byte. Both are read here, or the
    // second would be taken for a key of its own.
    if (key == 0x00) {
      key = c.ReadKey();
      extended = true;
    }
    c.ShowCursor(false);
    // Erased before the action runs, while column and row still belong to the old register.
    PutAt(c, column, row, kGrey, " ");
    const KeyAction action = EditorKeyAction(static_cast<uint8_t>(key), extended);
    switch (action) {
      case KeyAction::Up:
      case KeyAction::Down:
      case KeyAction::Left:
      case KeyAction::Right:
        r = MoveCursor(r, action);
        break;
      case KeyAction::Enter:
        // This break leaves just the switch, so Enter does nothing in the other modes and the loop
        // goes on.
        if (state.mode != EditorMode::Edit) break;
        EnterValue(run, state, r);
        return r;
      case KeyAction::Leave:
        return std::nullopt;
      case KeyAction::NextDevice:
      case KeyAction::PreviousDevice:
        StepDevice(run, state, r, action == KeyAction::NextDevice);
        break;
      case KeyAction::NextFunction:
      case KeyAction::PreviousFunction:
        StepFunction(run, state, r, action == KeyAction::NextFunction);
        break;
      case KeyAction::NextRecord:
      case KeyAction::PreviousRecord:
        StepRecord(run, state, action == KeyAction::NextRecord);
        break;
      case KeyAction::None:
        break;
    }
  }
}

// Puts the live device that matches the current snapshot record into run.access.image. The search
// restarts at device 0, function 0 for each call, so paging backwards works as well as forwards.
void FindSnapshotDevice(Run& run) {
  AccessState& a = run.access;
  a.multiFunctionMode = false;
  a.selector.device = 0;
  a.selector.function = 0;
  // The walk is the whole-bus walk of the other commands: the access check delivers the
  // first device, then every further device and function in scan order.
  CheckAccess(run);
  // Record 1 is paired with the first device found, without comparing IDs.
  if (run.snapshot.recordNumber == 1) return;
  const RegisterImage& want = run.snapshot.image;
  // Bytes 0 to 3 are the vendor and device ID and byte 8 is the revision. Two identical chips
  // cannot be told apart, so the first in scan order is taken.
  auto matches = [&] {
    return std::equal(want.begin(), want.begin() + 4, a.image.begin()) && want[8] == a.image[8];
  };
  if (matches()) return;
  ScanWalk walk;
  for (;;) {
    AdvanceScan(run, walk);
    if (walk.scanEnded) break;
    if (matches()) return;
  }
  // Without a match the live side reads as an absent device, instead of showing the last one
  // scanned.
  a.image.fill(0xFF);
}

}  // namespace regalith
