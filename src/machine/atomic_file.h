// Replacing a file so that it is either the old file or the whole new one, never a mix.
#pragma once

#include <string>
#include <string_view>

namespace regalith {

// Writes text to a temporary file in path's directory, syncs it and renames it over path.
// A file without any write permission bit counts as read-only, also for root. On failure
// the old file is untouched and error says why.
bool ReplaceFileAtomically(const std::string& path, std::string_view text, std::string& error);

// Creates dir and its missing parents (mode 0700, as state directories are).
bool MakeDirectories(const std::string& dir, std::string& error);

}  // namespace regalith
