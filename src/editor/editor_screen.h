// The editor's screen: RunEditor's outer loop, the chip identification every paint
// settles, and PaintScreen, which draws everything but the value panel and the bit pane.
#pragma once

#include <string>

#include "editor/editor_state.h"

namespace regalith {

struct Run;

// Settles state.identified and state.active from the live image and returns the
// identification text of row 3 (name and stepping, or "Unknown Chip"; empty in port mode).
std::string IdentifyDefinition(Run& run, EditorState& state);

// Writes over the screen without clearing it; every field has a fixed width. Leaves the
// attribute at 07h.
void PaintScreen(Run& run, EditorState& state, bool markDifferences);

}  // namespace regalith
