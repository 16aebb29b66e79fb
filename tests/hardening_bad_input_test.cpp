// Bad bytes in every file the program reads: NUL bytes, invalid Shift-JIS, invalid UTF-8,
// lines of 10 MB, a directory or a FIFO where the file should be, and boards of thousands of
// functions. Each gives a clear message or the documented result, in the C locale and in a
// UTF-8 one; never a crash, a sanitizer report or a hang.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

#include "hardening_test_support.h"
#include "support/board_builder.h"

namespace regalith {
namespace {

using namespace test;

enum class Kind { Content, Directory, Fifo };

struct BadInput {
  const char* name;
  const char* file;  // the file that is bad
  Kind kind;
  std::string content;
  std::vector<std::string> args;
  int exitCode;
  std::string outPart;         // UTF-8; in the C locale the program writes it in Shift-JIS
  std::string errPart;         // ASCII
  std::string outAbsent = "";  // UTF-8, must not be written
};

const std::string kMachine = "[MACHINE]:board.txt\n";
const std::string kTenMegabytes(10 << 20, 'x');
const std::string kFirstRow = "00: 86 80 2d 12 06 00 00 02 02 00 00 06 00 00 00 00\n";

std::string OneDeviceBoard() { return BoardText({Function(0, 0, 0x8086, 0x122D, 2, 6, 0)}); }

std::string Record(uint8_t fill) { return std::string(256, static_cast<char>(fill)); }

// Header lines alone: each is a function of its own.
std::string HeaderLines(size_t count) {
  std::string text;
  char line[32];
  for (size_t i = 0; i < count; ++i) {
    std::snprintf(line, sizeof line, "%zx:00:%02zx.0\n", i / 32, i % 32);
    text += line;
  }
  return text;
}

std::vector<BadInput> Cases() {
  std::vector<std::string> text = {"/TEXT"}, debug = {"/DEBUG", "/TEST"}, flist = {"/FLIST"};
  return {
      // The settings file. A NUL byte ends the line as the parsers see it.
      {"SettingsNulEndsTheLine", "REGALITH.CFG", Kind::Content,
       kMachine + std::string("[REVERSE]:TRUE\0junk\n", 20), text, 0, "PCI Access Mechanism #2",
       ""},
      {"SettingsNulInsideAKey", "REGALITH.CFG", Kind::Content,
       kMachine + std::string("[BUS\0NUM]:05\n", 13), text, 0, "Bus No[00H]", ""},
      {"SettingsInvalidShiftJisComment", "REGALITH.CFG", Kind::Content,
       kMachine + "; \x81\x20\xFF\xFC\x80\xA0\n", text, 0, "Device[00] Function[00]", ""},
      {"SettingsInvalidShiftJisValue", "REGALITH.CFG", Kind::Content, kMachine + "[HEADER]:\x81\n",
       text, 255, "ヘッダタイプの扱いが間違えています\n\n[HEADER]:", ""},
      {"SettingsInvalidUtf8Value", "REGALITH.CFG", Kind::Content,
       kMachine + "; \xC3\x28 \xE2\x82\n[DEVAUTO]:\xFF\xFE\n", text, 255,
       "デバイス検索の指定が間違えています\n\n[DEVAUTO]:", ""},
      {"SettingsTenMegabyteLine", "REGALITH.CFG", Kind::Content, kMachine + kTenMegabytes + "\n",
       text, 255, "行が長すぎます（２５５文字まで）\n\nxxxxxxxx", ""},
      // No settings file: the start values stand, and the built-in board answers.
      {"SettingsDirectory", "REGALITH.CFG", Kind::Directory, "", text, 0, "Device[00] Function[00]",
       ""},
      {"SettingsFifo", "REGALITH.CFG", Kind::Fifo, "", text, 0, "Device[00] Function[00]", ""},

      // A definition file, named in place of a chip.
      {"DefinitionNulEndsTheLine", "TEST.RGD", Kind::Content,
       std::string("[MODEL]:AB\0CDEFGHIJKLMNOP\n", 26), debug, 0, "\n[MODEL]:AB\n", ""},
      {"DefinitionInvalidShiftJis", "TEST.RGD", Kind::Content,
       "[MODEL]:\x81\n[12:3]:\xFF\xFE\x80\n[12:2]=5\n", debug, 0, "[12:2]=5\n", ""},
      {"DefinitionInvalidUtf8", "TEST.RGD", Kind::Content, "[COMMENT]:\xC3\x28\xE2\x82\n[12]=7\n",
       debug, 0, "[12]=7\n", ""},
      {"DefinitionTenMegabyteLine", "TEST.RGD", Kind::Content, "[12]=7\n" + kTenMegabytes, debug,
       255, "行が長すぎます（２５５文字まで）", ""},
      {"DefinitionDirectory", "TEST.RGD", Kind::Directory, "", debug, 255,
       "TEST.RGD]が見つかりません", ""},
      {"DefinitionFifo", "TEST.RGD", Kind::Fifo, "", debug, 255, "TEST.RGD]が見つかりません", ""},

      // The snapshot: binary records, so NUL and any other byte are register values.
      {"SnapshotNulRecords", "REGALITH.LOG", Kind::Content, Record(0x00) + Record(0x00), flist, 0,
       "既知レジスタ機能一覧", ""},
      {"SnapshotShiftJisLeadBytes", "REGALITH.LOG", Kind::Content, Record(0x81), flist, 0,
       "既知レジスタ機能一覧", ""},
      // 40960 records: the count, kept in 8 bits, is 0, so there is nothing to list.
      {"SnapshotTenMegabytes", "REGALITH.LOG", Kind::Content, kTenMegabytes, flist, 0, "", "",
       "既知レジスタ機能一覧"},
      {"SnapshotDirectory", "REGALITH.LOG", Kind::Directory, "", flist, 255,
       "REGALITH.LOGがありません\n", ""},
      {"SnapshotFifo", "REGALITH.LOG", Kind::Fifo, "", flist, 255, "REGALITH.LOGがありません\n",
       ""},
      {"SaveOntoAFifo",
       "REGALITH.LOG",
       Kind::Fifo,
       "",
       {"/SAVE"},
       255,
       "ファイルが作れません",
       "REGALITH.LOG"},

      // The board file.
      {"BoardNulInADataRow", "board.txt", Kind::Content,
       std::string("00:00.0 Host\n00: 86 80 2d\0 12\n", 31), text, 255, "",
       "board.txt, line 2: malformed data row: 00: 86 80 2d\\x00 12"},
      {"BoardNulInTheHeaderText", "board.txt", Kind::Content,
       std::string("00:00.0 Host\0bridge\n", 20) + kFirstRow, text, 0, "Device[00] Function[00]",
       ""},
      {"BoardInvalidShiftJisText", "board.txt", Kind::Content,
       "00:00.0 \x81\xFF\xFE\x80\n" + kFirstRow, text, 0, "Device[00] Function[00]", ""},
      {"BoardInvalidUtf8InADataRow", "board.txt", Kind::Content,
       "00:00.0 Host\n00: 86 80 \xC3\x28\n", text, 255, "", "line 2: malformed data row"},
      {"BoardTenMegabyteLine", "board.txt", Kind::Content, "00:00.0 Host\n" + kTenMegabytes, text,
       255, "", "line 2: line longer than 255 characters"},
      {"BoardDirectory", "board.txt", Kind::Directory, "", text, 255, "",
       "the board file board.txt cannot be read"},
      {"BoardFifo", "board.txt", Kind::Fifo, "", text, 255, "",
       "the board file board.txt cannot be read"},
      {"BoardOfTooManyFunctions", "board.txt", Kind::Content, HeaderLines(70000), text, 255, "",
       "has more than 65536 functions"},
  };
}

void PrintTo(const BadInput& c, std::ostream* os) { *os << c.name; }

std::string InLocale(const std::string& utf8, const std::string& locale) {
  return locale == "C" ? Sjis(utf8) : utf8;
}

void ExpectNoSanitizerReport(const LaunchResult& r) {
  for (const char* report : {"AddressSanitizer", "LeakSanitizer", "runtime error:"})
    EXPECT_EQ(r.err.find(report), std::string::npos) << r.err;
}

class BadBytes : public ::testing::TestWithParam<std::tuple<BadInput, std::string>> {};

TEST_P(BadBytes, ClearMessageOrDocumentedResult) {
  const auto& [c, locale] = GetParam();
  TempDir dir;
  dir.Write("board.txt", OneDeviceBoard());
  dir.Write("REGALITH.CFG", kMachine);
  std::string path = dir.File(c.file);
  ::unlink(path.c_str());
  switch (c.kind) {
    case Kind::Content:
      WriteFile(path, c.content);
      break;
    case Kind::Directory:
      ASSERT_EQ(::mkdir(path.c_str(), 0755), 0);
      break;
    case Kind::Fifo:
      ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
      break;
  }
  LaunchResult r = RunGuarded({dir.path(), c.args, {"LC_ALL=" + locale}});
  ASSERT_FALSE(r.hung()) << "the run hung";
  EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
  ExpectNoSanitizerReport(r);
  if (!c.outPart.empty()) {
    EXPECT_NE(r.out.find(InLocale(c.outPart, locale)), std::string::npos) << r.out;
  }
  if (!c.errPart.empty()) {
    EXPECT_NE(r.err.find(c.errPart), std::string::npos) << r.err;
  }
  if (!c.outAbsent.empty()) {
    EXPECT_EQ(r.out.find(InLocale(c.outAbsent, locale)), std::string::npos) << r.out;
  }
  // A file that is not a regular file is left as it was.
  struct stat st {};
  bool present = ::stat(path.c_str(), &st) == 0;
  if (c.kind == Kind::Directory) {
    EXPECT_TRUE(present && S_ISDIR(st.st_mode));
  }
  if (c.kind == Kind::Fifo) {
    EXPECT_TRUE(present && S_ISFIFO(st.st_mode));
  }
}

INSTANTIATE_TEST_SUITE_P(EveryReader, BadBytes,
                         ::testing::Combine(::testing::ValuesIn(Cases()),
                                            ::testing::Values("C", "C.UTF-8")),
                         [](const auto& info) {
                           std::string locale = std::get<1>(info.param) == "C" ? "C" : "Utf8";
                           return std::string(std::get<0>(info.param).name) + "_" + locale;
                         });

// 10,000 functions spread over domains and buses; only those of domain 0, bus 0 can be
// reached (32 devices of 8 functions each). Each device has an ID of its own, so that the
// duplicate check keeps all 32 device numbers, and each function registers of its own.
std::string TenThousandFunctions() {
  std::string text;
  char line[96];
  for (unsigned n = 0; n < 10000; ++n) {
    unsigned function = n % 8, device = (n / 8) % 32, bus = (n / 256) % 4, domain = n / 1024;
    std::snprintf(line, sizeof line, "%04x:%02x:%02x.%u Test function\n", domain, bus, device,
                  function);
    text += line;
    for (unsigned row = 0; row < 256; row += 16) {
      std::snprintf(line, sizeof line, "%02x:", row);
      text += line;
      for (unsigned reg = row; reg < row + 16; ++reg) {
        unsigned v = (reg * 7 + device * 13 + function * 29 + bus + domain) & 0xFF;
        if (reg <= 3) v = std::vector<unsigned>{0x86, 0x80, 0x00 + device, 0x70}[reg];
        if (reg == 0x08) v = function;
        if (reg == 0x0E) v = function == 0 ? 0x80 : 0x00;  // every device is multi-function
        std::snprintf(line, sizeof line, " %02x", v);
        text += line;
      }
      text += '\n';
    }
    text += '\n';
  }
  return text;
}

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t p = text.find(part); p != std::string::npos; p = text.find(part, p + 1)) ++n;
  return n;
}

