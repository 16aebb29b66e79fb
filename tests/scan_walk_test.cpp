// The access check and the whole-bus walk, end to end on simulated boards: which devices and
// functions a walk visits, under which mechanism, and which registers it never touches.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <sstream>

#include "support/board_builder.h"
#include "support/test_support.h"

namespace regalith {
namespace {

using test::BoardText;
using test::Function;
using test::RunRegalith;
using test::Sjis;
using test::TempDir;
using test::TestFunction;

// The devices and functions that /TEXT printed, as "DD.F", in order.
std::vector<std::string> Visited(const std::string& out) {
  std::vector<std::string> visited;
  // The pattern wants two digits in both places, so it matches "Device[07] Function[01]" but not
  // the blank-padded "Device[ 7]" of other reports. The function's leading zero is then dropped,
  // giving "07.1".
  std::regex line(R"(Device\[(\d\d)\] Function\[(\d\d)\])");
  for (auto it = std::sregex_iterator(out.begin(), out.end(), line); it != std::sregex_iterator();
       ++it)
    visited.push_back((*it)[1].str() + "." + (*it)[2].str().substr(1));
  return visited;
}

struct Walk {
  int exitCode;
  std::string out;
  std::vector<std::string> visited;
  std::string portLog;
};

// Each call runs the program once in a fresh directory. The given settings follow the two fixed
// lines, and standard output and error are joined, so tests of w.out cover both.
Walk RunOn(const std::string& board, const std::string& settings = "",
           const std::vector<std::string>& args = {"/TEXT"}) {
  TempDir dir;
  dir.Write("board.txt", board);
  dir.Write("REGALITH.CFG", "[MACHINE]:board.txt\n[PORTLOG]:ports.log\n" + settings);
  auto r = RunRegalith(dir.path(), args);
  return {r.exitCode, r.out + r.err, Visited(r.out), dir.Read("ports.log")};
}

using Devices = std::vector<std::string>;

TEST(Scan, WalksEveryPresentDeviceInNumberOrder) {
  std::string board =
      BoardText({Function(0, 0, 0x8086, 0x122D, 2, 6, 0), Function(7, 0, 0x8086, 0x122E, 2, 6, 1),
                 Function(20, 0, 0x5333, 0x8811, 0, 3, 0)});
  Walk w = RunOn(board);
  EXPECT_EQ(w.exitCode, 0) << w.out;
  EXPECT_EQ(w.visited, (Devices{"00.0", "07.0", "20.0"}));
  EXPECT_NE(w.out.find("PCI Access Mechanism #1   Bus No[00H]\n"), std::string::npos);
}

TEST(Scan, HeaderTypeOtherThanTheFourKnownCountsAsAbsent) {
  // Header types 02h and 7Fh are refused and 00h is accepted. With the check off, all three
  // devices are walked.
  std::string board = BoardText({Function(0, 0, 0x1234, 0x0001, 0, 6, 0, 0x02),
                                 Function(3, 0, 0x1234, 0x0002, 0, 6, 0, 0x00),
                                 Function(5, 0, 0x1234, 0x0003, 0, 6, 0, 0x7F)});
  Walk w = RunOn(board);
  EXPECT_EQ(w.visited, (Devices{"03.0"}));
  EXPECT_EQ(w.out.rfind("*PCI Chip set", 0), 0u)
      << "the probe marks the rejected device 0 with '*' even without progress output";
  Walk accepted = RunOn(board, "[HEADER]:FALSE\n");
  EXPECT_EQ(accepted.visited, (Devices{"00.0", "03.0", "05.0"}));
}

TEST(Scan, MechanismTwoBoardIsFoundAfterMechanismOneFindsNothing) {
  std::string board =
      BoardText({Function(0, 0, 0x8086, 0x04A3, 0x03, 6, 0),
                 Function(2, 0, 0x8086, 0x0484, 3, 6, 1), Function(20, 0, 0x5333, 0x8811, 0, 3, 0)},
                "mechanism 2\n");
  Walk w = RunOn(board);
  EXPECT_EQ(w.exitCode, 0) << w.out;
  EXPECT_NE(w.out.find("PCI Access Mechanism #2   Bus No[00H]\n"), std::string::npos);
  EXPECT_EQ(w.visited, (Devices{"00.0", "02.0"})) << "mechanism #2 has devices 0..15 only";

  // Mechanism #1 is tried first and finds nothing here; with the fallback off, the run ends there.
  Walk noFallback = RunOn(board, "[CHANGE]:FALSE\n");
  EXPECT_EQ(noFallback.exitCode, 255);
  EXPECT_EQ(noFallback.out, Sjis("指定されたアクセス方法ではPCIチップにアクセスできません\n"));

  // With the order reversed, mechanism #2 is the first try, so the board is found even without a
  // fallback.
  Walk reverse = RunOn(board, "[REVERSE]:TRUE\n[CHANGE]:FALSE\n");
  EXPECT_EQ(reverse.exitCode, 0);
  // A mechanism #1 access begins with a 32-bit write to CF8h. rfind at position 0 yields npos when
  // the log does not start that way.
  EXPECT_EQ(reverse.portLog.rfind("out32", 0), std::string::npos)
      << "mechanism #2 tried first: the first access is no 32-bit write";
}

TEST(Scan, NoDeviceAnywhereEndsTheRun) {
  // The board decodes both mechanisms but holds no function, so the fallback fails too and the
  // message differs from the one given when the fallback is off.
  Walk w = RunOn("mechanism 1,2\n");
  EXPECT_EQ(w.exitCode, 255);
  EXPECT_EQ(w.out, Sjis("PCIチップにアクセスできません\n"));
}

TEST(Scan, DeviceSearchOffLooksAtDeviceZeroOnly) {
  std::string board = BoardText({Function(4, 0, 0x8086, 0x122D, 2, 6, 0)});
  EXPECT_EQ(RunOn(board).visited, (Devices{"04.0"}));
  // Device 0 is absent, and without the search the chip at device 4 is not found.
  Walk w = RunOn(board, "[DEVAUTO]:FALSE\n");
  EXPECT_EQ(w.exitCode, 255);
}

TEST(Scan, UpperHalfMirroringDeviceSixteenIsNotWalked) {
  std::vector<TestFunction> functions = {Function(0, 0, 0x8086, 0x122D, 2, 6, 0)};
  // All sixteen are built as device 16 and renumbered afterwards. The fill pattern depends on the
  // device number given to Function, so building them under their own numbers would make their
  // contents differ.
  for (uint8_t d = 16; d < 32; ++d) functions.push_back(Function(16, 0, 0x8086, 0x122D, 2, 6, 0));
  // Index d - 15 skips device 0 in front: device 16 is at index 1, device 31 at index 16.
  for (uint8_t d = 16; d < 32; ++d) functions[d - 15].device = d;
  std::string board = BoardText(functions);
  // Device 16 itself is left out as well, not just its copies.
  EXPECT_EQ(RunOn(board).visited, (Devices{"00.0"}));
  Walk all = RunOn(board, "[DUPCHK]:FALSE\n");
  // Device 0 plus the sixteen in the upper half.
  EXPECT_EQ(all.visited.size(), 17u);
}

TEST(Scan, MultiFunctionDeviceIsWalkedFunctionByFunction) {
  // Function 2 is missing on purpose: the gap must not end the walk of device 1 before function 3.
  std::string board = BoardText(
      {Function(1, 0, 0x8086, 0x7000, 1, 6, 1, 0x80), Function(1, 1, 0x8086, 0x7010, 1, 1, 1),
       Function(1, 3, 0x8086, 0x7020, 1, 0x0C, 3), Function(9, 0, 0x5333, 0x8811, 0, 3, 0)});
  EXPECT_EQ(RunOn(board).visited, (Devices{"01.0", "01.1", "01.3", "09.0"}));
}

TEST(Scan, FunctionRuleWalksFunctionsWhateverTheHeaderSays) {
  // Header type 00h calls device 1 single-function, so function 2 stays hidden unless a setting
  // overrules the header.
  std::string board = BoardText(
      {Function(1, 0, 0x8086, 0x7000, 1, 6, 1, 0x00), Function(1, 2, 0x8086, 0x7010, 1, 1, 1)});
  EXPECT_EQ(RunOn(board).visited, (Devices{"01.0"}));
  // Function 0 has revision 01h, which is inside 00-01 here and outside 02-03 in the next case.
  EXPECT_EQ(RunOn(board, "[FUNCTION]:8086,7000,00-01\n").visited, (Devices{"01.0", "01.2"}));
  EXPECT_EQ(RunOn(board, "[FUNCTION]:8086,7000,02-03\n").visited, (Devices{"01.0"}));
  EXPECT_EQ(RunOn(board, "[FUNCADR]:40\n[FUNCDATA]:01\n").visited, (Devices{"01.0", "01.2"}))
      << "register 40h of device 1 holds 41h, whose bit 0 is set";
}

TEST(Scan, PassRulesAndRegisterD8OfVendor1000AreNeverRead) {
  TestFunction scsi = Function(0, 0, 0x1000, 0x0001, 2, 1, 0);
  // Reading a hang register kills the process, so the exit code 0 below already shows that neither
  // D8h nor 48h was read.
  scsi.extraLines = "hang d8\n";
  TestFunction host = Function(3, 0, 0x8086, 0x122D, 2, 6, 0);
  host.extraLines = "hang 48\n";
  std::string board = BoardText({scsi, host});
  Walk w = RunOn(board, "[PASS]:8086,122D,00-FF,48-4F\n");
  ASSERT_EQ(w.exitCode, 0) << w.out;
  EXPECT_EQ(w.visited, (Devices{"00.0", "03.0"}));
  EXPECT_NE(w.out.find("+D0 D0 D1 D2 D3 D4 D5 D6 D7 -  00 D9"), std::string::npos)
      << "D8h of the vendor-1000h device shows 00";
  // Device 3 fills register 40h with 40h XOR 3 = 43h. The eight passed registers 48h-4Fh are shown
  // as 00.
  EXPECT_NE(w.out.find("+40 43 42 41 40 47 46 45 44 -  00 00 00 00 00 00 00 00"),
            std::string::npos);
  // D8h is read at CFCh and D9h at CFDh under the same address. Only the first is left out, so the
  // exclusion covers a single register, not the doubleword.
  EXPECT_EQ(w.portLog.find("out32 0CF8 800000D8\nin8 0CFC"), std::string::npos);
  EXPECT_NE(w.portLog.find("out32 0CF8 800000D8\nin8 0CFD"), std::string::npos);
  // Device 3 starts at 80001800h. The passed range is the doublewords 48h and 4Ch, and reading
  // resumes at 50h.
  EXPECT_EQ(w.portLog.find("out32 0CF8 80001848"), std::string::npos);
  EXPECT_EQ(w.portLog.find("out32 0CF8 8000184C"), std::string::npos);
  EXPECT_NE(w.portLog.find("out32 0CF8 80001850"), std::string::npos);

  Walk unrelated = RunOn(board, "[PASS]:8086,122D,03-FF,48-4F\n");
  // A run killed by a signal reports the negated signal number, here SIGKILL, 9.
  EXPECT_EQ(unrelated.exitCode, -9) << "revision 02h is outside the rule: register 48h hangs";
}

TEST(Scan, TheProbeReadsEveryRegisterOnceInOrder) {
  std::string board = BoardText({Function(0, 0, 0x8086, 0x122D, 2, 6, 0)});
  Walk w = RunOn(board, "[DUPCHK]:FALSE\n");
  ASSERT_EQ(w.exitCode, 0);
  // Up to the first access of device 1, the log is the probe of device 0.
  std::string probe = w.portLog.substr(0, w.portLog.find("out32 0CF8 80000800"));
  std::istringstream log(probe);
  std::string line;
  std::vector<std::string> reads;
  while (std::getline(log, line)) reads.push_back(line);
  // Each register takes three log lines: set the address, read the byte, clear the address. The
  // assertion also keeps the indexing below within bounds.
  ASSERT_EQ(reads.size(), 256u * 3);
  for (unsigned r = 0; r < 256; ++r) {
    char address[32], data[16];
    // For register 57h the address ends in 54h and the data port is CFCh + 3 = CFFh.
    std::snprintf(address, sizeof address, "out32 0CF8 800000%02X", r & 0xFC);
    std::snprintf(data, sizeof data, "in8 %04X ", 0xCFC + (r & 3));
    // A skipped, repeated or reordered read would shift the lines and fail here.
    EXPECT_EQ(reads[r * 3], address) << r;
    // Nine characters cover "in8 0CFF " and leave out the value that was read.
    EXPECT_EQ(reads[r * 3 + 1].substr(0, 9), data) << r;
    EXPECT_EQ(reads[r * 3 + 2], "out32 0CF8 00000000") << r;
  }
}

}  // namespace
}  // namespace regalith
