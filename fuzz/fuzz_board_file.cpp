// libFuzzer target for the board-file reader as a run uses it: through an open file, then
// as the simulated machine. Any bytes are read or refused with a diagnostic and exit code
// 255; never a crash, a hang or unbounded memory. The stream reader and the text reader
// agree, and the machine answers every register of every function the file gives (through
// mechanism #1 and #2, and the 22h/23h chip) with the file's bytes, and takes writes as the
// write masks allow.
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "machine/board_file.h"
#include "machine/simulated_board.h"

namespace {

using namespace regalith;

bool SameBoard(const Board& a, const Board& b) {
  if (a.functions.size() != b.functions.size() || a.mechanism1 != b.mechanism1 ||
      a.mechanism2 != b.mechanism2 || a.ports.has_value() != b.ports.has_value())
    return false;
  for (const auto& [address, space] : a.functions) {
    auto it = b.functions.find(address);
    if (it == b.functions.end() || it->second.value != space.value ||
        it->second.mask != space.mask || it->second.hang != space.hang)
      return false;
  }
  if (!a.ports) return true;
  return a.ports->registers.value == b.ports->registers.value &&
         a.ports->registers.mask == b.ports->registers.mask &&
         a.ports->lockable == b.ports->lockable;
}

// Reads register reg of a through whichever mechanism the board decodes.
uint8_t ReadConfig(PortBus& bus, const FunctionAddress& a, unsigned reg, bool mechanism1) {
  if (mechanism1) {
    bus.Out32(0xCF8, 0x80000000u | (uint32_t{a.bus} << 16) | (uint32_t{a.device} << 11) |
                         (uint32_t{a.function} << 8) | (reg & 0xFC));
    uint8_t v = bus.In8(static_cast<uint16_t>(0xCFC + (reg & 3)));
    bus.Out32(0xCF8, 0);
    return v;
  }
  bus.Out8(0xCF8, static_cast<uint8_t>(0xF0 | (a.function << 1)));
  bus.Out8(0xCFA, a.bus);
  uint8_t v = bus.In8(static_cast<uint16_t>(0xC000 | (a.device << 8) | reg));
  bus.Out8(0xCF8, 0);
  return v;
}

void WriteConfig(PortBus& bus, const FunctionAddress& a, unsigned reg, uint8_t value,
                 bool mechanism1) {
  if (mechanism1) {
    bus.Out32(0xCF8, 0x80000000u | (uint32_t{a.bus} << 16) | (uint32_t{a.device} << 11) |
                         (uint32_t{a.function} << 8) | (reg & 0xFC));
    bus.Out8(static_cast<uint16_t>(0xCFC + (reg & 3)), value);
    bus.Out32(0xCF8, 0);
    return;
  }
  bus.Out8(0xCF8, static_cast<uint8_t>(0xF0 | (a.function << 1)));
  bus.Out8(0xCFA, a.bus);
  bus.Out8(static_cast<uint16_t>(0xC000 | (a.device << 8) | reg), value);
  bus.Out8(0xCF8, 0);
}

void CheckMachine(const BoardFile& file) {
  const Board& board = file.board;
  SimulatedBoard machine(file, "");
  bool mechanism1 = board.mechanism1;
  if (!mechanism1 && !board.mechanism2) return;
  for (const auto& [address, space] : board.functions) {
    // Only domain 0 is reached; mechanism #2 reaches devices 0-15 only.
    if (address.domain != 0 || (!mechanism1 && address.device > 15)) continue;
    for (unsigned reg = 0; reg < 256; ++reg) {
      if (space.hang[reg]) continue;  // that read would stop the machine
      fuzz::Check(ReadConfig(machine, address, reg, mechanism1) == space.value[reg]);
      uint8_t wanted = static_cast<uint8_t>(~space.value[reg]);
      WriteConfig(machine, address, reg, wanted, mechanism1);
      uint8_t expected =
          static_cast<uint8_t>((space.value[reg] & ~space.mask[reg]) | (wanted & space.mask[reg]));
      fuzz::Check(ReadConfig(machine, address, reg, mechanism1) == expected);
    }
  }
  if (!board.ports) return;
  const PortsChip& chip = *board.ports;
  if (chip.lockable) {
    machine.Out8(0x22, chip.lockIndex);
    machine.Out8(0x23, chip.unlockValue);
  }
  for (unsigned index = 0; index < 256; ++index) {
    if (chip.registers.hang[index] || (chip.lockable && index == chip.lockIndex)) continue;
    machine.Out8(0x22, static_cast<uint8_t>(index));
    fuzz::Check(machine.In8(0x23) == chip.registers.value[index]);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto run = fuzz::MakeRun(false);
  UniqueFile stream = fuzz::MemoryFile(data, size);
  BoardFile fromStream, fromText;
  bool read = fuzz::Completes(*run, [&] { fromStream = ReadBoardFile(stream.get(), "fuzz"); });
  bool parsed = fuzz::Completes(*run, [&] { fromText = ParseBoardText(text, "fuzz"); });
  fuzz::Check(read == parsed);
  if (!read) return 0;
  fuzz::Check(SameBoard(fromStream.board, fromText.board) && fromStream.lines == fromText.lines);
  CheckMachine(fromStream);
  return 0;
}
