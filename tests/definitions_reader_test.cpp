// The definition-file reader: every rejected line with its message, and what accepted lines
// leave in the UserDefinition.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "definitions/definition_model.h"
#include "definitions_test_support.h"
#include "driver/run.h"
#include "text/shift_jis.h"

namespace regalith {
namespace {

using testing::BannerText;
using testing::Captured;
using testing::ParseLines;
using testing::ReadDefinitionText;

// Repeats a whole string rather than a single char, so a multi-byte UTF-8 character can be
// repeated intact before it is converted.
std::string Repeat(const std::string& s, size_t n) {
  std::string out;
  for (size_t i = 0; i < n; ++i) out += s;
  return out;
}

// The line in a case is UTF-8 source text; the reader sees Shift-JIS.
struct RejectCase {
  std::vector<std::string> lines;  // the last one is rejected
  const char* message;
};

// GoogleTest uses this to print the parameter. The last line is enough to tell which case failed,
// since the earlier ones only prepare the state.
std::ostream& operator<<(std::ostream& os, const RejectCase& c) { return os << c.lines.back(); }

class RejectedLine : public ::testing::TestWithParam<RejectCase> {};

TEST_P(RejectedLine, EndsWithTheParseErrorReport) {
  const RejectCase& c = GetParam();
  regalith::Run run;
  // The converted lines are kept because the expected report has to contain the rejected line in
  // the bytes the reader saw, not in UTF-8.
  std::vector<std::string> lines;
  for (const std::string& l : c.lines) lines.push_back(Sj(l));
  // ParseLines yields an exit code when reading has to end, here 255, and nullopt when all lines
  // were accepted.
  ASSERT_EQ(ParseLines(run, lines), 255);
  // The captured output is compared as a whole: banner, heading, message, an empty line, then the
  // line itself. Accepted lines before the rejected one must therefore print nothing.
  std::string expected = BannerText() + Sj("\n次の行を解析中にエラーが発生しました\n") +
                         Sj(c.message) + "\n\n" + lines.back() + "\n";
  EXPECT_EQ(Captured(run), expected);
}

// Each is one byte over its limit: 48 for a description, 10 for a model name and 30 for a comment.
const std::string k49Bytes = Repeat("x", 49);
const std::string k11Bytes = Repeat("m", 11);
const std::string k31Bytes = Repeat("c", 31);

// Keys such as [BUSNUM] and [PASS] are judged as register lines, hence their bit message. The
// attribute belongs to the whole register, so round and square brackets cannot be mixed on 12h
// even for different bits. 4294967297, 65537 and 18446744073709551617 would each become the valid
// number 1 if cut to 32, 16 or 64 bits, so an overflow has to be noticed and not wrapped. Later
// values that exceed a byte, as in [RID]:00-100 or [RSTEP]:03,104, get the range or order message.
INSTANTIATE_TEST_SUITE_P(
    EveryMessage, RejectedLine,
    ::testing::Values(
        // Register lines, in the order they are examined.
        RejectCase{{"[100]=5"}, "コメントアドレスが異常です"},
        RejectCase{{"(FFFFFFFFFFFFFFFFFF)=5"}, "コメントアドレスが異常です"},
        RejectCase{{"[12)=5"}, "括弧が矛盾しています"},
        RejectCase{{"(12]=5"}, "括弧が矛盾しています"},
        RejectCase{{"[12:3)=5"}, "括弧が矛盾しています"},
        RejectCase{{"[12:8]=5"}, "ビットの範囲が異常です"},
        RejectCase{{"[12:]=5"}, "ビットの範囲が異常です"},
        RejectCase{{"[12:"}, "ビットの範囲が異常です"},
        RejectCase{{"[12:3=5"}, "コメントが取得できません"},
        RejectCase{{"[12:3"}, "コメントが取得できません"},
        RejectCase{{"[12x]=5"}, "ビットが取得できません"},
        RejectCase{{"[BUSNUM]:01"}, "ビットが取得できません"},
        RejectCase{{"[PASS]:8086,122D,00-FF,D0-DF"}, "ビットが取得できません"},
        RejectCase{{"[12"}, "メッセージも番号もありません"},
        RejectCase{{"["}, "メッセージも番号もありません"},
        RejectCase{{"[12]"}, "メッセージも番号もありません"},
        RejectCase{{"[12]5"}, "メッセージも番号もありません"},
        RejectCase{{"[12]=5", "(12:3)=6"}, "既に定義された属性と矛盾しています"},
        RejectCase{{"(12)=5", "[12:3]=6"}, "既に定義された属性と矛盾しています"},
        // The attribute is checked before the description.
        RejectCase{{"(12)=5", "[12]"}, "既に定義された属性と矛盾しています"},
        RejectCase{{"[12]:" + k49Bytes}, "解説は４８バイトまでです"},
        RejectCase{{"[12:3]=6", "[12:3]=7"}, "このビットは既に定義されています"},
        RejectCase{{"[12]=5", "[12:3]=7"}, "このビットは既に定義されています"},
        RejectCase{{"[12]=5", "[12]=6"}, "このビットは既に定義されています"},
        RejectCase{{"[12]:one", "[12:7]:two"}, "このビットは既に定義されています"},
        RejectCase{{"[12:0]=0", "[12:0]:text"}, "このビットは既に定義されています"},
        RejectCase{{"[12]="}, "コメント番号がありません"},
        RejectCase{{"[12]=x1"}, "コメント番号がありません"},
        RejectCase{{"[12]=634"}, "コメント番号が異常です"},
        RejectCase{{"[12]=1000"}, "コメント番号が異常です"},
        RejectCase{{"[12]=99999999999999"}, "コメント番号が異常です"},
        RejectCase{{"[12]=4294967297"}, "コメント番号が異常です"},            // 2^32 + 1
        RejectCase{{"[12]=18446744073709551617"}, "コメント番号が異常です"},  // 2^64 + 1
        RejectCase{{"[12]=65537"}, "コメント番号が異常です"},                 // 2^16 + 1
        // Header keys.
        RejectCase{{"[VID]:"}, "VIDが異常です"}, RejectCase{{"[VID]:12345"}, "VIDが異常です"},
        RejectCase{{"[VID]: 8086"}, "VIDが異常です"}, RejectCase{{"[DID]:x"}, "DIDが異常です"},
        RejectCase{{"[did]:0482A"}, "DIDが異常です"},
        RejectCase{{"[RID]:-0F"}, "Revision下限が異常です"},
        RejectCase{{"[RID]:100-FF"}, "Revision下限が異常です"},
        RejectCase{{"[RID]:10"}, "Revision上限が取得できません"},
        RejectCase{{"[RID]:10,20"}, "Revision上限が取得できません"},
        RejectCase{{"[RID]:10-"}, "Revision上限がありません"},
        RejectCase{{"[RID]:10-0F"}, "Revision範囲が矛盾しています"},
        RejectCase{{"[RID]:00-100"}, "Revision範囲が矛盾しています"},
        RejectCase{{"[RSTEP]:"}, "Steppingが異常です"},
        RejectCase{{"[RSTEP]:,03"}, "Steppingが異常です"},
        RejectCase{{"[RSTEP]:100"}, "Steppingが異常です"},
        RejectCase{{"[RSTEP]:03;04"}, "Steppingの区切りが異常です"},
        RejectCase{{"[RSTEP]:03,04 "}, "Steppingの区切りが異常です"},
        RejectCase{{"[RSTEP]:01,02,03,04,05"}, "Steppingが多すぎます"},
        RejectCase{{"[RSTEP]:01,02,03,04,"}, "Steppingが多すぎます"},
        RejectCase{{"[RSTEP]:04,03"}, "Steppingの値が逆です"},
        RejectCase{{"[RSTEP]:03,03"}, "Steppingの値が逆です"},
        RejectCase{{"[RSTEP]:03,104"}, "Steppingの値が逆です"},
        RejectCase{{"[VONLY]:FALSE"}, "比較モードの指定が間違えています"},
        RejectCase{{"[VONLY]:TRUE "}, "比較モードの指定が間違えています"},
        RejectCase{{"[MODEL]:" + k11Bytes}, "チップ名は１０バイトまでです"},
        RejectCase{{"[MODEL]:" + Repeat("あ", 6)}, "チップ名は１０バイトまでです"},
        RejectCase{{"[COMMENT]:" + k31Bytes}, "コメントは３０バイトまでです"},
        RejectCase{{"[SIS]:YES"}, "SISモードの指定が間違えています"},
        RejectCase{{"[SIS]:"}, "SISモードの指定が間違えています"},
        RejectCase{{"[ISA]:03,C5,00", "[SIS]:TRUE"}, "既に[ISA]が指定されています"},
        RejectCase{{"[SIS]:TRUE", "[ISA]:03,C5,00"}, "既に[SIS]が指定されています"}));

// The access method is set before any line is read, as a command-line choice would be. The
// conflict is thus decided by the current method and does not need an earlier [ISA] line.
TEST(DefinitionReader, SisAfterIsaSelectedOnTheCommandLineIsRefused) {
  regalith::Run run;
  run.access.method = AccessMethod::IsaPorts;
  EXPECT_EQ(ParseLines(run, {"[SIS]:TRUE"}), 255);
  EXPECT_NE(Captured(run).find(Sj("既に[ISA]が指定されています")), std::string::npos);
}

// A line counts only if its bracket is in the first column: "VID:1234" has none and "  [12]=5" is
// indented, so both are skipped without an error. Even a file with no effective line sets loaded,
// which is cleared beforehand to make that visible.
TEST(DefinitionReader, EmptyOrCommentOnlyFileKeepsStartValuesButCountsAsLoaded) {
  for (const std::string text : {"", "; a comment\r\n\r\nVID:1234\n  [12]=5\n"}) {
    regalith::Run run;
    run.definitions.user.loaded = false;
    ASSERT_EQ(ReadDefinitionText(run, text), std::nullopt) << text;
    UserDefinition fresh;
    const UserDefinition& user = run.definitions.user;
    EXPECT_TRUE(user.loaded);
    EXPECT_EQ(user.identification, fresh.identification);
    EXPECT_EQ(user.attributes, fresh.attributes);
    EXPECT_EQ(user.slots, fresh.slots);
    EXPECT_EQ(user.modelName, fresh.modelName);
    EXPECT_EQ(user.commentText, fresh.commentText);
    EXPECT_TRUE(user.fileComments.empty());
    EXPECT_EQ(run.access.method, AccessMethod::Mechanism2);
  }
}

// A complete file with CRLF line ends; the texts compare equal without a carriage return, so it is
// removed before the values are stored. In register 57h, bit 7 gets the file's text as 1000, bit 6
// is written as a ditto to make 7:6 one field, bits 5 to 1 stay reserved, and bit 0 refers to
// built-in text 80.
TEST(DefinitionReader, ExampleFileFillsTheUserDefinition) {
  regalith::Run run;
  std::string file =
      "; host bridge of the test board\r\n"
      "[MODEL]:HB-TEST\r\n"
      "[COMMENT]:written for REV B boards\r\n"
      "[VID]:8086\r\n"
      "[DID]:04A3\r\n"
      "[RID]:00-0F\r\n"
      "[RSTEP]:03,04\r\n"
      "(00)=2\r\n"
      "(01)=2\r\n"
      "[57:7]:DRAM Mode(7:6)          00=slow 11=fast\r\n"
      "[57:6]=0\r\n"
      "[57:0]=80\r\n";
  ASSERT_EQ(ReadDefinitionText(run, file), std::nullopt) << Captured(run);
  const UserDefinition& user = run.definitions.user;
  EXPECT_EQ(user.modelName, "HB-TEST");
  EXPECT_EQ(user.commentText, "written for REV B boards");
  EXPECT_EQ(user.identification, (ChipIdentification{0x8086, 0x04A3, 0x00, 0x0F, {3, 4, 0, 0}}));
  EXPECT_EQ(user.attributes[0x00], kReadOnly);
  EXPECT_EQ(user.attributes[0x01], kReadOnly);
  EXPECT_EQ(user.attributes[0x57], kReadWrite);
  EXPECT_EQ(user.attributes[0x02], kReserved);
  // Each register owns eight consecutive slots with bit 7 first, so bit b of register r is at r *
  // 8 + 7 - b. The second pointer is the end of the range and already belongs to the next
  // register.
  const std::vector<CommentNumber> reg00(&user.slots[0x00 * 8], &user.slots[0x00 * 8 + 8]);
  EXPECT_EQ(reg00, (std::vector<CommentNumber>{2, 0, 0, 0, 0, 0, 0, 0}));
  const std::vector<CommentNumber> reg57(&user.slots[0x57 * 8], &user.slots[0x57 * 8 + 8]);
  EXPECT_EQ(reg57, (std::vector<CommentNumber>{1000, 0, 1, 1, 1, 1, 1, 80}));
  ASSERT_EQ(user.fileComments.size(), 1u);
  // Runs of spaces inside a text are kept, since they align the columns.
  EXPECT_EQ(user.fileComments[0], "DRAM Mode(7:6)          00=slow 11=fast");
  EXPECT_EQ(run.access.method, AccessMethod::Mechanism2);
}

// Accepted sequences and the slots of register 12h they leave, bit 7 first.
struct AcceptCase {
  std::vector<std::string> lines;
  std::vector<CommentNumber> slots;
};

class AcceptedLines : public ::testing::TestWithParam<AcceptCase> {};

TEST_P(AcceptedLines, LeaveTheseSlots) {
  regalith::Run run;
  ASSERT_EQ(ParseLines(run, GetParam().lines), std::nullopt) << Captured(run);
  const auto& slots = run.definitions.user.slots;
  // Register 12h occupies slots 144 to 151.
  EXPECT_EQ(std::vector<CommentNumber>(&slots[0x12 * 8], &slots[0x12 * 8 + 8]), GetParam().slots);
}

// Comment numbers are decimal even with a leading zero, so 010 is ten, and the value counts rather
// than the number of digits. Parsing stops at the first other character. For a whole-register line
// only bit 7 has to be free: after "[12:3]=7", "[12]=5" is accepted and the 7 is replaced by a
// ditto. An empty text after the colon is still a text and uses up number 1000.
INSTANTIATE_TEST_SUITE_P(
    SlotRules, AcceptedLines,
    ::testing::Values(AcceptCase{{"[12]=633"}, {633, 0, 0, 0, 0, 0, 0, 0}},
                      AcceptCase{{"[12]=010"}, {10, 0, 0, 0, 0, 0, 0, 0}},
                      AcceptCase{{"[12]=0000000000000000000000005"}, {5, 0, 0, 0, 0, 0, 0, 0}},
                      AcceptCase{{"[12]=7 and the rest is ignored"}, {7, 0, 0, 0, 0, 0, 0, 0}},
                      // A slot still holding "Reserved" is free.
                      AcceptCase{{"[12:3]=1", "[12:3]=7"}, {1, 1, 1, 1, 7, 1, 1, 1}},
                      // A whole-register line overwrites bits 6-0, but not bit 7.
                      AcceptCase{{"[12:3]=7", "[12]=5"}, {5, 0, 0, 0, 0, 0, 0, 0}},
                      AcceptCase{{"[12:0]=9", "[12:7]=8"}, {8, 1, 1, 1, 1, 1, 1, 9}},
                      AcceptCase{{"[12:7]=1", "[12]=6"}, {6, 0, 0, 0, 0, 0, 0, 0}},
                      AcceptCase{{"[0012:5]=4"}, {1, 1, 4, 1, 1, 1, 1, 1}},
                      AcceptCase{{"[12]:"}, {1000, 0, 0, 0, 0, 0, 0, 0}}));

// Without digits the register value stays 0, so "(:6)=3" describes bit 6 of register 00h, which is
// slot 1. The second line is accepted because bit 7 is still free and the brackets agree with the
// read-only attribute; it then overwrites slot 1 with 0.
TEST(DefinitionReader, RegisterWithoutDigitsIsRegisterZero) {
  regalith::Run run;
  ASSERT_EQ(ParseLines(run, {"(:6)=3"}), std::nullopt) << Captured(run);
  EXPECT_EQ(run.definitions.user.attributes[0], kReadOnly);
  EXPECT_EQ(run.definitions.user.slots[1], 3);
  ASSERT_EQ(ParseLines(run, {"()=2"}), std::nullopt) << Captured(run);
  EXPECT_EQ(run.definitions.user.slots[0], 2);
  EXPECT_EQ(run.definitions.user.slots[1], 0);
}

// The limits are inclusive and apply to the converted text: 24 of these characters are 48 bytes in
// Shift-JIS but 72 in UTF-8, so counting before conversion would refuse a valid line.
TEST(DefinitionReader, TextLimitsCountShiftJisBytes) {
  regalith::Run run;
  std::string text48 = Sj(Repeat("あ", 24));  // 24 characters, 48 bytes
  std::string model10 = Sj(Repeat("チ", 5));
  std::string comment30 = Sj(Repeat("コ", 15));
  ASSERT_EQ(text48.size(), 48u);
  ASSERT_EQ(ParseLines(run, {"[12]:" + text48, "[MODEL]:" + model10, "[COMMENT]:" + comment30}),
            std::nullopt)
      << Captured(run);
  const UserDefinition& user = run.definitions.user;
  EXPECT_EQ(user.fileComments, std::vector<std::string>{text48});
  EXPECT_EQ(user.modelName, model10);
  EXPECT_EQ(user.commentText, comment30);
  EXPECT_EQ(CommentText(run.definitions, 1000), text48);

  // A new Run is needed because 12h is already described in the first one. Here the 49th byte is
  // the one reason for refusal.
  regalith::Run longer;
  EXPECT_EQ(ParseLines(longer, {"[12]:" + text48 + "x"}), 255);
}

// An empty value is accepted and replaces the earlier one, so it does not bring back the default
// "Unknown". Repeating these keys is no error, and their case does not matter.
TEST(DefinitionReader, ModelAndCommentMayBeEmptyAndTheLastLineWins) {
  regalith::Run run;
  ASSERT_EQ(ParseLines(run, {"[MODEL]:FIRST", "[model]:", "[COMMENT]:one", "[Comment]:"}),
            std::nullopt);
  EXPECT_EQ(run.definitions.user.modelName, "");
  EXPECT_EQ(run.definitions.user.commentText, "");
}

// Hex values end at the first other character, so "1039xyz" gives 1039, and fewer than four digits
// are allowed, so "8" gives 0008. Trailing text after the revision range is ignored. In the
// stepping list, zeros may follow 04 without breaking the ascending order, because a zero marks an
// unused threshold.
TEST(DefinitionReader, HeaderKeysSetIdentificationAndFlags) {
  regalith::Run run;
  ASSERT_EQ(ParseLines(run, {"[vid]:1039xyz", "[DID]:8", "[rid]:0a-1F tail", "[RSTEP]:03,04,00,00",
                             "[VONLY]:true", "[SIS]:True"}),
            std::nullopt)
      << Captured(run);
  const UserDefinition& user = run.definitions.user;
  EXPECT_EQ(user.identification, (ChipIdentification{0x1039, 0x0008, 0x0A, 0x1F, {3, 4, 0, 0}}));
  EXPECT_TRUE(user.vendorOnly);
  EXPECT_EQ(run.access.method, AccessMethod::SisPorts);
}

// The values overwrite the thresholds by position: 07 replaces 03 and leaves 04 and 05 in place.
// The ascending order is therefore checked within a line, not against what is left from earlier
// lines, and {7, 4, 5, 0} is accepted. After "01," the zero in second place ends the list for
// SteppingNumber, although 05 is still stored behind it.
TEST(DefinitionReader, SteppingLineKeepsThresholdsItDoesNotList) {
  regalith::Run run;
  ASSERT_EQ(ParseLines(run, {"[RSTEP]:03,04,05", "[RSTEP]:07"}), std::nullopt);
  EXPECT_EQ(run.definitions.user.identification.steppings, (std::array<uint8_t, 4>{7, 4, 5, 0}));
  ASSERT_EQ(ParseLines(run, {"[RSTEP]:01,"}), std::nullopt);  // an empty later value is 0
  EXPECT_EQ(run.definitions.user.identification.steppings, (std::array<uint8_t, 4>{1, 0, 5, 0}));
}

// The three hex values go, in this order, to the index register, the data written as index and the
// data written at the end. The same line also switches the access method, so no separate key is
// needed.
TEST(DefinitionReader, IsaLineSelectsIsaPortsAndSetsThePortSetup) {
  regalith::Run run;
  ASSERT_EQ(ParseLines(run, {"[ISA]:05,A0,01"}), std::nullopt) << Captured(run);
  EXPECT_EQ(run.access.method, AccessMethod::IsaPorts);
  EXPECT_EQ(run.settings.isaIndexRegister, 0x05);
  EXPECT_EQ(run.settings.isaIndexData, 0xA0);
  EXPECT_EQ(run.settings.isaEndData, 0x01);
}

// Both texts are read into the same Run, so the second one continues the numbering: first and
// second take 1000 and 1001, third takes 1002. "(30)=3" refers to a built-in text and uses up no
// number.
TEST(DefinitionReader, FileCommentsAreNumberedOverAllFiles) {
  regalith::Run run;
  ASSERT_EQ(ReadDefinitionText(run, "[20:7]:first\n[20:6]:second\n"), std::nullopt);
  ASSERT_EQ(ReadDefinitionText(run, "(30)=3\n[21]:third\n"), std::nullopt);
  const UserDefinition& user = run.definitions.user;
  EXPECT_EQ(user.slots[0x20 * 8 + 0], 1000);
  EXPECT_EQ(user.slots[0x20 * 8 + 1], 1001);
  EXPECT_EQ(user.slots[0x21 * 8 + 0], 1002);
  EXPECT_EQ(CommentText(run.definitions, 1002), "third");
  EXPECT_EQ(user.attributes[0x30], kReadOnly);
}

// Reading stops at the rejected line: register 13h, named on the line after it, must still be
// reserved.
TEST(DefinitionReader, ErrorReportShowsTheLineAsRead) {
  regalith::Run run;
  // Carriage returns are gone by the time the line is reported.
  EXPECT_EQ(ReadDefinitionText(run, "[12]=5\r\n[12)=5\r\n[13]=5\r\n"), 255);
  std::string out = Captured(run);
  EXPECT_NE(out.find(Sj("括弧が矛盾しています") + "\n\n[12)=5\n"), std::string::npos) << out;
  EXPECT_EQ(run.definitions.user.attributes[0x13], kReserved);
}

}  // namespace
}  // namespace regalith
