#include "console/terminal_colours.h"

#include <curses.h>

namespace regalith {
namespace {

// PC colour order (black, blue, green, cyan, red, magenta, brown, light grey) in curses
// numbers; brown is the dark half of yellow.
constexpr short kCursesColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

}  // namespace

TerminalColours MapAttribute(uint8_t attribute, int colourCount) {
  const bool sixteen = colourCount >= 16;
  const bool brightForeground = (attribute & 0x08) != 0;
  const bool brightBackground = (attribute & 0x80) != 0;
  TerminalColours c;
  c.foreground =
      static_cast<short>(kCursesColour[attribute & 0x07] + (sixteen && brightForeground ? 8 : 0));
  c.background = static_cast<short>(kCursesColour[(attribute >> 4) & 0x07] +
                                    (sixteen && brightBackground ? 8 : 0));
  c.bold = brightForeground && !sixteen;
  return c;
}

}  // namespace regalith
