// libFuzzer target for the board-file reader and writer: any input is read or refused with
// a diagnostic, never a crash; what was read renders back byte for byte; and a board whose
// every register changed renders to a file that reads back as that board.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "driver/program_end.h"
#include "machine/board_file.h"

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace regalith;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  BoardFile file;
  try {
    file = ParseBoardText(input, "fuzz");
  } catch (const ProgramEnd& end) {
    Check(end.exitCode == 255 && !end.diagnostic.empty());
    return 0;
  }
  Check(RenderBoardFile(file, file.board) == input);
  Board changed = file.board;
  for (auto& [address, space] : changed.functions)
    for (uint8_t& v : space.value) v ^= 0x5A;
  if (changed.ports)
    for (uint8_t& v : changed.ports->registers.value) v ^= 0xA5;
  BoardFile again = ParseBoardText(RenderBoardFile(file, changed), "fuzz");
  Check(again.board.functions.size() == changed.functions.size());
  for (const auto& [address, space] : changed.functions)
    Check(again.board.functions.at(address).value == space.value);
  if (changed.ports) Check(again.board.ports->registers.value == changed.ports->registers.value);
  return 0;
}
