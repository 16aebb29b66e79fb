// The line reader and the parse-error report shared by the settings file and definition
// files. Files are DOS text: carriage returns are dropped wherever they stand and Ctrl-Z
// ends the file; the last line needs no line end.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

namespace regalith {

struct Run;

inline constexpr size_t kLineLimit = 255;

// Hands every line (converted from the locale's set to Shift-JIS) to handle. A line longer
// than kLineLimit characters ends the run with the parse-error report.
void ReadDosLines(Run& run, std::FILE* file, const std::function<void(const std::string&)>& handle);

// Banner, "\n次の行を解析中にエラーが発生しました\n%s\n\n%s\n" with the message and the
// line, exit code 255. Both texts are Shift-JIS.
[[noreturn]] void ParseError(Run& run, std::string_view message, std::string_view line);

// A hexadecimal field: the run of hexadecimal digits that starts at pos. Returns the number
// of digits; value receives the number (saturated far above FFFFh, low 28 bits kept) and pos
// moves past them.
size_t ReadHexField(std::string_view text, size_t& pos, unsigned long& value);

// Case-insensitive prefix test and whole-text comparison, as keys and TRUE/FALSE are matched.
bool StartsWithNoCase(std::string_view text, std::string_view prefix);
bool EqualsNoCase(std::string_view a, std::string_view b);

}  // namespace regalith
