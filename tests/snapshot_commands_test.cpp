// /TEXT, /SAVE, /CHANGE and /CHECK end to end on simulated boards.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "snapshot/text_dump.h"
#include "support/board_builder.h"
#include "support/test_support.h"

namespace regalith {
namespace {

using test::Bench;
using test::BoardText;
using test::Function;
using test::PortsBlock;
using test::RunRegalith;
using test::Sjis;
using test::TempDir;
using test::TestFunction;

// Runs the built program on small board files and checks its exit code, its output and the files
// it leaves. A test puts a board text together, Bench writes it with a settings file into a fresh
// directory, and Run starts the program there. Runs on one Bench share that directory, so a later
// run works on the snapshot and the board that an earlier one left. The table of class names is
// the exception and calls DeviceClassName directly.
const std::string kBanner = test::Banner();

// Tests rely on the order 00.0, 07.0, 07.1 for the scan output and on three devices for the
// snapshot size of 3 x 256 = 768 bytes. Registers from 40h up hold their number XOR the device
// number, so the same register differs between devices 0 and 7.
std::string ThreeDeviceBoard() {
  return BoardText({Function(0, 0, 0x8086, 0x122D, 2, 6, 0),
                    Function(7, 0, 0x8086, 0x122E, 2, 6, 1, 0x80),
                    Function(7, 1, 0x8086, 0x1230, 2, 1, 1, 0x00)});
}

TEST(DeviceClassNames, ByBaseClassThenSubClass) {
  struct Case {
    uint8_t base, sub;
    const char* name;
  };
  const Case cases[] = {{0x00, 0x01, "OLD DEVICE(VGA Compatible)"},
                        {0x00, 0x00, "OLD DEVICE(Not VGA)"},
                        {0x01, 0x00, "SCSI Controller"},
                        {0x01, 0x01, "IDE Controller"},
                        {0x01, 0x02, "FDD Controller"},
                        {0x01, 0x03, "IPI Controller"},
                        {0x01, 0x80, "Mass-storage Controller"},
                        {0x02, 0x00, "Network Controller"},
                        {0x03, 0x80, "Display Controller"},
                        {0x04, 0x01, "Multi-Media Device"},
                        {0x05, 0x00, "Memory Controller"},
                        {0x06, 0x00, "Host Bridge"},
                        {0x06, 0x01, "ISA Bridge"},
                        {0x06, 0x02, "EISA Bridge"},
                        {0x06, 0x03, "Micro Channel Bridge"},
                        {0x06, 0x04, "PCI-PCI Bridge"},
                        {0x06, 0x05, "PCMCIA Bridge"},
                        {0x06, 0x80, "Bridge Device"},
                        {0x0C, 0x03, "USB Host Controller"},
                        {0x0C, 0x00, "USB Controller"},
                        {0x07, 0x00, "PCI Device"},
                        {0x0B, 0x00, "PCI Device"},
                        {0x0D, 0x00, "PCI Device"},
                        {0xFF, 0xFF, "PCI Device"}};
  for (const Case& c : cases) EXPECT_EQ(DeviceClassName(c.base, c.sub), c.name);
}

TEST(TextDump, OneDeviceBlockExactly) {
  TestFunction f = Function(7, 0, 0x8086, 0x1230, 2, 1, 1);
  // From 10h up each register gets its own number, so the loop below can work out those rows.
  // Registers 00h-0Fh stay as Function() set them and are spelled out: 30h is the one printable
  // byte there and shows as 0 in the text column.
  for (unsigned r = 0x10; r < 0x100; ++r) f.bytes[r] = static_cast<uint8_t>(r);
  Bench b(BoardText({f}));
  auto r = b.Run({"/TEXT"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::string expected = kBanner +
                         "\nPCI Access Mechanism #1   Bus No[00H]\n"
                         "Device[07] Function[00]   [IDE Controller                ]\n"
                         "   +00+01+02+03+04+05+06+07 - +08+09+0A+0B+0C+0D+0E+0F    "
                         "01234567-89ABCDEF\n"
                         "+00 86 80 30 12 00 00 00 00 -  02 00 01 01 00 00 00 00    "
                         "..0.....-........\n";
  char line[128];
  for (unsigned row = 0x10; row < 0x100; row += 16) {
    std::string hex, ascii;
    for (unsigned c = 0; c < 16; ++c) {
      if (c == 8) {
        hex += " - ";
        ascii += '-';
      }
      std::snprintf(line, sizeof line, " %02X", row + c);
      hex += line;
      unsigned char b = static_cast<unsigned char>(row + c);
      // Bytes 20h-7Eh stand for themselves and the others become dots: in row 70h, 7Eh prints as a
      // tilde and 7Fh as a dot.
      ascii += (b >= 0x20 && b <= 0x7E) ? static_cast<char>(b) : '.';
    }
    std::snprintf(line, sizeof line, "+%02X", row);
    expected += line + hex + "    " + ascii + "\n";
  }
  EXPECT_EQ(r.out, expected);
}

TEST(TextDump, BlocksAreSeparatedByOneEmptyLine) {
  Bench b(ThreeDeviceBoard());
  auto r = b.Run({"/TEXT"});
  ASSERT_EQ(r.exitCode, 0);
  EXPECT_NE(r.out.find("\n\nDevice[07] Function[00]   [ISA Bridge                    ]\n   +00"),
            std::string::npos);
  EXPECT_NE(r.out.find("\n\nDevice[07] Function[01]   [IDE Controller"), std::string::npos)
      << "header type 80h of function 0 makes the walk visit function 1";
}

TEST(TextDump, PortModesPrintOneBlockWithTheirHeading) {
  std::string board = BoardText({}, "", PortsBlock());
  Bench sis(board);
  auto r = sis.Run({"/TEXT", "/SIS503"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // Fourteen characters cover the heading with both its line ends, three blanks and the plus sign,
  // so nothing can stand between the banner and the dump.
  EXPECT_EQ(r.out.substr(kBanner.size(), 14), "\nSiS Mode\n   +");
  EXPECT_NE(r.out.find("+80 80 81 82 83 84 85 86 87 -  88"), std::string::npos);
  EXPECT_EQ(r.out.find("Device["), std::string::npos);

  Bench isa(BoardText({}, "", PortsBlock("ports lock 03,C5\n")), "[ISA_EXT]:TRUE\n");
  auto i = isa.Run({"/TEXT", "/ISA"});
  ASSERT_EQ(i.exitCode, 0) << i.err;
  EXPECT_EQ(i.out.find("\nISA Mode Index Reg[03]  Index Data[C5]  End Data[00]\n   +00+01"),
            kBanner.size());
  EXPECT_NE(i.out.find("+50 50 51 52 53"), std::string::npos) << "the chip was unlocked";
}

TEST(Save, OneRecordPerDeviceInScanOrder) {
  Bench b(ThreeDeviceBoard());
  auto r = b.Run({"/SAVE"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, kBanner +
                       "\nPCI Access Mechanism #1  Bus No[00H]\nDevice[00] Function[00]   \n"
                       "Device[07] Function[00]   \nDevice[07] Function[01]   \n" +
                       Sjis("\nレジスタの内容を保存しました\n"));
  std::string log = b.dir.Read("REGALITH.LOG");
  ASSERT_EQ(log.size(), 768u);
  // IDs are stored low byte first, so 8086h and 122Dh become 86 80 2D 12. Record n, counted from
  // 0, starts at n x 256.
  EXPECT_EQ(log.substr(0, 4), "\x86\x80\x2D\x12");
  EXPECT_EQ(log.substr(256, 4), "\x86\x80\x2E\x12");
  EXPECT_EQ(log.substr(512, 4), "\x86\x80\x30\x12");
  EXPECT_EQ(static_cast<uint8_t>(log[512 + 0x40]), 0x40 ^ 7);
}

TEST(Save, PortModeWritesOneRecordAndNoDeviceLine) {
  Bench b(BoardText({}, "", PortsBlock()));
  auto r = b.Run({"/SAVE", "/SIS503"});
  ASSERT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, kBanner + Sjis("\nレジスタの内容を保存しました\n"));
  std::string log = b.dir.Read("REGALITH.LOG");
  ASSERT_EQ(log.size(), 256u);
  EXPECT_EQ(static_cast<uint8_t>(log[0x81]), 0x81);
}

TEST(Save, NoDeviceLeavesTheOldSnapshotAlone) {
  Bench b("mechanism 1,2\n");
  b.dir.Write("REGALITH.LOG", "old");
  auto r = b.Run({"/SAVE"});
  EXPECT_EQ(r.exitCode, 255);
  EXPECT_EQ(b.dir.Read("REGALITH.LOG"), "old");
}

TEST(Save, FailedWriteKeepsTheOldSnapshotWhole) {
  Bench b(ThreeDeviceBoard());
  std::string old(1024, 'x');
  b.dir.Write("REGALITH.LOG", old);
  pid_t pid = ::fork();
  // The limit is set in a child because it would otherwise stay on the test process; the program
  // inherits it through fork and execv. The child leaves with _exit so that the destructor of b
  // does not delete the directory the parent still checks, and it reports by exit status because
  // test failures recorded in it would not reach the parent.
  if (pid == 0) {
    // 600 bytes: the first two records fit, the third does not.
    rlimit limit{600, 600};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    // Writing past the limit raises SIGXFSZ, which by default kills the process and would show
    // here as a negative exit code. Expecting 255 means that the program has to survive the signal
    // and report the failed write.
    auto r = RunRegalith(b.dir.path(), {"/SAVE"});
    ::_exit(r.exitCode == 255 && r.out.find(Sjis("ファイルが作れません")) != std::string::npos ? 0
                                                                                               : 1);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(b.dir.Read("REGALITH.LOG"), old);
  // The trailing dot in the search text lets REGALITH.LOG itself pass and catches names that add a
  // suffix to it.
  for (const auto& e : std::filesystem::directory_iterator(b.dir.path()))
    EXPECT_EQ(e.path().filename().string().find("REGALITH.LOG."), std::string::npos)
        << "no temporary file is left behind: " << e.path();
}

TEST(Save, ReadOnlyOrDirectorySnapshotIsNotReplaced) {
  Bench b(ThreeDeviceBoard());
  b.dir.Write("REGALITH.LOG", "kept");
  ::chmod(b.dir.File("REGALITH.LOG").c_str(), 0444);
  // Without a write permission bit the file is read-only, also for root.
  auto readOnly = b.Run({"/SAVE"});
  EXPECT_EQ(readOnly.exitCode, 255);
  EXPECT_EQ(readOnly.out, kBanner + Sjis("ファイルが作れません")) << "the message has no line end";
  EXPECT_EQ(b.dir.Read("REGALITH.LOG"), "kept");
  Bench d(ThreeDeviceBoard());
  ::mkdir(d.dir.File("REGALITH.LOG").c_str(), 0755);
  auto r = d.Run({"/SAVE"});
  EXPECT_EQ(r.exitCode, 255);
  EXPECT_EQ(r.out, kBanner + Sjis("ファイルが作れません"));
}

TEST(Save, AnExistingFileKeepsItsNameWhateverItsCase) {
  Bench b(ThreeDeviceBoard());
  b.dir.Write("regalith.log", "old");
  ASSERT_EQ(b.Run({"/SAVE"}).exitCode, 0);
  EXPECT_EQ(b.dir.Read("regalith.log").size(), 768u);
  EXPECT_FALSE(std::filesystem::exists(b.dir.File("REGALITH.LOG")));
}

TEST(Change, WritesTheFirstRecordIntoTheFirstDeviceExceptPassedRegisters) {
  TestFunction host = Function(0, 0, 0x8086, 0x122D, 2, 6, 0);
  // The rule names 8086h/122Dh, the first device, and bars registers 40h-4Fh. The second device
  // has ID 122Eh and so does not fall under it.
  Bench b(BoardText({host, Function(7, 0, 0x8086, 0x122E, 2, 6, 1)}),
          "[PASS]:8086,122D,00-FF,40-4F\n");
  // Filler 11h marks bytes from the first record and 22h those from the second, so the port log
  // shows which record was used.
  std::string record(256, '\x11');
  record.replace(0, 4, "\x86\x80\x2D\x12");
  b.dir.Write("REGALITH.LOG", record + std::string(256, '\x22'));
  auto r = b.Run({"/CHANGE"});
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(r.out, kBanner +
                       "\nPCI Access Mechanism #1\nBus No[00H] Device[00] Function[00]   \n\n" +
                       Sjis("対象デバイスにはアクセス禁止レジスタが存在します\n"
                            "指定されているレジスタにはアクセスしませんでした\n\n"
                            "[REGALITH.LOG]の内容でレジスタを更新しました\n"));
  std::string log = b.dir.Read("ports.log");
  EXPECT_NE(log.find("out8 0CFC 11"), std::string::npos);
  // An address alone may belong to a read, so the search asks for a byte write straight after it.
  // Registers 40h-43h share the address 80000040h and differ in the data port; the saved board
  // below covers the whole row.
  EXPECT_EQ(log.find("out32 0CF8 80000040\nout8"), std::string::npos) << "40h-4Fh not written";
  EXPECT_NE(log.find("out32 0CF8 80000050\nout8 0CFC 11"), std::string::npos);
  // The device number starts at bit 11: 7 x 800h = 3800h, plus the enable bit 80000000h.
  EXPECT_EQ(log.find("out32 0CF8 80003800\nout8"), std::string::npos) << "device 7 untouched";
  // This is a new process, so it sees the writes only if the first run stored them in board.txt.
  auto t = b.Run({"/TEXT"});
  EXPECT_NE(t.out.find("+50 11 11 11 11"), std::string::npos) << "the board kept the writes";
  std::string saved = b.dir.Read("board.txt");
  EXPECT_NE(saved.find("\n40: 40 41 42 43 44 45 46 47 48 49 4a 4b 4c 4d 4e 4f\n"),
            std::string::npos)
      << "registers 40h-4Fh kept their values on the board";
}

TEST(Change, WithoutRulesNoNoticeAndThePathOfTheFileRead) {
  Bench b(ThreeDeviceBoard());
  // A record of zeros is accepted, so its IDs need not match those of the device. The length
  // argument is needed because a C string would end at the first zero byte.
  b.dir.Write("REGALITH.LOG", std::string(256, '\x00'));
  auto r = b.Run({"/CHANGE"});
  ASSERT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out.find(Sjis("アクセス禁止")), std::string::npos);
  EXPECT_NE(r.out.find(Sjis("[REGALITH.LOG]の内容でレジスタを更新しました\n")), std::string::npos);
}

TEST(Change, FileOnlyInTheProgramDirectoryIsNamedByTheFullPathOpened) {
  Bench b(ThreeDeviceBoard());
  TempDir install;
  char real[4096];
  // Symbolic links in the temporary path are resolved first, because the message is compared with
  // the path letter by letter.
  ASSERT_NE(::realpath(install.path().c_str(), real), nullptr);
  // A directory name outside ASCII: the message shows it in the user's own character set.
  const std::string programDir = std::string(real) + "/ツール";
  std::filesystem::create_directory(programDir);
  std::filesystem::copy_file(REGALITH_BINARY, programDir + "/regalith");
  test::WriteFile(programDir + "/REGALITH.LOG", std::string(256, '\x00'));
  for (const char* locale : {"C", "C.UTF-8"}) {
    // RunRegalith starts REGALITH_BINARY itself, so the copy is started through a shell. The cd
    // makes the bench directory current: it holds the settings and the board but no snapshot,
    // which leaves the one beside the copy.
    const std::string command = "cd '" + b.dir.path() + "' && LC_ALL=" + locale +
                                " XDG_STATE_HOME=state '" + programDir + "/regalith' /CHANGE";
    FILE* p = ::popen(command.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    EXPECT_EQ(::pclose(p), 0) << locale;
    const std::string closing = "[" + programDir + "/REGALITH.LOG]の内容でレジスタを更新しました\n";
    // Under the C locale the bytes are the program's own: the path as it is, the rest Shift-JIS.
    EXPECT_TRUE(out.ends_with(std::string(locale) == "C"
                                  ? Sjis("[") + programDir +
                                        Sjis("/REGALITH.LOG]の内容でレジスタを更新しました\n")
                                  : closing))
        << locale << "\n"
        << out;
  }
}

TEST(Change, MissingOrEmptySnapshotWritesNothing) {
  Bench b(ThreeDeviceBoard());
  auto missing = b.Run({"/CHANGE"});
  EXPECT_EQ(missing.exitCode, 255);
  EXPECT_EQ(missing.out, kBanner + Sjis("REGALITH.LOGがありません\n"));
  // Read() gives an empty string for a missing file as well, so this holds whether or not a log
  // was created.
  EXPECT_EQ(b.dir.Read("ports.log"), "");
  // The file exists, but its 100 bytes do not fill one record of 256, so it must be refused too.
  b.dir.Write("REGALITH.LOG", std::string(100, '\x01'));
  auto empty = b.Run({"/CHANGE"});
  EXPECT_EQ(empty.exitCode, 255);
  EXPECT_EQ(b.dir.Read("ports.log").find("out8 0CFC"), std::string::npos);
}

TEST(Change, PortModeWritesEveryIndex) {
  // The rule bars 10h-FFh for the IDs FFFFh/FFFFh, yet index FFh must be written and no notice may
  // appear: in this mode it has no effect.
  Bench b(BoardText({}, "", PortsBlock()), "[PASS]:FFFF,FFFF,00-FF,10-FF\n");
  b.dir.Write("REGALITH.LOG", std::string(256, '\x5A'));
  auto r = b.Run({"/CHANGE", "/SIS503"});
  ASSERT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, kBanner + "\nSiS MODE  INDEX[0022H]  DATA[0023H]\n\n" +
                       Sjis("[REGALITH.LOG]の内容でレジスタを更新しました\n"));
  std::string log = b.dir.Read("ports.log");
  EXPECT_NE(log.find("out8 0022 FF\nout8 0023 5A"), std::string::npos);
}

TEST(HangCheck, ProgressLinesThenTheClosingLines) {
  Bench b(ThreeDeviceBoard());
  auto r = b.Run({"/CHECK"});
  ASSERT_EQ(r.exitCode, 0);
  std::string counter;
  char n[8];
  // Each register prints two digits and two backspaces, so on a screen the number counts in place.
  // From 10h to FFh that makes 240 steps.
  for (unsigned reg = 0x10; reg < 0x100; ++reg) {
    std::snprintf(n, sizeof n, "%02X\b\b", reg);
    counter += n;
  }
  EXPECT_NE(r.out.find("\nBus No [00H]\n\nPCI Access Mechanism #1 Checking..\n"
                       "Device[00] Function[00]   VID[8086] DID[122D] RID[02] " +
                       counter + "\n"),
            std::string::npos);
  EXPECT_NE(r.out.find("Device[07] Function[01]   VID[8086] DID[1230] RID[02] " + counter + "\n"),
            std::string::npos);
  EXPECT_TRUE(r.out.ends_with(
      Sjis("正常に終了しました\nREGALITHはこの環境下で正常に稼動すると思われます。\n")));
}

TEST(HangCheck, TheLastLineNamesTheRegisterThatHung) {
  TestFunction piix = Function(7, 0, 0x8086, 0x122E, 2, 6, 1);
  piix.extraLines = "hang 4c\n";
  Bench b(BoardText({Function(0, 0, 0x8086, 0x122D, 2, 6, 0), piix}));
  auto r = b.Run({"/CHECK"});
  // A negative code is the number of the signal that ended the program: 9 is SIGKILL.
  EXPECT_EQ(r.exitCode, -9);
  EXPECT_NE(r.out.rfind("Device[07] Function[00]   VID[8086] DID[122E] RID[02] 10\b\b11\b\b"),
            std::string::npos);
  // The number must be out before its register is touched; text still in a buffer at the kill
  // would be lost, and 4C would be missing here.
  EXPECT_TRUE(r.out.ends_with("4B\b\b4C\b\b")) << r.out.substr(r.out.size() - 40);

  Bench passed(BoardText({Function(0, 0, 0x8086, 0x122D, 2, 6, 0), piix}),
               "[PASS]:8086,122E,00-FF,48-4F\n");
  EXPECT_EQ(passed.Run({"/CHECK"}).exitCode, 0);
}

TEST(HangCheck, NoFallbackShowsBothLinesAndEnds) {
  // The board answers to mechanism 2, but the program tries #1 first. With [CHANGE]:FALSE it does
  // not go on to #2 and ends with both messages.
  Bench b(BoardText({Function(0, 0, 0x8086, 0x04A3, 3, 6, 0)}, "mechanism 2\n"),
          "[CHANGE]:FALSE\n");
  auto r = b.Run({"/CHECK"});
  EXPECT_EQ(r.exitCode, 255);
  EXPECT_TRUE(
      r.out.ends_with(Sjis("#1ではPCIデバイスを検出できませんでした\n"
                           "指定されたアクセス方法ではPCIチップにアクセスできません\n")));
}

}  // namespace
}  // namespace regalith
