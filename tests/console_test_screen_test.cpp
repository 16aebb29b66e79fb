// The test screen places text as the PC console does, so the editor tests can trust it:
// line feed, carriage return, the wrap after column 80, the column-80 rule for double-byte
// characters, clearing, and a key script that ends the run instead of hanging.
#include <gtest/gtest.h>

#include <string>

#include "console/test_screen.h"
#include "driver/program_end.h"
#include "text/shift_jis.h"

namespace regalith {
namespace {

// These tests drive a TestScreen through cursor moves, writes and clears, then read back its
// cells, attributes and cursor. Columns run from 1 to 80 and rows from 1 to 25. The later tests
// feed a key script and take it out again with ReadKey, including checks placed between keys and
// the end of the script. Each test builds its own screen, so no state passes from one to the next.
TEST(TestScreen, LineFeedKeepsTheColumnAndCarriageReturnGoesToColumnOne) {
  TestScreen s;
  s.MoveTo(10, 3);
  s.SetAttribute(0x0E);
  // "ab" fills columns 10 and 11 of row 3. The line feed keeps column 12, so "cd" lands at 12 and
  // 13 of row 4, and the carriage return puts X in column 1 of that row.
  s.Write("ab\ncd\rX");
  EXPECT_EQ(s.Text(3, 10, 11), "ab");
  EXPECT_EQ(s.Text(4, 12, 13), "cd");
  // ByteAt and AttributeAt take the column first and then the row, while Text takes the row first
  // and then the first and last column.
  EXPECT_EQ(s.ByteAt(1, 4), 'X');
  EXPECT_EQ(s.AttributeAt(12, 4), 0x0E);
  EXPECT_EQ(s.AttributeAt(11, 4), 0x07) << "cells not written keep their attribute";
  EXPECT_EQ(s.cursorColumn(), 2);
  EXPECT_EQ(s.cursorRow(), 4);
}

TEST(TestScreen, WritingInColumn80MovesTheCursorToTheNextRow) {
  TestScreen s;
  s.MoveTo(79, 5);
  // x and y fill columns 79 and 80, the cursor wraps to column 1 of row 6, and z goes there,
  // leaving the cursor at column 2.
  s.Write("xyz");
  EXPECT_EQ(s.Text(5, 79, 80), "xy");
  EXPECT_EQ(s.ByteAt(1, 6), 'z');
  EXPECT_EQ(s.cursorColumn(), 2);
  EXPECT_EQ(s.cursorRow(), 6);
}

struct DoubleByteCase {
  int startColumn;
  int expectColumn;  // where the character lands
  int expectRow;
};

class DoubleByteAtEdge : public ::testing::TestWithParam<DoubleByteCase> {};

TEST_P(DoubleByteAtEdge, KeepsBothBytesTogether) {
  const DoubleByteCase& c = GetParam();
  const std::string a = Sj("ア");
  ASSERT_EQ(a.size(), 2u);
  TestScreen s;
  s.MoveTo(c.startColumn, 2);
  s.Write(a);
  EXPECT_EQ(s.Text(c.expectRow, c.expectColumn, c.expectColumn + 1), a);
  // From column 80 the two bytes don't fit on the row, so the character moves whole to columns 1
  // and 2 of row 3.
  if (c.expectRow != 2) {
    EXPECT_EQ(s.ByteAt(80, 2), ' ') << "column 80 stays empty";
  }
}

INSTANTIATE_TEST_SUITE_P(Columns, DoubleByteAtEdge,
                         ::testing::Values(DoubleByteCase{78, 78, 2}, DoubleByteCase{79, 79, 2},
                                           DoubleByteCase{80, 1, 3}));

TEST(TestScreen, NothingIsDrawnBelowRow25) {
  TestScreen s;
  s.MoveTo(1, 25);
  s.Write("last\nnot shown");
  // The line feed leaves row 25, and the rest of the text is dropped. The screen does not scroll,
  // so "last" stays where it was.
  EXPECT_EQ(s.Text(25, 1, 4), "last");
  EXPECT_EQ(s.Rows(1, 24).find_first_not_of(" \n"), std::string::npos);
}

TEST(TestScreen, ClearToEndOfRowBlanksFromTheCursorInTheCurrentAttribute) {
  TestScreen s;
  s.MoveTo(1, 7);
  s.Write(std::string(80, '#'));
  s.MoveTo(50, 7);
  s.SetAttribute(0x03);
  s.ClearToEndOfRow();
  EXPECT_EQ(s.Text(7, 1, 49), std::string(49, '#'));
  // Columns 50 to 80 inclusive are 80 - 50 + 1 = 31 cells.
  EXPECT_EQ(s.Text(7, 50, 80), std::string(31, ' '));
  EXPECT_EQ(s.AttributeAt(80, 7), 0x03);
  EXPECT_EQ(s.cursorColumn(), 50) << "the cursor does not move";
}

TEST(TestScreen, PositionsOffTheScreenAreIgnored) {
  TestScreen s;
  s.MoveTo(5, 5);
  s.MoveTo(81, 1);
  s.MoveTo(1, 26);
  s.MoveTo(0, 3);
  EXPECT_EQ(s.cursorColumn(), 5);
  EXPECT_EQ(s.cursorRow(), 5);
}

TEST(TestScreen, KeysComeInScriptOrderAndChecksRunWhereTheyStand) {
  TestScreen s;
  s.PushKey('a');
  // The check expects the A that is written after the first ReadKey, so it must not run while 'a'
  // is being delivered.
  s.PushCheck([](const TestScreen& screen) { EXPECT_EQ(screen.ByteAt(1, 1), 'A'); });
  s.PushExtended(0x48);
  EXPECT_EQ(s.ReadKey(), 'a');
  s.Write("A");
  // An extended key takes two reads, first the 00h prefix and then its code.
  EXPECT_EQ(s.ReadKey(), 0x00);
  EXPECT_EQ(s.ReadKey(), 0x48);
  EXPECT_EQ(s.keysLeft(), 0u);
}

TEST(TestScreen, OnlyATypedAheadKeyIsWaiting) {
  TestScreen s;
  EXPECT_FALSE(s.KeyWaiting());
  s.PushKey('x');
  EXPECT_FALSE(s.KeyWaiting());
  EXPECT_EQ(s.ReadKey(), 'x');
  // The second argument marks the key as typed ahead; without it, as with 'x', a key in the script
  // does not count as waiting.
  s.PushKey('y', true);
  EXPECT_TRUE(s.KeyWaiting());
  EXPECT_TRUE(s.KeyWaiting()) << "asking does not take the key";
  EXPECT_EQ(s.ReadKey(), 'y');
}

TEST(TestScreen, AnEmptyScriptEndsTheRunWith255) {
  TestScreen s;
  // The end of the run arrives as a ProgramEnd exception, so a normal return from ReadKey is the
  // failure.
  try {
    s.ReadKey();
    FAIL() << "ReadKey returned with no key left";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.exitCode, 255);
    EXPECT_NE(end.diagnostic.find("script"), std::string::npos);
  }
}

TEST(TestScreen, ClearBlanksEverythingAndHomesTheCursor) {
  TestScreen s;
  s.MoveTo(30, 12);
  s.Write("text");
  s.SetAttribute(0x07);
  s.Clear();
  EXPECT_EQ(s.Rows().find_first_not_of(" \n"), std::string::npos);
  EXPECT_EQ(s.cursorColumn(), 1);
  EXPECT_EQ(s.cursorRow(), 1);
  EXPECT_EQ(s.clearCount(), 1);
}

}  // namespace
}  // namespace regalith
