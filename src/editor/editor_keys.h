// The key loop between two full paints: the value panel, the cursor mark, cursor moves,
// device and function stepping (Edit), record stepping (View and Compare), value entry.
#pragma once

#include <cstdint>
#include <optional>

#include "editor/editor_state.h"

namespace regalith {

struct Run;

enum class KeyAction {
  None,
  Up,
  Down,
  Left,
  Right,
  Enter,
  Leave,
  NextDevice,
  PreviousDevice,
  NextFunction,
  PreviousFunction,
  NextRecord,
  PreviousRecord,
};

// The key table: the action of a key value, extended (after 00h) or plain. The keys that
// only an extended code moves do nothing when the same value comes as a plain character.
KeyAction EditorKeyAction(uint8_t value, bool extended);

// Returns the register under the cursor after a value entry (accepted or cancelled), so
// that the whole screen is painted again, or nullopt when the user leaves with ESC.
std::optional<uint8_t> EditorKeyLoop(Run& run, EditorState& state, uint8_t reg);

// Makes the live device the one the current snapshot record describes (Compare), or
// fills the live image with FFh when the bus has none.
void FindSnapshotDevice(Run& run);

}  // namespace regalith
