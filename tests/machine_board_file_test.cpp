// The board-file reader and writer: lspci output, our extensions, errors, hostile input.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include "machine/board_file.h"
#include "support/config_cycles.h"
#include "support/test_support.h"

namespace regalith {
namespace {

using namespace std::string_literals;
using test::FailureOf;

BoardFile Parse(const std::string& text) { return ParseBoardText(text, "test.txt"); }

// Looks an address up without adding it, so a function the reader missed raises an exception
// instead of comparing against an empty entry. The returned reference points into file, which must
// outlive it. Addresses are written as domain, bus, device, function: {0, 1, 0x1F, 7} is
// 0000:01:1f.7.
const RegisterSpace& FunctionOf(const BoardFile& file, FunctionAddress address) {
  auto it = file.board.functions.find(address);
  if (it == file.board.functions.end()) throw std::runtime_error("no such function");
  return it->second;
}

std::vector<std::string> LspciSamples() {
  std::vector<std::string> paths;
  for (const auto& entry :
       std::filesystem::directory_iterator(std::string(REGALITH_TEST_DATA) + "/lspci"))
    paths.push_back(entry.path().string());
  // Directory iteration has no defined order; sorting makes the tests visit the samples in the
  // same order on each run.
  std::sort(paths.begin(), paths.end());
  return paths;
}

// What a sample holds, worked out with regular expressions: every function header and the
// bytes 00h-FFh that its rows give.
std::map<FunctionAddress, std::array<int, 256>> ExpectedFunctions(const std::string& path,
                                                                  size_t& longestLine) {
  // A second, independent reading of the format, so that the parser is not checked against itself.
  // The domain is optional, and both patterns must match the whole line, so indented detail lines
  // fit neither.
  static const std::regex header(
      R"(^(?:([0-9a-fA-F]{4}):)?([0-9a-fA-F]{2}):([0-9a-fA-F]{2})\.([0-7]) .*)");
  static const std::regex row(R"(^([0-9a-f]{2,3}):((?: [0-9a-f]{2})+)$)");
  std::map<FunctionAddress, std::array<int, 256>> functions;
  std::ifstream in(path);
  std::string line;
  // Points at the function whose rows are being read, or null between functions. Adding entries to
  // a std::map does not move the existing ones, so the pointer stays valid while the map grows.
  std::array<int, 256>* current = nullptr;
  longestLine = 0;
  while (std::getline(in, line)) {
    longestLine = std::max(longestLine, line.size());
    std::smatch m;
    if (std::regex_match(line, m, header)) {
      FunctionAddress a;
      // A header without a domain leaves group 1 unmatched; std::stoul would throw on its empty
      // text, so domain 0 is taken directly.
      a.domain = m[1].matched ? std::stoul(m[1], nullptr, 16) : 0;
      a.bus = static_cast<uint8_t>(std::stoul(m[2], nullptr, 16));
      a.device = static_cast<uint8_t>(std::stoul(m[3], nullptr, 16));
      a.function = static_cast<uint8_t>(std::stoul(m[4]));
      current = &functions[a];
      // Registers that no row gives must read FFh, so the fill has to come before the rows
      // overwrite their parts.
      current->fill(0xFF);
    } else if (line.empty()) {
      // Rows after an empty line belong to no function and are skipped until the next header.
      current = nullptr;
    } else if (current && std::regex_match(line, m, row)) {
      // The offset may have three digits because lspci can also dump the extended space. A row at
      // 100h starts at register 256, so the bound below drops all its bytes.
      unsigned offset = std::stoul(m[1], nullptr, 16);
      std::istringstream bytes(m[2]);
      std::string byte;
      for (unsigned reg = offset; bytes >> byte; ++reg)
        if (reg < 0x100) (*current)[reg] = std::stoi(byte, nullptr, 16);
    }
  }
  return functions;
}

TEST(BoardFileReader, ReadsEveryLspciSampleAndFindsEveryFunction) {
  std::vector<std::string> samples = LspciSamples();
  // Guards against a missing or empty data directory, with which the loops over the samples would
  // pass without checking a thing. Adding or removing a sample means changing this count.
  ASSERT_EQ(samples.size(), 5u);
  for (const std::string& path : samples) {
    SCOPED_TRACE(path);
    size_t longest = 0;
    auto expected = ExpectedFunctions(path, longest);
    EXPECT_LE(longest, kBoardLineLimit);
    ASSERT_FALSE(expected.empty());
    // An ASSERT inside the lambda leaves just the lambda: the test is marked as failed, but
    // FailureOf still sees no exception. The check after it is for exceptions thrown by the
    // reader.
    std::string failure = FailureOf([&] {
      std::FILE* f = std::fopen(path.c_str(), "rb");
      ASSERT_NE(f, nullptr);
      BoardFile file = ReadBoardFile(f, path);
      std::fclose(f);
      // Equal sizes, together with finding each expected address below, prove that the reader
      // invented no extra function.
      EXPECT_EQ(file.board.functions.size(), expected.size());
      for (const auto& [address, bytes] : expected) {
        auto it = file.board.functions.find(address);
        ASSERT_NE(it, file.board.functions.end())
            << std::hex << address.domain << ":" << int(address.bus) << ":" << int(address.device)
            << "." << int(address.function);
        for (int reg = 0; reg < 256; ++reg)
          ASSERT_EQ(it->second.value[reg], bytes[reg]) << "register " << std::hex << reg;
      }
    });
    EXPECT_EQ(failure, "(no failure)");
  }
}

TEST(BoardFileReader, UnchangedBoardRendersEverySampleByteForByte) {
  for (const std::string& path : LspciSamples()) {
    SCOPED_TRACE(path);
    std::string text = test::ReadFile(path);
    BoardFile file = ParseBoardText(text, path);
    // Passing the board just as it was read means no register differs, so the original text must
    // come back with its spacing, comments and line ends intact.
    EXPECT_EQ(RenderBoardFile(file, file.board), text);
  }
}

// The input mixes LF and CRLF line ends, upper and lower case digits, and headers with and without
// a domain, so one parse covers these variations together.
TEST(BoardFileReader, ReadsOurExtensions) {
  BoardFile file = Parse(
      "# a comment\n"
      "mechanism 2\n"
      "\n"
      "00:02.0 ISA bridge: Intel 82378 SIO\r\n"
      "00: 86 80 84 04 07 00 00 02 03 00 01 06 00 00 80 00\r\n"
      "40: 20\r\n"
      "mask 40: 7f 0F\r\n"
      "hang 4a\r\n"
      "\tverbose text 40: ignored\r\n"
      "\r\n"
      "0000:01:1f.7 Other\n"
      "f8: AA BB CC DD EE FF 11 22 33 44 55 66 77 88 99 00\n"
      "100: 12 34\n"
      "\n"
      "ports\n"
      "ports lock 03, C5\n"
      "00: 11 22 33\n"
      "mask 01: 0f\n"
      "hang 02\n");
  const Board& b = file.board;
  // Naming mechanism 2 alone switches mechanism 1 off; without such a line both are on, as
  // MechanismLines checks.
  EXPECT_FALSE(b.mechanism1);
  EXPECT_TRUE(b.mechanism2);
  ASSERT_EQ(b.functions.size(), 2u);

  const RegisterSpace& sio = FunctionOf(file, {0, 0, 2, 0});
  EXPECT_EQ(sio.value[0x00], 0x86);
  EXPECT_EQ(sio.value[0x0E], 0x80);
  EXPECT_EQ(sio.value[0x40], 0x20);
  EXPECT_EQ(sio.value[0x41], 0xFF);  // no row gives it
  // The mask row starts at 40h, so 7f belongs to 40h and 0F to 41h. A mask may cover a register
  // that no data row gives.
  EXPECT_EQ(sio.mask[0x40], 0x7F);
  EXPECT_EQ(sio.mask[0x41], 0x0F);
  // Registers without a mask row: IDs, revision, class and header type read-only.
  for (int reg : {0x00, 0x01, 0x02, 0x03, 0x08, 0x09, 0x0A, 0x0B, 0x0E})
    EXPECT_EQ(sio.mask[reg], 0x00) << reg;
  // Outside those header fields the default mask is FFh, also for registers that no row mentions,
  // such as 42h.
  for (int reg : {0x04, 0x05, 0x06, 0x07, 0x0C, 0x0D, 0x0F, 0x10, 0x42, 0xFF})
    EXPECT_EQ(sio.mask[reg], 0xFF) << reg;
  EXPECT_TRUE(sio.hang[0x4A]);
  // A count of one shows that the hang line marks its own register and no neighbours.
  EXPECT_EQ(sio.hang.count(), 1u);

  const RegisterSpace& other = FunctionOf(file, {0, 1, 0x1F, 7});
  // The row at F8h holds sixteen bytes, of which eight fit: AAh lands at F8h and 22h at FFh.
  // Register 00h must still read FFh, which shows that neither the surplus bytes nor the row at
  // 100h wrap round to the start.
  EXPECT_EQ(other.value[0xF8], 0xAA);
  EXPECT_EQ(other.value[0xFF], 0x22);  // the rest of the row is beyond 0FFh
  EXPECT_EQ(other.value[0x00], 0xFF);

  // This has to be an ASSERT: the lines below dereference the optional.
  ASSERT_TRUE(b.ports.has_value());
  EXPECT_TRUE(b.ports->lockable);
  EXPECT_EQ(b.ports->lockIndex, 0x03);
  EXPECT_EQ(b.ports->unlockValue, 0xC5);
  EXPECT_EQ(b.ports->registers.value[0x02], 0x33);
  EXPECT_EQ(b.ports->registers.value[0x03], 0xFF);
  EXPECT_EQ(b.ports->registers.mask[0x01], 0x0F);
  EXPECT_EQ(b.ports->registers.mask[0x00], 0xFF);  // the chip has no read-only header
  EXPECT_TRUE(b.ports->registers.hang[0x02]);
}

// The two numbers may come in either order, with or without a blank after the comma.
TEST(BoardFileReader, MechanismLines) {
  struct Case {
    const char* line;
    bool one, two;
  } cases[] = {{"mechanism 1", true, false},
               {"mechanism 2", false, true},
               {"mechanism 1,2", true, true},
               {"mechanism 2, 1", true, true}};
  for (const Case& c : cases) {
    BoardFile file = Parse(std::string(c.line) + "\n");
    EXPECT_EQ(file.board.mechanism1, c.one) << c.line;
    EXPECT_EQ(file.board.mechanism2, c.two) << c.line;
  }
  BoardFile plain = Parse("00:00.0 x\n00: 86 80\n");
  EXPECT_TRUE(plain.board.mechanism1 && plain.board.mechanism2);
  EXPECT_FALSE(plain.board.ports.has_value());
}

TEST(BoardFileReader, OnlyAnEmptyLineEndsAFunction) {
  // A line of blanks is not empty: the rows after it still belong to the function.
  BoardFile file = Parse(
      "00:00.0 x\n00: 11\n \t\n40: 22\nmask 40: 0f\nhang 41\n\r\n"
      "00:01.0 y\n00: 33\n  \r\n");
  const RegisterSpace& first = FunctionOf(file, {0, 0, 0, 0});
  EXPECT_EQ(first.value[0x40], 0x22);
  EXPECT_EQ(first.mask[0x40], 0x0F);
  EXPECT_TRUE(first.hang[0x41]);
  EXPECT_EQ(FunctionOf(file, {0, 0, 1, 0}).value[0x00], 0x33);
  // A line holding just a carriage return is empty.
  std::string failure = FailureOf([] { Parse("00:00.0 x\n00: 11\n\r\n40: 22\n"); });
  EXPECT_NE(failure.find("line 4: data row outside a function"), std::string::npos) << failure;
}

TEST(BoardFileReader, AcceptsLinesOfExactlyTheLimit) {
  // The "#" plus limit - 1 letters makes exactly the limit. The three copies end in LF, in CRLF
  // and at the end of the text, so neither the carriage return nor a missing line end may count
  // towards the length.
  std::string comment = "#" + std::string(kBoardLineLimit - 1, 'x');
  EXPECT_EQ(FailureOf([&] { Parse(comment + "\n" + comment + "\r\n" + comment); }), "(no failure)");
}

TEST(BoardFileReader, LinesItCannotTakeAreErrorsNamingFileLineAndText) {
  struct Case {
    // A std::string, not a C string, because the last case holds a zero byte that would otherwise
    // cut the text short.
    std::string text;
    // Counted from 1, with comment lines and empty lines included.
    int line;
    std::string message;
    std::string shown;  // how the diagnostic shows the offending line
  } cases[] = {
      {"00:00.0 x\n00: 86 8g\n", 2, "malformed data row", "00: 86 8g"},
      {"00:00.0 x\n00: 86 80 2\n", 2, "malformed data row", "00: 86 80 2"},
      {"00:00.0 x\n00: 086 80\n", 2, "malformed data row", "00: 086 80"},
      {"00:00.0 x\n\n10:\n", 3, "malformed data row", "10:"},
      {"00:00.0 x\n00: 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00\n", 2,
       "malformed data row", "00: 00"},
      {"00:00.0 x\n12345: 00\n", 2, "malformed data row", "12345: 00"},
      {"# ok\n00:07.8 bad function\n", 2, "function number above 7", "00:07.8 bad function"},
      {"0000:00:07.f x\n", 1, "function number above 7", "0000:00:07.f x"},
      {"00:20.0 x\n", 1, "device number above 1Fh", "00:20.0 x"},
      {"00:00.0 x\n\n" + std::string(300, 'a') + "\n", 3, "line longer than 255 characters",
       std::string(255, 'a') + "..."},
      {"00:00.0 x\nmask 00: zz\n", 2, "malformed mask row", "mask 00: zz"},
      {"00:00.0 x\nmask\n", 2, "malformed mask row", "mask"},
      {"00:00.0 x\nhang 100\n", 2, "malformed hang line", "hang 100"},
      {"00:00.0 x\nhang\n", 2, "malformed hang line", "hang"},
      {"ports lock 03\n", 1, "malformed ports lock line", "ports lock 03"},
      {"ports lock 03,C5\n", 1, "ports lock outside a ports block", "ports lock 03,C5"},
      {"ports open\n", 1, "malformed ports line", "ports open"},
      {"mechanism 3\n", 1, "malformed mechanism line", "mechanism 3"},
      {"00: 86 80\n", 1, "data row outside a function", "00: 86 80"},
      {"00:00.0 x\n00: 86 80\n\n10: 00\n", 4, "data row outside a function", "10: 00"},
      {"hang 40\n", 1, "hang line outside a function", "hang 40"},
      {"00:00.0 x\n00: 86\0 80\n"s, 2, "malformed data row", "00: 86\\x00 80"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string failure = FailureOf([&] { Parse(c.text); });
    // Searching backwards from position 0 can match only at the start, so this is a prefix test:
    // file, line and message must open the diagnostic in that order.
    EXPECT_EQ(
        failure.rfind(
            "board file test.txt, line " + std::to_string(c.line) + ": " + c.message + ": ", 0),
        0u)
        << failure;
    EXPECT_NE(failure.find(c.shown), std::string::npos) << failure;
    // The offending text is quoted within the message, and its line end must not come along, so
    // that the diagnostic stays on one line.
    EXPECT_EQ(failure.find('\n'), std::string::npos);
  }
}

TEST(BoardFileReader, EndlessLineFailsWithoutReadingItAll) {
  test::TempDir dir;
  std::string path = dir.File("endless.txt");
  {
    // The stream lives in its own block so that its destructor flushes and closes the file before
    // it is opened for reading.
    std::ofstream out(path, std::ios::binary);
    std::string chunk(1 << 20, 'z');
    for (int i = 0; i < 8; ++i) out << chunk;  // 8 MiB, no line end
  }
  std::FILE* f = std::fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  std::string failure = FailureOf([&] { ReadBoardFile(f, path); });
  // The position must be taken before fclose. It shows how far the reader got: under 1 MiB of the
  // 8 MiB written. The file is still open after the failure, and closing it is left to the caller.
  long position = std::ftell(f);
  std::fclose(f);
  EXPECT_NE(failure.find("line 1: line longer than 255 characters"), std::string::npos) << failure;
  EXPECT_LT(position, 1L << 20);  // stopped within the first chunks
}

TEST(BoardFileReader, HugeFilesOfShortLinesFailBounded) {
  // About 21 million empty lines, each well within the length limit, so that limit cannot stop the
  // parse and a bound on the whole input has to.
  std::string failure = FailureOf([] { Parse(std::string(20u << 20, '\n')); });
  EXPECT_NE(failure.find("too"), std::string::npos) << failure;
  EXPECT_EQ(failure.rfind("board file test.txt", 0), 0u) << failure;
}

TEST(BoardFileReader, BinaryJunkNeverCrashes) {
  // Deterministic junk: bytes of every value, with line feeds now and then.
  uint32_t seed = 12345;
  for (int round = 0; round < 200; ++round) {
    std::string junk;
    for (int i = 0; i < 2000; ++i) {
      // Unsigned arithmetic wraps modulo 2^32 by definition, so the same junk arises on any
      // platform and a failing round can be repeated.
      seed = seed * 1103515245u + 12345u;
      char c = static_cast<char>(seed >> 16);
      // About one byte in 40 becomes a line feed, which keeps most lines under the length limit so
      // that their content gets parsed too.
      if ((seed >> 8) % 40 == 0) c = '\n';
      junk += c;
    }
    // Odd rounds open with a valid function, so the junk is also met inside a block, where rows
    // are allowed.
    if (round % 2) junk = "00:00.0 x\n00: 11 22\n" + junk;
    std::string failure = FailureOf([&] {
      BoardFile file = Parse(junk);
      // Whatever was read renders back as it was read.
      EXPECT_EQ(RenderBoardFile(file, file.board), junk);
    });
    // Junk may be refused, but then with the reader's own error naming the line; an exception of
    // another kind lacks this prefix and fails here.
    if (failure != "(no failure)") {
      EXPECT_EQ(failure.rfind("board file test.txt, line ", 0), 0u) << failure;
    }
  }
}

TEST(BoardFileWriter, RewritesOnlyTheChangedDigits) {
  std::string text =
      "# header comment\n"
      "00:00.0 Host bridge\n"
      "00: 86 80 2D 12 06 00 00 02 00 00 00 06 00 00 00 00\n"
      "\tcomment inside\n"
      "50: 00 00 b2 00   00 00 00 03\n"
      "mask 50: ff ff ff ff ff ff ff ff\n"
      "\n"
      "# trailer";
  BoardFile file = Parse(text);
  // A copy, because the renderer is handed both boards: the file's, as it was read, and this one
  // with the changes.
  Board current = file.board;
  RegisterSpace& host = current.functions.at({0, 0, 0, 0});
  // Register 04h is the fifth pair of its row and 57h the eighth of the row at 50h. The new digits
  // follow the case of their row, AB beside 2D and 0c beside b2, and the wide gap stays. The last
  // line had no line end and must not gain one.
  host.value[0x04] = 0xAB;  // upper-case row
  host.value[0x57] = 0x0c;  // lower-case row with odd spacing
  std::string expected =
      "# header comment\n"
      "00:00.0 Host bridge\n"
      "00: 86 80 2D 12 AB 00 00 02 00 00 00 06 00 00 00 00\n"
      "\tcomment inside\n"
      "50: 00 00 b2 00   00 00 00 0c\n"
      "mask 50: ff ff ff ff ff ff ff ff\n"
      "\n"
      "# trailer";
  EXPECT_EQ(RenderBoardFile(file, current), expected);
}

TEST(BoardFileWriter, RegistersNoRowGaveGetNewRowsInTheirBlock) {
  std::string text =
      "00:00.0 Host\r\n"
      "00: 86 80 2d 12\r\n"
      "mask 00: 00 00 00 00\r\n"
      "# after the rows\r\n"
      "\r\n"
      "ports\r\n"
      "00: 01\r\n";
  BoardFile file = Parse(text);
  Board current = file.board;
  // The row at 00h stops at 03h, so 05h has no digits to replace. A full row of sixteen is added
  // instead, starting at the multiple of 16 below: it repeats 86 80 2d 12, gives ff for 04h and 12
  // for 05h. Likewise 41h brings a row at 40h.
  current.functions.at({0, 0, 0, 0}).value[0x05] = 0x12;
  current.functions.at({0, 0, 0, 0}).value[0x41] = 0x34;
  current.ports->registers.value[0x10] = 0x56;
  std::string rendered = RenderBoardFile(file, current);
  // New rows go after the block's last data or mask row, ahead of the comment, and take over the
  // file's CRLF ends. Placed after the empty line they would lie outside the function and be
  // refused on the next read.
  EXPECT_EQ(rendered,
            "00:00.0 Host\r\n"
            "00: 86 80 2d 12\r\n"
            "mask 00: 00 00 00 00\r\n"
            "00: 86 80 2d 12 ff 12 ff ff ff ff ff ff ff ff ff ff\r\n"
            "40: ff 34 ff ff ff ff ff ff ff ff ff ff ff ff ff ff\r\n"
            "# after the rows\r\n"
            "\r\n"
            "ports\r\n"
            "00: 01\r\n"
            "10: 56 ff ff ff ff ff ff ff ff ff ff ff ff ff ff ff\r\n");
  // Reading the result again proves that a second row for the same offsets is accepted and yields
  // the changed values.
  BoardFile again = Parse(rendered);
  EXPECT_EQ(again.board.functions.at({0, 0, 0, 0}).value, current.functions.at({0, 0, 0, 0}).value);
  EXPECT_EQ(again.board.ports->registers.value, current.ports->registers.value);
}

}  // namespace
}  // namespace regalith
