// The right-hand pane: the eight bits of the register under the cursor with the texts of
// the definition in use, and the read-only mark of row 5.
#pragma once

#include <cstdint>

#include "editor/editor_state.h"

namespace regalith {

struct Run;

// Draws the pane for reg before a key is read. Stops after a bit row when a key is
// waiting (the next call draws it in full). Leaves the attribute at 07h.
void ShowBitPane(Run& run, EditorState& state, uint8_t reg);

// Redraws the text of bit row `row` (0 = bit 7 ... 7 = bit 0) of the register last drawn,
// in the given attribute; the bit label is left alone.
void RedrawBitText(Run& run, EditorState& state, int row, uint8_t attribute);

}  // namespace regalith
