// The definition model: identification, steppings, attribute and description lookups and
// the comment texts, for the built-in chips and the UserDefinition.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "definitions/comment_table.h"
#include "definitions/definition_model.h"
#include "definitions_test_support.h"
#include "driver/chip_names.h"
#include "driver/run.h"
#include "text/shift_jis.h"

namespace regalith {
namespace {

using testing::Captured;
using testing::ParseLines;

// Stores both ids low byte first, so vendor 0x8086 puts 0x86 at 00h and 0x80 at 01h. The image is
// value-initialised, so the registers not written here read as zero.
RegisterImage Device(uint16_t vendor, uint16_t device, uint8_t revision) {
  RegisterImage image{};
  image[0x00] = static_cast<uint8_t>(vendor);
  image[0x01] = static_cast<uint8_t>(vendor >> 8);
  image[0x02] = static_cast<uint8_t>(device);
  image[0x03] = static_cast<uint8_t>(device >> 8);
  image[0x08] = revision;
  return image;
}

// One device and the chip number it must yield. A chip of 0 stands for "no built-in chip matches".
struct IdentifyCase {
  uint16_t vendor, device;
  uint8_t revision;
  ChipNumber chip;
};

class Identify : public ::testing::TestWithParam<IdentifyCase> {};

TEST_P(Identify, FindsTheChip) {
  const IdentifyCase& c = GetParam();
  // The revision is cast to unsigned for the failure message because a uint8_t would be streamed
  // as a character.
  EXPECT_EQ(IdentifyChip(Device(c.vendor, c.device, c.revision)), c.chip)
      << std::hex << c.vendor << ":" << c.device << " rev " << unsigned(c.revision);
}

// The cases sit on both sides of the revision limits. Device 0x04A3 is chip 2 up to 0x0F, chip 3
// from 0x10 to 0x1F, and nothing at 0x20; device 0x0482 is accepted for 03 and 04 but not for 02
// or 05. In the FFFF/0000 case chip 14 holds the same identification too, yet 8 is expected, so
// "the later one wins" must not be stretched to that entry.
INSTANTIATE_TEST_SUITE_P(
    BuiltinChips, Identify,
    ::testing::Values(IdentifyCase{0x8086, 0x0483, 0x00, 1}, IdentifyCase{0x8086, 0x0483, 0xFF, 1},
                      IdentifyCase{0x8086, 0x04A3, 0x00, 2}, IdentifyCase{0x8086, 0x04A3, 0x0F, 2},
                      IdentifyCase{0x8086, 0x04A3, 0x10, 3}, IdentifyCase{0x8086, 0x04A3, 0x1F, 3},
                      IdentifyCase{0x8086, 0x04A3, 0x20, 0}, IdentifyCase{0x1039, 0x0406, 0x39, 4},
                      IdentifyCase{0x1039, 0x0406, 0x00, 0}, IdentifyCase{0x1039, 0x0406, 0x3A, 0},
                      IdentifyCase{0x1039, 0x0008, 0x00, 5}, IdentifyCase{0x1039, 0x0008, 0x01, 0},
                      IdentifyCase{0x8086, 0x0486, 0x42, 6}, IdentifyCase{0x8086, 0x0484, 0x03, 9},
                      IdentifyCase{0x8086, 0x0482, 0x02, 0}, IdentifyCase{0x8086, 0x0482, 0x03, 10},
                      IdentifyCase{0x8086, 0x0482, 0x04, 10}, IdentifyCase{0x8086, 0x0482, 0x05, 0},
                      IdentifyCase{0x8086, 0x122E, 0x02, 11},
                      IdentifyCase{0x8086, 0x1230, 0x00, 12},
                      IdentifyCase{0x8086, 0x122D, 0x02, 13}, IdentifyCase{0x8086, 0x122F, 0x00, 0},
                      IdentifyCase{0x8680, 0x8304, 0x00, 0},  // bytes the wrong way round
                      // Chips 7 and 8 both carry FFFF/0000 rev 00: the later one wins.
                      IdentifyCase{0xFFFF, 0x0000, 0x00, 8}));

// A definition that no file has touched yet spans the full revision range 00-FF and has no
// stepping thresholds. Its default comment has to obey the same 30-byte limit that the reader
// applies to [COMMENT] lines, and it must stay on one line.
TEST(UserDefinitionStart, HoldsTheStartValues) {
  UserDefinition user;
  EXPECT_EQ(user.identification, (ChipIdentification{0xFFFF, 0xFFFF, 0x00, 0xFF, {0, 0, 0, 0}}));
  EXPECT_FALSE(user.vendorOnly);
  EXPECT_EQ(user.modelName, "Unknown");
  EXPECT_FALSE(user.commentText.empty());
  EXPECT_LE(user.commentText.size(), 30u);
  for (char c : user.commentText) EXPECT_TRUE(c != '\n' && c != '\r');
  // ASSERT rather than EXPECT in these two loops: a wrong start value then ends the test at the
  // first element instead of reporting a failure for each one.
  for (uint8_t a : user.attributes) ASSERT_EQ(a, kReserved);
  for (CommentNumber n : user.slots) ASSERT_EQ(n, kReservedBit);
  EXPECT_TRUE(user.fileComments.empty());
  EXPECT_FALSE(user.loaded);
}

// Both ends of the revision range are inclusive: with 03-05, revisions 03 and 05 match while 02
// and 06 do not. Setting vendorOnly drops the device and revision comparison, so device 0x1234
// with revision FF matches, but a different vendor is still refused.
TEST(MatchUserDefinition, ComparesIdsAndRevisionRangeOrVendorOnly) {
  UserDefinition user;
  user.identification = {0x8086, 0x04A3, 0x03, 0x05, {}};
  EXPECT_FALSE(MatchUserDefinition(user, Device(0x8086, 0x04A3, 0x02)));
  EXPECT_TRUE(MatchUserDefinition(user, Device(0x8086, 0x04A3, 0x03)));
  EXPECT_TRUE(MatchUserDefinition(user, Device(0x8086, 0x04A3, 0x05)));
  EXPECT_FALSE(MatchUserDefinition(user, Device(0x8086, 0x04A3, 0x06)));
  EXPECT_FALSE(MatchUserDefinition(user, Device(0x8086, 0x04A4, 0x04)));
  EXPECT_FALSE(MatchUserDefinition(user, Device(0x1039, 0x04A3, 0x04)));
  user.vendorOnly = true;
  EXPECT_TRUE(MatchUserDefinition(user, Device(0x8086, 0x1234, 0xFF)));
  EXPECT_FALSE(MatchUserDefinition(user, Device(0x1039, 0x04A3, 0x04)));
}

// The expected stepping is one more than the number of thresholds the revision has reached. It is
// 0 for a chip that has no thresholds, whatever its revision.
struct SteppingCase {
  ChipNumber chip;
  uint8_t revision;
  unsigned stepping;
};

class Stepping : public ::testing::TestWithParam<SteppingCase> {};

TEST_P(Stepping, OfBuiltinChip) {
  const SteppingCase& c = GetParam();
  EXPECT_EQ(SteppingNumber(BuiltinChips()[c.chip].identification, c.revision), c.stepping)
      << kChipNames[c.chip] << " rev " << unsigned(c.revision);
}

// Each threshold is tried at its own value and, for several chips, just below it. Chip 1 has
// thresholds 04 and 05, so revision 03 gives 1, 04 gives 2 and 05 gives 3, and FF stays at 3
// because no further threshold follows. Chips 4 and 6 have none and give 0.
INSTANTIATE_TEST_SUITE_P(Thresholds, Stepping,
                         ::testing::Values(SteppingCase{1, 0x00, 1}, SteppingCase{1, 0x03, 1},
                                           SteppingCase{1, 0x04, 2}, SteppingCase{1, 0x05, 3},
                                           SteppingCase{1, 0xFF, 3}, SteppingCase{11, 0x00, 1},
                                           SteppingCase{11, 0x02, 1}, SteppingCase{11, 0x03, 2},
                                           SteppingCase{11, 0x04, 3}, SteppingCase{11, 0x05, 4},
                                           SteppingCase{11, 0x06, 5}, SteppingCase{11, 0xFF, 5},
                                           SteppingCase{13, 0x00, 1}, SteppingCase{13, 0x02, 2},
                                           SteppingCase{13, 0xFF, 5}, SteppingCase{2, 0x03, 2},
                                           SteppingCase{3, 0x11, 2}, SteppingCase{3, 0x12, 3},
                                           SteppingCase{6, 0x00, 0}, SteppingCase{6, 0xFF, 0},
                                           SteppingCase{4, 0x39, 0}));

// A zero ends the threshold list. With {03, 00, 05, 00} and revision 09, threshold 03 is reached
// and gives 2, and the 05 behind the zero is not counted. A zero in first place means no steppings
// at all, hence 0. Four thresholds without a zero can give 5 at most.
TEST(SteppingNumber, StopsAtTheFirstZeroThreshold) {
  EXPECT_EQ(SteppingNumber({0, 0, 0, 0, {0x03, 0x00, 0x05, 0x00}}, 0x09), 2u);
  EXPECT_EQ(SteppingNumber({0, 0, 0, 0, {0x00, 0x02, 0x03, 0x04}}, 0x09), 0u);
  EXPECT_EQ(SteppingNumber({0, 0, 0, 0, {0x01, 0x02, 0x03, 0x04}}, 0x04), 5u);
}

// "04-07,0D" -> the registers it names.
std::set<unsigned> Registers(const std::string& list) {
  // An empty list never enters the loop and yields an empty set, which is how the coverage table
  // writes "no such registers".
  std::set<unsigned> out;
  size_t pos = 0;
  while (pos < list.size()) {
    size_t end = list.find(',', pos);
    // The last item has no comma after it. Taking the end of the string instead makes the step
    // past it leave the loop.
    if (end == std::string::npos) end = list.size();
    std::string item = list.substr(pos, end - pos);
    size_t dash = item.find('-');
    // For an item without a dash, dash is npos and substr(0, npos) is the whole item, so "0D"
    // gives low = high = 13.
    unsigned low = std::stoul(item.substr(0, dash), nullptr, 16);
    unsigned high =
        dash == std::string::npos ? low : std::stoul(item.substr(dash + 1), nullptr, 16);
    // Both ends belong to the range: "04-07" inserts four registers.
    for (unsigned r = low; r <= high; ++r) out.insert(r);
    pos = end + 1;
  }
  return out;
}

// The expected attributes of one chip. The count is written out separately from the two lists, so
// that a slip in either list shows up as a wrong sum.
struct Coverage {
  ChipNumber chip;
  unsigned described;
  const char* readWrite;
  const char* readOnly;
};

class BuiltinAttributes : public ::testing::TestWithParam<Coverage> {};

TEST_P(BuiltinAttributes, MatchTheRegisterCoverage) {
  const Coverage& c = GetParam();
  DefinitionState defs;
  std::set<unsigned> rw = Registers(c.readWrite), ro = Registers(c.readOnly);
  // Chip 1, for example, lists 31 read-write and 6 read-only registers, which must add up to 37.
  EXPECT_EQ(rw.size() + ro.size(), c.described);
  // Goes through all 256 offsets, not just the listed ones, so a register that is described but
  // missing from both lists fails as well.
  for (unsigned r = 0; r < 256; ++r) {
    uint8_t expected = rw.count(r) ? kReadWrite : ro.count(r) ? kReadOnly : kReserved;
    EXPECT_EQ(LookupAttribute(defs, ActiveDefinition::Builtin(c.chip), static_cast<uint8_t>(r)),
              expected)
        << kChipNames[c.chip] << " register " << std::hex << r;
  }
  // The slot table holds one block per described register, in register order.
  const auto& regs = BuiltinChips()[c.chip].registers;
  ASSERT_EQ(regs.size(), c.described);
  // Strictly ascending order also rules out a register that appears twice. Counting from 1 skips
  // the comparison for a chip with no blocks.
  for (size_t k = 1; k < regs.size(); ++k) EXPECT_LT(regs[k - 1].reg, regs[k].reg);
}

// Chip 14 has two empty lists and a count of 0, so all of its registers must read as reserved and
// its block table must be empty.
INSTANTIATE_TEST_SUITE_P(
    EveryChip, BuiltinAttributes,
    ::testing::Values(
        Coverage{1, 37, "04-07,0D,41-42,50-57,59-64,68-6B", "00-03,08,40"},
        Coverage{2, 43, "04-07,0D,50-54,57-65,70-72,78-79,7C-7F", "00-03,08-0B,0F"},
        Coverage{3, 50, "04-07,0D,50-55,57-6B,70-72,78-79,7C-7F", "00-03,08-0B,0F"},
        Coverage{4, 21, "50-53,56-5D,60", "00-03,08-0B"}, Coverage{5, 8, "", "00-03,08-0B"},
        Coverage{6, 51, "04-07,40,44,48-49,4C-4E,50-53,56-57,59-64,66-69,70,A0,A2-A8,AA-AC,AE",
                 "00-03,08"},
        Coverage{7, 8, "", "00-03,08-0B"}, Coverage{8, 2, "80-81", ""},
        Coverage{9, 47, "04-07,40-4F,54-57,60-63,80-81,A0,A2-A8,AA-AC,AE", "00-03,08"},
        Coverage{10, 62, "04-07,0D,40-49,4C,54-56,58,5A,5C,60-81,84", "00-03,08"},
        Coverage{11, 40, "04-07,4C,4E,60-63,69,70-71,76-79,A0,A2-A8,AA-AC,AE",
                 "00-03,08-0B,0E,6A-6B"},
        Coverage{12, 22, "04-07,0D,20-23,40-43", "00-03,08-0B,0E"},
        Coverage{13, 31, "04-07,0D,0F,50,52,57-64,68,72", "00-03,08,0A-0B"},
        Coverage{14, 0, "", ""}));

// Collects the eight descriptions of a register with bit 7 first, the order in which the slots are
// stored, so results can be compared directly with slot tables. The counter is signed because the
// loop ends when it drops below 0.
std::vector<CommentNumber> Slots(const DefinitionState& defs, ActiveDefinition def, uint8_t reg) {
  std::vector<CommentNumber> out;
  for (int bit = 7; bit >= 0; --bit)
    out.push_back(LookupDescription(defs, def, reg, static_cast<unsigned>(bit)));
  return out;
}

// In the slot lists, 1 is the text "Reserved" and 0 is the ditto text, which marks a bit as part
// of the field above it. In {29, 30, 31, 1, 1, 33, 34, 0}, bits 4 and 3 are reserved and bit 0
// continues the field that begins at bit 1 with text 34.
struct SampleCase {
  ChipNumber chip;
  uint8_t reg;
  std::vector<CommentNumber> slots;  // bit 7 first
};

class BuiltinDescriptions : public ::testing::TestWithParam<SampleCase> {};

TEST_P(BuiltinDescriptions, GiveTheSlots) {
  const SampleCase& c = GetParam();
  DefinitionState defs;
  EXPECT_EQ(Slots(defs, ActiveDefinition::Builtin(c.chip), c.reg), c.slots)
      << kChipNames[c.chip] << " register " << std::hex << unsigned(c.reg);
}

// The slots of a register that is a single field: the number sits at bit 7 and the other seven
// bits are dittos.
const std::vector<CommentNumber> Whole(CommentNumber n) { return {n, 0, 0, 0, 0, 0, 0, 0}; }

// The samples cover registers that are one field, registers split into several fields, and
// registers with no description, for which all eight bits must give 1.
INSTANTIATE_TEST_SUITE_P(
    Samples, BuiltinDescriptions,
    ::testing::Values(
        SampleCase{7, 0x00, Whole(2)}, SampleCase{7, 0x01, Whole(2)}, SampleCase{7, 0x02, Whole(3)},
        SampleCase{7, 0x03, Whole(3)}, SampleCase{7, 0x08, Whole(18)},
        SampleCase{7, 0x09, Whole(19)}, SampleCase{7, 0x0A, Whole(20)},
        SampleCase{7, 0x0B, Whole(21)}, SampleCase{5, 0x0B, Whole(21)},
        SampleCase{8, 0x80, {160, 161, 162, 163, 1, 1, 1, 1}},
        SampleCase{8, 0x81, {164, 165, 166, 167, 1, 168, 1, 1}},
        SampleCase{1, 0x50, {29, 30, 31, 1, 1, 33, 34, 0}},
        SampleCase{4, 0x50, {119, 0, 120, 121, 122, 0, 0, 1}},
        SampleCase{12, 0x40, {411, 412, 413, 414, 415, 416, 417, 418}},
        SampleCase{2, 0x57, {1, 1, 72, 74, 76, 78, 79, 80}},
        SampleCase{3, 0x55, {1, 1, 1, 1, 1, 1, 1, 62}},
        SampleCase{6, 0x44, {1, 1, 1, 1, 1, 428, 429, 430}},
        SampleCase{9, 0x60, {591, 1, 1, 1, 592, 593, 0, 0}},
        SampleCase{10, 0x40, {1, 186, 187, 188, 189, 1, 1, 1}},
        SampleCase{11, 0x4C, {344, 223, 224, 345, 0, 225, 226, 0}},
        SampleCase{13, 0x50, {627, 628, 0, 1, 629, 630, 631, 632}},
        // Header pattern: 08h is one field, except SATURN and SIO where bits 3-0 are.
        SampleCase{13, 0x08, Whole(18)}, SampleCase{1, 0x08, {1, 1, 1, 1, 18, 0, 0, 0}},
        SampleCase{9, 0x08, {1, 1, 1, 1, 18, 0, 0, 0}}, SampleCase{10, 0x02, Whole(3)},
        // Reserved registers have no description.
        SampleCase{7, 0x04, {1, 1, 1, 1, 1, 1, 1, 1}},
        SampleCase{14, 0x80, {1, 1, 1, 1, 1, 1, 1, 1}}));

// Blocks are found by position, not by register number. Registers 00-08 fill blocks 0 to 8, so
// 0Dh, the next one described, lands in block 9. Within a block the slots run from bit 7 down,
// hence the index 7 - bit.
TEST(LookupDescription, SaturnRegister0DUsesBlockNine) {
  DefinitionState defs;
  const auto& regs = BuiltinChips()[1].registers;
  ASSERT_GT(regs.size(), 9u);
  EXPECT_EQ(regs[9].reg, 0x0D);
  EXPECT_EQ(regs[8].reg, 0x08);
  for (unsigned bit = 0; bit < 8; ++bit)
    EXPECT_EQ(LookupDescription(defs, ActiveDefinition::Builtin(1), 0x0D, bit),
              regs[9].slots[7 - bit]);
}

// Asks for every bit of all 256 registers of the chips from 1 to kChipIsa. A slot holding a number
// at or above CommentCount() would have no built-in text. The register counter is unsigned because
// a uint8_t could not reach 256 to end the loop.
TEST(LookupDescription, EveryBuiltinSlotNamesABuiltinText) {
  DefinitionState defs;
  for (ChipNumber c = 1; c <= kChipIsa; ++c)
    for (unsigned r = 0; r < 256; ++r)
      for (unsigned bit = 0; bit < 8; ++bit) {
        CommentNumber n =
            LookupDescription(defs, ActiveDefinition::Builtin(c), static_cast<uint8_t>(r), bit);
        EXPECT_LT(n, CommentCount()) << kChipNames[c] << " " << std::hex << r << ":" << bit;
      }
}

// The definition is filled through the reader, so this also ties the line syntax to the lookups:
// square brackets make a register read-write and round ones read-only. The first text from a file
// gets number 1000, and bits of 57h that no line names keep number 1.
TEST(LookupDescription, UserDefinitionAddressesSlotsDirectly) {
  regalith::Run run;
  ASSERT_EQ(ParseLines(run, {"[57:7]:DRAM Mode", "[57:0]=80", "(03)=3", "[58:2]=1"}), std::nullopt)
      << Captured(run);
  const DefinitionState& defs = run.definitions;
  ActiveDefinition user = ActiveDefinition::User();
  EXPECT_EQ(Slots(defs, user, 0x57), (std::vector<CommentNumber>{1000, 1, 1, 1, 1, 1, 1, 80}));
  EXPECT_EQ(Slots(defs, user, 0x03), Whole(3));
  EXPECT_EQ(LookupAttribute(defs, user, 0x57), kReadWrite);
  EXPECT_EQ(LookupAttribute(defs, user, 0x03), kReadOnly);
  // Set to "Reserved" explicitly: still described.
  EXPECT_EQ(LookupAttribute(defs, user, 0x58), kReadWrite);
  EXPECT_EQ(LookupAttribute(defs, user, 0x59), kReserved);
  EXPECT_EQ(CommentText(defs, LookupDescription(defs, user, 0x57, 7)), "DRAM Mode");
  EXPECT_EQ(CommentText(defs, LookupDescription(defs, user, 0x57, 4)), "Reserved");
  // The built-in chips are unaffected by the UserDefinition.
  EXPECT_EQ(LookupAttribute(defs, ActiveDefinition::Builtin(kChipIsa), 0x57), kReserved);
}

// File texts are numbered from 1000 in the order they are read, so the second one is 1001. A
// number past the last text gives an empty string rather than an error.
TEST(CommentText, NumbersFromAThousandAreFileComments) {
  regalith::Run run;
  ASSERT_EQ(ParseLines(run, {"[10]:first text", "[11]:second text"}), std::nullopt);
  EXPECT_EQ(CommentText(run.definitions, 1000), "first text");
  EXPECT_EQ(CommentText(run.definitions, 1001), "second text");
  EXPECT_EQ(CommentText(run.definitions, 1002), "");
  // Without file comments, 1000 still is no built-in text.
  DefinitionState fresh;
  EXPECT_EQ(CommentText(fresh, 1000), "");
}

TEST(CommentText, BuiltinTextsInShiftJis) {
  DefinitionState defs;
  EXPECT_EQ(CommentCount(), 634u);
  // The end marker sits directly behind the last text, at index 634, so the valid numbers are 0 to
  // 633.
  EXPECT_EQ(CommentTableEntries()[CommentCount()], kCommentEndMarker);
  // Checked twice, once through the converter and once as raw bytes, so that an error shared by
  // the table and Sj() cannot pass unnoticed.
  EXPECT_EQ(CommentText(defs, 0), Sj("同上"));
  EXPECT_EQ(CommentText(defs, 0), "\x93\xAF\x8F\xE3");
  EXPECT_EQ(CommentText(defs, 1), "Reserved");
  EXPECT_EQ(CommentText(defs, 2), "Vendor Identification No");
  EXPECT_EQ(CommentText(defs, 160), "ISA Bus Clock ? (7:4)    11**=Hang up");
  // The trailing spaces are part of the text and must be kept when the table is edited.
  EXPECT_EQ(CommentText(defs, 33), "Primary Cache Enable    1=enable  0=disable     ");
  // Built-in texts keep to the same 48-byte limit that the reader puts on texts from files.
  for (unsigned n = 0; n < CommentCount(); ++n)
    EXPECT_LE(CommentText(defs, static_cast<CommentNumber>(n)).size(), 48u) << n;
}

// A built-in chip takes its name from the chip table, while the user's definition shows whatever
// modelName holds at the time of the call.
TEST(DefinitionName, IsTheChipNameOrTheModelName) {
  DefinitionState defs;
  defs.user.modelName = "HB-TEST";
  EXPECT_EQ(DefinitionName(defs, ActiveDefinition::Builtin(13)), "TRITON");
  EXPECT_EQ(DefinitionName(defs, ActiveDefinition::Builtin(kChipUnknown)), "Unknown");
  EXPECT_EQ(DefinitionName(defs, ActiveDefinition::User()), "HB-TEST");
}

// The size is asserted first because fixed indexes up to 14 follow. The identification fields are
// vendor, device, lowest revision, highest revision and thresholds; chip 4 accepts the single
// revision 39 because both limits are equal. These thresholds are what the stepping cases above
// depend on, so change them together.
TEST(BuiltinChips, NamesAndIdentificationFollowTheChipTable) {
  auto chips = BuiltinChips();
  ASSERT_EQ(chips.size(), kChipCount);
  for (ChipNumber c = 0; c < kChipCount; ++c) EXPECT_EQ(chips[c].name, kChipNames[c]);
  EXPECT_EQ(chips[1].identification,
            (ChipIdentification{0x8086, 0x0483, 0x00, 0xFF, {4, 5, 0, 0}}));
  EXPECT_EQ(chips[3].identification,
            (ChipIdentification{0x8086, 0x04A3, 0x10, 0x1F, {0x11, 0x12, 0, 0}}));
  EXPECT_EQ(chips[4].identification, (ChipIdentification{0x1039, 0x0406, 0x39, 0x39, {}}));
  EXPECT_EQ(chips[7].identification, (ChipIdentification{0xFFFF, 0x0000, 0x00, 0x00, {}}));
  EXPECT_EQ(chips[10].identification, (ChipIdentification{0x8086, 0x0482, 0x03, 0x04, {}}));
  EXPECT_EQ(chips[13].identification,
            (ChipIdentification{0x8086, 0x122D, 0x00, 0xFF, {2, 3, 4, 5}}));
  EXPECT_EQ(chips[14].identification, (ChipIdentification{0xFFFF, 0x0000, 0x00, 0x00, {}}));
}

}  // namespace
}  // namespace regalith
