#include "settings/line_reader.h"

#include <cctype>

#include "driver/banner.h"
#include "driver/program_end.h"
#include "driver/run.h"
#include "text/shift_jis.h"

namespace regalith {
namespace {

constexpr int kCtrlZ = 0x1A;

// Names are folded as ASCII, never by the locale: the Turkish locales have no capital of a
// plain 'i', so "/edit" would not be "/EDIT" there.
unsigned char AsciiUpper(unsigned char c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }

// Raw bytes kept of one line: room for a line of kLineLimit Shift-JIS characters written in
// UTF-8, so that an endless line costs no more memory than this.
constexpr size_t kRawLimit = kLineLimit * 3;

[[noreturn]] void LineTooLong(Run& run, const std::string& line) {
  ParseError(run, Sj("行が長すぎます（２５５文字まで）"), line.substr(0, kLineLimit));
}

}  // namespace

void ReadDosLines(Run& run, std::FILE* file,
                  const std::function<void(const std::string&)>& handle) {
  std::string raw;
  bool overflow = false;
  bool atEnd = false;
  auto next = [&]() -> int {
    if (atEnd) return EOF;
    int c;
    do {
      c = std::fgetc(file);
    } while (c == '\r');
    if (c == kCtrlZ || c == EOF) {
      atEnd = true;
      return EOF;
    }
    return c;
  };
  auto deliver = [&]() {
    // The parsers see a NUL-terminated line: a NUL byte ends it.
    std::string line = raw.substr(0, raw.find('\0'));
    if (overflow) LineTooLong(run, line);
    line = run.locale.FromLocale(line);
    if (line.size() > kLineLimit) LineTooLong(run, line);
    handle(line);
    raw.clear();
    overflow = false;
  };
  int c = next();
  while (c != EOF) {
    if (c == '\n') {
      deliver();
      c = next();
      if (c == '\n') c = next();  // an empty line right after is consumed with it
      continue;
    }
    if (raw.size() < kRawLimit)
      raw.push_back(static_cast<char>(c));
    else
      overflow = true;
    c = next();
  }
  if (!raw.empty() || overflow) deliver();
}

void ParseError(Run& run, std::string_view message, std::string_view line) {
  PrintBanner(run);
  run.out.Printf("%s", Sj("\n次の行を解析中にエラーが発生しました\n").c_str());
  run.out.Write(message);
  run.out.Write("\n\n");
  run.out.Write(line);
  run.out.Write("\n");
  EndProgram(255);
}

size_t ReadHexField(std::string_view text, size_t& pos, unsigned long& value) {
  size_t start = pos;
  value = 0;
  while (pos < text.size() && std::isxdigit(static_cast<unsigned char>(text[pos]))) {
    unsigned char c = static_cast<unsigned char>(text[pos]);
    unsigned digit = std::isdigit(c) ? c - '0' : (std::toupper(c) - 'A' + 10);
    // A long number stays far above every range, but keeps its low bits exact: "[ISA]:"
    // takes the low 8 bits of its data values whatever their length.
    constexpr unsigned long kSaturated = 0x10000000UL;
    value = value < kSaturated ? value * 16 + digit
                               : kSaturated | ((value * 16 + digit) & (kSaturated - 1));
    ++pos;
  }
  return pos - start;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (AsciiUpper(static_cast<unsigned char>(text[i])) !=
        AsciiUpper(static_cast<unsigned char>(prefix[i])))
      return false;
  return true;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && StartsWithNoCase(a, b);
}

}  // namespace regalith
