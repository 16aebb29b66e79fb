// The binary text of a byte, shared by the editor's value panel and the line-mode query.
#include "editor/editor.h"

namespace regalith {

std::string FormatBits(uint8_t value) {
  std::string bits(8, '0');
  for (int bit = 7; bit >= 0; --bit)
    if ((value >> bit) & 1) bits[static_cast<size_t>(7 - bit)] = '1';
  return bits;
}

}  // namespace regalith
