// Board files: `lspci -x`/`-xxx` output with a few extensions of ours, so that a real machine
// captured with `lspci -xxx > board.txt` can be loaded, and pciutils can read our boards.
//
//   BB:DD.F text        begins a function (optionally DDDD:BB:DD.F); an empty line ends it
//   RR: hh hh ...       data row: bytes from register RR (rows at 100h and above are ignored)
//   mask RR: hh ...     write masks: a set bit can be written
//   hang RR             reading register RR of this function freezes the machine
//   ports               begins the index/data chip at 22h/23h; its data rows are its indexes
//   ports lock II,DD    makes that chip lockable (writing DD to index II unlocks it)
//   mechanism 1|2|1,2   the PCI configuration mechanisms the board decodes (default both)
//
// Any other line is ignored. The file's lines are kept, so that saving the board rewrites
// only the data rows and leaves every other line as it was.
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "machine/board.h"

namespace regalith {

inline constexpr size_t kBoardLineLimit = 255;

// A block of the file: a PCI function, or the ports chip (nullopt).
using BoardBlock = std::optional<FunctionAddress>;

// Where one data row of the file puts its bytes.
struct BoardDataRow {
  size_t line = 0;  // index into BoardFile::lines
  BoardBlock block;
  unsigned offset = 0;            // register of the first byte
  std::vector<uint16_t> columns;  // column of each byte's first digit
  bool upperCase = false;         // the row writes its hex digits in upper case
};

struct BoardFile {
  std::string source;              // names the file in messages
  std::vector<std::string> lines;  // as read, without the line feed (a CR stays)
  bool endsWithNewline = true;
  Board board;  // the registers as the file gives them
  std::vector<BoardDataRow> rows;
  // The last line of each block: rows that saving has to add go after it.
  std::map<BoardBlock, size_t> blockEnd;
};

// Reads a board file. A line the reader cannot take (a malformed data or extension row, a
// function number above 7, a line over 255 characters) ends the run with a diagnostic
// naming the file, the line number and the line (FailWith).
BoardFile ReadBoardFile(std::FILE* file, const std::string& source);
BoardFile ParseBoardText(std::string_view text, const std::string& source);

// The file's text with its data rows showing the registers of current; every other line is
// as read. Registers written where no row gave them get new rows at the end of their block.
std::string RenderBoardFile(const BoardFile& file, const Board& current);

}  // namespace regalith
