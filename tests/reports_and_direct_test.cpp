// /LIST and /FLIST reports and the direct register commands, end to end on simulated boards.
#include <gtest/gtest.h>
#include <unistd.h>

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

// Runs the whole program against boards given as text and checks its exit code, its output and the
// port accesses it logged. Board() or PortsBlock() supplies the hardware, a Bench holds it
// together with the settings, and each Run takes a command line plus, for the prompts, the typed
// input. Runs on one Bench share its directory, so the records written by /SAVE are there for a
// later /FLIST.
const std::string kBanner = test::Banner();

// The fill pattern is register number XOR device number, so on device 0 an untouched register
// reads its own number. 50h and 57h are set apart from it to make their expected values
// recognisable; 10h and FFh give the two ends of the exit code range.
TestFunction Triton() {
  TestFunction f = Function(0, 0, 0x8086, 0x122D, 2, 6, 0);
  f.bytes[0x50] = 0xA5;
  f.bytes[0x57] = 0x01;
  f.bytes[0xFF] = 0xFF;
  f.bytes[0x10] = 0x00;
  return f;
}

// This chip is reported as [Unknown]; at device 9 it is also the last one a walk reaches.
TestFunction Vga() { return Function(9, 0, 0x5333, 0x8811, 0, 3, 0); }

// Four functions on three devices. Header type 80h on 07.0 marks it multi-function, which is what
// leads a walk on to 07.1.
std::string Board() {
  return BoardText({Triton(), Function(7, 0, 0x8086, 0x122E, 2, 6, 1, 0x80),
                    Function(7, 1, 0x8086, 0x1230, 2, 1, 1), Vga()});
}

