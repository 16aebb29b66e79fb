// /DEBUG and /DEFLIST: the exact text of the dump for named chips, definition files and
// live devices, and the round trip of every built-in chip through the reader.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "definitions/definition_dump.h"
#include "definitions/definition_model.h"
#include "definitions_test_support.h"
#include "driver/chip_names.h"
#include "driver/run.h"
#include "machine/port_bus.h"
#include "text/shift_jis.h"

namespace regalith {
namespace {

using testing::BannerText;
using testing::Captured;
using testing::EndCode;
using testing::ParseLines;
using testing::ReadDefinitionText;

// A bus that decodes configuration mechanism #1 for one function 0 on bus 0 and nothing
// else: every other port and address reads FFh. Counts the accesses it sees.
class OneDeviceBus : public PortBus {
 public:
  // The register image is copied into the bus, so a temporary may be passed. The device number is
  // not checked; one above 31 can never match the five-bit field decoded in In8.
  OneDeviceBus(uint8_t device, const RegisterImage& registers)
      : device_(device), registers_(registers) {}

  uint8_t In8(uint16_t port) override {
    ++accesses;
    // Data appears only at ports CFCh to CFFh, and only while bit 31 of the last address written
    // to CF8h is set.
    if (port < 0xCFC || port > 0xCFF || (address_ & 0x80000000u) == 0) return 0xFF;
    // The address 80001808h splits into bus 0, device 3, function 0 and register 08h.
    unsigned bus = (address_ >> 16) & 0xFF, device = (address_ >> 11) & 0x1F,
             function = (address_ >> 8) & 7;
    if (bus != 0 || device != device_ || function != 0) return 0xFF;
    // The address selects a group of four registers and the port picks the byte: with 08h latched,
    // port CFCh reads register 08h and CFEh reads 0Ah.
    return registers_[(address_ & 0xFC) + (port - 0xCFC)];
  }
  // Byte writes are counted but change nothing, so mechanism #2, which is set up by byte writes,
  // finds no device here.
  void Out8(uint16_t, uint8_t) override { ++accesses; }
  void Out32(uint16_t port, uint32_t value) override {
    ++accesses;
    // Just the latest address is kept, and it stays in force for later reads until it is replaced.
    if (port == 0xCF8) address_ = value;
  }

  unsigned accesses = 0;

