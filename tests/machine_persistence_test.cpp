// A board file keeps the registers a run wrote: saved at the end of the run, only its data
// rows changed; a board file that cannot be written loses nothing of the old file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "machine/machine.h"
#include "support/config_cycles.h"
#include "support/test_support.h"

namespace regalith {
namespace {

using namespace test;

// Exercises board files as storage: how they are found, loaded, changed by register writes and
// saved again by Finish. The fixture writes this sample board to a temporary directory, and tests
// compare the file afterwards with the sample text, byte for byte. The sample has a row at 50h
// made fully writable by its mask line, a register 60h that hangs the machine, and a second device
// without a row for 40h. Writes stay in memory until Finish, so a run that ends earlier leaves the
// file as it was, and a failing save gives a message while the run goes on.
const char kBoard[] =
    "# my board, captured with lspci -vxxx\n"
    "00:00.0 Host bridge: Intel Corporation 82434LX [Mercury/Neptune] (rev 03)\n"
    "\tControl: I/O+ Mem+ BusMaster+ SpecCycle- MemWINV-\n"
    "00: 86 80 a3 04 06 00 00 02 03 00 00 06 00 00 00 00\n"
    "50: 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00\n"
    "mask 50: ff ff ff ff ff ff ff ff ff ff ff ff ff ff ff ff\n"
    "hang 60\n"
    "\n"
    "00:02.0 ISA bridge: Intel Corporation 82378IB/ZB SIO (rev 03)\n"
    "00: 86 80 84 04 07 00 00 02 03 00 01 06 00 00 00 00\n"
    "\n";

class BoardFileTest : public ::testing::Test {
 protected:
  // dir comes first because path is built from it during initialisation.
  TempDir dir;
  std::string path = dir.File("board.txt");
  void SetUp() override { WriteFile(path, kBoard); }
  MachineOptions Options() {
    MachineOptions o;
    // A machine name that is a path selects that board file.
    o.machine = path;
    return o;
  }
};

TEST_F(BoardFileTest, WrittenRegistersSurviveTheRunWithOnlyDataRowsChanged) {
  {
    std::unique_ptr<PortBus> bus = OpenMachine(Options());
    Mech1Write(*bus, 0, 0, 0, 0x57, 0x3C);
    Mech1Write(*bus, 0, 2, 0, 0x40, 0x20);  // no row gave 40h: a new row
    bus->Finish();
  }
  std::string expected(kBoard);
  // The 27 characters replaced are "50: " and eight bytes with their spaces (4 + 8 * 2 + 7).
  // Register 57h is the eighth byte.
  expected.replace(expected.find("50: 00 00 00 00 00 00 00 00"), 27, "50: 00 00 00 00 00 00 00 3c");
  // A full row is 52 characters with its newline (4 + 16 * 2 + 15 + 1), so replacing zero
  // characters there inserts the new row right after it. Bytes of the new row that were not
  // written are saved as ff.
  expected.replace(expected.find("00: 86 80 84 04 07 00 00 02 03 00 01 06 00 00 00 00\n") + 52, 0,
                   "40: 20 ff ff ff ff ff ff ff ff ff ff ff ff ff ff ff\n");
  EXPECT_EQ(ReadFile(path), expected);
  // A second machine loads the saved file, which shows that the inserted row is also read back
  // correctly.
  std::unique_ptr<PortBus> bus = OpenMachine(Options());
  EXPECT_EQ(Mech1Read(*bus, 0, 0, 0, 0x57), 0x3C);
  EXPECT_EQ(Mech1Read(*bus, 0, 2, 0, 0x40), 0x20);
  EXPECT_EQ(Mech1Read(*bus, 0, 2, 0, 0x41), 0xFF);
}

// Comparing the text alone would miss a rewrite with identical content. A save puts a new file in
// place of the old one, so an unchanged inode number shows that no save took place.
TEST_F(BoardFileTest, ARunWithoutChangesLeavesTheFileAlone) {
  struct stat before;
  ASSERT_EQ(::stat(path.c_str(), &before), 0);
  std::unique_ptr<PortBus> bus = OpenMachine(Options());
  // Register 00h holds 86h, so this write would be a change if it were not ignored.
  Mech1Write(*bus, 0, 0, 0, 0x00, 0x00);  // read-only
  Mech1Write(*bus, 0, 0, 0, 0x50, 0x00);  // the value it has
  bus->Finish();
  struct stat after;
  ASSERT_EQ(::stat(path.c_str(), &after), 0);
  EXPECT_EQ(before.st_ino, after.st_ino);  // not replaced
  EXPECT_EQ(ReadFile(path), kBoard);
}

TEST_F(BoardFileTest, SavingKeepsTheFileMode) {
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  std::unique_ptr<PortBus> bus = OpenMachine(Options());
  Mech1Write(*bus, 0, 0, 0, 0x50, 0x01);
  bus->Finish();
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  // The mask drops the file type bits and keeps the permission bits, including setuid, setgid and
  // sticky.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  // No temporary file is left behind.
  int entries = 0;
  // Each entry found adds one, so a result of 1 means the board file stands alone in the
  // directory.
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) entries += e.exists();
  EXPECT_EQ(entries, 1);
}

TEST_F(BoardFileTest, ReadOnlyBoardKeepsWritesInMemoryAndTellsTheUserOnce) {
  // The directory stays writable, so replacing the file would be possible; its own read-only mode
  // is what has to prevent the save.
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  std::unique_ptr<PortBus> bus = OpenMachine(Options());
  Mech1Write(*bus, 0, 0, 0, 0x51, 0x77);
  ::testing::internal::CaptureStderr();
  bus->Finish();
  // A new change after the failed save gives the second Finish something to save again, yet it
  // must not repeat the message.
  Mech1Write(*bus, 0, 0, 0, 0x52, 0x78);
  bus->Finish();
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(ReadFile(path), kBoard);
  EXPECT_EQ(Mech1Read(*bus, 0, 0, 0, 0x51), 0x77);  // the run still sees its writes
  EXPECT_EQ(Mech1Read(*bus, 0, 0, 0, 0x52), 0x78);
  EXPECT_NE(err.find("could not be saved"), std::string::npos) << err;
  EXPECT_NE(err.find(path), std::string::npos) << err;
  EXPECT_EQ(err.find('\n'), err.size() - 1) << "told more than once: " << err;
}

TEST_F(BoardFileTest, VanishedDirectoryIsReportedNotFatal) {
  std::unique_ptr<PortBus> bus = OpenMachine(Options());
  Mech1Write(*bus, 0, 0, 0, 0x51, 0x77);
  // The directory goes away after loading, so the failure comes up in Finish, which has to return
  // normally.
  std::filesystem::remove_all(dir.path());
  ::testing::internal::CaptureStderr();
  bus->Finish();
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("could not be saved"), std::string::npos) << err;
  // Saving a board file does not create its directory anew, unlike the state file of the built-in
  // board.
  EXPECT_FALSE(std::filesystem::exists(dir.path()));
}

