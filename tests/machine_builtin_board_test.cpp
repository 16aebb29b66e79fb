// The built-in board: its data agrees with boards/triton.txt, it is a 430FX board with a VGA
// card, and its registers live in the state file once anything was written.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include "machine/builtin_board.h"
#include "machine/machine.h"
#include "support/config_cycles.h"
#include "support/scoped_env.h"
#include "support/test_support.h"

namespace regalith {
namespace {

using namespace test;

// Checks the built-in board from its text down to its saved registers. One test compares the
// compiled text with the project's board file; the fixture's tests open a default machine and
// reach it through configuration cycles, with XDG_STATE_HOME pointing into a temporary directory
// so that saved state lands there. A run is modelled as a scope: the machine is opened, written,
// finished and destroyed before the next one opens, and the state file is what carries registers
// between runs. The last test covers how the path of that file follows from the environment.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A failing stat counts as absent, so a path whose parent directory is missing gives false too.
bool Exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

TEST(BuiltinBoard, CompiledDataIsTheBoardFileOfTheProject) {
  std::string file = ReadFile(std::string(REGALITH_SOURCE_DIR) + "/boards/triton.txt");
  // Stops here on an empty file, since two empty texts would otherwise compare as equal.
  ASSERT_FALSE(file.empty());
  EXPECT_EQ(std::string(kBuiltinBoardText), file);
}

class BuiltinBoardTest : public ::testing::Test {
 protected:
  // Declaration order matters: each member is initialised from the ones above it, and the
  // environment must be set before a test body opens a machine. The state directory is named here
  // but not created.
  TempDir dir;
  std::string stateHome = dir.File("state");
  std::string statePath = stateHome + "/regalith/board.txt";
  ScopedEnv env{"XDG_STATE_HOME", stateHome};

