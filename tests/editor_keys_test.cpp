// The editor's key loop on the test screen: cursor moves at the edges, the plain-versus-
// extended rule of the key table, device and function stepping (Edit), record stepping at
// both ends (View and Compare) and the live device that a record finds.
#include "editor/editor_keys.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "access/scan.h"
#include "editor/editor_screen.h"
#include "editor_test_support.h"
#include "snapshot/snapshot_file.h"

namespace regalith {
namespace {

using test::BlankAt;
using test::EditorRig;
using test::Function;
using test::ImageOf;
using test::MarkedRegister;
using test::ScopedWorkDir;
using test::ShowsAt;
using test::TestFunction;
using test::TritonAt;

// Tests the key loop with scripts: keys and checks are queued on the test screen first, and
// EditorKeyLoop then works through them, running a check where it would wait for the next key.
// Start brings a mode to the state the loop expects. A script has to finish with a key that ends
// the loop, as one that runs dry ends the run with ProgramEnd. Esc makes the loop return nullopt;
// Enter in Edit mode returns the register under the cursor. Snapshots are read from the current
// directory, so tests that need one work in a directory of their own.
constexpr int kEsc = 0x1B;
// Keys of the tables below: a plain byte, or kExt | code for 00h followed by the code.
constexpr int kExt = 0x100;
// Up is 148h: the bit above the byte marks the extended form and the low eight bits keep the code
// 48h, which as a plain byte is the letter H.
constexpr int kUp = kExt | 0x48, kDown = kExt | 0x50, kLeft = kExt | 0x4B, kRight = kExt | 0x4D;
constexpr int kPageUp = kExt | 0x49, kPageDown = kExt | 0x51;

void Push(TestScreen& s, int key) {
  if (key & kExt)
    s.PushExtended(key & 0xFF);
  else
    s.PushKey(key);
}

// Starts a mode as RunEditor does up to the first key loop.
EditorState Start(EditorRig& rig, EditorMode mode) {
  EditorState state(mode);
  // View takes its registers from the file without checking the board, so it also starts where no
  // device is present.
  if (mode == EditorMode::View) {
    LoadSnapshotRecord(rig.run);
    // The screen is drawn from access.image, so the record has to be copied there before
    // PaintScreen.
    rig.run.access.image = rig.run.snapshot.image;
  } else {
    CheckAccess(rig.run);
  }
  // Compare needs both images before painting: the live one from CheckAccess and the record beside
  // it in snapshot.image.
  if (mode == EditorMode::Compare) LoadSnapshotRecord(rig.run);
  PaintScreen(rig.run, state, mode == EditorMode::Compare);
  return state;
}

std::string Hex2(int value) {
  char text[8];
  std::snprintf(text, sizeof text, "%02X", value);
  return text;
}

void ExpectMarkOn(TestScreen& s, int reg) {
  // reg is captured by value because the check runs later, inside the key loop, when this call has
  // already returned.
  s.PushCheck([reg](const TestScreen& screen) {
    EXPECT_EQ(MarkedRegister(screen), reg);
    EXPECT_TRUE(ShowsAt(screen, 53, 5, Sj("アドレス［") + Hex2(reg) + Sj("H］"), 0x07));
    EXPECT_TRUE(screen.cursorVisible());
    // Cells are three columns wide from column 4, and rows start at 8: register 25h is at column 4
    // + 3 * 5 = 19, row 10.
    EXPECT_EQ(screen.cursorColumn(), 4 + 3 * (reg % 16)) << "on the first digit of the cell";
    EXPECT_EQ(screen.cursorRow(), 8 + reg / 16);
  });
}

struct MoveCase {
  uint8_t start;
  int key;
  int expected;
};

// Used by the test library when it prints a parameter. The cast to int is needed because a uint8_t
// would be written as a character.
std::ostream& operator<<(std::ostream& os, const MoveCase& c) {
  return os << std::hex << int{c.start} << " key " << c.key;
}

class CursorMove : public ::testing::TestWithParam<MoveCase> {};

TEST_P(CursorMove, LandsWhereTheTableSays) {
  const MoveCase& c = GetParam();
  EditorRig rig({TritonAt(0)});
  EditorState state = Start(rig, EditorMode::Edit);
  TestScreen& s = rig.screen();
  // Checking before the key as well shows that the loop really begins at the register passed to
  // it.
  ExpectMarkOn(s, c.start);
  Push(s, c.key);
  ExpectMarkOn(s, c.expected);
  s.PushKey(kEsc);
  EXPECT_EQ(EditorKeyLoop(rig.run, state, c.start), std::nullopt);
  EXPECT_EQ(MarkedRegister(s), -1) << "the mark goes when the loop ends";
  // An empty script proves that the key under test did not end the loop early.
  EXPECT_EQ(s.keysLeft(), 0u);
}

// Up and down change the register by 10h, left and right by 1; a move that would leave 00h-FFh is
// dropped, so F0h down stays F0h. The control codes 05h, 18h, 13h and 04h move like the arrows.
// Extended 32h acts because 32h is also the plain '2' of the table.
INSTANTIATE_TEST_SUITE_P(
    Keys, CursorMove,
    ::testing::Values(
        // The edges: nothing wraps, but left and right follow the register order.
        MoveCase{0xFF, kRight, 0xFF}, MoveCase{0x00, kLeft, 0x00}, MoveCase{0x00, kUp, 0x00},
        MoveCase{0x0F, kUp, 0x0F}, MoveCase{0xF0, kDown, 0xF0}, MoveCase{0xFF, kDown, 0xFF},
        MoveCase{0x0F, kRight, 0x10}, MoveCase{0x10, kLeft, 0x0F},
        // Every way of moving from the middle.
        MoveCase{0x25, kUp, 0x15}, MoveCase{0x25, kDown, 0x35}, MoveCase{0x25, kLeft, 0x24},
        MoveCase{0x25, kRight, 0x26}, MoveCase{0x25, '8', 0x15}, MoveCase{0x25, '2', 0x35},
        MoveCase{0x25, '4', 0x24}, MoveCase{0x25, '6', 0x26}, MoveCase{0x25, 0x05, 0x15},
        MoveCase{0x25, 0x18, 0x35}, MoveCase{0x25, 0x13, 0x24}, MoveCase{0x25, 0x04, 0x26},
        // The plain letters of the extended codes do nothing ...
        MoveCase{0x25, 'H', 0x25}, MoveCase{0x25, 'P', 0x25}, MoveCase{0x25, 'K', 0x25},
        MoveCase{0x25, 'M', 0x25}, MoveCase{0x25, 'I', 0x25}, MoveCase{0x25, 'Q', 0x25},
        // ... but a plain key of the table acts however it came (00h 32h is Alt+M).
        MoveCase{0x25, kExt | 0x32, 0x35}, MoveCase{0x25, kExt | 0x05, 0x15},
        // Keys outside the table.
        MoveCase{0x25, 'x', 0x25}, MoveCase{0x25, kExt | 0x47, 0x25}));

struct ActionCase {
  uint8_t value;
  bool extended;
  KeyAction action;
};

TEST(EditorKeyTable, PlainAndExtendedKeys) {
  // Arrow and page codes need the extended flag, because the same bytes are the capitals H, I, K,
  // M, P and Q. For the other table keys tried here in both forms the flag makes no difference, so
  // extended 44h counts as 'D'. Page Up is NextRecord and Page Down PreviousRecord.
  const ActionCase cases[] = {
      {0x04, false, KeyAction::Right},
      {0x05, false, KeyAction::Up},
      {0x0D, false, KeyAction::Enter},
      {0x13, false, KeyAction::Left},
      {0x18, false, KeyAction::Down},
      {0x1B, false, KeyAction::Leave},
      {'2', false, KeyAction::Down},
      {'4', false, KeyAction::Left},
      {'6', false, KeyAction::Right},
      {'8', false, KeyAction::Up},
      {'D', false, KeyAction::NextDevice},
      {'F', false, KeyAction::NextFunction},
      {'d', false, KeyAction::PreviousDevice},
      {'f', false, KeyAction::PreviousFunction},
      {0x48, true, KeyAction::Up},
      {0x49, true, KeyAction::NextRecord},
      {0x4B, true, KeyAction::Left},
      {0x4D, true, KeyAction::Right},
      {0x50, true, KeyAction::Down},
      {0x51, true, KeyAction::PreviousRecord},
      {0x48, false, KeyAction::None},
      {0x49, false, KeyAction::None},
      {0x4B, false, KeyAction::None},
      {0x4D, false, KeyAction::None},
      {0x50, false, KeyAction::None},
      {0x51, false, KeyAction::None},
      {0x44, true, KeyAction::NextDevice},  // F10 reads as "D"
      {0x1B, true, KeyAction::Leave},
      {0x0D, true, KeyAction::Enter},
      {'e', false, KeyAction::None},
      {0x00, false, KeyAction::None},
  };
  for (const ActionCase& c : cases)
    EXPECT_EQ(EditorKeyAction(c.value, c.extended), c.action)
        << std::hex << int{c.value} << (c.extended ? " extended" : " plain");
}

// The value panel of the register under the cursor: the live value alone, or in Compare the
// live value over the snapshot's.
TEST(EditorKeys, TheValuePanelShowsTheLiveValueAndInCompareTheSnapshots) {
  // Has to come before WriteSnapshot, which writes into the current directory.
  ScopedWorkDir work;
  RegisterImage saved = ImageOf(TritonAt(0));
  // The board holds 57h here. With 46h in the file, the digits on the panel reveal which image
  // they came from.
  saved[0x57] = 0x46;
  EditorRig::WriteSnapshot({saved});
  const struct {
    EditorMode mode;
    const char* row6;
    const char* row7;  // nullptr: row 7 stays empty
  } cases[] = {
      {EditorMode::Edit, "データ　［57H］［01010111B］", nullptr},
      {EditorMode::View, "データ　［46H］［01000110B］", nullptr},
      {EditorMode::Compare, "現在　　［57H］［01010111B］", "以前　　［46H］［01000110B］"},
  };
  for (const auto& c : cases) {
    EditorRig rig({TritonAt(0)});
    EditorState state = Start(rig, c.mode);
    TestScreen& s = rig.screen();
    s.PushCheck([&c](const TestScreen& screen) {
      EXPECT_TRUE(ShowsAt(screen, 53, 5, Sj("アドレス［57H］"), 0x07));
      EXPECT_TRUE(ShowsAt(screen, 53, 6, Sj(c.row6), 0x07));
      if (c.row7) {
        EXPECT_TRUE(ShowsAt(screen, 53, 7, Sj(c.row7), 0x07));
      } else {
        EXPECT_TRUE(BlankAt(screen, 53, 7, 80));
      }
    });
    s.PushKey(kEsc);
    EXPECT_EQ(EditorKeyLoop(rig.run, state, 0x57), std::nullopt);
  }
}

TEST(EditorKeys, EnterStartsAValueEntryOnlyInEditMode) {
  ScopedWorkDir work;
  EditorRig::WriteSnapshot({ImageOf(TritonAt(0))});
  for (EditorMode mode : {EditorMode::View, EditorMode::Compare}) {
    EditorRig rig({TritonAt(0)});
    EditorState state = Start(rig, mode);
    TestScreen& s = rig.screen();
    s.PushKey(0x0D);
    s.PushCheck([](const TestScreen& screen) {
      EXPECT_EQ(MarkedRegister(screen), 0x33);
      // An entry would put its label into row 7 of the value panel.
      EXPECT_NE(screen.Text(7, 53, 56), Sj("変更")) << "no entry field";
    });
    s.PushKey(kEsc);
    EXPECT_EQ(EditorKeyLoop(rig.run, state, 0x33), std::nullopt) << "Enter did not end the loop";
  }
  EditorRig rig({TritonAt(0)});
  EditorState state = Start(rig, EditorMode::Edit);
  rig.screen().PushKey(0x0D);
  // Read by the value entry, not by the key loop, or the result would be nullopt instead of 33h.
  rig.screen().PushKey(kEsc);  // cancels the entry
  EXPECT_EQ(EditorKeyLoop(rig.run, state, 0x33), std::optional<uint8_t>(0x33));
}

// Mechanism #1 board: TRITON at 0, a PIIX with functions 0, 1 and 3 at 7, a VGA card at 20.
std::vector<TestFunction> SteppingBoard() {
  // The arguments start with device, function, vendor and device id. The eighth is the header
  // type, whose bit 80h marks device 7 as multi-function. Function 2 is left out so that stepping
  // has a gap to jump.
  return {TritonAt(0), Function(7, 0, 0x8086, 0x122E, 0x02, 0x06, 0x01, 0x80),
          Function(7, 1, 0x8086, 0x1230, 0x02, 0x01, 0x01, 0x00),
          Function(7, 3, 0x8086, 0x7777, 0x01, 0x0C, 0x03, 0x00),
          Function(20, 0, 0x5333, 0x8811, 0x00, 0x03, 0x00)};
}

// The device line and identification that the screen shows while the next key is awaited.
void ExpectDevice(TestScreen& s, const char* device, const char* function, const char* id) {
  // Captures bare pointers, so callers have to pass strings that outlive the loop, such as
  // literals.
  s.PushCheck([=](const TestScreen& screen) {
    EXPECT_EQ(screen.Text(6, 39, 40), device) << screen.Rows(1, 8);
    // A null function stands for a single-function device, where the nine columns of the function
    // field are blank.
    if (function)
      EXPECT_EQ(screen.Text(6, 42, 50), std::string("  Fu.[") + function + "]");
    else
      EXPECT_TRUE(BlankAt(screen, 42, 6, 50));
    EXPECT_EQ(screen.Text(3, 31, 34), id);
    EXPECT_EQ(MarkedRegister(screen), 0x00) << "device keys put the cursor on 00h";
  });
}

TEST(EditorKeys, DeviceKeysStepToTheNextPresentDeviceBothWays) {
  EditorRig rig(SteppingBoard());
  EditorState state = Start(rig, EditorMode::Edit);
  TestScreen& s = rig.screen();
  s.PushKey('D');
  ExpectDevice(s, " 7", " 0", "122E");
  s.PushKey('D');
  ExpectDevice(s, "20", nullptr, "8811");
  s.PushKey('D');
  ExpectDevice(s, " 0", nullptr, "122D");  // wraps around
  s.PushKey('d');
  ExpectDevice(s, "20", nullptr, "8811");
  s.PushKey('d');
  ExpectDevice(s, " 7", " 0", "122E");
  s.PushKey(kEsc);
  EXPECT_EQ(EditorKeyLoop(rig.run, state, 0x42), std::nullopt);
  EXPECT_EQ(rig.run.access.selector.device, 7);
}

TEST(EditorKeys, FunctionKeysStepThroughThePresentFunctions) {
  EditorRig rig(SteppingBoard());
  EditorState state = Start(rig, EditorMode::Edit);
  TestScreen& s = rig.screen();
  s.PushKey('F');  // TRITON is no multi-function device: nothing happens
  s.PushCheck([](const TestScreen& screen) {
    // A successful step would have moved the cursor to 00h.
    EXPECT_EQ(MarkedRegister(screen), 0x42);
    EXPECT_TRUE(BlankAt(screen, 42, 6, 50));
  });
  s.PushKey('D');
  ExpectDevice(s, " 7", " 0", "122E");
  s.PushKey('F');
  ExpectDevice(s, " 7", " 1", "1230");
  // Function 2 is absent, so the step from 1 lands on 3.
  s.PushKey('F');
  ExpectDevice(s, " 7", " 3", "7777");
  s.PushKey('F');
  ExpectDevice(s, " 7", " 0", "122E");  // wraps to function 0
  s.PushKey('f');
  ExpectDevice(s, " 7", " 3", "7777");
  s.PushKey(kEsc);
  EXPECT_EQ(EditorKeyLoop(rig.run, state, 0x42), std::nullopt);
  EXPECT_EQ(rig.run.access.selector.function, 3);
}

TEST(EditorKeys, AFunctionRuleMakesASingleFunctionDeviceSteppable) {
  EditorRig rig(SteppingBoard());
  // Vendor and device id of the TRITON; the rule makes up for the multi-function bit that its
  // header type lacks.
  rig.run.settings.functionRules = {{0x8086, 0x122D, 0x00, 0xFF}};
  EditorState state = Start(rig, EditorMode::Edit);
  TestScreen& s = rig.screen();
  s.PushKey('F');
  ExpectDevice(s, " 0", " 0", "122D");  // functions 1-7 are absent: back to function 0
  s.PushKey(kEsc);
  EXPECT_EQ(EditorKeyLoop(rig.run, state, 0x42), std::nullopt);
  EXPECT_TRUE(rig.run.access.multiFunctionMode);
}

TEST(EditorKeys, PreviousDeviceFromZeroUnderMechanismTwoStartsAt15) {
  EditorRig rig(
      test::BoardText({TritonAt(0), Function(9, 0, 0x5333, 0x8811, 0, 3, 0)}, "mechanism 2\n"));
  EditorState state = Start(rig, EditorMode::Edit);
  // Without this the test could pass under mechanism 1, where stepping back from 0 would also end
  // at device 9.
  ASSERT_EQ(rig.run.access.method, AccessMethod::Mechanism2);
  rig.screen().PushKey('d');
  // Mechanism 2 addresses 16 devices, so the search runs from 15 down to 9.
  ExpectDevice(rig.screen(), " 9", nullptr, "8811");
  rig.screen().PushKey(kEsc);
  EXPECT_EQ(EditorKeyLoop(rig.run, state, 0x00), std::nullopt);
}

TEST(EditorKeys, DeviceKeysDoNothingWithoutDeviceStepping) {
  EditorRig rig(SteppingBoard());
  rig.run.settings.deviceStepping = false;
  EditorState state = Start(rig, EditorMode::Edit);
  rig.screen().PushKey('D');
  rig.screen().PushKey('F');
  rig.screen().PushCheck([](const TestScreen& screen) {
    // Device keys put the cursor on 00h when they act, so 42h shows that both were ignored.
    EXPECT_EQ(MarkedRegister(screen), 0x42);
    EXPECT_EQ(screen.Text(3, 31, 34), "122D");
  });
  rig.screen().PushKey(kEsc);
  EXPECT_EQ(EditorKeyLoop(rig.run, state, 0x42), std::nullopt);
  EXPECT_EQ(rig.run.access.selector.device, 0);
}

// The snapshot file is taken away while a key is awaited: a key that must do nothing then
// cannot have loaded a record.
void HideSnapshot(TestScreen& s) {
  // Loading without the file ends the run with ProgramEnd, so a wrong load fails the test at once.
  s.PushCheck([](const TestScreen&) { std::rename("REGALITH.LOG", "hidden.log"); });
}
void BringBackSnapshot(TestScreen& s) {
  // Queued directly behind the key under test, before a key that really loads a record.
  s.PushCheck([](const TestScreen&) { std::rename("hidden.log", "REGALITH.LOG"); });
}

void ExpectRecord(TestScreen& s, const char* page, const char* id, int mark) {
  s.PushCheck([=](const TestScreen& screen) {
    EXPECT_EQ(screen.Text(6, 1, 15), page);
    EXPECT_EQ(screen.Text(3, 31, 34), id);
    EXPECT_EQ(MarkedRegister(screen), mark) << "record keys leave the cursor where it is";
  });
}

TEST(EditorKeys, RecordKeysStopAtBothEndsOfTheFile) {
  ScopedWorkDir work;
  EditorRig::WriteSnapshot({ImageOf(TritonAt(0)), ImageOf(Function(7, 0, 0x8086, 0x122E, 2, 6, 1)),
                            ImageOf(Function(9, 0, 0x5333, 0x8811, 0, 3, 0))});
  EditorRig rig(std::string{});
  EditorState state = Start(rig, EditorMode::View);
  TestScreen& s = rig.screen();
  HideSnapshot(s);
  Push(s, kPageDown);  // on record 1: nothing
  BringBackSnapshot(s);
  ExpectRecord(s, "Page [  1 /  3]", "122D", 0x37);
  Push(s, kPageUp);
  ExpectRecord(s, "Page [  2 /  3]", "122E", 0x37);
  Push(s, kPageUp);
  ExpectRecord(s, "Page [  3 /  3]", "8811", 0x37);
  HideSnapshot(s);
  Push(s, kPageUp);  // on the last record: nothing
  BringBackSnapshot(s);
  ExpectRecord(s, "Page [  3 /  3]", "8811", 0x37);
  Push(s, kPageDown);
  ExpectRecord(s, "Page [  2 /  3]", "122E", 0x37);
  s.PushCheck([](const TestScreen& screen) {
    // The row starts with its register number 00, then vendor 8086h and device 122Eh with their
    // low bytes first.
    EXPECT_EQ(screen.Text(8, 1, 50).substr(0, 14), "00 86 80 2E 12");
  });
  s.PushKey('I');  // the plain letter of Page Up
  ExpectRecord(s, "Page [  2 /  3]", "122E", 0x37);
  s.PushKey(kEsc);
  EXPECT_EQ(EditorKeyLoop(rig.run, state, 0x37), std::nullopt);
}

TEST(EditorKeys, RecordKeysNeverStayOnARecordWithoutDevice) {
  ScopedWorkDir work;
  RegisterImage none;
  // FFh in all registers, the value a PCI read gives where no device answers, marks a record
  // without device.
  none.fill(0xFF);
  const RegisterImage a = ImageOf(TritonAt(0));
  const RegisterImage b = ImageOf(Function(7, 0, 0x8086, 0x122E, 2, 6, 1));
  const RegisterImage c = ImageOf(Function(9, 0, 0x5333, 0x8811, 0, 3, 0));
  EditorRig::WriteSnapshot({a, none, c});
  EditorRig rig(std::string{});
  EditorState state = Start(rig, EditorMode::View);
  TestScreen& s = rig.screen();
  Push(s, kPageUp);  // record 2 holds no device: back to record 1
  ExpectRecord(s, "Page [  1 /  3]", "122D", 0x00);
  // Record 2 gains a device, the user goes to record 3, then record 2 loses it again:
  // Page Down then goes to record 1.
  s.PushCheck([=](const TestScreen&) { EditorRig::WriteSnapshot({a, b, c}); });
  // The file is read again when a record is loaded, so these keys see the change made by the check
  // before them.
  Push(s, kPageUp);
  Push(s, kPageUp);
  ExpectRecord(s, "Page [  3 /  3]", "8811", 0x00);
  s.PushCheck([=](const TestScreen&) { EditorRig::WriteSnapshot({a, none, c}); });
  // From record 3 the step meets the emptied record 2 and ends on record 1, as Page Up from record
  // 1 did above.
  Push(s, kPageDown);
  ExpectRecord(s, "Page [  1 /  3]", "122D", 0x00);
  s.PushKey(kEsc);
  EXPECT_EQ(EditorKeyLoop(rig.run, state, 0x00), std::nullopt);
}

TEST(EditorKeys, KeysOfOtherModesDoNothing) {
  ScopedWorkDir work;
  EditorRig::WriteSnapshot(
      {ImageOf(TritonAt(0)), ImageOf(Function(7, 0, 0x8086, 0x122E, 2, 6, 1))});
  {  // Edit: no record keys (and no snapshot is read)
    EditorRig rig(SteppingBoard());
    EditorState state = Start(rig, EditorMode::Edit);
    HideSnapshot(rig.screen());
    Push(rig.screen(), kPageUp);
    Push(rig.screen(), kPageDown);
    BringBackSnapshot(rig.screen());
    ExpectDevice(rig.screen(), " 0", nullptr, "122D");
    rig.screen().PushKey(kEsc);
    EXPECT_EQ(EditorKeyLoop(rig.run, state, 0x00), std::nullopt);
  }
  {  // View: no device or function keys
    EditorRig rig(SteppingBoard());
    EditorState state = Start(rig, EditorMode::View);
    // The board has devices and functions to step to, so the keys are ignored because of the mode
    // and not for want of a target.
    for (int key : {'D', 'd', 'F', 'f'}) rig.screen().PushKey(key);
    ExpectRecord(rig.screen(), "Page [  1 /  2]", "122D", 0x00);
    rig.screen().PushKey(kEsc);
    EXPECT_EQ(EditorKeyLoop(rig.run, state, 0x00), std::nullopt);
    EXPECT_EQ(rig.run.access.selector.device, 0);
  }
}

// Compare: every record finds its live device by vendor, device and revision.
TEST(EditorKeys, CompareRecordsFindTheirLiveDevices) {
  ScopedWorkDir work;
  std::vector<TestFunction> board = SteppingBoard();
  board.push_back(Function(9, 0, 0x8086, 0x122E, 0x02, 0x06, 0x01, 0x80));  // twin of 7.0
  // Saved as record 1 although its device is number 20: record 1 shows the first live device
  // without a search by id.
  RegisterImage vga = ImageOf(Function(20, 0, 0x5333, 0x8811, 0, 3, 0));
  RegisterImage ide = ImageOf(board[2]);
  RegisterImage piix = ImageOf(board[1]);
  piix[0x4C] = 0x00;  // differs from the live 4Ch
  // No function on the board has this vendor, so the search finds nothing.
  RegisterImage stranger = ImageOf(Function(3, 0, 0x10B9, 0x1489, 0, 6, 0));
  // piix is stored twice, so that a second search, begun while device 7 is shown, must choose it
  // once more rather than go on to its twin at 9.
  EditorRig::WriteSnapshot({vga, ide, piix, piix, stranger});
  EditorRig rig(board);
  EditorState state = Start(rig, EditorMode::Compare);
  TestScreen& s = rig.screen();
  auto expectDevice = [&s](const char* line, const char* id) {
    s.PushCheck([=](const TestScreen& screen) {
      EXPECT_EQ(screen.Text(6, 20, 45), line);
      EXPECT_EQ(screen.Text(3, 31, 34), id);
    });
  };
  expectDevice("Device [ 0]  Function [ 0]", "122D");  // record 1 is the first device
  Push(s, kPageUp);
  expectDevice("Device [ 7]  Function [ 1]", "1230");
  Push(s, kPageUp);
  expectDevice("Device [ 7]  Function [ 0]", "122E");
  s.PushCheck([](const TestScreen& screen) {
    // 4Ch is column 4 + 3 * 12 = 40 in row 12; 04h is the colour of a register that differs.
    EXPECT_EQ(screen.AttributeAt(4 + 3 * 0xC, 8 + 4), 0x04) << "4Ch differs";
    EXPECT_NE(screen.AttributeAt(4 + 3 * 0xD, 8 + 4), 0x04) << "4Dh is equal";
  });
  Push(s, kPageUp);
  expectDevice("Device [ 7]  Function [ 0]", "122E");  // the first twin, not device 9
  Push(s, kPageUp);
  s.PushCheck([&](const TestScreen& screen) {
    EXPECT_EQ(screen.Text(5, 13, 42), "Device Not Detected           ");
    // With no live device the live side counts as all FFh, so a stored FFh is equal and shows in
    // 0Fh, while other values are marked as different.
    for (unsigned r = 0; r < 256; ++r)
      EXPECT_EQ(screen.AttributeAt(4 + 3 * (r % 16), 8 + r / 16), stranger[r] != 0xFF ? 0x04 : 0x0F)
          << r;
  });
  // Four steps lead from record 5 back to record 1, which again shows device 0 and not the saved
  // 8811h.
  for (int k = 0; k < 4; ++k) Push(s, kPageDown);
  expectDevice("Device [ 0]  Function [ 0]", "122D");
  s.PushKey(kEsc);
  EXPECT_EQ(EditorKeyLoop(rig.run, state, 0x00), std::nullopt);
}

}  // namespace
}  // namespace regalith
