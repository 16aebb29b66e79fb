// PC text attributes on the terminal's colours: low four bits foreground, high four bits
// background, bit 3 (and bit 7) the bright half of the 16 PC colours.
#pragma once

#include <cstdint>

namespace regalith {

struct TerminalColours {
  short foreground;  // curses colour number
  short background;
  bool bold;  // bright foreground shown as bold where the terminal has only 8 colours
};

// colourCount: what the terminal offers (COLORS); 16 and more give the bright colours
// their own numbers.
TerminalColours MapAttribute(uint8_t attribute, int colourCount);

}  // namespace regalith