TEST_F(BoardFileTest, UnwritableDirectoryKeepsTheOldFile) {
  // Root bypasses directory permissions, so the save would succeed and the test would show
  // nothing.
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into any directory";
  // Mode 0555 forbids new entries while the board file keeps its own mode. The save fails because
  // it needs a new file beside the old one, and the old text stays whole.
  ASSERT_EQ(::chmod(dir.path().c_str(), 0555), 0);
  std::unique_ptr<PortBus> bus = OpenMachine(Options());
  Mech1Write(*bus, 0, 0, 0, 0x51, 0x77);
  ::testing::internal::CaptureStderr();
  bus->Finish();
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("could not be saved"), std::string::npos) << err;
  EXPECT_EQ(ReadFile(path), kBoard);
}

// The block runs in a child process. Reading 60h kills it with SIGKILL before Finish, so the value
// for 51h is lost with its memory; the parent then checks the file both processes share.
TEST_F(BoardFileTest, AHangSavesNothing) {
  EXPECT_EXIT(
      {
        std::unique_ptr<PortBus> bus = OpenMachine(Options());
        Mech1Write(*bus, 0, 0, 0, 0x51, 0x77);
        Mech1Read(*bus, 0, 0, 0, 0x60);
        bus->Finish();
      },
      ::testing::KilledBySignal(SIGKILL), "");
  EXPECT_EQ(ReadFile(path), kBoard);
}

TEST(BoardFileLookup, CurrentDirectoryThenProgramDirectoryAndCaseBlind) {
  TempDir programDir;
  programDir.Write("MyBoard.TXT", "00:00.0 x\n00: 34 12\n");
  MachineOptions o;
  o.machine = "myboard.txt";
  // The file name is appended directly to programDir, so the trailing slash belongs to the value.
  o.programDir = programDir.path() + "/";
  std::unique_ptr<PortBus> bus = OpenMachine(o);
  EXPECT_EQ(Mech1Read(*bus, 0, 0, 0, 0), 0x34);
  // The board has no row for 40h, so saving adds one, while the short row 00h keeps its two bytes.
  Mech1Write(*bus, 0, 0, 0, 0x40, 0x01);
  bus->Finish();
  // Saved into the file that was found, under its own name.
  EXPECT_EQ(programDir.Read("MyBoard.TXT"),
            "00:00.0 x\n00: 34 12\n40: 01 ff ff ff ff ff ff ff ff ff ff ff ff ff ff ff\n");
  EXPECT_FALSE(std::filesystem::exists(programDir.File("myboard.txt")));
}

TEST(BoardFileLookup, MissingBoardNamesThePathsTried) {
  TempDir programDir;
  MachineOptions o;
  o.machine = "NOBOARD.TXT";
  o.programDir = programDir.path() + "/";
  std::string failure = FailureOf([&] { OpenMachine(o); });
  // "./" stands for the current directory, the first place searched.
  EXPECT_NE(failure.find("./NOBOARD.TXT"), std::string::npos) << failure;
  EXPECT_NE(failure.find(programDir.path() + "/NOBOARD.TXT"), std::string::npos) << failure;
}

TEST(BoardFileLookup, ADirectoryIsNotABoard) {
  TempDir dir;
  // The name exists, so the lookup succeeds and the failure comes from reading it, with a
  // different message than for a missing board.
  std::filesystem::create_directory(dir.File("board.txt"));
  MachineOptions o;
  o.machine = dir.File("board.txt");
  std::string failure = FailureOf([&] { OpenMachine(o); });
  EXPECT_NE(failure.find("cannot be read"), std::string::npos) << failure;
}

}  // namespace
}  // namespace regalith
