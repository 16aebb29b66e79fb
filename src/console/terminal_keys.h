// The terminal's keys as the PC keyboard delivers them: an extended key is 00h followed by
// its scan code, every other key one byte.
#pragma once

#include <cstdint>

namespace regalith {

struct PcKey {
  int length = 0;  // 0: the key has no PC counterpart and is dropped
  uint8_t bytes[2] = {0, 0};
};

// A key as curses reports it (a byte, or one of its KEY_ codes).
PcKey PcKeyFor(int cursesKey);

}  // namespace regalith