 private:
  uint8_t device_;
  RegisterImage registers_;
  uint32_t address_ = 0;
};

// Builds a register image that is zero apart from the bytes set here. The IDs are stored low byte
// first, so vendor 8086h puts 86h in register 00h and 80h in 01h.
RegisterImage Header(uint16_t vendor, uint16_t device, uint8_t revision) {
  RegisterImage image{};
  image[0x00] = static_cast<uint8_t>(vendor);
  image[0x01] = static_cast<uint8_t>(vendor >> 8);
  image[0x02] = static_cast<uint8_t>(device);
  image[0x03] = static_cast<uint8_t>(device >> 8);
  image[0x08] = revision;
  image[0x0B] = 0x06;
  return image;
}

// Names chip c on the command line, as the driver does.
void NameChip(Run& run, ChipNumber c) {
  run.definitions.selectedChip = c;
  run.definitions.user.modelName = std::string(kChipNames[c]);
  // The SIS503 and ISA chips are reached through ports of their own. The rest get mechanism #2
  // without any probing, which is enough for a dump that does not touch the hardware.
  run.access.method = c == kChipSis503 ? AccessMethod::SisPorts
                      : c == kChipIsa  ? AccessMethod::IsaPorts
                                       : AccessMethod::Mechanism2;
}

// The dump without the banner and the empty line after it; fails when they are missing.
std::string Dump(Run& run) {
  // An end code here would mean the dump broke off instead of returning.
  EXPECT_EQ(EndCode([&] { RunDefinitionDump(run); }), std::nullopt);
  std::string out = Captured(run);
  std::string head = BannerText() + "\n";
  EXPECT_EQ(out.substr(0, head.size()), head);
  // substr throws when its start lies past the end, so output shorter than the banner is returned
  // whole and shows up in the caller's comparison.
  return out.size() >= head.size() ? out.substr(head.size()) : out;
}

// A machine that fails the test on any access: the named cases never touch the hardware.
OneDeviceBus* InstallWatchedBus(Run& run) {
  // The bus holds a device that the dump would identify as TRITON, so a stray probe would find
  // something as well as raise the access count.
  auto bus = std::make_unique<OneDeviceBus>(0, Header(0x8086, 0x122D, 0x02));
  // The plain pointer is taken before ownership moves to run; it stays valid as long as run keeps
  // this machine.
  OneDeviceBus* watched = bus.get();
  run.machine = std::move(bus);
  return watched;
}

// The comment line of a run in which no file set one. The text is taken from a fresh
// UserDefinition, so the expectations follow its default.
std::string StartComment() { return "[COMMENT]:" + UserDefinition().commentText + "\n"; }

TEST(DefinitionDump, NamedSis503) {
  regalith::Run run;
  OneDeviceBus* bus = InstallWatchedBus(run);
  NameChip(run, kChipSis503);
  // Square brackets mark read/write registers. These two have differing texts from bit to bit, so
  // each takes eight lines, from bit 7 down to bit 0.
  std::string expected = "[SIS]:TRUE\n" + StartComment() +
                         "[MODEL]:SIS503\n[VID]:FFFF\n[DID]:0000\n[RID]:00-00\n"
                         "[RSTEP]:00,00,00,00\n"
                         "[80:7]=160\n[80:6]=161\n[80:5]=162\n[80:4]=163\n"
                         "[80:3]=1\n[80:2]=1\n[80:1]=1\n[80:0]=1\n"
                         "[81:7]=164\n[81:6]=165\n[81:5]=166\n[81:4]=167\n"
                         "[81:3]=1\n[81:2]=168\n[81:1]=1\n[81:0]=1\n";
  EXPECT_EQ(Dump(run), expected);
  EXPECT_EQ(bus->accesses, 0u);
}

TEST(DefinitionDump, NamedIsaPrintsThePortSetupAndNoRegisters) {
  regalith::Run run;
  OneDeviceBus* bus = InstallWatchedBus(run);
  NameChip(run, kChipIsa);
  // Three different values, so that a swap of two fields in the [ISA] line would be noticed.
  run.settings.isaIndexRegister = 0x05;
  run.settings.isaIndexData = 0xA0;
  run.settings.isaEndData = 0x0C;
  EXPECT_EQ(Dump(run), "[ISA]:05,A0,0C\n" + StartComment() +
                           "[MODEL]:ISA\n[VID]:FFFF\n[DID]:0000\n[RID]:00-00\n"
                           "[RSTEP]:00,00,00,00\n");
  EXPECT_EQ(bus->accesses, 0u);
}

TEST(DefinitionDump, NamedUnknownAndNamedSaturnHeader) {
  regalith::Run run;
  NameChip(run, kChipUnknown);
  // Round brackets mark read-only registers. A register with one text for its eight bits takes the
  // short form, one line without a bit number.
  EXPECT_EQ(Dump(run), StartComment() +
                           "[MODEL]:Unknown\n[VID]:FFFF\n[DID]:0000\n[RID]:00-00\n"
                           "[RSTEP]:00,00,00,00\n"
                           "(00)=2\n(01)=2\n(02)=3\n(03)=3\n(08)=18\n(09)=19\n(0A)=20\n(0B)=21\n");
  regalith::Run saturn;
  NameChip(saturn, 1);
  std::string out = Dump(saturn);
  // Cutting at the first register line compares the head exactly without listing the chip's 37
  // registers.
  EXPECT_EQ(out.substr(0, out.find("(00)")),
            StartComment() +
                "[MODEL]:SATURN\n[VID]:8086\n[DID]:0483\n[RID]:00-FF\n"
                "[RSTEP]:04,05,00,00\n");
  // Register 08h is split, 50h as in the chip's description.
  EXPECT_NE(out.find("(08:7)=1\n(08:6)=1\n(08:5)=1\n(08:4)=1\n(08:3)=18\n(08:2)=0\n"),
            std::string::npos);
  EXPECT_NE(out.find("[50:7]=29\n[50:6]=30\n[50:5]=31\n[50:4]=1\n[50:3]=1\n[50:2]=33\n"
                     "[50:1]=34\n[50:0]=0\n"),
            std::string::npos);
}

TEST(DefinitionDump, VendorOnlyFileStopsAfterTheVendor) {
  regalith::Run run;
  OneDeviceBus* bus = InstallWatchedBus(run);
  // The file sets a single bit of register 13h, yet the dump prints eight lines, with the unset
  // bits as 1, reserved. The device, revision and stepping lines are left out.
  ASSERT_EQ(ReadDefinitionText(run, "[VONLY]:TRUE\n[VID]:1039\n[12]=5\n(13:0)=7\n"), std::nullopt);
  EXPECT_EQ(Dump(run), "[VONLY]:TRUE\n" + StartComment() +
                           "[MODEL]:Unknown\n[VID]:1039\n"
                           "[12]=5\n"
                           "(13:7)=1\n(13:6)=1\n(13:5)=1\n(13:4)=1\n(13:3)=1\n(13:2)=1\n"
                           "(13:1)=1\n(13:0)=7\n");
  EXPECT_EQ(bus->accesses, 0u);
}

TEST(DefinitionDump, FileTextsAndNamesArePrinted) {
  regalith::Run run;
  std::string model = Sj("石");  // Shift-JIS passes through
  // The file gives register 57h before 0Eh, but the dump goes in register order. Bits 5 to 1 of
  // 57h were not set and come out as reserved, and the two steppings given are filled up to four
  // with 00.
  ASSERT_EQ(ReadDefinitionText(run, "[MODEL]:HB-" + model +
                                        "\n[COMMENT]:for REV B\n"
                                        "[VID]:8086\n[DID]:04A3\n[RID]:00-0F\n[RSTEP]:03,04\n"
                                        "[57:7]:DRAM Mode(7:6)\n[57:6]=0\n[57:0]=80\n"
                                        "(0E):Header\n"),
            std::nullopt);
  EXPECT_EQ(Dump(run), "[COMMENT]:for REV B\n[MODEL]:HB-" + model +
                           "\n[VID]:8086\n[DID]:04A3\n[RID]:00-0F\n[RSTEP]:03,04,00,00\n"
                           "(0E):Header\n"
                           "[57:7]:DRAM Mode(7:6)\n[57:6]=0\n[57:5]=1\n[57:4]=1\n[57:3]=1\n"
                           "[57:2]=1\n[57:1]=1\n[57:0]=80\n");
}

TEST(DefinitionDump, StepsSetByTwoLinesArePrintedAsHeld) {
  regalith::Run run;
  // The second line replaces the first stepping and leaves the others standing: 03,04,05 followed
  // by 07 is held as 07,04,05,00.
  ASSERT_EQ(ReadDefinitionText(run, "[RSTEP]:03,04,05\n[RSTEP]:07\n"), std::nullopt);
  std::string out = Dump(run);
  EXPECT_NE(out.find("\n[RSTEP]:07,04,05,00\n"), std::string::npos) << out;
}

TEST(DefinitionDump, RevisionRangeOfNamedChipWithFile) {
  // With a chip named, the file's range is printed only when the file gave a real vendor ID.
  struct Case {
    // The first file gives no vendor ID, and the next two have FFh in its low or high byte. These
    // fall back to the 00-FF range of chip 13, and 8086h alone lets the file's 10-20 through.
    const char* file;
    const char* rid;
  } cases[] = {{"[RID]:10-20\n", "[RID]:00-FF\n"},
               {"[RID]:10-20\n[VID]:80FF\n", "[RID]:00-FF\n"},
               {"[RID]:10-20\n[VID]:FF86\n", "[RID]:00-FF\n"},
               {"[RID]:10-20\n[VID]:8086\n", "[RID]:10-20\n"}};
  for (const Case& c : cases) {
    regalith::Run run;
    ASSERT_EQ(ReadDefinitionText(run, c.file), std::nullopt);
    // The chip is named after the file has been read, so its name is the one left in the
    // definition.
    NameChip(run, 13);
    std::string out = Dump(run);
    EXPECT_NE(out.find(c.rid), std::string::npos) << c.file << out;
    // The model name is the named chip's; the IDs are still the file's.
    EXPECT_NE(out.find("[MODEL]:TRITON\n"), std::string::npos);
    EXPECT_NE(out.find("[DID]:FFFF\n"), std::string::npos);
  }
  // Without a named chip the file's range always stands.
  regalith::Run run;
  ASSERT_EQ(ReadDefinitionText(run, "[RID]:10-20\n"), std::nullopt);
  EXPECT_NE(Dump(run).find("[VID]:FFFF\n[DID]:FFFF\n[RID]:10-20\n"), std::string::npos);
}

TEST(DefinitionDump, UndefinedLiveDevice) {
  regalith::Run run;
  // The device sits at number 3, so the search has to get past three empty places before it finds
  // one.
  run.machine = std::make_unique<OneDeviceBus>(3, Header(0x1234, 0xABCD, 0x2A));
  // With no matching definition the IDs come from the device itself, and its revision 2Ah becomes
  // a range of one, 2A-2A. The registers are the eight header ones that the Unknown chip also
  // prints.
  EXPECT_EQ(Dump(run), StartComment() + "[MODEL]:" + Sj("未定義") +
                           "\n[VID]:1234\n[DID]:ABCD\n[RID]:2A-2A\n[RSTEP]:00,00,00,00\n"
                           "(00)=2\n(01)=2\n(02)=3\n(03)=3\n(08)=18\n(09)=19\n(0A)=20\n(0B)=21\n");
  EXPECT_EQ(run.access.method, AccessMethod::Mechanism1);
}

TEST(DefinitionDump, IdentifiedLiveDevice) {
  regalith::Run run;
  run.machine = std::make_unique<OneDeviceBus>(0, Header(0x8086, 0x122D, 0x02));
  std::string out = Dump(run);
  // The device reports revision 02h, but the range printed is the chip definition's 00-FF, not the
  // single value read.
  EXPECT_EQ(out.substr(0, out.find("(00)")),
            StartComment() +
                "[MODEL]:TRITON\n[VID]:8086\n[DID]:122D\n[RID]:00-FF\n"
                "[RSTEP]:02,03,04,05\n");
  EXPECT_NE(out.find("[50:7]=627\n[50:6]=628\n[50:5]=0\n[50:4]=1\n"), std::string::npos);
}

TEST(DefinitionDump, UnreachableHardwareEndsTheRun) {
  regalith::Run run;
  // The address has five bits for the device, 0 to 31, so 40 is never selected and each read gives
  // FFh.
  run.machine = std::make_unique<OneDeviceBus>(40, RegisterImage{});  // nothing answers
  EXPECT_EQ(EndCode([&] { RunDefinitionDump(run); }), 255);
}

// Compares a definition read from a file with built-in chip c, bit by bit over the 256 registers,
// so registers the chip does not describe are checked as well.
void ExpectSameAsBuiltin(const Run& read, ChipNumber c) {
  const BuiltinChip& chip = BuiltinChips()[c];
  const UserDefinition& user = read.definitions.user;
  EXPECT_EQ(user.identification, chip.identification) << chip.name;
  EXPECT_EQ(user.modelName, chip.name);
  EXPECT_TRUE(user.fileComments.empty());
  // A state with no user definition loaded, which the lookups need as an argument.
  DefinitionState builtin;
  for (unsigned r = 0; r < 256; ++r) {
    uint8_t reg = static_cast<uint8_t>(r);
    uint8_t attribute = LookupAttribute(builtin, ActiveDefinition::Builtin(c), reg);
    ASSERT_EQ(user.attributes[r], attribute) << chip.name << " register " << std::hex << r;
    for (unsigned bit = 0; bit < 8; ++bit) {
      // An attribute with its lowest bit clear belongs to a register without a description, and
      // its eight slots must hold the reserved text.
      CommentNumber expected =
          (attribute & 1) ? LookupDescription(builtin, ActiveDefinition::Builtin(c), reg, bit)
                          : kReservedBit;
      // Slots run from bit 7 down, eight to a register: bit 7 of register 50h is slot 640 and bit
      // 0 is slot 647.
      ASSERT_EQ(user.slots[r * 8 + 7 - bit], expected)
          << chip.name << " register " << std::hex << r << " bit " << bit;
    }
  }
}

class RoundTrip : public ::testing::TestWithParam<int> {};

TEST_P(RoundTrip, DumpOfNamedChipReadsBackAsTheSameDefinition) {
  ChipNumber c = static_cast<ChipNumber>(GetParam());
  regalith::Run dumped;
  NameChip(dumped, c);
  EXPECT_EQ(EndCode([&] { RunDefinitionDump(dumped); }), std::nullopt);
  // The banner is left in, so the reader has to cope with the dump just as it was printed.
  std::string text = Captured(dumped);

  // A fresh run, so that nothing NameChip set can make the comparison pass.
  regalith::Run read;
  ASSERT_EQ(ReadDefinitionText(read, text), std::nullopt) << Captured(read);
  ExpectSameAsBuiltin(read, c);
  // The method has to survive through the text alone: the [SIS] and [ISA] lines carry it for the
  // two chips reached through ports.
  EXPECT_EQ(read.access.method, dumped.access.method);
}

// The end of the range is not included, so this covers chips 1 to 14 and leaves out AUTO, chip 0.
INSTANTIATE_TEST_SUITE_P(EveryChip, RoundTrip, ::testing::Range(1, 15),
                         [](const auto& info) { return std::string(kChipNames[info.param]); });

TEST(DefinitionDump, FileTextsRoundTripRenumberedInRegisterOrder) {
  regalith::Run first;
  // The texts are given in the order 60h, 20h, 21h. The dump writes registers in rising order, so
  // reading it back numbers "early" first and "late bit" last.
  ASSERT_EQ(ReadDefinitionText(first,
                               "[VID]:1039\n[60:2]:late bit\n[20:7]:early\n[20:6]=0\n"
                               "(21):whole\n"),
            std::nullopt);
  ASSERT_EQ(EndCode([&] { RunDefinitionDump(first); }), std::nullopt);
  std::string text = Captured(first);
  regalith::Run second;
  ASSERT_EQ(ReadDefinitionText(second, text), std::nullopt) << Captured(second);
  const UserDefinition& user = second.definitions.user;
  EXPECT_EQ(user.fileComments, (std::vector<std::string>{"early", "whole", "late bit"}));
  // Texts from a file are numbered from 1000, clear of the built-in 0 to 633. The slots follow the
  // same layout as above, so bit 2 of register 60h is slot 60h * 8 + 5.
  EXPECT_EQ(user.slots[0x20 * 8], 1000);
  EXPECT_EQ(user.slots[0x21 * 8], 1001);
  EXPECT_EQ(user.slots[0x60 * 8 + 5], 1002);
  EXPECT_EQ(user.attributes, first.definitions.user.attributes);
  EXPECT_EQ(user.identification, first.definitions.user.identification);
}

TEST(CommentList, ListsEveryBuiltinTextByNumber) {
  regalith::Run run;
  ASSERT_EQ(EndCode([&] { RunCommentList(run); }), std::nullopt);
  std::string out = Captured(run);
  std::string head = BannerText() + "\n";
  ASSERT_EQ(out.substr(0, head.size()), head);
  std::string expected;
  char number[16];
  for (unsigned n = 0; n < 634; ++n) {
    std::snprintf(number, sizeof number, "[%03u] ", n);
    // The expected text goes through CommentText, not the raw table, because text 0 is converted
    // to Shift-JIS on the way out.
    expected += number + CommentText(run.definitions, static_cast<CommentNumber>(n)) + "\n";
  }
  EXPECT_EQ(out.substr(head.size()), expected);
  // The 26 bytes are 6 for "[000] ", 4 for two Shift-JIS characters, a line feed, and 15 for the
  // line of text 1.
  EXPECT_EQ(out.substr(head.size(), 26), "[000] " + Sj("同上") + "\n[001] Reserved\n");
  // Index 634 holds the table's end marker, which must not be listed as a text.
  EXPECT_EQ(out.find("[634]"), std::string::npos);
}

}  // namespace
}  // namespace regalith
