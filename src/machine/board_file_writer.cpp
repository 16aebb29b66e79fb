// Renders a board file with the registers of the running board (format in board_file.h).
#include <bitset>
#include <cstdio>

#include "machine/board_file.h"

namespace regalith {
namespace {

const RegisterSpace* SpaceOf(const Board& board, const BoardBlock& block) {
  if (!block) return board.ports ? &board.ports->registers : nullptr;
  auto it = board.functions.find(*block);
  return it == board.functions.end() ? nullptr : &it->second;
}

void PutHex(std::string& line, size_t column, uint8_t value, bool upperCase) {
  char digits[3];
  std::snprintf(digits, sizeof digits, upperCase ? "%02X" : "%02x", value);
  line[column] = digits[0];
  line[column + 1] = digits[1];
}

// The registers of block that a run changed where no data row of the file gives them:
// they get whole new rows, as lspci writes them.
std::vector<std::string> AddedRows(const BoardFile& file, const BoardBlock& block,
                                   const std::bitset<256>& given, const Board& current,
                                   bool carriageReturn) {
  std::vector<std::string> added;
  const RegisterSpace* now = SpaceOf(current, block);
  const RegisterSpace* was = SpaceOf(file.board, block);
  if (!now || !was) return added;
  for (unsigned base = 0; base < 0x100; base += 16) {
    bool needed = false;
    for (unsigned reg = base; reg < base + 16; ++reg)
      if (!given[reg] && now->value[reg] != was->value[reg]) needed = true;
    if (!needed) continue;
    char text[8];
    std::snprintf(text, sizeof text, "%02x:", base);
    std::string line = text;
    for (unsigned reg = base; reg < base + 16; ++reg) {
      std::snprintf(text, sizeof text, " %02x", now->value[reg]);
      line += text;
    }
    if (carriageReturn) line += '\r';
    added.push_back(std::move(line));
  }
  return added;
}

}  // namespace

std::string RenderBoardFile(const BoardFile& file, const Board& current) {
  std::vector<std::string> lines = file.lines;
  for (const BoardDataRow& row : file.rows) {
    const RegisterSpace* now = SpaceOf(current, row.block);
    const RegisterSpace* was = SpaceOf(file.board, row.block);
    if (!now || !was) continue;
    for (size_t i = 0; i < row.columns.size(); ++i) {
      unsigned reg = row.offset + static_cast<unsigned>(i);
      // A register the run did not change keeps its digits exactly as the file wrote them.
      if (now->value[reg] != was->value[reg])
        PutHex(lines[row.line], row.columns[i], now->value[reg], row.upperCase);
    }
  }
  // The registers each block's rows give, in one pass: a board of thousands of functions
  // must not cost a pass over every row per block.
  std::map<BoardBlock, std::bitset<256>> given;
  for (const BoardDataRow& row : file.rows) {
    std::bitset<256>& bits = given[row.block];
    for (size_t i = 0; i < row.columns.size(); ++i) bits.set(row.offset + i);
  }
  std::map<size_t, std::vector<std::string>> insertAfter;
  for (const auto& [block, last] : file.blockEnd) {
    bool cr = !file.lines[last].empty() && file.lines[last].back() == '\r';
    for (std::string& line : AddedRows(file, block, given[block], current, cr))
      insertAfter[last].push_back(std::move(line));
  }
  std::string text;
  for (size_t i = 0; i < lines.size(); ++i) {
    text += lines[i];
    bool last = i + 1 == lines.size();
    auto extra = insertAfter.find(i);
    if (extra != insertAfter.end()) {
      for (const std::string& line : extra->second) {
        text += '\n';
        text += line;
      }
    }
    if (!last || file.endsWithNewline) text += '\n';
  }
  return text;
}

}  // namespace regalith
