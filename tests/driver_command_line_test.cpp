// The command line: argument rules, the chip-name table, the /D: option and every failure.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "driver/program_end.h"
#include "driver/run.h"
#include "driver/startup.h"
#include "support/test_support.h"

namespace regalith {
namespace {

using test::RunRegalith;
using test::Sjis;
using test::TempDir;

// Drives the built program from its command line and compares exit code and output, with a fresh
// temporary directory for its settings and definition files. Those files have to be written before
// the program starts, because it reads them during that run. Expected Japanese text goes through
// Sjis except where a test sets a UTF-8 locale and compares the source literal directly. The
// device option table at the end works differently: it calls the parser in process and reads the
// result from a Run.
const std::string kBanner = test::Banner();
// Must stay below kBanner: strings at namespace scope are initialised in the order they are
// defined in a file, so placed above it this would copy a banner that is not built yet.
const std::string kUsageError = kBanner + Sjis("起動方法が間違えています。\n");

TEST(CommandLine, ProgramNameAloneShowsTheHelpText) {
  TempDir dir;
  auto r = RunRegalith(dir.path(), {});
  EXPECT_EQ(r.exitCode, 0);
  const std::string expected = kBanner + "Version  [97/09/30 R1.68a]\n\n" +
                               Sjis(
                                   "/SAVE    現在のレジスタの内容を書き出します。\n"
                                   "/TEXT    現在のレジスタの内容を画面に表示します。\n"
                                   "/LOAD 　 ファイルの内容を読み出します。\n"
                                   "/COMP    レジスタの比較を行います。\n"
                                   "/EDIT    対話方式でレジスタを変更します。\n"
                                   "/LIST    レジスタの説明を出力します。\n"
                                   "/FLIST   ファイルに保存されている内容の説明を出力します。\n"
                                   "/DEBUG   定義情報を出力します。\n"
                                   "/DEFLIST 定義済コメントリストを出力します。\n"
                                   "/CHECK   REGALITHが正常に稼動するか確認します。\n"
                                   "/CHANGE  ファイルの内容でレジスタを更新します。\n");
  EXPECT_EQ(r.out, expected);
}

TEST(CommandLine, HelpTextIsJapaneseUnderAUtf8Locale) {
  TempDir dir;
  auto r = RunRegalith(dir.path(), {}, "", {"LC_ALL=C.UTF-8"});
  EXPECT_EQ(r.exitCode, 0);
  // No Sjis here: with a UTF-8 locale the output has to carry the same bytes as these literals.
  EXPECT_NE(r.out.find("PCI Chip set レジスタ変更　「REGALITH DOS/V版」\n"), std::string::npos);
  EXPECT_NE(r.out.find("/LOAD 　 ファイルの内容を読み出します。\n"), std::string::npos);
}

struct FailureCase {
  std::vector<std::string> args;
  std::string settings;
  std::string expectedOutput;
};

TEST(CommandLine, EveryFailureEndsWithItsMessageAndExitCode255) {
  const std::string badChip = kBanner + Sjis("無効なチップセット名が指定されました。\n");
  const std::string badCommand = kBanner + Sjis("無効な機能が指定されました。\n");
  // Device 32 and function 8 are one past the accepted ranges 0-31 and 0-7. After a chip name from
  // the table, a fourth argument other than /D: is refused whether it names another chip or a file
  // that does not exist. /ISA counts as a chip name only when the settings enable it; otherwise it
  // is taken as the definition file ISA.RGD.
  const FailureCase cases[] = {
      {{"/TEXT", "/TRITON", "/D:1", "extra"}, "", kUsageError},
      {{"/DEBUG", "/TRITON", "/D:"}, "", kUsageError},
      {{"/DEBUG", "/TRITON", "/D:32"}, "", kUsageError},
      {{"/DEBUG", "/TRITON", "/D:7F:8"}, "", kUsageError},
      {{"/DEBUG", "/TRITON", "/D:7F:"}, "", kUsageError},
      {{"/DEBUG", "/TRITON", "/D:7X"}, "", kUsageError},
      {{"/DEBUG", "/TRITON", "/D:7"}, "", kUsageError},
      {{"/DEBUG", "/TRITON", "/SIS503"}, "", kUsageError},
      {{"/DEBUG", "/TRITON", "/ISA"}, "[ISA_EXT]:TRUE\n", kUsageError},
      {{"/DEBUG", "/TRITON", "/NOFILE"}, "", kUsageError},
      {{"/DEBUG", "/TRITON", ""}, "", kUsageError},
      {{"/DEBUG", "TRITON"}, "", badChip},
      {{"/DEBUG", "?1"}, "", kBanner + Sjis("\n書き込むデータが異常です\n")},
      {{"/BOGUS"}, "", badCommand},
      {{"1FF"}, "", badCommand},
      {{"G1"}, "", badCommand},
      {{"/DEBUG", "/ISA"}, "", ""},  // ISA.RGD, not found: checked below
  };
  for (const FailureCase& c : cases) {
    TempDir dir;
    if (!c.settings.empty()) dir.Write("REGALITH.CFG", c.settings);
    auto r = RunRegalith(dir.path(), c.args);
    EXPECT_EQ(r.exitCode, 255) << c.args[0] << " " << (c.args.size() > 1 ? c.args[1] : "");
    if (!c.expectedOutput.empty()) {
      EXPECT_EQ(r.out, c.expectedOutput) << c.args.size() << " " << c.args.back();
    }
  }
}

TEST(CommandLine, MissingDefinitionFileInPlaceOfAChipNamesThePathTried) {
  TempDir dir;
  auto r = RunRegalith(dir.path(), {"/DEBUG", "/ISA"});
  EXPECT_EQ(r.exitCode, 255);
  std::string programDir = REGALITH_BINARY;
  // Keeps the slash: /x/bin/regalith gives /x/bin/. With no slash at all rfind returns npos, npos
  // + 1 wraps to 0, and the empty path makes realpath fail at the assertion below.
  programDir = programDir.substr(0, programDir.rfind('/') + 1);
  char real[4096];
  ASSERT_NE(::realpath(programDir.c_str(), real), nullptr);
  EXPECT_EQ(r.out,
            kBanner + Sjis("定義ファイル[") + real + "/ISA.RGD" + Sjis("]が見つかりません。"));
}

TEST(CommandLine, MissingDefinitionFileNamesAProgramDirectoryInTheUsersCharacterSet) {
  TempDir install;
  char real[4096];
  ASSERT_NE(::realpath(install.path().c_str(), real), nullptr);
  const std::string programDir = std::string(real) + "/ツール";
  std::filesystem::create_directory(programDir);
  // The program looks for definition files beside its own binary, so a copy has to run from the
  // directory with the Japanese name.
  std::filesystem::copy_file(REGALITH_BINARY, programDir + "/regalith");
  const std::string command =
      "cd '" + install.path() + "' && LC_ALL=C.UTF-8 '" + programDir + "/regalith' /DEBUG /NOFILE";
  FILE* p = ::popen(command.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char buf[4096];
  // Drains the pipe before pclose, which waits for the program: one still writing to a full pipe
  // would never end.
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  // pclose returns a wait status rather than the exit code; an exit with 255 arrives as 65280,
  // hence the plain test against 0.
  EXPECT_NE(::pclose(p), 0);
  EXPECT_TRUE(out.ends_with("定義ファイル[" + programDir + "/NOFILE.RGD]が見つかりません。"))
      << out;
}

TEST(CommandLine, SettingsErrorsComeBeforeTheHelpText) {
  TempDir dir;
  dir.Write("REGALITH.CFG", "[BUSNUM]:\n");
  auto r = RunRegalith(dir.path(), {});
  EXPECT_EQ(r.exitCode, 255);
  EXPECT_EQ(r.out, kBanner + Sjis("\n次の行を解析中にエラーが発生しました\nBus Noが異常です\n\n") +
                       "[BUSNUM]:\n");
}

TEST(CommandLine, ChipNamesMatchInAnyCaseAndSelectTheirChip) {
  struct Case {
    std::vector<std::string> args;
    std::string settings;
    std::string expectedLine;
  };
  // The last row needs its settings line: without it /ISA would be looked up as a file and the run
  // would end with 255.
  const Case cases[] = {
      {{"/debug", "/triton"}, "", "[MODEL]:TRITON\n"},
      {{"/DEBUG", "/Unknown"}, "", "[MODEL]:Unknown\n"},
      {{"/DEBUG", "/sis503"}, "", "[SIS]:TRUE\n"},
      {{"/DEBUG", "/ISA"}, "[ISA_EXT]:TRUE\n", "[ISA]:03,C5,00\n"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    if (!c.settings.empty()) dir.Write("REGALITH.CFG", c.settings);
    auto r = RunRegalith(dir.path(), c.args);
    EXPECT_EQ(r.exitCode, 0) << c.args[1] << r.err;
    EXPECT_NE(r.out.find(c.expectedLine), std::string::npos) << c.args[1] << "\n" << r.out;
  }
}

TEST(CommandLine, BothDefinitionFilesAreReadTheFourthFirst) {
  TempDir dir;
  dir.Write("A.RGD", "[MODEL]:FROM-A\n[57:7]:text of A\n");
  dir.Write("B.RGD", "[MODEL]:FROM-B\n[58:7]:text of B\n");
  auto r = RunRegalith(dir.path(), {"/DEBUG", "/A", "/B"});
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  // B.RGD sets [MODEL] first and A.RGD, read after it, replaces the value.
  EXPECT_NE(r.out.find("[MODEL]:FROM-A\n"), std::string::npos) << "the third argument's file wins";
  // B was read first, so its text is FileComment 1000 and A's is 1001; the dump shows both.
  EXPECT_NE(r.out.find("[57:7]:text of A\n"), std::string::npos);
  EXPECT_NE(r.out.find("[58:7]:text of B\n"), std::string::npos);
}

TEST(CommandLine, SettingsFileOfTheCurrentDirectoryWinsAndNamesMatchWithoutCase) {
  TempDir dir;
  dir.Write("regalith.cfg", "[ISA_EXT]:TRUE\n");
  dir.Write("chip.rgd", "[MODEL]:LOWER\n");
  auto r = RunRegalith(dir.path(), {"/DEBUG", "/CHIP"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_NE(r.out.find("[MODEL]:LOWER\n"), std::string::npos);
  // The first run would pass even if regalith.cfg were ignored; /isa works only when that file has
  // switched it on.
  auto isa = RunRegalith(dir.path(), {"/DEBUG", "/isa"});
  EXPECT_NE(isa.out.find("[ISA]:03,C5,00\n"), std::string::npos) << "regalith.cfg was read";
}

TEST(CommandLine, NamesMatchWithoutCaseWhateverTheLocaleFolds) {
  // The Turkish locales have no single-byte capital of 'i'; names must still match.
  if (!test::HaveTool("localedef") || !std::filesystem::exists("/usr/share/i18n/locales/tr_TR"))
    GTEST_SKIP() << "cannot build a Turkish locale here";
  TempDir dir;
  const std::string locales = dir.File("locales");
  std::filesystem::create_directory(locales);
  const std::string build =
      "localedef -i tr_TR -f UTF-8 " + locales + "/tr_TR.UTF-8 >/dev/null 2>&1";
  if (std::system(build.c_str()) != 0) GTEST_SKIP() << "localedef failed";
  // The file name, the key and the argument /isa all contain an i, so a comparison through the
  // locale's capitals would miss at least one of them and lose the [ISA] line.
  dir.Write("regalith.cfg", "[isa_ext]:true\n");
  auto r =
      RunRegalith(dir.path(), {"/debug", "/isa"}, "", {"LOCPATH=" + locales, "LC_ALL=tr_TR.UTF-8"});
  EXPECT_EQ(r.exitCode, 0) << r.out;
  EXPECT_NE(r.out.find("[ISA]:03,C5,00\n"), std::string::npos)
      << "regalith.cfg, [isa_ext]:true and /isa were all matched\n"
      << r.out;
}

TEST(DeviceOption, DeviceAndFunctionNumbers) {
  struct Case {
    const char* text;
    int device;  // -1: usage error
    int function;
  };
  // Digits are decimal and may have leading zeros, so 08f:01 is device 8, function 1. A bare F
  // stands for device 0, a missing F part for function 0. Text after the function digit is ignored
  // (7x is 7), but a digit straight after F is refused, as in 7F1.
  const Case cases[] = {
      {"/D:7F:1", 7, 1},    {"/D:12", 12, 0}, {"/D:F:1", 0, 1},  {"/d:08f:01", 8, 1},
      {"/D:31F:7x", 31, 7}, {"/D:", -1, 0},   {"/D:32", -1, 0},  {"/D:7F:8", -1, 0},
      {"/D:7F:", -1, 0},    {"/D:7X", -1, 0}, {"/D:7F1", -1, 0},
  };
  for (const Case& c : cases) {
    // A new Run per row, so no row can pass on a selector left by the row before it.
    regalith::Run run;
    int code = 0;
    try {
      ParseDeviceOption(run, c.text);
    } catch (const ProgramEnd& end) {
      code = end.exitCode;
    }
    if (c.device < 0) {
      EXPECT_EQ(code, 255) << c.text;
      continue;
    }
    EXPECT_EQ(code, 0) << c.text;
    EXPECT_EQ(run.access.selector.device, c.device) << c.text;
    EXPECT_EQ(run.access.selector.function, c.function) << c.text;
  }
}

}  // namespace
}  // namespace regalith
