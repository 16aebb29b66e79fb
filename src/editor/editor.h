// The full-screen register editor of /EDIT, /LOAD and /COMP.
#pragma once

#include <cstdint>
#include <string>

namespace regalith {

struct Run;

enum class EditorMode { View, Compare, Edit };

void RunEditor(Run& run, EditorMode mode);
// Eight characters, bit 7 first, "1" for a set bit.
std::string FormatBits(uint8_t value);

}  // namespace regalith
