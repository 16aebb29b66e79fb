// The built-in knowledge base itself: the description texts, the identification table and
// the described registers of every chip, checked against the rules the data must keep.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "definitions/comment_table.h"
#include "definitions/definition_model.h"
#include "driver/chip_names.h"

namespace regalith {
namespace {

// These tests compare the built-in tables with expected values and with rules that tie the tables
// together. The texts come from CommentTableEntries, and each chip's identification and registers
// come from BuiltinChips, indexed by chip number. A register has eight slots holding text numbers,
// with slot 0 for bit 7 and slot 7 for bit 0, so the register tests lean on the text numbering
// being stable. A change to the data therefore needs a matching change to the tables here.
constexpr unsigned kTextCount = 634;
using Slots = std::array<CommentNumber, 8>;

// ---- description texts

TEST(CommentTableData, HoldsTheTextsThenTheEndMarker) {
  std::span<const std::string_view> entries = CommentTableEntries();
  // The entries are numbered 0 to 633 and the marker sits at index 634, which makes 635 in total.
  // The size is asserted because the lines below index by these numbers.
  ASSERT_EQ(entries.size(), kTextCount + 1);
  EXPECT_EQ(entries[kTextCount], kCommentEndMarker);
  for (unsigned n = 0; n < kTextCount; ++n) {
    EXPECT_NE(entries[n], kCommentEndMarker) << n;
    EXPECT_FALSE(entries[n].empty()) << n;
  }
}

TEST(CommentTableData, TextsAreAsciiOfAtMost48BytesExceptTextZero) {
  std::span<const std::string_view> entries = CommentTableEntries();
  EXPECT_EQ(entries[0], "同上");  // source text; converted to Shift-JIS when handed out
  // The loop starts at 1 because text 0 is not ASCII.
  for (unsigned n = 1; n < kTextCount; ++n) {
    EXPECT_LE(entries[n].size(), 48u) << n;
    // A byte of 80h or more fails whichever way char is defined: as a signed char it is negative
    // and below 20h, as an unsigned one it is above 7Eh.
    for (char c : entries[n])
      EXPECT_TRUE(c >= 0x20 && c < 0x7F) << "text " << n << " byte " << int(c);
  }
}

struct KnownText {
  unsigned number;
  std::string_view text;
};

class CommentTableText : public ::testing::TestWithParam<KnownText> {};

TEST_P(CommentTableText, IsExact) {
  const KnownText& k = GetParam();
  EXPECT_EQ(CommentTableEntries()[k.number], k.text) << k.number;
}

INSTANTIATE_TEST_SUITE_P(
    Samples, CommentTableText,
    ::testing::Values(KnownText{1, "Reserved"}, KnownText{2, "Vendor Identification No"},
                      KnownText{12, "Enable I/O Access (R/O) "},
                      KnownText{27, "Subordinate Bus Number  "},
                      KnownText{33, "Primary Cache Enable    1=enable  0=disable     "},
                      KnownText{34, "Host Operation Frequency 00=25MHz 01=33MHz "},
                      KnownText{68, "Memory Parity Error     1=assert  0=not assert  "},
                      KnownText{122, "32MB=1011  48MB=0111    64MB=?\??\?"},
                      KnownText{132, "00=3T(Slow) 01=1T(Slow) 10=2T(Fast) 11=?\?(Fast)"},
                      KnownText{160, "ISA Bus Clock ? (7:4)    11**=Hang up"},
                      KnownText{161, " 00*0=Slowest PCI/?      00*1=?"},
                      KnownText{162, " 01*0=PCI/4              01*1=?"},
                      KnownText{163, " 10*0=PCI/3              10*1=Fastest"},
                      KnownText{164, "16bit I/O Recovery(7:6)  00=5  01=4"},
                      KnownText{165, " 10=3  11=2(clocks)"},
                      KnownText{166, "8bit I/O Recovery(5:4)   00=8  01=5"},
                      KnownText{167, " 10=4  11=3(clocks)"},
                      KnownText{168, "16bit I/O Wait State    0=1wait  1=0wait"},
                      KnownText{287, "Completion Code         No affect"},
                      KnownText{464, "Subsequent Read Timing  (2:1)  00:X-3-3-3 "},
                      KnownText{508, "Fast Off NMI Enable"},
                      KnownText{509, "Fast Off IRQ[15:3] En.  (A4h:7-3 & A5h)"},
                      KnownText{633, "NA# Disable Bit          1:TSC never assert"}));

// ---- identification table

TEST(BuiltinChipTable, IdentifiesEachChipAsTheChipTableSays) {
  struct Row {
    uint16_t vendor, device;
    // The lowest and highest revision that belong to the chip, both inclusive.
    uint8_t low, high;
    std::array<uint8_t, 4> steppings;
  };
  // A row's position is its chip number, so the order matters as much as the content. MERCURY and
  // NEPTUNE share vendor 8086h and device 04A3h and differ in their revision ranges: 03h falls in
  // 00-0F and 11h in 10-1F.
  const Row rows[kChipCount] = {
      {0xFFFF, 0x0000, 0x00, 0x00, {}},                        // AUTO: never identified
      {0x8086, 0x0483, 0x00, 0xFF, {0x04, 0x05, 0, 0}},        // SATURN
      {0x8086, 0x04A3, 0x00, 0x0F, {0x03, 0x04, 0, 0}},        // MERCURY
      {0x8086, 0x04A3, 0x10, 0x1F, {0x11, 0x12, 0, 0}},        // NEPTUNE
      {0x1039, 0x0406, 0x39, 0x39, {}},                        // SIS501
      {0x1039, 0x0008, 0x00, 0x00, {}},                        // SIS502
      {0x8086, 0x0486, 0x00, 0xFF, {}},                        // ARIES
      {0xFFFF, 0x0000, 0x00, 0x00, {}},                        // Unknown
      {0xFFFF, 0x0000, 0x00, 0x00, {}},                        // SIS503
      {0x8086, 0x0484, 0x00, 0xFF, {}},                        // SIO
      {0x8086, 0x0482, 0x03, 0x04, {}},                        // PCEB
      {0x8086, 0x122E, 0x00, 0xFF, {0x03, 0x04, 0x05, 0x06}},  // PIIX0
      {0x8086, 0x1230, 0x00, 0xFF, {0x03, 0x04, 0x05, 0x06}},  // PIIX1
      {0x8086, 0x122D, 0x00, 0xFF, {0x02, 0x03, 0x04, 0x05}},  // TRITON
      {0xFFFF, 0x0000, 0x00, 0x00, {}},                        // ISA
  };
  std::span<const BuiltinChip> chips = BuiltinChips();
  // Both tables are indexed by chip number below, so a size mismatch must stop the test first.
  ASSERT_EQ(chips.size(), kChipCount);
  for (ChipNumber c = 0; c < kChipCount; ++c) {
    const Row& r = rows[c];
    EXPECT_EQ(chips[c].name, kChipNames[c]);
    EXPECT_EQ(chips[c].identification,
              (ChipIdentification{r.vendor, r.device, r.low, r.high, r.steppings}))
        << kChipNames[c];
  }
}

// ---- described registers

// "04-07,0D" -> {4, 5, 6, 7, 13}
std::set<unsigned> Registers(std::string_view ranges) {
  std::set<unsigned> out;
  std::string text(ranges);
  size_t pos = 0;
  // An empty string skips the loop and gives an empty set, as the table needs for chips without
  // registers of one kind.
  while (pos < text.size()) {
    size_t comma = text.find(',', pos);
    // For "04-07,0D" the first pass takes the five characters before the comma at index 5; the
    // second starts at 6, finds no comma and takes the rest.
    std::string part =
        text.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
    size_t dash = part.find('-');
    // Without a dash, substr(0, npos) is the whole part, so a single register such as 0D becomes
    // both ends of its range.
    unsigned low = std::strtoul(part.substr(0, dash).c_str(), nullptr, 16);
    unsigned high =
        dash == std::string::npos ? low : std::strtoul(part.substr(dash + 1).c_str(), nullptr, 16);
    // Both ends belong to the range: 04-07 adds four registers.
    for (unsigned r = low; r <= high; ++r) out.insert(r);
    if (comma == std::string::npos) break;
    pos = comma + 1;
  }
  return out;
}

struct Coverage {
  ChipNumber chip;
  size_t described;
  // Comma-separated hexadecimal registers and ranges. No register may stand in both lists, or the
  // two set sizes would no longer add up to described.
  std::string_view readWrite, readOnly;
};

// For chip 1 the read/write ranges hold 4 + 1 + 2 + 8 + 12 + 4 = 31 registers and the read-only
// ones 4 + 1 + 1 = 6, which gives the 37 described.
const Coverage kCoverage[] = {
    {1, 37, "04-07,0D,41-42,50-57,59-64,68-6B", "00-03,08,40"},
    {2, 43, "04-07,0D,50-54,57-65,70-72,78-79,7C-7F", "00-03,08-0B,0F"},
    {3, 50, "04-07,0D,50-55,57-6B,70-72,78-79,7C-7F", "00-03,08-0B,0F"},
    {4, 21, "50-53,56-5D,60", "00-03,08-0B"},
    {5, 8, "", "00-03,08-0B"},
    {6, 51, "04-07,40,44,48-49,4C-4E,50-53,56-57,59-64,66-69,70,A0,A2-A8,AA-AC,AE", "00-03,08"},
    {7, 8, "", "00-03,08-0B"},
    {8, 2, "80-81", ""},
    {9, 47, "04-07,40-4F,54-57,60-63,80-81,A0,A2-A8,AA-AC,AE", "00-03,08"},
    {10, 62, "04-07,0D,40-49,4C,54-56,58,5A,5C,60-81,84", "00-03,08"},
    {11, 40, "04-07,4C,4E,60-63,69,70-71,76-79,A0,A2-A8,AA-AC,AE", "00-03,08-0B,0E,6A-6B"},
    {12, 22, "04-07,0D,20-23,40-43", "00-03,08-0B,0E"},
    {13, 31, "04-07,0D,0F,50,52,57-64,68,72", "00-03,08,0A-0B"},
    {14, 0, "", ""},
};

class ChipCoverage : public ::testing::TestWithParam<Coverage> {};

TEST_P(ChipCoverage, DescribesExactlyTheCoveredRegistersInOrder) {
  const Coverage& c = GetParam();
  std::span<const RegisterDescription> regs = BuiltinChips()[c.chip].registers;
  std::set<unsigned> rw = Registers(c.readWrite), ro = Registers(c.readOnly);
  // A slip in the expected ranges shows up here, before it can be mistaken for an error in the
  // chip data.
  ASSERT_EQ(rw.size() + ro.size(), c.described);  // the encoded ranges themselves
  EXPECT_EQ(regs.size(), c.described) << kChipNames[c.chip];
  std::set<unsigned> gotRw, gotRo;
  for (size_t k = 0; k < regs.size(); ++k) {
    if (k > 0) {
      // Strictly rising numbers rule out duplicates as well as wrong order. Without this check the
      // sets below would hide a register listed twice.
      EXPECT_LT(regs[k - 1].reg, regs[k].reg) << kChipNames[c.chip] << " entry " << k;
    }
    // With other attribute values ruled out, whatever is not read/write below is truly read-only.
    ASSERT_TRUE(regs[k].attribute == kReadWrite || regs[k].attribute == kReadOnly);
    (regs[k].attribute == kReadWrite ? gotRw : gotRo).insert(regs[k].reg);
  }
  // Keeping the two kinds apart means a register with the wrong attribute fails both comparisons,
  // though the total count is right.
  EXPECT_EQ(gotRw, rw) << kChipNames[c.chip];
  EXPECT_EQ(gotRo, ro) << kChipNames[c.chip];
}

INSTANTIATE_TEST_SUITE_P(EveryChip, ChipCoverage, ::testing::ValuesIn(kCoverage));

TEST(BuiltinChipData, AutoDescribesNothingAndAllChipsTogetherDescribe422Registers) {
  EXPECT_TRUE(BuiltinChips()[kChipAuto].registers.empty());
  EXPECT_TRUE(BuiltinChips()[kChipIsa].registers.empty());
  size_t total = 0;
  for (const BuiltinChip& chip : BuiltinChips()) total += chip.registers.size();
  // This is the sum of the described column in kCoverage, from 37 for chip 1 to 0 for chip 14.
  EXPECT_EQ(total, 422u);
}

// Returns a pointer into the built-in table, or null when the chip does not describe the register;
// the callers assert on null before using it.
const RegisterDescription* Find(ChipNumber chip, unsigned reg) {
  for (const RegisterDescription& r : BuiltinChips()[chip].registers)
    if (r.reg == reg) return &r;
  return nullptr;
}

// Describes a register as one field: the text stands at bit 7, and the seven zeros below it mean
// "same as above".
constexpr Slots Whole(CommentNumber n) { return {n, 0, 0, 0, 0, 0, 0, 0}; }

struct Sample {
  ChipNumber chip;
  uint8_t reg;
  uint8_t attribute;
  Slots slots;
};

class SampleRegister : public ::testing::TestWithParam<Sample> {};

TEST_P(SampleRegister, HasExactlyTheseSlots) {
  const Sample& s = GetParam();
  const RegisterDescription* r = Find(s.chip, s.reg);
  ASSERT_NE(r, nullptr) << kChipNames[s.chip] << " " << std::hex << unsigned(s.reg);
  EXPECT_EQ(r->attribute, s.attribute);
  EXPECT_EQ(r->slots, s.slots) << kChipNames[s.chip] << " " << std::hex << unsigned(s.reg);
}

// Chips 5 and 7 must describe the same eight header registers and share the same texts, so the 16
// samples are generated from one list.
std::vector<Sample> HeaderOnlySamples() {
  std::vector<Sample> out;
  for (ChipNumber chip : {ChipNumber{5}, ChipNumber{7}}) {
    const std::pair<uint8_t, CommentNumber> header[] = {
        {0x00, 2}, {0x01, 2}, {0x02, 3}, {0x03, 3}, {0x08, 18}, {0x09, 19}, {0x0A, 20}, {0x0B, 21}};
    for (auto [reg, text] : header) out.push_back({chip, reg, kReadOnly, Whole(text)});
  }
  return out;
}

INSTANTIATE_TEST_SUITE_P(UnknownAndSis502, SampleRegister,
                         ::testing::ValuesIn(HeaderOnlySamples()));

// Reading a row: register 50h of chip 1 has text 29 at bit 7, reserved bits at 4 and 3, text 34 at
// bit 1, and a 0 at bit 0 that carries text 34 on.
INSTANTIATE_TEST_SUITE_P(
    OneOfEachChip, SampleRegister,
    ::testing::Values(Sample{8, 0x80, kReadWrite, {160, 161, 162, 163, 1, 1, 1, 1}},
                      Sample{8, 0x81, kReadWrite, {164, 165, 166, 167, 1, 168, 1, 1}},
                      Sample{1, 0x50, kReadWrite, {29, 30, 31, 1, 1, 33, 34, 0}},
                      Sample{4, 0x50, kReadWrite, {119, 0, 120, 121, 122, 0, 0, 1}},
                      Sample{12, 0x40, kReadWrite, {411, 412, 413, 414, 415, 416, 417, 418}},
                      Sample{2, 0x57, kReadWrite, {1, 1, 72, 74, 76, 78, 79, 80}},
                      Sample{3, 0x55, kReadWrite, {1, 1, 1, 1, 1, 1, 1, 62}},
                      Sample{6, 0x44, kReadWrite, {1, 1, 1, 1, 1, 428, 429, 430}},
                      Sample{9, 0x60, kReadWrite, {591, 1, 1, 1, 592, 593, 0, 0}},
                      Sample{10, 0x40, kReadWrite, {1, 186, 187, 188, 189, 1, 1, 1}},
                      Sample{11, 0x4C, kReadWrite, {344, 223, 224, 345, 0, 225, 226, 0}},
                      Sample{13, 0x50, kReadWrite, {627, 628, 0, 1, 629, 630, 631, 632}}));

TEST(BuiltinChipData, PciChipsFollowTheHeaderPattern) {
  // Stops at 13 because chip 14, ISA, describes no registers.
  for (ChipNumber c = 1; c <= 13; ++c) {
    if (c == kChipSis503) continue;  // reached through ports 22h/23h, no PCI header
    for (unsigned reg : {0x00u, 0x01u, 0x02u, 0x03u, 0x08u}) {
      const RegisterDescription* r = Find(c, reg);
      ASSERT_NE(r, nullptr) << kChipNames[c] << " " << reg;
      EXPECT_EQ(r->attribute, kReadOnly) << kChipNames[c] << " " << reg;
      // Registers 00h and 01h share text 2, 02h and 03h share text 3, and 08h has text 18.
      Slots expected = reg < 2 ? Whole(2) : reg < 4 ? Whole(3) : Whole(18);
      // On chips 1 and 9 register 08h is split: bits 7 to 4 are reserved and text 18 covers bits 3
      // to 0.
      if (reg == 0x08 && (c == 1 || c == 9)) expected = {1, 1, 1, 1, 18, 0, 0, 0};
      EXPECT_EQ(r->slots, expected) << kChipNames[c] << " " << reg;
    }
  }
}

// Texts that begin with a blank, and texts that hold only further values of a field,
// continue the field of the bit above them.
bool IsContinuation(CommentNumber n) {
  // These texts can't be recognised by a leading blank and have to be listed by number. Text 161
  // starts with a blank and needs no entry, while 122 starts with "32MB=" and does. A new text of
  // this kind must be added here.
  static const std::set<CommentNumber> valuesOnly = {
      30,  31,  37,  41,  70,  111, 122, 127, 130, 132, 141, 155, 433, 436, 439,
      443, 446, 459, 463, 465, 477, 487, 535, 540, 567, 570, 576, 586, 588};
  // Numbers 0 and 1 are the special "same as above" and reserved texts. The upper limit keeps the
  // index off the end marker and inside the table.
  return n > 1 && n < kTextCount &&
         (CommentTableEntries()[n].starts_with(' ') || valuesOnly.count(n) > 0);
}

TEST(BuiltinChipData, FieldsStartAtTheirHighestBit) {
  for (ChipNumber c = 1; c < kChipCount; ++c)
    for (const RegisterDescription& r : BuiltinChips()[c].registers)
      for (size_t slot = 0; slot < 8; ++slot) {
        CommentNumber n = r.slots[slot];
        // Checked first, and fatally, because the number is used as a table index further on.
        ASSERT_LT(n, kTextCount) << kChipNames[c] << " " << std::hex << unsigned(r.reg);
        // Texts that open a field of their own, reserved bits among them, may stand at any bit and
        // are passed over.
        if (n != kSameAsAbove && !IsContinuation(n)) continue;
        // "Same as above" and continuing texts need a field above them in the register.
        EXPECT_GT(slot, 0u) << kChipNames[c] << " " << std::hex << unsigned(r.reg);
        // The expectation above does not stop the test, so slot 0 must be kept from reading slot
        // -1.
        if (slot > 0) {
          // A reserved bit has no field to carry on. In {119, 0, 120, 121, 122, 0, 0, 1} the 0 at
          // bit 6 follows text 119 and is fine; directly after a 1 it would fail.
          EXPECT_NE(r.slots[slot - 1], kReservedBit)
              << kChipNames[c] << " " << std::hex << unsigned(r.reg) << " bit " << 7 - slot;
        }
      }
}

TEST(BuiltinChipData, EveryTextButTwoDescribesSomeBit) {
  std::map<CommentNumber, unsigned> uses;
  // A text no register uses never gets an entry in the map, which is what the count of 0 below
  // detects.
  for (const BuiltinChip& chip : BuiltinChips())
    for (const RegisterDescription& r : chip.registers)
      for (CommentNumber n : r.slots) ++uses[n];
  for (unsigned n = 0; n < kTextCount; ++n) {
    // The test works in both directions: it fails when another text falls out of use and also when
    // 287 or 508 comes into use.
    bool unused = n == 287 || n == 508;
    EXPECT_EQ(uses.count(static_cast<CommentNumber>(n)) == 0, unused) << "text " << n;
  }
}

}  // namespace
}  // namespace regalith
