// The board-file reader (format in board_file.h).
#include <cstdio>
#include <string>

#include "driver/program_end.h"
#include "machine/board_file.h"

namespace regalith {
namespace {

// A board file is a text of a few thousand lines; these bounds keep any input, however
// large or binary, to a bounded amount of memory.
constexpr size_t kMaxFileBytes = size_t{16} << 20;
constexpr size_t kMaxLines = 500000;
// Every function costs its registers and masks, so a file of short header lines alone must
// not grow without end: this is all 256 buses of a domain, far more than any real machine.
constexpr size_t kMaxFunctions = 65536;

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Reads the run of hexadecimal digits at pos (at most maxDigits; longer runs fail).
bool HexRun(std::string_view s, size_t& pos, size_t minDigits, size_t maxDigits, uint32_t& value) {
  size_t start = pos;
  value = 0;
  while (pos < s.size() && HexDigit(s[pos]) >= 0) {
    if (pos - start == maxDigits) return false;
    value = value * 16 + static_cast<uint32_t>(HexDigit(s[pos]));
    ++pos;
  }
  return pos - start >= minDigits;
}

// The line as a diagnostic shows it: one line of printable text.
std::string Printable(std::string_view line) {
  std::string out;
  for (char c : line.substr(0, kBoardLineLimit)) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F) {
      char buf[5];
      std::snprintf(buf, sizeof buf, "\\x%02X", u);
      out += buf;
    } else {
      out += c;
    }
  }
  if (line.size() > kBoardLineLimit) out += "...";
  return out;
}

enum class HeaderKind { NotHeader, Header, BadFunction, BadDevice };

// "BB:DD.F" or "DDDD:BB:DD.F", followed by a blank or the end of the line.
HeaderKind ParseHeader(std::string_view s, FunctionAddress& address) {
  size_t pos = 0;
  uint32_t first = 0, second = 0, device = 0;
  if (!HexRun(s, pos, 1, 8, first) || pos >= s.size() || s[pos] != ':')
    return HeaderKind::NotHeader;
  size_t firstDigits = pos;
  ++pos;
  if (!HexRun(s, pos, 1, 2, second) || pos >= s.size()) return HeaderKind::NotHeader;
  if (s[pos] == ':') {  // with a domain
    ++pos;
    address.domain = first;
    address.bus = static_cast<uint8_t>(second);
    if (!HexRun(s, pos, 1, 2, device) || pos >= s.size()) return HeaderKind::NotHeader;
  } else {
    if (firstDigits > 2) return HeaderKind::NotHeader;
    address.domain = 0;
    address.bus = static_cast<uint8_t>(first);
    device = second;
  }
  if (s[pos] != '.') return HeaderKind::NotHeader;
  ++pos;
  if (pos >= s.size() || HexDigit(s[pos]) < 0) return HeaderKind::NotHeader;
  int function = HexDigit(s[pos]);
  ++pos;
  if (pos < s.size() && !IsBlank(s[pos])) return HeaderKind::NotHeader;
  if (function > 7) return HeaderKind::BadFunction;
  if (device > 0x1F) return HeaderKind::BadDevice;
  address.device = static_cast<uint8_t>(device);
  address.function = static_cast<uint8_t>(function);
  return HeaderKind::Header;
}

struct ParsedRow {
  uint32_t offset = 0;
  std::vector<uint16_t> columns;
  std::vector<uint8_t> bytes;
  bool upperCase = false;
};

// "RR: hh hh ..." starting at column start: 1 to 16 bytes of two hex digits each.
bool ParseRow(std::string_view s, size_t start, ParsedRow& row) {
  size_t pos = start;
  if (!HexRun(s, pos, 1, 4, row.offset) || pos >= s.size() || s[pos] != ':') return false;
  ++pos;
  while (true) {
    while (pos < s.size() && IsBlank(s[pos])) ++pos;
    if (pos >= s.size()) break;
    size_t tokenStart = pos;
    while (pos < s.size() && !IsBlank(s[pos])) ++pos;
    if (pos - tokenStart != 2 || row.bytes.size() == 16) return false;
    int high = HexDigit(s[tokenStart]), low = HexDigit(s[tokenStart + 1]);
    if (high < 0 || low < 0) return false;
    for (size_t i = tokenStart; i < pos; ++i)
      if (s[i] >= 'A' && s[i] <= 'F') row.upperCase = true;
    row.columns.push_back(static_cast<uint16_t>(tokenStart));
    row.bytes.push_back(static_cast<uint8_t>(high * 16 + low));
  }
  return !row.bytes.empty();
}