  std::unique_ptr<PortBus> Open() { return OpenMachine(MachineOptions{}); }
};

struct Identity {
  uint8_t device, function;
  uint16_t vendor, id;
  uint8_t revision, classCode, subclass, header;
};

TEST_F(BuiltinBoardTest, IsA430FXBoardWithAVgaCardOnMechanism1) {
  std::unique_ptr<PortBus> bus = Open();
  const Identity expected[] = {{0x00, 0, 0x8086, 0x122D, 0x02, 0x06, 0x00, 0x00},
                               {0x07, 0, 0x8086, 0x122E, 0x02, 0x06, 0x01, 0x80},
                               {0x07, 1, 0x8086, 0x1230, 0x02, 0x01, 0x01, 0x00},
                               {0x0A, 0, 0x5333, 0x8811, 0x00, 0x03, 0x00, 0x00}};
  for (const Identity& e : expected) {
    SCOPED_TRACE(int(e.device));
    auto reg = [&](uint8_t r) { return Mech1Read(*bus, 0, e.device, e.function, r); };
    // Shift binds tighter than or, so this is low byte | (high byte << 8): 86h and 80h give 8086h.
    EXPECT_EQ(reg(0) | reg(1) << 8, e.vendor);
    EXPECT_EQ(reg(2) | reg(3) << 8, e.id);
    EXPECT_EQ(reg(8), e.revision);
    EXPECT_EQ(reg(0x0B), e.classCode);
    EXPECT_EQ(reg(0x0A), e.subclass);
    EXPECT_EQ(reg(0x0E), e.header);
  }
  int present = 0;
  // Looks at all 32 * 8 slots, so that a function beyond the table would raise the count. An empty
  // slot reads FFh, while the vendor low bytes in the table are 86h and 33h.
  for (uint8_t device = 0; device < 32; ++device)
    for (uint8_t function = 0; function < 8; ++function)
      if (Mech1Read(*bus, 0, device, function, 0) != 0xFF) ++present;
  EXPECT_EQ(present, 4);
  // Mechanism 2 has four bits for the device number, in ports C000h-CFFFh, hence 16 devices and
  // not 32.
  for (uint8_t device = 0; device < 16; ++device)
    EXPECT_EQ(Mech2Read(*bus, 0, device, 0, 0), 0xFF) << int(device);
  EXPECT_EQ(PortsRead(*bus, 0x00), 0xFF);
}

TEST_F(BuiltinBoardTest, WriteMasksAreThoseOfTheChips) {
  std::unique_ptr<PortBus> bus = Open();
  // A write yields (old & ~mask) | (value & mask). The two bits set in 03h lie inside the mask, so
  // writing FFh leaves exactly CFh.
  Mech1Write(*bus, 0, 0, 0, 0x57, 0xFF);  // TRITON DRAMC: mask CFh over 03h
  EXPECT_EQ(Mech1Read(*bus, 0, 0, 0, 0x57), 0xCF);
  // Writing 00h first clears the writable bits, so what reads back after FFh comes from the mask
  // and not from the initial value.
  Mech1Write(*bus, 0, 0, 0, 0x59, 0x00);  // PAM0: bits 6-4
  Mech1Write(*bus, 0, 0, 0, 0x59, 0xFF);
  EXPECT_EQ(Mech1Read(*bus, 0, 0, 0, 0x59), 0x70);
  Mech1Write(*bus, 0, 7, 0, 0x4C, 0x12);  // PIIX IORT: all bits
  EXPECT_EQ(Mech1Read(*bus, 0, 7, 0, 0x4C), 0x12);
  Mech1Write(*bus, 0, 7, 1, 0x41, 0x00);  // IDETIM high: mask B3h over 00h
  Mech1Write(*bus, 0, 7, 1, 0x41, 0xFF);
  EXPECT_EQ(Mech1Read(*bus, 0, 7, 1, 0x41), 0xB3);
  Mech1Write(*bus, 0, 0, 0, 0x00, 0x00);  // IDs never change
  EXPECT_EQ(Mech1Read(*bus, 0, 0, 0, 0x00), 0x86);
  // 13h is the top byte of the 32-bit base at 10h and holds bits 31-24. With bits 31-26 writable,
  // FFh reads back as FCh.
  Mech1Write(*bus, 0, 0x0A, 0, 0x13, 0x00);  // frame buffer base: bits 31-26
  EXPECT_EQ(Mech1Read(*bus, 0, 0x0A, 0, 0x13), 0x00);
  Mech1Write(*bus, 0, 0x0A, 0, 0x13, 0xFF);
  EXPECT_EQ(Mech1Read(*bus, 0, 0x0A, 0, 0x13), 0xFC);
  bus->Finish();
}

TEST_F(BuiltinBoardTest, WrittenStateLivesInTheStateFileUntilItIsDeleted) {
  EXPECT_FALSE(Exists(stateHome));
  {
    std::unique_ptr<PortBus> bus = Open();
    Mech1Write(*bus, 0, 7, 0, 0x4C, 0x4D);  // the value it has: nothing written
    bus->Finish();
  }
  EXPECT_FALSE(Exists(statePath));
  {
    std::unique_ptr<PortBus> bus = Open();
    Mech1Write(*bus, 0, 7, 0, 0x4C, 0x5E);
    bus->Finish();
  }
  ASSERT_TRUE(Exists(statePath));
  // The saved board is the built-in text with just that data row changed.
  std::vector<std::string> saved = Lines(ReadFile(statePath));
  std::vector<std::string> builtin = Lines(std::string(kBuiltinBoardText));
  // Must hold before the loop, which indexes both vectors with the size of one.
  ASSERT_EQ(saved.size(), builtin.size());
  int differing = 0;
  // 4Ch is the thirteenth byte of row 40h, so 4d becomes 5e there and its neighbours keep their
  // text.
  for (size_t i = 0; i < saved.size(); ++i) {
    if (saved[i] == builtin[i]) continue;
    ++differing;
    EXPECT_EQ(builtin[i], "40: 00 00 00 00 00 00 00 00 00 00 00 00 4d 00 03 00");
    EXPECT_EQ(saved[i], "40: 00 00 00 00 00 00 00 00 00 00 00 00 5e 00 03 00");
  }
  EXPECT_EQ(differing, 1);
  {
    std::unique_ptr<PortBus> bus = Open();
    EXPECT_EQ(Mech1Read(*bus, 0, 7, 0, 0x4C), 0x5E);
    bus->Finish();
  }
  ASSERT_EQ(::unlink(statePath.c_str()), 0);  // switching the board off
  // Opened after the unlink: with no state file the registers start from the built-in text again,
  // so 4Ch is back at 4Dh.
  std::unique_ptr<PortBus> bus = Open();
  EXPECT_EQ(Mech1Read(*bus, 0, 7, 0, 0x4C), 0x4D);
}

TEST_F(BuiltinBoardTest, BrokenStateFileEndsTheRunNamingIt) {
  // mkdir creates one level at a time, so the parent comes first.
  ASSERT_EQ(::mkdir(stateHome.c_str(), 0700), 0);
  ASSERT_EQ(::mkdir((stateHome + "/regalith").c_str(), 0700), 0);
  WriteFile(statePath, "00:00.0 x\n00: zz\n");
  std::string failure = FailureOf([&] { Open(); });
  EXPECT_NE(failure.find("board file " + statePath + ", line 2: malformed data row"),
            std::string::npos)
      << failure;
}

TEST(BoardStatePath, FollowsXdgStateHomeThenHome) {
  {
    ScopedEnv xdg("XDG_STATE_HOME", "/somewhere/state");
    ScopedEnv home("HOME", "/home/someone");
    EXPECT_EQ(BoardStatePath(), "/somewhere/state/regalith/board.txt");
  }
  {
    // With no XDG_STATE_HOME the path falls back to .local/state below HOME.
    ScopedEnv xdg("XDG_STATE_HOME", std::nullopt);
    ScopedEnv home("HOME", "/home/someone");
    EXPECT_EQ(BoardStatePath(), "/home/someone/.local/state/regalith/board.txt");
  }
  {
    ScopedEnv xdg("XDG_STATE_HOME", "relative/state");  // not absolute: ignored
    ScopedEnv home("HOME", "/home/someone");
    EXPECT_EQ(BoardStatePath(), "/home/someone/.local/state/regalith/board.txt");
  }
}

}  // namespace
}  // namespace regalith
