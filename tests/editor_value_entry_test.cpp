// Typing values in the editor, through RunEditor on the test screen and a simulated board
// with write masks: the hexadecimal field, the binary field, TAB both ways, Backspace, ESC,
// and the value read back after the write.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "editor/editor.h"
#include "editor_test_support.h"

namespace regalith {
namespace {

using test::BlankAt;
using test::EditorRig;
using test::MarkedRegister;
using test::ShowsAt;
using test::TestFunction;
using test::TritonAt;

// Each test queues every keystroke and screen check on the test screen first, and only then calls
// RunEditor, which works through the queue. A check therefore sees the screen as the keys queued
// before it left it. Most results are compared afterwards in several places: the simulated board,
// the run's register image and the bytes that went over the bus. One ESC ends an entry and another
// ends the editor, so every queue must finish with enough of them.
constexpr int kEnter = 0x0D, kEsc = 0x1B, kTab = 0x09, kBackspace = 0x08;

// TRITON at device 0: 4Fh holds 4Fh and is writable and not described; 57h (described)
// holds 57h with bits 5 and 4 fixed; 58h cannot be changed at all.
TestFunction Board() {
  TestFunction f = TritonAt(0);
  // The two mask bytes cover 57h and 58h in turn. CFh is 1100 1111, whose zeros fix bits 5 and 4,
  // and 00h fixes all of 58h.
  f.extraLines = "mask 57: cf 00\n";
  return f;
}

// Moves the cursor from 00h to reg with the arrow keys.
void GoTo(TestScreen& s, uint8_t reg) {
  // 50h is the Down key and 4Dh is Right, on a grid of 16 registers a row. 57h takes five Downs
  // and seven Rights.
  for (int k = 0; k < reg / 16; ++k) s.PushExtended(0x50);
  for (int k = 0; k < reg % 16; ++k) s.PushExtended(0x4D);
}

// Codes go in one by one, so a case spells an extended key as two entries, 0x00 and then its scan
// code.
void Type(TestScreen& s, const std::vector<int>& keys) {
  for (int key : keys) s.PushKey(key);
}

struct EntryCase {
  const char* name;
  uint8_t reg;
  std::vector<int> keys;  // after Enter, up to and including the key that ends the entry
  // The byte sent to the data port, before the board applies its mask; nullopt means that nothing
  // may be written.
  std::optional<uint8_t> written;
  uint8_t shown;  // what the board holds and the grid shows afterwards
};

// GoogleTest prints the parameter through this operator, so a failure names the case.
std::ostream& operator<<(std::ostream& os, const EntryCase& c) { return os << c.name; }

class ValueEntry : public ::testing::TestWithParam<EntryCase> {};

TEST_P(ValueEntry, WritesReadsBackAndRepaints) {
  const EntryCase& c = GetParam();
  EditorRig rig({Board()});
  TestScreen& s = rig.screen();
  GoTo(s, c.reg);
  s.PushKey(kEnter);
  Type(s, c.keys);
  // The check is queued before the last ESC because it needs the grid still on screen.
  s.PushCheck([&](const TestScreen& screen) {
    char digits[4];
    std::snprintf(digits, sizeof digits, "%02X", c.shown);
    // The mark takes the first column of a cell and the digits the next two: 4Fh has its digits at
    // columns 49 and 50 of row 12. The expected attribute is read from the second digit itself, so
    // this tests the text and that both digits share a colour, not which colour it is.
    EXPECT_TRUE(ShowsAt(screen, 3 + 3 * (c.reg % 16) + 1, 8 + c.reg / 16, digits,
                        screen.AttributeAt(3 + 3 * (c.reg % 16) + 2, 8 + c.reg / 16)));
    EXPECT_EQ(screen.Text(6, 63, 64), digits) << "the value panel shows the value read back";
    EXPECT_EQ(MarkedRegister(screen), c.reg) << "the cursor stays on its register";
    EXPECT_TRUE(BlankAt(screen, 53, 7, 80)) << "the entry fields are gone";
  });
  s.PushKey(kEsc);
  RunEditor(rig.run, EditorMode::Edit);
  // A key left over would mean that the editor ended too early, for example on the ESC that should
  // only cancel the entry.
  EXPECT_EQ(s.keysLeft(), 0u);
  EXPECT_EQ(rig.BoardRegister(0, 0, c.reg), c.shown);
  EXPECT_EQ(rig.run.access.image[c.reg], c.shown);
  std::vector<uint8_t> expected;
  if (c.written) expected.push_back(*c.written);
  // Comparing the whole list also catches a second write, or one made by moving the cursor.
  EXPECT_EQ(rig.RegisterWrites(), expected);
}

// The binary cases start from 4Fh, 0100 1111, with the position on bit 7. In BinaryCursorKeys two
// 6s move right to bit 5, 1 sets it, Left goes back and 0 clears it; Down and 04h each move one
// right, to bit 2, and 0 clears that, giving 4Bh. In BinaryBackspaceMovesWithoutErasing three 1s
// give EFh, two Backspaces return to bit 6 and 0 leaves AFh. For 57h, FFh is sent but bits 5 and 4
// stay 0 and 1, so DFh is read back.
INSTANTIATE_TEST_SUITE_P(
    Keys, ValueEntry,
    ::testing::Values(
        EntryCase{"OneDigit", 0x4F, {'5', kEnter}, 0x05, 0x05},
        EntryCase{"LowerCaseLikeUpper", 0x4F, {'a', 'b', kEnter}, 0xAB, 0xAB},
        EntryCase{"ThirdDigitIgnored", 0x4F, {'1', '2', '3', kEnter}, 0x12, 0x12},
        EntryCase{"EnterWithoutDigitIgnored", 0x4F, {kEnter, '7', kEnter}, 0x07, 0x07},
        EntryCase{"OtherKeysIgnored", 0x4F, {'g', 'x', 0x00, 0x48, '9', kEnter}, 0x09, 0x09},
        EntryCase{"Backspace", 0x4F, {'1', '2', kBackspace, '5', kEnter}, 0x15, 0x15},
        EntryCase{"BackspaceOnEmptyField", 0x4F, {kBackspace, 'C', kEnter}, 0x0C, 0x0C},
        EntryCase{"EscapeWritesNothing", 0x4F, {'1', kEsc}, std::nullopt, 0x4F},
        EntryCase{"BinaryEntry",
                  0x4F,
                  {kTab, '1', '0', '1', '1', '0', '0', '1', '1', kEnter},
                  0xB3,
                  0xB3},
        EntryCase{"EighthBitKeepsThePosition",
                  0x4F,
                  {kTab, '1', '1', '1', '1', '1', '1', '1', '1', '0', kEnter},
                  0xFE,
                  0xFE},
        EntryCase{"BinaryBackspaceMovesWithoutErasing",
                  0x4F,
                  {kTab, '1', '1', '1', kBackspace, kBackspace, '0', kEnter},
                  0xAF,
                  0xAF},
        EntryCase{"BinaryCursorKeys",
                  0x4F,
                  {kTab, '6', '6', '1', 0x00, 0x4B, '0', 0x00, 0x50, 0x04, '0', kEnter},
                  0x4B,
                  0x4B},
        EntryCase{"BinaryEscape", 0x4F, {kTab, '1', kEsc}, std::nullopt, 0x4F},
        EntryCase{"TabBackDropsTheBits", 0x4F, {kTab, '1', '0', kTab, '3', kEnter}, 0x03, 0x03},
        EntryCase{"ReadOnlyBitsKeepTheirValue", 0x57, {'F', 'F', kEnter}, 0xFF, 0xDF},
        EntryCase{"ReadOnlyRegisterShowsTheOldValue", 0x58, {'0', kEnter}, 0x00, 0x58}));

// The fields while the user types.
TEST(ValueEntryFields, ShowTheCurrentValueAndEchoTheDigits) {
  EditorRig rig({Board()});
  TestScreen& s = rig.screen();
  GoTo(s, 0x4F);
  s.PushKey(kEnter);
  s.PushCheck([](const TestScreen& screen) {
    // Each Japanese character fills two cells, so the ten cells before the register number put it
    // at column 63 and the bits at column 70.
    EXPECT_TRUE(ShowsAt(screen, 53, 6, Sj("現在　　［4FH］［01001111B］"), 0x07));
    EXPECT_TRUE(ShowsAt(screen, 53, 7, Sj("変更　　［  H］［"), 0x07));
    EXPECT_TRUE(ShowsAt(screen, 70, 7, "01001111", 0x07));
    EXPECT_TRUE(ShowsAt(screen, 78, 7, Sj("B］"), 0x07));
    EXPECT_EQ(screen.cursorColumn(), 63);
    EXPECT_EQ(screen.cursorRow(), 7);
    EXPECT_TRUE(screen.cursorVisible());
    EXPECT_EQ(MarkedRegister(screen), -1) << "the grid mark is off during the entry";
  });
  s.PushKey('a');
  s.PushCheck([](const TestScreen& screen) {
    EXPECT_TRUE(ShowsAt(screen, 63, 7, "a", 0x0E)) << "echoed as typed";
    EXPECT_EQ(screen.cursorColumn(), 64);
  });
  s.PushKey(kBackspace);
  s.PushCheck([](const TestScreen& screen) {
    EXPECT_TRUE(BlankAt(screen, 63, 7, 64));
    EXPECT_EQ(screen.cursorColumn(), 63);
  });
  s.PushKey(kTab);
  s.PushCheck([](const TestScreen& screen) {
    EXPECT_TRUE(ShowsAt(screen, 63, 7, "4F", 0x07)) << "TAB shows the value in both fields";
    EXPECT_TRUE(ShowsAt(screen, 70, 7, "01001111", 0x0E));
    EXPECT_EQ(screen.cursorColumn(), 70);
    // The pointer rows are two apart, from bit 7 on row 8 to bit 0 on row 22.
    for (int row = 8; row <= 22; row += 2)
      EXPECT_EQ(screen.ByteAt(52, row), ' ') << "4Fh is not described: no pointer";
  });
  s.PushKey('1');
  s.PushCheck([](const TestScreen& screen) {
    // Typing 1 replaces bit 7 in place, turning 4Fh into CFh on screen only, and steps to bit 6.
    EXPECT_TRUE(ShowsAt(screen, 70, 7, "11001111", 0x0E));
    EXPECT_EQ(screen.cursorColumn(), 71);
  });
  s.PushKey(kTab);
  s.PushCheck([](const TestScreen& screen) {
    EXPECT_TRUE(BlankAt(screen, 63, 7, 64)) << "back in an empty hexadecimal field";
    EXPECT_TRUE(ShowsAt(screen, 70, 7, "01001111", 0x07)) << "the bit changes are dropped";
    EXPECT_EQ(screen.cursorColumn(), 63);
  });
  // The first ESC leaves the entry, the second the editor.
  s.PushKey(kEsc);
  s.PushKey(kEsc);
  RunEditor(rig.run, EditorMode::Edit);
  EXPECT_EQ(rig.BoardRegister(0, 0, 0x4F), 0x4F);
}

// On a described register the binary field points into the bit pane and recolours the
// text of each bit as it is typed; TAB back restores the colours of the value.
TEST(ValueEntryFields, BinaryEntryPointsAtTheBitAndRecoloursItsText) {
  EditorRig rig({Board()});
  TestScreen& s = rig.screen();
  GoTo(s, 0x57);  // 0101 0111
  s.PushKey(kEnter);
  s.PushKey(kTab);
  s.PushCheck([](const TestScreen& screen) {
    EXPECT_TRUE(ShowsAt(screen, 52, 8, ">", 0x0E));
    EXPECT_EQ(screen.AttributeAt(55, 8), 0x07) << "bit 7 is clear";
    EXPECT_EQ(screen.AttributeAt(55, 10), 0x03) << "bit 6 is set";
  });
  s.PushKey('1');
  s.PushCheck([](const TestScreen& screen) {
    EXPECT_EQ(screen.ByteAt(52, 8), ' ');
    EXPECT_TRUE(ShowsAt(screen, 52, 10, ">", 0x0E));
    // The colour follows the typed bit although nothing has been written yet.
    EXPECT_EQ(screen.AttributeAt(55, 8), 0x03) << "typing 1 turns the text cyan";
    EXPECT_EQ(screen.AttributeAt(53, 8), 0x07) << "the label is left alone";
  });
  s.PushKey('0');
  s.PushCheck([](const TestScreen& screen) {
    EXPECT_EQ(screen.AttributeAt(55, 10), 0x07) << "typing 0 turns it light grey";
    EXPECT_TRUE(ShowsAt(screen, 52, 12, ">", 0x0E));
  });
  s.PushKey(kTab);
  s.PushCheck([](const TestScreen& screen) {
    // The typed bits 1 and 0 are dropped, so bits 7 and 6 take their colours from 57h again, clear
    // and set.
    EXPECT_EQ(screen.AttributeAt(55, 8), 0x07);
    EXPECT_EQ(screen.AttributeAt(55, 10), 0x03);
    for (int row = 8; row <= 22; row += 2) EXPECT_EQ(screen.ByteAt(52, row), ' ');
  });
  s.PushKey(kEsc);
  s.PushKey(kEsc);
  RunEditor(rig.run, EditorMode::Edit);
  EXPECT_EQ(rig.BoardRegister(0, 0, 0x57), 0x57);
}

TEST(ValueEntryFields, FormatBitsWritesBitSevenFirst) {
  EXPECT_EQ(FormatBits(0x00), "00000000");
  // This value and the next settle the bit order; A5h reads the same in both directions and could
  // not.
  EXPECT_EQ(FormatBits(0x80), "10000000");
  EXPECT_EQ(FormatBits(0x01), "00000001");
  EXPECT_EQ(FormatBits(0xA5), "10100101");
}

}  // namespace
}  // namespace regalith
