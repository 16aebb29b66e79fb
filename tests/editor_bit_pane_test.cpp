// The bit pane: a described, a reserved and a read-only register, the marks of Compare,
// the early stop when a key is waiting, and texts that take both rows of a bit.
#include <gtest/gtest.h>

#include <string>

#include "access/scan.h"
#include "editor/bit_pane.h"
#include "editor/editor_screen.h"
#include "editor_test_support.h"

namespace regalith {
namespace {

using test::BlankAt;
using test::EditorRig;
using test::Function;
using test::ShowsAt;
using test::TritonAt;

// Draws the bit pane on a test screen and reads back characters, colours and counts of writes. The
// order is fixed: CheckAccess fills the register image, PaintScreen draws the frame, and then
// ShowBitPane can show a register. The editor state remembers between calls whether bits or the
// reserved text are on show, which decides what the next call has to clear. Labels stand at column
// 53 and texts at column 55, in two rows per bit from row 8 down.
struct PaneRig {
  explicit PaneRig(EditorMode mode = EditorMode::Edit) : rig({TritonAt(0)}), state(mode) {
    CheckAccess(rig.run);
    PaintScreen(rig.run, state, mode == EditorMode::Compare);
  }
  // Takes the expected text from the program's own lookup, so the tests check place and colour
  // rather than wording.
  std::string Text(uint8_t reg, unsigned bit) const {
    return CommentText(rig.run.definitions,
                       LookupDescription(rig.run.definitions, state.active, reg, bit));
  }
  EditorRig rig;
  EditorState state;
};

// Bit row k of the pane shows label "b:" and the text of bit b = 7 - k over two rows.
void ExpectBitRows(const PaneRig& p, uint8_t reg, uint8_t value) {
  const TestScreen& s = p.rig.screen();
  ASSERT_EQ(p.rig.run.access.image[reg], value);
  for (int k = 0; k < 8; ++k) {
    const unsigned bit = 7 - k;
    // Bit 7 is at rows 8 and 9, bit 0 at rows 22 and 23.
    const int row = 8 + 2 * k;
    EXPECT_TRUE(ShowsAt(s, 53, row, std::to_string(bit) + ":", 0x07));
    std::string text = p.Text(reg, bit);
    // Two rows of 24 bytes are the most a bit can show. The plain cut at 24 below suits texts in
    // which no two-byte character crosses that point.
    ASSERT_LE(text.size(), 48u);
    const uint8_t colour = (value >> bit) & 1 ? 0x03 : 0x07;
    EXPECT_TRUE(ShowsAt(s, 55, row, text.substr(0, 24), colour)) << "bit " << bit;
    // Behind the text the row must be blank, or the end of a longer earlier text would stay: 11
    // bytes end at column 65, so 66 to 80 are checked.
    EXPECT_TRUE(BlankAt(s, 55 + static_cast<int>(std::min<size_t>(text.size(), 24)), row, 80));
    if (text.size() > 24) {
      EXPECT_TRUE(ShowsAt(s, 55, row + 1, text.substr(24), colour)) << "bit " << bit;
    } else {
      EXPECT_TRUE(BlankAt(s, 52, row + 1, 80));
    }
  }
}

TEST(BitPane, ADescribedRegisterShowsItsEightBits) {
  PaneRig p;
  ShowBitPane(p.rig.run, p.state, 0x57);
  const TestScreen& s = p.rig.screen();
  ExpectBitRows(p, 0x57, 0x57);
  // One fixed text, since ExpectBitRows gets its texts from the lookup itself.
  EXPECT_EQ(s.Text(8, 55, 65), "Hole Enable");
  EXPECT_TRUE(ShowsAt(s, 69, 5, std::string(10, ' '), 0x07));
  EXPECT_TRUE(BlankAt(s, 52, 24, 80));
  EXPECT_TRUE(p.state.paneShowsBits);
  EXPECT_EQ(s.attribute(), 0x07);
}

TEST(BitPane, AReadOnlyRegisterIsMarkedUntilTheCursorLeavesIt) {
  PaneRig p;
  ShowBitPane(p.rig.run, p.state, 0x00);
  const TestScreen& s = p.rig.screen();
  EXPECT_TRUE(ShowsAt(s, 69, 5, " READ ONLY", 0x04));
  ExpectBitRows(p, 0x00, 0x86);
  ShowBitPane(p.rig.run, p.state, 0x04);
  EXPECT_TRUE(ShowsAt(s, 69, 5, std::string(10, ' '), 0x07));
  ExpectBitRows(p, 0x04, 0x00);
}

TEST(BitPane, AReservedRegisterShowsItsTextOnceAndClearsItForTheNextDescribedOne) {
  PaneRig p;
  TestScreen& s = p.rig.screen();
  ShowBitPane(p.rig.run, p.state, 0x57);
  ShowBitPane(p.rig.run, p.state, 0x10);
  EXPECT_FALSE(p.state.paneShowsBits);
  EXPECT_TRUE(ShowsAt(s, 56, 9, Sj("予約レジスタ"), 0x0E));
  for (int row = 8; row <= 24; ++row)
    if (row != 9) {
      EXPECT_TRUE(BlankAt(s, 52, row, 80)) << row;
    }
  // Six two-byte characters from column 56 end at column 67; both sides of them must be blank.
  EXPECT_TRUE(BlankAt(s, 52, 9, 55));
  EXPECT_TRUE(BlankAt(s, 68, 9, 80));
  // Between two reserved registers only the read-only field is written.
  const int writes = s.writeCount(), clears = s.rowClearCount();
  ShowBitPane(p.rig.run, p.state, 0x11);
  EXPECT_EQ(s.writeCount() - writes, 1);
  EXPECT_EQ(s.rowClearCount(), clears);
  // A described register clears the reserved text and draws its bits.
  ShowBitPane(p.rig.run, p.state, 0x57);
  EXPECT_TRUE(p.state.paneShowsBits);
  ExpectBitRows(p, 0x57, 0x57);
  EXPECT_EQ(s.Text(9, 56, 67).find(Sj("予約")), std::string::npos);
}

TEST(BitPane, CompareMarksTheLabelsOfTheBitsThatDiffer) {
  PaneRig p(EditorMode::Compare);
  p.rig.run.snapshot.image = p.rig.run.access.image;
  // 57h becomes 46h. Both differing bits are set in the live value, so a text coloured from the
  // snapshot would be noticed.
  p.rig.run.snapshot.image[0x57] = 0x57 ^ 0x11;  // bits 4 and 0 differ
  ShowBitPane(p.rig.run, p.state, 0x57);
  const TestScreen& s = p.rig.screen();
  for (int k = 0; k < 8; ++k) {
    const unsigned bit = 7 - k;
    EXPECT_EQ(s.AttributeAt(53, 8 + 2 * k), bit == 4 || bit == 0 ? 0x0E : 0x07) << bit;
    EXPECT_EQ(s.AttributeAt(55, 8 + 2 * k), (0x57 >> bit) & 1 ? 0x03 : 0x07)
        << "texts follow the live value";
  }
}

TEST(BitPane, AWaitingKeyStopsTheDrawingAfterARow) {
  PaneRig p;
  TestScreen& s = p.rig.screen();
  s.PushKey('6', true);
  ShowBitPane(p.rig.run, p.state, 0x57);
  EXPECT_TRUE(ShowsAt(s, 53, 8, "7:", 0x07));
  EXPECT_TRUE(BlankAt(s, 52, 10, 80)) << "bit 6 is not drawn while a key waits";
  EXPECT_TRUE(p.state.paneShowsBits);
  // Taking the key out also lets the next call draw all eight bits.
  EXPECT_EQ(s.ReadKey(), '6') << "the key stays for the key loop";
  ShowBitPane(p.rig.run, p.state, 0x58);
  ExpectBitRows(p, 0x58, 0x58);
}

TEST(BitPane, DefinitionFileTextsSplitAfter24BytesWithoutCuttingACharacter) {
  EditorRig rig({TritonAt(0)});
  UserDefinition& user = rig.run.definitions.user;
  user.loaded = true;
  user.identification = {0x8086, 0x122D, 0x00, 0xFF, {}};
  user.attributes[0x40] = kReadWrite;
  user.fileComments = {"Forty bytes of text go onto two rows ok",
                       std::string(23, 'x') + Sj("ア") + "tail", "short"};
  // Eight slots per register, bit 7 first: slot 512 holds the first text, 513 the second, 514 to
  // 519 "short".
  for (int k = 0; k < 8; ++k) user.slots[0x40 * 8 + k] = kFileCommentBase + (k < 2 ? k : 2);
  CheckAccess(rig.run);
  EditorState state(EditorMode::Edit);
  PaintScreen(rig.run, state, false);
  ShowBitPane(rig.run, state, 0x40);
  const TestScreen& s = rig.screen();
  EXPECT_EQ(s.Text(8, 55, 78), "Forty bytes of text go o");
  EXPECT_EQ(s.Text(9, 55, 70), "nto two rows ok ");
  // Bytes 24 and 25 form one character, so it moves down whole and column 78 stays blank.
  EXPECT_EQ(s.Text(10, 55, 78), std::string(23, 'x') + " ") << "the split moves the character";
  EXPECT_EQ(s.Text(11, 55, 60), Sj("ア") + "tail");
  EXPECT_EQ(s.Text(12, 55, 60), "short ");
  EXPECT_TRUE(BlankAt(s, 52, 13, 80));
}

TEST(BitPane, RedrawBitTextRecoloursBothRowsOfOneBit) {
  PaneRig p;
  ShowBitPane(p.rig.run, p.state, 0x57);
  // The third argument is the pane row, so 0 means bit 7, which is clear in 57h and was drawn in
  // 07h before.
  RedrawBitText(p.rig.run, p.state, 0, 0x03);
  const TestScreen& s = p.rig.screen();
  std::string text = p.Text(0x57, 7);
  EXPECT_TRUE(ShowsAt(s, 55, 8, text.substr(0, 24), 0x03));
  if (text.size() > 24) {
    EXPECT_TRUE(ShowsAt(s, 55, 9, text.substr(24), 0x03));
  }
  EXPECT_TRUE(ShowsAt(s, 53, 8, "7:", 0x07)) << "the label is not touched";
  EXPECT_EQ(s.AttributeAt(55, 10), 0x03) << "bit 6 (set) keeps its colour";
}

TEST(BitPane, IsaPortsWithoutADefinitionFileShowEveryRegisterReserved) {
  EditorRig rig(test::BoardText({}, "", test::PortsBlock()));
  // Set before CheckAccess, so that the access check already goes through the ports.
  rig.run.access.method = AccessMethod::IsaPorts;
  CheckAccess(rig.run);
  EditorState state(EditorMode::Edit);
  PaintScreen(rig.run, state, false);
  for (unsigned r : {0x00u, 0x03u, 0x80u, 0xFFu}) {
    ShowBitPane(rig.run, state, static_cast<uint8_t>(r));
    EXPECT_FALSE(state.paneShowsBits) << r;
    EXPECT_TRUE(ShowsAt(rig.screen(), 56, 9, Sj("予約レジスタ"), 0x0E)) << r;
  }
}

}  // namespace
}  // namespace regalith
