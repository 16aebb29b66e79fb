// Typing a new register value: two hexadecimal digits, or bit by bit (TAB switches).
#pragma once

#include <cstdint>
#include <optional>

#include "editor/editor_state.h"

namespace regalith {

struct Run;

// The hexadecimal field at (63, 7); current is the register's live value. nullopt:
// cancelled with ESC.
std::optional<uint8_t> EnterHexValue(Run& run, EditorState& state, uint8_t current);

struct BinaryEntry {
  enum class Outcome { Value, Cancelled, BackToHex };
  Outcome outcome;
  uint8_t value = 0;
};

// The binary field at (70, 7), bit 7 first, with a pointer into the bit pane.
BinaryEntry EnterBinaryValue(Run& run, EditorState& state, uint8_t current);

}  // namespace regalith
