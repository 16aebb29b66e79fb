// Entering and leaving the full screen around the editor, on every way out.
#pragma once

#include "editor/editor.h"

namespace regalith {

struct Run;

void RunFullScreen(Run& run, EditorMode mode);

}  // namespace regalith