// A line that begins with hexadecimal digits and a colon is a header or a data row.
bool LooksLikeRow(std::string_view s) {
  size_t pos = 0;
  while (pos < s.size() && HexDigit(s[pos]) >= 0) ++pos;
  return pos > 0 && pos < s.size() && s[pos] == ':';
}

// The first word of the line, when it is one of our extension keywords.
bool Keyword(std::string_view s, std::string_view word, std::string_view& rest) {
  if (s.substr(0, word.size()) != word) return false;
  if (s.size() > word.size() && !IsBlank(s[word.size()])) return false;
  rest = s.substr(word.size());
  return true;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

class BoardReader {
 public:
  explicit BoardReader(const std::string& source) { file_.source = source; }

  void Feed(std::string_view bytes) {
    for (char c : bytes) {
      if (c == '\n') {
        EndLine();
        continue;
      }
      // One CR before the line feed still fits a line of kBoardLineLimit characters.
      if (pending_.size() > kBoardLineLimit) TooLong();
      pending_ += c;
    }
    total_ += bytes.size();
    if (total_ > kMaxFileBytes)
      FailWith("board file " + file_.source + " is too large (more than 16 MiB)");
  }

  BoardFile Finish() {
    if (!pending_.empty()) {
      EndLine();
      file_.endsWithNewline = false;
    }
    return std::move(file_);
  }

 private:
  [[noreturn]] void Fail(const std::string& what, std::string_view line) {
    FailWith("board file " + file_.source + ", line " + std::to_string(file_.lines.size() + 1) +
             ": " + what + ": " + Printable(line));
  }

  [[noreturn]] void TooLong() {
    Fail("line longer than " + std::to_string(kBoardLineLimit) + " characters", pending_ + "...");
  }

  void EndLine() {
    std::string_view text = pending_;
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    if (text.size() > kBoardLineLimit) TooLong();
    if (file_.lines.size() == kMaxLines)
      FailWith("board file " + file_.source + " has too many lines");
    Parse(text);
    file_.lines.push_back(std::move(pending_));
    pending_.clear();
  }

  size_t LineIndex() const { return file_.lines.size(); }

  RegisterSpace& Space(const BoardBlock& block) {
    if (!block) return file_.board.ports->registers;
    auto it = file_.board.functions.find(*block);
    if (it == file_.board.functions.end()) {
      if (file_.board.functions.size() == kMaxFunctions)
        FailWith("board file " + file_.source + " has more than " + std::to_string(kMaxFunctions) +
                 " functions");
      it = file_.board.functions.emplace(*block, PciFunctionDefaults()).first;
    }
    return it->second;
  }

  void Begin(const BoardBlock& block) {
    current_ = block;
    if (!block && !file_.board.ports) file_.board.ports.emplace();
    Space(block);
    file_.blockEnd[block] = LineIndex();
  }

  RegisterSpace& Current(std::string_view what, std::string_view line) {
    if (!current_) Fail(std::string(what) + " outside a function", line);
    file_.blockEnd[*current_] = LineIndex();
    return Space(*current_);
  }

  void Parse(std::string_view line) {
    // Only a truly empty line ends a block; a line of blanks is just another ignored line,
    // as lspci takes it.
    if (line.empty()) {
      current_.reset();
      return;
    }
    std::string_view rest;
    if (Keyword(line, "mask", rest)) return MaskRow(line, rest);
    if (Keyword(line, "hang", rest)) return Hang(line, rest);
    if (Keyword(line, "ports", rest)) return Ports(line, rest);
    if (Keyword(line, "mechanism", rest)) return Mechanism(line, rest);
    if (!LooksLikeRow(line)) return;  // text of lspci -v and anything else: ignored
    FunctionAddress address;
    switch (ParseHeader(line, address)) {
      case HeaderKind::Header:
        return Begin(BoardBlock(address));
      case HeaderKind::BadFunction:
        Fail("function number above 7", line);
      case HeaderKind::BadDevice:
        Fail("device number above 1Fh", line);
      case HeaderKind::NotHeader:
        break;
    }
    DataRow(line);
  }

  void DataRow(std::string_view line) {
    ParsedRow row;
    if (!ParseRow(line, 0, row)) Fail("malformed data row", line);
    RegisterSpace& space = Current("data row", line);
    if (row.offset >= 0x100) return;  // extended configuration space: not simulated
    BoardDataRow ref;
    ref.line = LineIndex();
    ref.block = *current_;
    ref.offset = row.offset;
    ref.upperCase = row.upperCase;
    for (size_t i = 0; i < row.bytes.size() && row.offset + i < 0x100; ++i) {
      space.value[row.offset + i] = row.bytes[i];
      ref.columns.push_back(row.columns[i]);
    }
    file_.rows.push_back(std::move(ref));
  }

  void MaskRow(std::string_view line, std::string_view rest) {
    ParsedRow row;
    size_t start = line.size() - rest.size();
    while (start < line.size() && IsBlank(line[start])) ++start;
    if (!ParseRow(line, start, row)) Fail("malformed mask row", line);
    RegisterSpace& space = Current("mask row", line);
    for (size_t i = 0; i < row.bytes.size() && row.offset + i < 0x100; ++i)
      space.mask[row.offset + i] = row.bytes[i];
  }

  void Hang(std::string_view line, std::string_view rest) {
    std::string_view arg = Trim(rest);
    size_t pos = 0;
    uint32_t reg = 0;
    if (!HexRun(arg, pos, 1, 2, reg) || pos != arg.size()) Fail("malformed hang line", line);
    Current("hang line", line).hang.set(reg);
  }

  void Ports(std::string_view line, std::string_view rest) {
    std::string_view arg = Trim(rest);
    if (arg.empty()) return Begin(BoardBlock());
    std::string_view lockArgs;
    if (!Keyword(arg, "lock", lockArgs)) Fail("malformed ports line", line);
    lockArgs = Trim(lockArgs);
    size_t pos = 0;
    uint32_t index = 0, data = 0;
    bool ok = HexRun(lockArgs, pos, 1, 2, index);
    while (ok && pos < lockArgs.size() && IsBlank(lockArgs[pos])) ++pos;
    ok = ok && pos < lockArgs.size() && lockArgs[pos++] == ',';
    while (ok && pos < lockArgs.size() && IsBlank(lockArgs[pos])) ++pos;
    ok = ok && HexRun(lockArgs, pos, 1, 2, data) && pos == lockArgs.size();
    if (!ok) Fail("malformed ports lock line", line);
    if (!current_ || *current_) Fail("ports lock outside a ports block", line);
    PortsChip& chip = *file_.board.ports;
    chip.lockable = true;
    chip.lockIndex = static_cast<uint8_t>(index);
    chip.unlockValue = static_cast<uint8_t>(data);
    file_.blockEnd[BoardBlock()] = LineIndex();
  }

  void Mechanism(std::string_view line, std::string_view rest) {
    std::string compact;
    for (char c : rest)
      if (!IsBlank(c)) compact += c;
    Board& board = file_.board;
    if (compact == "1") {
      board.mechanism1 = true, board.mechanism2 = false;
    } else if (compact == "2") {
      board.mechanism1 = false, board.mechanism2 = true;
    } else if (compact == "1,2" || compact == "2,1") {
      board.mechanism1 = board.mechanism2 = true;
    } else {
      Fail("malformed mechanism line", line);
    }
  }

  BoardFile file_;
  std::string pending_;
  size_t total_ = 0;
  // The block that the current line belongs to (none between blocks).
  std::optional<BoardBlock> current_;
};

}  // namespace

BoardFile ReadBoardFile(std::FILE* file, const std::string& source) {
  BoardReader reader(source);
  char buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
    reader.Feed(std::string_view(buffer, n));
  if (std::ferror(file)) FailWith("board file " + source + " could not be read");
  return reader.Finish();
}

BoardFile ParseBoardText(std::string_view text, const std::string& source) {
  BoardReader reader(source);
  reader.Feed(text);
  return reader.Finish();
}

}  // namespace regalith