TEST(ListReport, NamedChipPrintsDescriptionsWithoutValuesOrDevice) {
  Bench b(Board());
  auto r = b.Run({"/LIST", "/SATURN"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // rfind with position 0 can match only at the start of the text, so this is a prefix check.
  EXPECT_EQ(r.out.rfind(kBanner + Sjis("\n既知レジスタ機能一覧 ") + "[SATURN]\n\n00H  \n", 0), 0u);
  EXPECT_EQ(r.out.find("Device["), std::string::npos);
  // Without values the bit lines have no mark column: "7 :" here, against "*7 :" or " 7 :" when a
  // register was read.
  EXPECT_NE(
      r.out.find("\n50H  \n7 : Host CPU Type(bit7:5)   100=ODP for DX2 with WB\n"
                 "6 : 010=486DX2/486DX4/ODPsx 001=486SX/487SX\n5 : 000=486DX\n4 : Reserved\n"),
      std::string::npos);
  EXPECT_EQ(b.dir.Read("ports.log"), "") << "a named chip is not read";
}

TEST(ListReport, LiveDevicesWithValuesUnknownDeviceAndClassNames) {
  Bench b(Board());
  auto r = b.Run({"/LIST"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(
      r.out.find("\nPCI Access Mechanism #1  Bus No[00H]\n" + Sjis("\n既知レジスタ機能一覧 ") +
                 "[TRITON]\nDevice[ 0] Function[ 0]\n[Host Bridge                   ]\n"),
      std::string::npos);
  // A5h is 10100101b, so bit 7 is set and gets the '*', while bit 6 is clear and gets a blank.
  EXPECT_NE(
      r.out.find("\n50H  [A5H]\n*7 : CPU Inactivity Timer    Bits(7:5)\n 6 :  000:1 - 111:8\n"),
      std::string::npos);
  // 33h is the low byte of vendor ID 5333h, which PCI stores first.
  EXPECT_NE(r.out.find(Sjis("既知レジスタ機能一覧 ") +
                       "[Unknown]\nDevice[ 9] Function[ 0]\n"
                       "[Display Controller            ]\n\n00H  [33H]\n"),
            std::string::npos);
  // Unknown describes 00h-03h and 08h-0Bh only.
  size_t unknown = r.out.find("[Unknown]");
  // The search starts at the [Unknown] heading because the reports of the chips before it may well
  // contain 0CH.
  EXPECT_EQ(r.out.find("\n0CH  ", unknown), std::string::npos);
  EXPECT_NE(r.out.find("\n0BH  [03H]\n", unknown), std::string::npos);
}

TEST(ListReport, PortChipsAndDefinitionFiles) {
  // A board with no PCI function, just the index/data chip. Its registers read their own index, so
  // 80h shows only bit 7 set and 81h shows bits 7 and 0. Unlike /SATURN above, this named chip is
  // read.
  Bench sis(BoardText({}, "", PortsBlock()));
  auto r = sis.Run({"/LIST", "/SIS503"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(
      r.out,
      kBanner + Sjis("\n既知レジスタ機能一覧 ") + "[SIS503]\n" +
          "\n80H  [80H]\n*7 : ISA Bus Clock ? (7:4)    11**=Hang up\n"
          " 6 :  00*0=Slowest PCI/?      00*1=?\n"
          " 5 :  01*0=PCI/4              01*1=?\n"
          " 4 :  10*0=PCI/3              10*1=Fastest\n"
          " 3 : Reserved\n 2 : Reserved\n 1 : Reserved\n 0 : Reserved\n"
          "\n81H  [81H]\n*7 : 16bit I/O Recovery(7:6)  00=5  01=4\n"
          " 6 :  10=3  11=2(clocks)\n 5 : 8bit I/O Recovery(5:4)   00=8  01=5\n"
          " 4 :  10=4  11=3(clocks)\n 3 : Reserved\n 2 : 16bit I/O Wait State    0=1wait  1=0wait\n"
          " 1 : Reserved\n*0 : Reserved\n");

  // This board has no index/data chip, and /ISA prints its heading with no register below it.
  Bench isa(Board(), "[ISA_EXT]:TRUE\n");
  auto i = isa.Run({"/LIST", "/ISA"});
  EXPECT_EQ(i.out, kBanner + Sjis("\n既知レジスタ機能一覧 ") + "[ISA]\n");

  Bench def(Board());
  // The file's base name becomes the option /HB. Its IDs match Triton(), whose revision 02h lies
  // within 00-0F, so the report names the device and shows live values.
  def.dir.Write("HB.RGD",
                "[MODEL]:HB-TEST\n[COMMENT]:for REV B\n[VID]:8086\n[DID]:122D\n"
                "[RID]:00-0F\n(00)=2\n[57:7]:DRAM Mode(7:6)\n[57:0]=80\n");
  auto d = def.Run({"/LIST", "/HB"});
  ASSERT_EQ(d.exitCode, 0) << d.err;
  EXPECT_NE(
      d.out.find("[HB-TEST]\n[for REV B                     ]\nDevice[ 0] Function[ 0]\n"
                 "[Host Bridge                   ]\n\n00H  [86H]\n*7 : Vendor Identification No\n"),
      std::string::npos);
  // Register 57h holds 01h, so bit 7 is unmarked and bit 0 is marked. Bit 6 has no entry in the
  // file and falls back to Reserved.
  EXPECT_NE(d.out.find("\n57H  [01H]\n 7 : DRAM Mode(7:6)\n 6 : Reserved\n"), std::string::npos);
  EXPECT_NE(d.out.find("*0 : Refresh Enable          1=enable  0=disable\n"), std::string::npos);
}

TEST(FileReport, EveryRecordUntilTheFirstWithoutDevice) {
  Bench b(Board());
  // /FLIST reads REGALITH.LOG, so the save has to come first.
  ASSERT_EQ(b.Run({"/SAVE"}).exitCode, 0);
  auto r = b.Run({"/FLIST"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  size_t reports = 0;
  for (size_t p = r.out.find(Sjis("既知レジスタ機能一覧")); p != std::string::npos;
       p = r.out.find(Sjis("既知レジスタ機能一覧"), p + 1))
    ++reports;
  // One report for each function of Board(), 07.1 included.
  EXPECT_EQ(reports, 4u);
  EXPECT_EQ(r.out.find("Device["), std::string::npos);
  EXPECT_NE(r.out.find("[PIIX1]\n[IDE Controller                ]\n"), std::string::npos);

  b.dir.Write("REGALITH.LOG", "");
  EXPECT_EQ(b.Run({"/FLIST"}).out, kBanner);
  // A 256-byte record whose vendor ID is FFFFh, the value an absent device reads as. It ends the
  // list before anything is printed, even when a chip is named.
  b.dir.Write("REGALITH.LOG", std::string(2, '\xFF') + std::string(254, '\x00'));
  EXPECT_EQ(b.Run({"/FLIST", "/SIS503"}).out, kBanner);
  ::unlink(b.dir.File("REGALITH.LOG").c_str());
  // A missing log is an error, whereas the empty one above merely gives an empty list.
  auto missing = b.Run({"/FLIST"});
  EXPECT_EQ(missing.exitCode, 255);
  EXPECT_EQ(missing.out, kBanner + Sjis("REGALITH.LOGがありません\n"));
}

TEST(DirectAccess, ReadsAndWritesOneRegister) {
  Bench b(Board());
  auto r = b.Run({"50", "?"});
  // The exit code of a read is the register's value.
  EXPECT_EQ(r.exitCode, 0xA5);
  EXPECT_EQ(
      r.out,
      kBanner +
          "\nPCI Configuration Access Mechanism #1\nBus No[ 0H]  Device[ 0]  Function[ 0]\n\n" +
          Sjis("レジスタ[50H]は[A5H]です\n"));
  // 255 is also the exit code of a failure, so for this value a caller has to look at the output
  // to tell them apart.
  EXPECT_EQ(b.Run({"ff", "?"}).exitCode, 255) << "FFh reads as 255";
  EXPECT_EQ(b.Run({"10", "?"}).exitCode, 0);

  auto w = b.Run({"5", "3C"});
  EXPECT_EQ(w.exitCode, 0);
  EXPECT_TRUE(w.out.ends_with(Sjis("レジスタ[05H]に[3CH]を出力しました\n")));
  // Register 05h lies in the doubleword at 04h, and its byte is reached at CFCh + 1 = CFDh. The
  // byte-wide write leaves the other three registers alone.
  EXPECT_NE(b.dir.Read("ports.log").find("out32 0CF8 80000004\nout8 0CFD 3C\n"), std::string::npos);
}

TEST(DirectAccess, DeviceOptionMissingDeviceAndMalformedArguments) {
  Bench b(Board());
  // The F ends the device number and starts the function: device 7, function 1, not device 7Fh.
  auto r = b.Run({"41", "?", "/D:7F:1"});
  EXPECT_EQ(r.exitCode, 0x41 ^ 7);
  EXPECT_NE(r.out.find("Bus No[ 0H]  Device[ 7]  Function[ 1]\n"), std::string::npos);

  auto missing = b.Run({"41", "?", "/D:8"});
  EXPECT_EQ(missing.exitCode, 255);
  EXPECT_EQ(missing.out, kBanner + "PCI Configuration Access Mechanism #1\n" +
                             Sjis("PCIチップを検出しました\n\n") +
                             "Bus No[ 0H]  Device[ 8]  Function[ 0]\n" +
                             Sjis("指定されたデバイスはありません\n"));

  const std::string badChip = kBanner + Sjis("無効なチップセット名が指定されました。\n");
  const std::string badCommand = kBanner + Sjis("無効な機能が指定されました。\n");
  EXPECT_EQ(b.Run({"1FF", "?"}).out, badChip);
  EXPECT_EQ(b.Run({"41", "G1"}).out, badChip);
  EXPECT_EQ(b.Run({"41", "100"}).out, badChip);
  EXPECT_EQ(b.Run({"G1"}).out, badCommand);
  // The address is as bad as in the first case, but the malformed '?' argument is what gets
  // reported.
  EXPECT_EQ(b.Run({"1FF", "?5"}).out, kBanner + Sjis("\n書き込むデータが異常です\n"));
}

TEST(DirectAccess, MechanismTwoRefusesDevicesAboveFifteen) {
  // Mechanism #2 puts the device number in bits 11-8 of a port in C000h-CFFFh, which leaves room
  // for devices 0 to 15.
  Bench b(BoardText({Function(0, 0, 0x8086, 0x04A3, 3, 6, 0)}, "mechanism 2\n"));
  auto r = b.Run({"41", "?", "/D:20"});
  EXPECT_EQ(r.exitCode, 255);
  EXPECT_EQ(r.out,
            kBanner + Sjis("Device[20]が指定されました\nこのChipのサポート範囲を越えています\n"));
}

TEST(DirectAccess, PortModeHeaderComesBeforeTheAccess) {
  // The chip's lock uses the same pair, 03h and C5h, as the program's default settings. Unless the
  // program unlocks it first, the read gives FFh instead of 50h.
  Bench b(BoardText({}, "", PortsBlock("ports lock 03,C5\n")), "[ISA_EXT]:TRUE\n");
  auto r = b.Run({"50", "?", "/ISA"});
  EXPECT_EQ(r.exitCode, 0x50);
  EXPECT_EQ(r.out,
            kBanner +
                "\nIndex  [0022H]  Data  [0023H]\nID Reg [03H]    ID    [C5H]    END [00]\n\n" +
                Sjis("レジスタ[50H]は[50H]です\n"));
}

TEST(DirectQuery, ShowsTheBitsAndWritesTheValueTyped) {
  Bench b(Board());
  // The backspace takes back the 5, so A and 7 remain and A7h is written. The echo wipes the digit
  // with backspace, blank, backspace.
  auto r = b.Run({"57"}, "A5\b7\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::string expected =
      kBanner +
      "\nPCI Configuration Access Mechanism #1\nBus No[00H]  Device[ 0]  Function[ 0]\n"
      "Vendor ID [8086]   Device ID [122D]   Revision ID [02]   TRITON Rev2\n"
      "\nAddress  [57]   Data  [ 1H] [00000001B]\n";
  EXPECT_EQ(r.out.substr(0, expected.size()), expected);
  EXPECT_TRUE(r.out.ends_with("\nNew Value(Hex) = A5\b \b7\n" +
                              Sjis("ポート[57H]に[A7H]を出力しました\n")));
  EXPECT_NE(b.dir.Read("ports.log").find("out32 0CF8 80000054\nout8 0CFF A7\n"), std::string::npos);
}

TEST(DirectQuery, EnterAloneAbortsAndAThirdDigitIsIgnored) {
  Bench b(Board());
  auto aborted = b.Run({"57"}, "\n");
  EXPECT_EQ(aborted.exitCode, 0);
  EXPECT_TRUE(aborted.out.ends_with("\nNew Value(Hex) = \nAborted\n"));
  // Register 57h is written through port CFFh (CFCh + 3), so no write there means the register was
  // left alone.
  EXPECT_EQ(b.dir.Read("ports.log").find("out8 0CFF"), std::string::npos);

  auto three = b.Run({"57"}, "123");  // the end of the input counts as Enter
  EXPECT_TRUE(three.out.ends_with(Sjis("ポート[57H]に[12H]を出力しました\n")));
}

TEST(DirectQuery, UndescribedRegisterIsReservedBitByBit) {
  // Register FFh holds FFh, hence the '*' on all eight bits.
  Bench b(Board());
  auto r = b.Run({"FF"}, "\n");
  EXPECT_NE(r.out.find("*Bit7 : Reserved\n*Bit6 : Reserved\n*Bit5 : Reserved\n*Bit4 : Reserved\n"
                       "*Bit3 : Reserved\n*Bit2 : Reserved\n*Bit1 : Reserved\n*Bit0 : Reserved\n"),
            std::string::npos);
}

}  // namespace
}  // namespace regalith
