// PaintScreen on the test screen: every field of each mode at its position and in its
// attribute, the identification and the colours of the grid, and repaints that leave
// nothing of the screen before behind.
#include "editor/editor_screen.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "access/scan.h"
#include "driver/banner.h"
#include "editor_test_support.h"
#include "snapshot/snapshot_file.h"
#include "snapshot/text_dump.h"

namespace regalith {
namespace {

using test::BlankAt;
using test::EditorRig;
using test::Function;
using test::ImageOf;
using test::ScopedWorkDir;
using test::ShowsAt;
using test::TritonAt;

// One run of text expected on the screen. Columns and rows count from 1, and the text is kept as
// UTF-8 here and converted to Shift-JIS before the comparison.
struct Span {
  int column;
  int row;
  std::string utf8;
  uint8_t attribute;
};

// Columns count Shift-JIS bytes, so a kanji takes two: "終了 " at column 1 fills columns 1 to 5 and
// the next run starts at 6. EXPECT lets one run report every span that is wrong. Cells outside the
// spans are not looked at, which is why the tests add BlankAt for areas that must be empty.
void ExpectSpans(const TestScreen& s, const std::vector<Span>& spans) {
  for (const Span& span : spans)
    EXPECT_TRUE(ShowsAt(s, span.column, span.row, Sj(span.utf8), span.attribute));
}

// The grid cell of register r: its blank and two digits.
::testing::AssertionResult CellIs(const TestScreen& s, unsigned r, const std::string& digits,
                                  uint8_t attribute) {
  // Cells are three columns wide from column 3, sixteen to a row from row 8. Register 57h gives
  // column 3 + 3 * 7 = 24 and row 8 + 5 = 13, with its digits in columns 25 and 26. The leading
  // blank is compared too, so it must carry the cell's attribute.
  return ShowsAt(s, 3 + 3 * static_cast<int>(r % 16), 8 + static_cast<int>(r / 16), " " + digits,
                 attribute);
}

// The padding is part of the expectation: 11 letters and 19 blanks fill the field, so a name
// starting at column 2 has its closing bracket at column 32.
const std::string kHostBridge = "Host Bridge                   ";  // "%-30s"

// Rows shared by every mode: the key help's first line and the grid frame.
std::vector<Span> CommonSpans() {
  // The runs of row 4 touch each other, so a text that is one column too long or short shifts its
  // neighbour and fails. Of the row labels only the first two and the last are checked; F0 belongs
  // on row 8 + 15 = 23.
  return {{1, 4, "UP   ", 0x07},
          {6, 4, "^E", 0x02},
          {8, 4, "    DOWN  ", 0x07},
          {18, 4, "^X", 0x02},
          {20, 4, "    LEFT  ", 0x07},
          {30, 4, "^S", 0x02},
          {32, 4, "    RIGHT ", 0x07},
          {42, 4, "^D", 0x02},
          {1, 5, "終了 ", 0x07},
          {6, 5, "ESC   ", 0x02},
          {3, 7, "+00+01+02+03+04+05+06+07+08+09+0A+0B+0C+0D+0E+0F", 0x02},
          {1, 8, "00", 0x02},
          {1, 9, "10", 0x02},
          {1, 23, "F0", 0x02}};
}

TEST(EditorScreen, EditModeShowsEveryFieldInPlace) {
  EditorRig rig({TritonAt(0)});
  // The rule names a device that is not on this board. The pass field therefore appears, because a
  // rule exists, but reads 無効.
  rig.run.settings.passRules = {{0x1234, 0x5678, 0x00, 0xFF, 0xD0, 0xDF}};
  // CheckAccess has to come before the paint: it fills run.access, from which the grid, the IDs
  // and the pass field are drawn.
  CheckAccess(rig.run);
  EditorState state(EditorMode::Edit);
  PaintScreen(rig.run, state, false);
  const TestScreen& s = rig.screen();
  ExpectSpans(s, CommonSpans());
  // Fields with nothing to say are expected as written blanks in attribute 07h: 32 columns on row
  // 4, where a definition's comment would stand, and 9 on row 6, where the function number would
  // stand.
  ExpectSpans(s, {
                     {44, 2, "Free Memory [123456]", 0x07},
                     {68, 1, "Bus No[00H]", 0x07},
                     {68, 2, "Pass [", 0x07},
                     {74, 2, "無効", 0x07},
                     {78, 2, "]", 0x07},
                     {1, 3, "Vendor ID [", 0x07},
                     {12, 3, "8086", 0x03},
                     {16, 3, "]   Device ID [", 0x07},
                     {31, 3, "122D", 0x03},
                     {35, 3, "]   Revision ID [", 0x07},
                     {52, 3, "02", 0x03},
                     {54, 3, "]  ", 0x07},
                     {57, 3, "TRITON Rev2(MODE#1)", 0x03},
                     {47, 4, std::string(32, ' '), 0x07},
                     {12, 5, "変更  ", 0x07},
                     {18, 5, "RET", 0x02},
                     {21, 5, "  (HEX<->BIN  ", 0x07},
                     {35, 5, "TAB", 0x02},
                     {38, 5, ")", 0x07},
                     {1, 6, "[", 0x07},
                     {2, 6, kHostBridge, 0x0E},
                     {32, 6, "]  ", 0x07},
                     {35, 6, "De.[", 0x07},
                     {39, 6, " 0", 0x0E},
                     {41, 6, "]", 0x07},
                     {42, 6, std::string(9, ' '), 0x07},
                 });
  // The chip name with its mode mark is 19 characters long and starts at column 57, so it ends at
  // column 75.
  EXPECT_TRUE(BlankAt(s, 76, 3, 80));
  EXPECT_TRUE(BlankAt(s, 1, 24, 80));
  EXPECT_TRUE(BlankAt(s, 1, 25, 80));
  // TRITON describes 00h (read-only) and 57h, not 09h or 10h.
  EXPECT_TRUE(CellIs(s, 0x00, "86", 0x0F));
  EXPECT_TRUE(CellIs(s, 0x57, "57", 0x0F));
  EXPECT_TRUE(CellIs(s, 0x09, "00", 0x09));
  EXPECT_TRUE(CellIs(s, 0x10, "00", 0x09));
  // The last register pins the far corner of the grid, with its blank at column 48 on row 23.
  EXPECT_TRUE(CellIs(s, 0xFF, "FF", 0x09));
  // Painting ends with the normal attribute selected again, so text written later does not take on
  // the colour of the last field.
  EXPECT_EQ(s.attribute(), 0x07);
}

// The title of rows 1 and 2, over a screen that held something else: automatic
// identification or the chip named on the command line.
TEST(EditorScreen, TheTitleNamesTheFixedChipOrAutomaticIdentification) {
  // Each row pairs a chip selection with the text expected after the program name. The tails
  // differ in length, which moves the end of the title and the start of the blank area behind it.
  const struct {
    ChipNumber chip;
    const char* tail;
  } cases[] = {{kChipAuto, "」  ［自動識別］"},
               {13, "」  ［TRITON固定］"},
               {kChipUnknown, "」  ［Unknown固定］"},
               {2, "」  ［MERCURY固定］"},
               {kChipIsa, "」  ［ISA固定］"}};
  for (const auto& c : cases) {
    EditorRig rig(std::string{});
    TestScreen& s = rig.screen();
    s.MoveTo(1, 1);
    // These are enough characters for three full rows. The blank checks on rows 1 to 3 below would
    // pass on an untouched screen even without a clear, so something has to be there first.
    s.Write(std::string(80 * 3, '#'));
    rig.run.definitions.selectedChip = c.chip;
    ShowScreenTitle(rig.run);
    EXPECT_EQ(s.clearCount(), 1);
    const std::string head = Sj("PCI Chip set レジスタ変更　");
    const std::string tail = Sj(c.tail);
    // The size in Shift-JIS bytes is also the width in columns. Here it is 27: 13 for the ASCII
    // part and 14 for the seven wide characters.
    const int n = static_cast<int>(head.size());
    // The 10 columns between head and tail are the two of the opening bracket and the eight of
    // REGALITH. For automatic identification the tail takes 16 columns, so the title ends at 27 +
    // 10 + 16 = 53.
    const int end = n + 10 + static_cast<int>(tail.size());  // last column of row 1
    EXPECT_TRUE(ShowsAt(s, 1, 1, head, 0x0F));
    EXPECT_TRUE(ShowsAt(s, n + 1, 1, Sj("「"), 0x07));
    EXPECT_TRUE(ShowsAt(s, n + 3, 1, "REGALITH", 0x03));
    EXPECT_TRUE(ShowsAt(s, n + 11, 1, tail, 0x07)) << int{c.chip};
    // Seven-letter chip names give the longest tails here, 19 columns, and end exactly at 56. A
    // longer name in the table would break this limit.
    EXPECT_LE(end, 56);
    EXPECT_TRUE(BlankAt(s, end + 1, 1, 80)) << int{c.chip};
    // Row 2: the credit line in light grey from column 1, clear of the free-memory field.
    EXPECT_NE(s.ByteAt(1, 2), ' ');
    // The wording of the credit line is left open. Only its colour, its start and its right-hand
    // limit are fixed.
    for (int column = 1; column <= 80; ++column)
      if (s.ByteAt(column, 2) != ' ') {
        EXPECT_EQ(s.AttributeAt(column, 2), 0x07) << column;
      }
    EXPECT_TRUE(BlankAt(s, 44, 2, 80));
    EXPECT_TRUE(BlankAt(s, 1, 3, 80));
    EXPECT_EQ(s.cursorColumn(), 1) << "the credit line ends in CR LF";
    EXPECT_EQ(s.cursorRow(), 3);
  }
}

// A board that must not be touched: /LOAD shows the snapshot only.
class NoMachine : public PortBus {
 public:
  // ADD_FAILURE records the failure without stopping the test, so the read still needs a result,
  // and later accesses are reported as well.
  uint8_t In8(uint16_t port) override {
    ADD_FAILURE() << "port " << port << " read in View mode";
    return 0xFF;
  }
  void Out8(uint16_t port, uint8_t) override { ADD_FAILURE() << "port " << port << " written"; }
  void Out32(uint16_t port, uint32_t) override { ADD_FAILURE() << "port " << port << " written"; }
};

TEST(EditorScreen, ViewModeShowsTheRecordAndTouchesNoHardware) {
  // Declared before the rig, so it is destroyed after it. The snapshot is written and read while
  // it is in force.
  ScopedWorkDir work;
  EditorRig rig(std::string{});
  // The bus is replaced before anything is loaded or painted, so a port access in either step
  // fails the test.
  rig.run.machine = std::make_unique<NoMachine>();
  // This rule matches the recorded device. The empty pass field checked below is thus due to View
  // mode and not to a missing rule.
  rig.run.settings.passRules = {{0x8086, 0x122D, 0x00, 0xFF, 0xD0, 0xDF}};
  EditorRig::WriteSnapshot(
      {ImageOf(TritonAt(0)), ImageOf(Function(7, 0, 0x8086, 0x122E, 2, 6, 1))});
  LoadSnapshotRecord(rig.run);
  // CheckAccess is not called here, so the test itself puts the loaded record where the painter
  // looks for the registers.
  rig.run.access.image = rig.run.snapshot.image;
  EditorState state(EditorMode::View);
  PaintScreen(rig.run, state, false);
  const TestScreen& s = rig.screen();
  ExpectSpans(s, CommonSpans());
  // The page field takes columns 1 to 15 and pushes the class name to the right: its brackets
  // stand at columns 18 and 49 instead of 1 and 32 as in Edit mode.
  ExpectSpans(s, {
                     {44, 2, "Free Memory [123456]", 0x07},
                     {12, 3, "8086", 0x03},
                     {57, 3, "TRITON Rev2", 0x03},
                     {1, 6, "Page [  1 /  2]", 0x07},
                     {18, 6, "[", 0x07},
                     {19, 6, kHostBridge, 0x0E},
                     {49, 6, "]", 0x07},
                     {1, 24, "閲覧", 0x07},
                     {5, 24, "中:[", 0x07},
                     {9, 24, "REGALITH.LOG", 0x03},
                     {21, 24, "]", 0x07},
                 });
  EXPECT_TRUE(BlankAt(s, 68, 1, 80)) << "no bus number when viewing a file";
  EXPECT_TRUE(BlankAt(s, 68, 2, 80)) << "no pass field when viewing a file";
  // TRITON Rev2 ends at column 67, so a mode mark would start exactly at 68.
  EXPECT_TRUE(BlankAt(s, 68, 3, 80)) << "no mode mark when viewing a file";
  EXPECT_TRUE(BlankAt(s, 12, 5, 50)) << "no change help when viewing";
  EXPECT_TRUE(BlankAt(s, 16, 6, 17));
}

TEST(EditorScreen, ViewingAnEmptySnapshotShowsRecordOneOfNoneAllFF) {
  ScopedWorkDir work;
  EditorRig rig(std::string{});
  rig.run.machine = std::make_unique<NoMachine>();
  // With no records the page field still counts from one, giving 1 of 0, and the image that
  // LoadSnapshotRecord leaves behind is all FFh.
  EditorRig::WriteSnapshot({});
  LoadSnapshotRecord(rig.run);
  rig.run.access.image = rig.run.snapshot.image;
  EditorState state(EditorMode::View);
  PaintScreen(rig.run, state, false);
  const TestScreen& s = rig.screen();
  EXPECT_TRUE(ShowsAt(s, 1, 6, "Page [  1 /  0]", 0x07));
  EXPECT_TRUE(ShowsAt(s, 57, 3, "Unknown Chip", 0x03));
  EXPECT_TRUE(BlankAt(s, 69, 3, 80)) << "no mode mark when viewing a file";
  char kind[40];
  // The expected name comes from DeviceClassName itself, padded to the width of the field. Compare
  // mode shows "Device Not Detected" for an all-FFh image instead.
  std::snprintf(kind, sizeof kind, "%-30s", DeviceClassName(0xFF, 0xFF).c_str());
  EXPECT_TRUE(ShowsAt(s, 19, 6, kind, 0x0E)) << "the class name, not \"Device Not Detected\"";
  // No chip is identified from FFh IDs, and without one every register is painted white.
  for (unsigned r = 0; r < 256; ++r) EXPECT_TRUE(CellIs(s, r, "FF", 0x0F)) << r;
}

TEST(EditorScreen, CompareModeMarksEveryDifferingRegisterRed) {
  ScopedWorkDir work;
  EditorRig rig({TritonAt(0)});
  RegisterImage saved = ImageOf(TritonAt(0));
  // One difference is planted in a register that would be white and one in a register that would
  // be light blue, to show that red overrides both.
  saved[0x57] = 0x00;  // described by TRITON
  saved[0x10] = 0x11;  // not described
  EditorRig::WriteSnapshot({saved, ImageOf(Function(7, 0, 0x8086, 0x122E, 2, 6, 1))});
  // The two calls fill the two sides of the comparison: CheckAccess reads the board into
  // run.access, LoadSnapshotRecord reads the first record into run.snapshot.
  CheckAccess(rig.run);
  LoadSnapshotRecord(rig.run);
  EditorState state(EditorMode::Compare);
  PaintScreen(rig.run, state, true);
  const TestScreen& s = rig.screen();
  ExpectSpans(s, CommonSpans());
  // Row 6 is taken up by the page and the device numbers in this mode, so the class name moves to
  // row 5, where Edit mode has its change help.
  ExpectSpans(s, {
                     {68, 1, "Bus No[00H]", 0x07},
                     {57, 3, "TRITON Rev2(MODE#1)", 0x03},
                     {12, 5, "[", 0x07},
                     {13, 5, kHostBridge, 0x0E},
                     {43, 5, "]", 0x07},
                     {1, 6, "Page [  1 /  2]", 0x07},
                     {20, 6, "Device [ 0]  Function [ 0]", 0x07},
                     {1, 24, "比較", 0x07},
                     {5, 24, "中:[", 0x07},
                     {9, 24, "REGALITH.LOG", 0x03},
                     {21, 24, "]", 0x07},
                 });
  EXPECT_TRUE(BlankAt(s, 68, 2, 80)) << "no pass field without pass rules";
  // The digits are the board's value, not the saved one: 57h and 00h are shown although the record
  // holds 00h and 11h.
  EXPECT_TRUE(CellIs(s, 0x57, "57", 0x04));
  EXPECT_TRUE(CellIs(s, 0x10, "00", 0x04)) << "red even where the chip describes nothing";
  EXPECT_TRUE(CellIs(s, 0x00, "86", 0x0F)) << "equal registers keep their colour";
  EXPECT_TRUE(CellIs(s, 0x09, "00", 0x09));
}

TEST(EditorScreen, CompareWithAnAbsentDeviceShowsItAndMarksTheRecordsBytes) {
  ScopedWorkDir work;
  EditorRig rig({TritonAt(0)});
  RegisterImage saved;
  saved.fill(0xFF);
  saved[0x00] = 0x34;
  saved[0x44] = 0x12;
  EditorRig::WriteSnapshot({saved});
  CheckAccess(rig.run);
  LoadSnapshotRecord(rig.run);
  // This stands for a device that does not answer, and must follow CheckAccess, which would
  // otherwise overwrite it. The access mechanism it found stays, so the mode mark is still shown.
  rig.run.access.image.fill(0xFF);
  EditorState state(EditorMode::Compare);
  PaintScreen(rig.run, state, true);
  const TestScreen& s = rig.screen();
  EXPECT_TRUE(ShowsAt(s, 13, 5, "Device Not Detected           ", 0x0E));
  EXPECT_TRUE(ShowsAt(s, 57, 3, "Unknown Chip(MODE#1)", 0x03));
  // Apart from the two planted bytes both sides hold FFh, so exactly registers 00h and 44h may be
  // red. The rest are white because the chip is unknown.
  for (unsigned r = 0; r < 256; ++r)
    EXPECT_TRUE(CellIs(s, r, "FF", r == 0x00 || r == 0x44 ? 0x04 : 0x0F)) << r;
}

TEST(EditorScreen, PassFieldShowsWhenARuleSkippedARegister) {
  EditorRig rig({TritonAt(0)});
  // This time the rule names the device on the board and covers registers D0h to DFh.
  rig.run.settings.passRules = {{0x8086, 0x122D, 0x00, 0xFF, 0xD0, 0xDF}};
  CheckAccess(rig.run);
  // ASSERT stops here if the rule was not applied, since the field checked below depends on this
  // flag.
  ASSERT_TRUE(rig.run.access.passApplied);
  EditorState state(EditorMode::Edit);
  PaintScreen(rig.run, state, false);
  EXPECT_TRUE(ShowsAt(rig.screen(), 68, 2, "Pass [", 0x07));
  EXPECT_TRUE(ShowsAt(rig.screen(), 74, 2, Sj("有効"), 0x0E));
  EXPECT_TRUE(ShowsAt(rig.screen(), 78, 2, "]", 0x07));
  EXPECT_TRUE(CellIs(rig.screen(), 0xD5, "00", 0x09)) << "a skipped register holds 00h";
}

TEST(EditorScreen, AnUnidentifiedChipShowsEveryRegisterWhite) {
  EditorRig rig({Function(0, 0, 0x1234, 0x5678, 0x01, 0x06, 0x00)});
  CheckAccess(rig.run);
  EditorState state(EditorMode::Edit);
  PaintScreen(rig.run, state, false);
  EXPECT_TRUE(ShowsAt(rig.screen(), 57, 3, "Unknown Chip(MODE#1)", 0x03));
  // Only the first digit of each cell is sampled, one column to the right of the cell's blank, and
  // only for its colour.
  for (unsigned r = 0; r < 256; ++r)
    EXPECT_EQ(rig.screen().AttributeAt(4 + 3 * (r % 16), 8 + r / 16), 0x0F) << r;
}

TEST(EditorScreen, TheNamedChipUnknownColoursOnlyItsDescribedRegisters) {
  EditorRig rig({Function(0, 0, 0x1234, 0x5678, 0x01, 0x06, 0x00)});
  // The device is the same as in the test before, but now the unknown chip is chosen by name. Its
  // own register table then decides the colours, instead of every register being white.
  rig.run.definitions.selectedChip = kChipUnknown;
  CheckAccess(rig.run);
  EditorState state(EditorMode::Edit);
  PaintScreen(rig.run, state, false);
  int white = 0;
  for (unsigned r = 0; r < 256; ++r) {
    // The expected colour is derived from the same lookup table, so the test holds when table
    // entries change: nonzero means described and white, zero means light blue.
    uint8_t expected = LookupAttribute(rig.run.definitions, ActiveDefinition::Builtin(kChipUnknown),
                                       static_cast<uint8_t>(r)) != 0
                           ? 0x0F
                           : 0x09;
    white += expected == 0x0F;
    EXPECT_EQ(rig.screen().AttributeAt(4 + 3 * (r % 16), 8 + r / 16), expected) << r;
  }
  // Both colours must occur. Without these two checks a table that describes everything or nothing
  // would pass, and the all-white case could not be told from this one.
  EXPECT_GT(white, 0);
  EXPECT_LT(white, 256);
}

TEST(EditorScreen, AChipWithoutSteppingsHasTheModeMarkRightAfterItsName) {
  EditorRig rig({Function(0, 0, 0x1039, 0x0406, 0x39, 0x06, 0x00)});
  CheckAccess(rig.run);
  EditorState state(EditorMode::Edit);
  PaintScreen(rig.run, state, false);
  // Six letters and the eight of the mode mark fill columns 57 to 70, with no Rev text between
  // them.
  EXPECT_TRUE(ShowsAt(rig.screen(), 57, 3, "SIS501(MODE#1)", 0x03));
  EXPECT_TRUE(BlankAt(rig.screen(), 71, 3, 80));
}

TEST(EditorScreen, MechanismTwoShowsItsMark) {
  // The extra line in the board text makes the board answer to mechanism 2, which must come
  // through to the mark behind the chip name.
  EditorRig rig(test::BoardText({TritonAt(0)}, "mechanism 2\n"));
  CheckAccess(rig.run);
  EditorState state(EditorMode::Edit);
  PaintScreen(rig.run, state, false);
  EXPECT_TRUE(ShowsAt(rig.screen(), 57, 3, "TRITON Rev2(MODE#2)", 0x03));
}

TEST(EditorScreen, AMatchingDefinitionFileNamesTheChipAndShowsItsComment) {
  EditorRig rig({TritonAt(0)});
  UserDefinition& user = rig.run.definitions.user;
  user.loaded = true;
  // The IDs are those of the board's TRITON, so the loaded definition takes precedence over the
  // built-in one and its model name replaces TRITON.
  user.identification = {0x8086, 0x122D, 0x00, 0xFF, {0x01, 0x00, 0x00, 0x00}};
  user.modelName = "MYCHIP";
  user.commentText = "board of the lab";
  user.attributes[0x40] = kReadWrite;
  CheckAccess(rig.run);
  EditorState state(EditorMode::Edit);
  PaintScreen(rig.run, state, false);
  const TestScreen& s = rig.screen();
  EXPECT_TRUE(ShowsAt(s, 57, 3, "MYCHIP Rev2(MODE#1)", 0x03));
  EXPECT_TRUE(ShowsAt(s, 47, 4, "[", 0x07));
  // The comment is padded to 30 columns, 48 to 77, which keeps the closing bracket at column 78
  // whatever its length.
  EXPECT_TRUE(ShowsAt(s, 48, 4, "board of the lab              ", 0x06));
  EXPECT_TRUE(ShowsAt(s, 78, 4, "]", 0x07));
  EXPECT_TRUE(CellIs(s, 0x40, "40", 0x0F));
  // The built-in TRITON table describes 00h, yet the cell is light blue: the file's table replaces
  // the built-in one and is not merged with it.
  EXPECT_TRUE(CellIs(s, 0x00, "86", 0x09)) << "the file describes only 40h";
  // PaintScreen also writes to the state it is given, recording there which definition is active.
  EXPECT_EQ(state.active, ActiveDefinition::User());
}

TEST(EditorScreen, AVendorOnlyDefinitionShowsNoStepping) {
  EditorRig rig({TritonAt(0)});
  UserDefinition& user = rig.run.definitions.user;
  user.loaded = true;
  user.vendorOnly = true;
  // The last four values equal those of the test before, which showed Rev2. The missing Rev text
  // therefore comes from the vendor-only match.
  user.identification = {0x8086, 0xFFFF, 0x00, 0xFF, {0x01, 0x00, 0x00, 0x00}};
  user.modelName = "INTEL";
  CheckAccess(rig.run);
  EditorState state(EditorMode::Edit);
  PaintScreen(rig.run, state, false);
  EXPECT_TRUE(ShowsAt(rig.screen(), 57, 3, "INTEL(MODE#1)", 0x03));
}

TEST(EditorScreen, WithoutDeviceSteppingNeitherDeviceNorRecordNumbersShow) {
  ScopedWorkDir work;
  EditorRig rig({TritonAt(0)});
  rig.run.settings.deviceStepping = false;
  EditorRig::WriteSnapshot({ImageOf(TritonAt(0))});
  CheckAccess(rig.run);
  EditorState edit(EditorMode::Edit);
  PaintScreen(rig.run, edit, false);
  EXPECT_TRUE(ShowsAt(rig.screen(), 1, 6, "[", 0x07));
  EXPECT_TRUE(ShowsAt(rig.screen(), 2, 6, kHostBridge, 0x0E));
  EXPECT_TRUE(ShowsAt(rig.screen(), 32, 6, "]  ", 0x07));
  // The class name stays on row 6 in Edit mode; only the device field behind it goes.
  EXPECT_TRUE(BlankAt(rig.screen(), 35, 6, 80)) << "no De.[ field";

  EditorRig compareRig({TritonAt(0)});
  compareRig.run.settings.deviceStepping = false;
  CheckAccess(compareRig.run);
  // The second rig reads the snapshot written at the top of the test, as both run in the same work
  // directory.
  LoadSnapshotRecord(compareRig.run);
  EditorState compare(EditorMode::Compare);
  PaintScreen(compareRig.run, compare, true);
  EXPECT_TRUE(BlankAt(compareRig.screen(), 1, 6, 80)) << "no record line and no device line";
  EXPECT_TRUE(ShowsAt(compareRig.screen(), 13, 5, kHostBridge, 0x0E));
}

TEST(EditorScreen, SisPortModeShowsThePortsAndNoDeviceLine) {
  EditorRig rig(test::BoardText({TritonAt(0)}, "", test::PortsBlock()));
  // The method has to be set before CheckAccess, which reads the registers by it.
  rig.run.access.method = AccessMethod::SisPorts;
  // The rule would match the PCI device on this board. The pass field must stay empty all the
  // same, because the registers come through the ports.
  rig.run.settings.passRules = {{0x8086, 0x122D, 0x00, 0xFF, 0xD0, 0xDF}};
  CheckAccess(rig.run);
  EditorState state(EditorMode::Edit);
  PaintScreen(rig.run, state, false);
  const TestScreen& s = rig.screen();
  EXPECT_TRUE(
      ShowsAt(s, 1, 3, Sj("Index Address 0022H    Data Adress 0023H     （SiS Chip Mode）"), 0x03));
  EXPECT_TRUE(BlankAt(s, 68, 1, 80));
  EXPECT_TRUE(BlankAt(s, 68, 2, 80));
  EXPECT_TRUE(ShowsAt(s, 38, 5, ")", 0x07)) << "row 5 holds the help text only";
  EXPECT_TRUE(BlankAt(s, 39, 5, 50));
  EXPECT_TRUE(BlankAt(s, 1, 6, 80));
  // The value must be the one behind the ports, and the colour follows the SIS503 table, looked up
  // here so that the test does not depend on its contents.
  EXPECT_TRUE(CellIs(
      s, 0x45, "45",
      LookupAttribute(rig.run.definitions, ActiveDefinition::Builtin(kChipSis503), 0x45) ? 0x0F
                                                                                         : 0x09));
  EXPECT_EQ(state.identified, ActiveDefinition::Builtin(kChipSis503));
}

TEST(EditorScreen, IsaPortModeWithoutADefinitionShowsEveryRegisterLightBlue) {
  // The two lock values reappear on row 3 as the index register 03 and its data C5.
  EditorRig rig(test::BoardText({}, "", test::PortsBlock("ports lock 03,c5\n")));
  rig.run.access.method = AccessMethod::IsaPorts;
  rig.run.definitions.selectedChip = kChipIsa;
  rig.run.definitions.user.modelName = "ISA";
  CheckAccess(rig.run);
  EditorState state(EditorMode::Edit);
  PaintScreen(rig.run, state, false);
  EXPECT_TRUE(ShowsAt(rig.screen(), 1, 3,
                      "0022H & 0023H   Index Reg[03]  Index Data[C5]  End Data[00] (ISA)", 0x03));
  // This is the opposite of an unidentified PCI chip, whose registers are all white.
  for (unsigned r = 0; r < 256; ++r)
    EXPECT_EQ(rig.screen().AttributeAt(4 + 3 * (r % 16), 8 + r / 16), 0x09) << r;
}

// A repaint writes every field at its full width: painting B over A leaves the same
// screen as painting B on an empty one.
TEST(EditorScreen, ARepaintLeavesNothingOfThePreviousDevice) {
  EditorRig rig({TritonAt(0)});
  // The rule matches neither device used here, but having one makes the pass field appear in both
  // paints. Whether it reads as applied is set by hand through passApplied.
  rig.run.settings.passRules = {{0x1111, 0x2222, 0x00, 0xFF, 0x40, 0x4F}};
  UserDefinition& user = rig.run.definitions.user;
  user.loaded = true;
  user.identification = {0x1234, 0x5678, 0x00, 0xFF, {0x01, 0x02, 0x00, 0x00}};
  user.modelName = "LONGNAME10";
  user.commentText = "a comment of thirty characters";
  CheckAccess(rig.run);
  // A copy is needed because access.image is overwritten for the first paint and restored for the
  // second.
  const RegisterImage triton = rig.run.access.image;

  RegisterImage other = ImageOf(Function(0, 0, 0x1234, 0x5678, 0x07, 0x0C, 0x03, 0x80));
  rig.run.access.image = other;  // a multi-function serial-bus device named by the file
  rig.run.access.selector.function = 5;
  rig.run.access.passApplied = true;
  EditorState state(EditorMode::Edit);
  PaintScreen(rig.run, state, false);
  // These are ASSERTs because the comparison proves something only if the first paint really
  // filled the wide fields. The function field occupies columns 42 to 50, and the name runs to
  // column 79, four columns beyond that of the TRITON painted next.
  ASSERT_TRUE(ShowsAt(rig.screen(), 42, 6, "  Fu.[", 0x07));
  ASSERT_TRUE(ShowsAt(rig.screen(), 48, 6, " 5", 0x0E));
  ASSERT_TRUE(ShowsAt(rig.screen(), 50, 6, "]", 0x07));
  ASSERT_TRUE(ShowsAt(rig.screen(), 57, 3, "LONGNAME10 Rev3(MODE#1)", 0x03));

  rig.run.access.image = triton;
  rig.run.access.selector.function = 0;
  rig.run.access.passApplied = false;
  // The same state object is used again, so anything the first paint left in it is put to the test
  // as well.
  PaintScreen(rig.run, state, false);

  EditorRig fresh({TritonAt(0)});
  // Settings, definitions and access are copied so that the two screens can differ only through
  // what was painted before.
  fresh.run.settings = rig.run.settings;
  fresh.run.definitions = rig.run.definitions;
  fresh.run.access = rig.run.access;
  EditorState freshState(EditorMode::Edit);
  PaintScreen(fresh.run, freshState, false);
  // All 25 rows are compared, including those no field uses. Attributes are compared cell by cell
  // because a blank left in the wrong colour does not show in the text.
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(rig.screen().Text(row), fresh.screen().Text(row)) << "row " << row;
    for (int column = 1; column <= 80; ++column)
      EXPECT_EQ(rig.screen().AttributeAt(column, row), fresh.screen().AttributeAt(column, row))
          << "(" << column << ", " << row << ")";
  }
}

}  // namespace
}  // namespace regalith