// Memory a run may take for a board file of 8 MB: generous, to fit a sanitizer build, and
// far below what a reader that grew with its input would need.
constexpr long kMemoryLimitKb = 1024 * 1024;

TEST(LargeBoard, TenThousandFunctionsReadAndSaveInBoundedMemory) {
  TempDir dir;
  std::string board = TenThousandFunctions();
  dir.Write("board.txt", board);
  dir.Write("REGALITH.CFG", kMachine);
  LaunchResult text = RunGuarded({dir.path(), {"/TEXT"}});
  ASSERT_FALSE(text.hung()) << "reading the board hung";
  ASSERT_EQ(text.exitCode, 0) << text.err;
  ExpectNoSanitizerReport(text);
  EXPECT_EQ(Count(text.out, "Function["), 256u) << "every function of bus 0, domain 0";
  EXPECT_NE(text.out.find("Device[31] Function[07]"), std::string::npos);
  EXPECT_LT(text.maxRssKb, kMemoryLimitKb);

  // Saving rewrites one data row of the 170,000 lines, in bounded time too.
  LaunchResult write = RunGuarded({dir.path(), {"50", "3C", "/D:31F:7"}});
  ASSERT_FALSE(write.hung()) << "saving the board hung";
  ASSERT_EQ(write.exitCode, 0) << write.err;
  ExpectNoSanitizerReport(write);
  EXPECT_LT(write.maxRssKb, kMemoryLimitKb);
  std::string saved = dir.Read("board.txt");
  ASSERT_EQ(saved.size(), board.size());
  size_t first = 0, differ = 0;
  for (size_t i = 0; i < board.size(); ++i) {
    if (saved[i] == board[i]) continue;
    if (differ++ == 0) first = i;
  }
  ASSERT_GE(differ, 1u);
  EXPECT_LE(differ, 2u) << "only the two digits of register 50h";
  // In the data row 50h of device 31, function 7 of domain 0, bus 0: "50: 3c ...".
  size_t block = board.find("0000:00:1f.7 Test function\n");
  ASSERT_NE(block, std::string::npos);
  size_t row = board.find("\n50: ", block) + 1;
  EXPECT_EQ(saved.substr(row, 6), "50: 3c");
  EXPECT_GE(first, row);
  EXPECT_LT(first, row + 6);
}

}  // namespace
}  // namespace regalith
