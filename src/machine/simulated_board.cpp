#include "machine/simulated_board.h"

#include <signal.h>
#include <unistd.h>

#include <cstdio>

#include "files/atomic_file.h"

namespace regalith {
namespace {

constexpr uint16_t kIndexPort = 0x22;
constexpr uint16_t kDataPort = 0x23;

// A register whose read hangs the machine: the machine stops dead, as a real one would, so
// nothing after the access is printed and nothing is saved.
[[noreturn]] void Freeze() {
  ::kill(::getpid(), SIGKILL);
  for (;;) ::pause();
}

}  // namespace

SimulatedBoard::SimulatedBoard(BoardFile file, std::string savePath, bool createDirectory)
    : file_(std::move(file)),
      board_(file_.board),
      decoder_(board_.mechanism1, board_.mechanism2),
      savePath_(std::move(savePath)),
      createDirectory_(createDirectory) {}

RegisterSpace* SimulatedBoard::Function(const ConfigTarget& t) {
  auto it = board_.functions.find(FunctionAddress{0, t.bus, t.device, t.function});
  return it == board_.functions.end() ? nullptr : &it->second;
}

uint8_t SimulatedBoard::Read(RegisterSpace& space, uint8_t reg) {
  if (space.hang[reg]) Freeze();
  return space.value[reg];
}

void SimulatedBoard::Write(RegisterSpace& space, uint8_t reg, uint8_t value) {
  if (space.Write(reg, value)) changed_ = true;
}

uint8_t SimulatedBoard::In8(uint16_t port) {
  if (auto value = decoder_.In8(port)) return *value;
  if (auto target = decoder_.Target(port)) {
    RegisterSpace* space = Function(*target);
    return space ? Read(*space, target->reg) : 0xFF;
  }
  if (port == kDataPort && board_.ports && !(board_.ports->lockable && portsLocked_))
    return Read(board_.ports->registers, portsIndex_);
  return 0xFF;
}

void SimulatedBoard::Out8(uint16_t port, uint8_t value) {
  if (decoder_.Out8(port, value)) return;
  if (auto target = decoder_.Target(port)) {
    if (RegisterSpace* space = Function(*target)) Write(*space, target->reg, value);
    return;
  }
  if (!board_.ports) return;
  PortsChip& chip = *board_.ports;
  if (port == kIndexPort) {
    portsIndex_ = value;
  } else if (port == kDataPort) {
    // The lock register only opens and closes the chip; it holds nothing of its own.
    if (chip.lockable && portsIndex_ == chip.lockIndex)
      portsLocked_ = value != chip.unlockValue;
    else if (!(chip.lockable && portsLocked_))
      Write(chip.registers, portsIndex_, value);
  }
}

void SimulatedBoard::Out32(uint16_t port, uint32_t value) {
  if (decoder_.Out32(port, value)) return;
  // Anything but the mechanism #1 latch takes a doubleword as its four bytes.
  for (int i = 0; i < 4; ++i)
    Out8(static_cast<uint16_t>(port + i), static_cast<uint8_t>(value >> (8 * i)));
}

void SimulatedBoard::Finish() {
  if (changed_) Save();
}

void SimulatedBoard::Save() {
  std::string error;
  bool ok = !savePath_.empty();
  if (!ok) error = "there is no place for the board's state (neither XDG_STATE_HOME nor HOME)";
  if (ok && createDirectory_) {
    size_t slash = savePath_.rfind('/');
    if (slash != std::string::npos && slash > 0)
      ok = MakeDirectories(savePath_.substr(0, slash), error);
  }
  std::string text = RenderBoardFile(file_, board_);
  if (ok && ReplaceFileAtomically(savePath_, text, error)) {
    // What is on disk now is what the next save starts from.
    file_ = ParseBoardText(text, file_.source);
    changed_ = false;
    return;
  }
  if (saveFailureReported_) return;
  saveFailureReported_ = true;
  std::fprintf(stderr,
               "regalith: the board could not be saved (%s); its registers keep "
               "this run's writes only until the run ends\n",
               error.c_str());
}

}  // namespace regalith
