// What the terminal console makes of the terminal's keys and of PC attributes.
#include <gtest/gtest.h>

#define NCURSES_NOMACROS
#include <curses.h>

#include "console/terminal_colours.h"
#include "console/terminal_keys.h"

namespace regalith {
namespace {

// These tests check two mappings by direct calls, with no curses screen started. PcKeyFor turns a
// curses key code into zero, one or two keyboard bytes, and MapAttribute turns a PC attribute byte
// plus the terminal's colour count into a foreground, a background and a bold flag. Each table row
// becomes one test case holding the input and the expected result. In a key row, bytes beyond the
// stated length are filled with 0 and are not compared.
struct KeyCase {
  int cursesKey;
  int length;
  uint8_t first;
  uint8_t second;
};

class TerminalKey : public ::testing::TestWithParam<KeyCase> {};

TEST_P(TerminalKey, ArrivesAsThePcKeyboardSendsIt) {
  const KeyCase& c = GetParam();
  PcKey key = PcKeyFor(c.cursesKey);
  // The length decides which bytes mean anything, so a wrong length stops the case before any byte
  // is read.
  ASSERT_EQ(key.length, c.length) << "curses key " << c.cursesKey;
  if (c.length >= 1) {
    EXPECT_EQ(key.bytes[0], c.first);
  }
  if (c.length == 2) {
    EXPECT_EQ(key.bytes[1], c.second);
  }
}

// The length and the 00h prefix keep keys apart that share a code: KEY_UP is the two bytes 00 48,
// while a typed 'H' is the single byte 48h.
INSTANTIATE_TEST_SUITE_P(
    Keys, TerminalKey,
    ::testing::Values(KeyCase{KEY_UP, 2, 0x00, 0x48}, KeyCase{KEY_DOWN, 2, 0x00, 0x50},
                      KeyCase{KEY_LEFT, 2, 0x00, 0x4B}, KeyCase{KEY_RIGHT, 2, 0x00, 0x4D},
                      KeyCase{KEY_PPAGE, 2, 0x00, 0x49}, KeyCase{KEY_NPAGE, 2, 0x00, 0x51},
                      KeyCase{KEY_F(10), 2, 0x00, 0x44}, KeyCase{'\r', 1, 0x0D, 0},
                      KeyCase{KEY_ENTER, 1, 0x0D, 0}, KeyCase{KEY_BACKSPACE, 1, 0x08, 0},
                      KeyCase{0x7F, 1, 0x08, 0}, KeyCase{0x08, 1, 0x08, 0},
                      KeyCase{'\t', 1, 0x09, 0}, KeyCase{0x1B, 1, 0x1B, 0},
                      KeyCase{0x13, 1, 0x13, 0},  // Ctrl+S, which flow control would eat
                      KeyCase{0x04, 1, 0x04, 0}, KeyCase{'H', 1, 'H', 0}, KeyCase{'5', 1, '5', 0},
                      KeyCase{0x00, 2, 0x00, 0x03},  // Ctrl+@ must not read as a prefix
                      KeyCase{KEY_RESIZE, 0, 0, 0}, KeyCase{KEY_MOUSE, 0, 0, 0}));

struct ColourCase {
  uint8_t attribute;
  // With 8 colours there are no bright colour numbers to select, so brightness has to be carried
  // by bold; the rows with 16 or 256 colours expect the colour number plus 8.
  int colours;
  short foreground;
  short background;
  bool bold;
};

class PcAttribute : public ::testing::TestWithParam<ColourCase> {};

TEST_P(PcAttribute, MapsToTheTerminalsColours) {
  const ColourCase& c = GetParam();
  // The low four bits give the foreground and the high four the background: 1Fh on 16 colours is
  // bright white (7 + 8) on blue. The numbers can't be passed straight through, since the PC
  // counts blue as 1 and red as 4 while curses has them the other way round.
  TerminalColours t = MapAttribute(c.attribute, c.colours);
  EXPECT_EQ(t.foreground, c.foreground) << std::hex << int{c.attribute};
  EXPECT_EQ(t.background, c.background) << std::hex << int{c.attribute};
  EXPECT_EQ(t.bold, c.bold) << std::hex << int{c.attribute};
}

// The last two rows show a bright background losing its brightness on 8 colours: C0h gives plain
// red there, and bold stays off because bold belongs to the foreground.
INSTANTIATE_TEST_SUITE_P(Attributes, PcAttribute,
                         ::testing::Values(
                             // The editor's colours on a 16-colour terminal.
                             ColourCase{0x01, 16, COLOR_BLUE, COLOR_BLACK, false},
                             ColourCase{0x02, 16, COLOR_GREEN, COLOR_BLACK, false},
                             ColourCase{0x03, 16, COLOR_CYAN, COLOR_BLACK, false},
                             ColourCase{0x04, 16, COLOR_RED, COLOR_BLACK, false},
                             ColourCase{0x06, 16, COLOR_YELLOW, COLOR_BLACK,
                                        false},  // brown: dark yellow
                             ColourCase{0x07, 16, COLOR_WHITE, COLOR_BLACK, false},
                             ColourCase{0x09, 256, COLOR_BLUE + 8, COLOR_BLACK, false},
                             ColourCase{0x0E, 16, COLOR_YELLOW + 8, COLOR_BLACK, false},
                             ColourCase{0x0F, 16, COLOR_WHITE + 8, COLOR_BLACK, false},
                             // Eight colours: bright foregrounds become bold.
                             ColourCase{0x09, 8, COLOR_BLUE, COLOR_BLACK, true},
                             ColourCase{0x0E, 8, COLOR_YELLOW, COLOR_BLACK, true},
                             ColourCase{0x0F, 8, COLOR_WHITE, COLOR_BLACK, true},
                             ColourCase{0x07, 8, COLOR_WHITE, COLOR_BLACK, false},
                             // Backgrounds.
                             ColourCase{0x1F, 16, COLOR_WHITE + 8, COLOR_BLUE, false},
                             ColourCase{0x70, 8, COLOR_BLACK, COLOR_WHITE, false},
                             ColourCase{0xC0, 16, COLOR_BLACK, COLOR_RED + 8, false},
                             ColourCase{0xC0, 8, COLOR_BLACK, COLOR_RED, false}));

}  // namespace
}  // namespace regalith
