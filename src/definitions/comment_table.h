// The built-in description texts: entry n is comment number n, and the entry after the
// last text is the end marker "DEFLIST END". Texts are source text (UTF-8); only text 0 is
// not ASCII, and CommentText hands it out in Shift-JIS.
#pragma once

#include <span>
#include <string_view>

namespace regalith {

inline constexpr std::string_view kCommentEndMarker = "DEFLIST END";

std::span<const std::string_view> CommentTableEntries();

}  // namespace regalith
