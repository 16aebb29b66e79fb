// The settings file: every key, its checks and messages, and the line reader.
#include "settings/settings_reader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "driver/program_end.h"
#include "driver/run.h"
#include "support/test_support.h"

namespace regalith {
namespace {

using test::Sjis;

// Feeds settings text to ReadSettings through a temporary file and checks the resulting fields, or
// the exit code and message when a line is bad. ReadSettings reports a bad line by throwing
// ProgramEnd, which ReadSettingsText turns into an Outcome, so both endings are checked the same
// way. Fields are left in the caller's Run, and lines read before an error keep their effect. Each
// text therefore gets a Run of its own.
struct Outcome {
  int exitCode = 0;  // 0: read to the end
  std::string output;
};

Outcome ReadSettingsText(Run& run, const std::string& text) {
  std::FILE* f = std::tmpfile();
  std::fwrite(text.data(), 1, text.size(), f);
  std::rewind(f);
  Outcome o;
  try {
    // The exception is caught here so that the file is closed and the output collected on both
    // paths.
    ReadSettings(run, f);
  } catch (const ProgramEnd& end) {
    o.exitCode = end.exitCode;
  }
  std::fclose(f);
  // Flushed first, so that captured() holds the end of the message too.
  run.out.Flush();
  o.output = run.out.captured();
  return o;
}

// The complete output for a bad line: banner, message, then the line as it was written. Comparing
// all of it also shows that nothing else was printed.
std::string Report(const std::string& message, const std::string& line) {
  return Sjis("PCI Chip set レジスタ変更　「REGALITH DOS/V版」\n") +
         "REGALITH for Linux, 2026\n" +
         Sjis("\n次の行を解析中にエラーが発生しました\n" + message + "\n\n") + line + "\n";
}

TEST(SettingsDefaults, WithoutFileEveryFieldKeepsItsStartValue) {
  Settings s;
  EXPECT_FALSE(s.isaExtension);
  EXPECT_EQ(s.busNumber, 0x00);
  EXPECT_EQ(s.firstMechanism, 1);
  EXPECT_TRUE(s.mechanismFallback && s.duplicateCheck && s.headerTypeCheck && s.deviceSearch &&
              s.deviceStepping);
  // Register 0Eh is the PCI header type, and its bit 7 marks a multi-function device. [FUNCADR]
  // and [FUNCDATA] replace this pair.
  EXPECT_EQ(s.multiFunctionRegister, 0x0E);
  EXPECT_EQ(s.multiFunctionMask, 0x80);
  EXPECT_TRUE(s.passRules.empty() && s.functionRules.empty());
  // The three values of the [ISA] line, in the order index, unlock data, end data.
  EXPECT_EQ(s.isaIndexRegister, 0x03);
  EXPECT_EQ(s.isaIndexData, 0xC5);
  EXPECT_EQ(s.isaEndData, 0x00);
}

// A text that must be read to the end, with a check on the settings it leaves.
struct AcceptedCase {
  const char* text;
  std::function<bool(const Settings&)> holds;
};

// The cases pin down how loosely values are read. Letter case does not matter, and a bus number
// stops at the first non-hex character, so 1Fxyz gives 1Fh. The second and third [ISA] values keep
// their last two digits, 123 giving 23h, and an empty one counts as 0. Unknown keys and other text
// are skipped.
TEST(SettingsKeys, AcceptedLinesSetTheirFields) {
  const AcceptedCase cases[] = {
      {"[busnum]:0a", [](const Settings& s) { return s.busNumber == 0x0A; }},
      {"[BUSNUM]:1Fxyz", [](const Settings& s) { return s.busNumber == 0x1F; }},
      {"[REVERSE]:true", [](const Settings& s) { return s.firstMechanism == 2; }},
      {"[DUPCHK]:FALSE", [](const Settings& s) { return !s.duplicateCheck; }},
      {"[HEADER]:FALSE", [](const Settings& s) { return !s.headerTypeCheck; }},
      {"[HEADER]:FALSE\n[HEADER]:TRUE", [](const Settings& s) { return s.headerTypeCheck; }},
      {"[DEVAUTO]:False", [](const Settings& s) { return !s.deviceSearch; }},
      {"[CHANGE]:FALSE", [](const Settings& s) { return !s.mechanismFallback; }},
      {"[FUNCADR]:40", [](const Settings& s) { return s.multiFunctionRegister == 0x40; }},
      {"[FUNCDATA]:1", [](const Settings& s) { return s.multiFunctionMask == 0x01; }},
      {"[SEARCH]:FALSE", [](const Settings& s) { return !s.deviceStepping; }},
      {"[ISA_EXT]:TRUE and more", [](const Settings& s) { return s.isaExtension; }},
      {"[ISA_EXT]:FALSE", [](const Settings& s) { return !s.isaExtension; }},
      {"[ISA]:05,A0,00",
       [](const Settings& s) {
         return s.isaIndexRegister == 0x05 && s.isaIndexData == 0xA0 && s.isaEndData == 0;
       }},
      {"[ISA]:05,,123",
       [](const Settings& s) { return s.isaIndexData == 0x00 && s.isaEndData == 0x23; }},
      {"[ISA]:05,123456789,0ABCDEF0123456712",
       [](const Settings& s) { return s.isaIndexData == 0x89 && s.isaEndData == 0x12; }},
      {"[PASS]:8086,122D,00-FF,D0-DF",
       [](const Settings& s) {
         // The size is checked before the element is used, so a rule that was not stored fails the
         // test instead of reading past the end.
         return s.passRules.size() == 1 &&
                s.passRules[0] == PassRule{0x8086, 0x122D, 0x00, 0xFF, 0xD0, 0xDF};
       }},
      {"[FUNCTION]:8086,1230,00-0F",
       [](const Settings& s) {
         return s.functionRules.size() == 1 &&
                s.functionRules[0] == FunctionRule{0x8086, 0x1230, 0x00, 0x0F};
       }},
      {"[MACHINE]:board.txt", [](const Settings& s) { return s.machine == "board.txt"; }},
      {"[PORTLOG]:ports.log", [](const Settings& s) { return s.portLog == "ports.log"; }},
      {"; a comment\n\nanything else\n[UNKNOWN]:1", [](const Settings&) { return true; }},
  };
  for (const AcceptedCase& c : cases) {
    // A new Run for every case, so that a field set by one text cannot satisfy the check of the
    // next.
    regalith::Run run;
    Outcome o = ReadSettingsText(run, c.text);
    EXPECT_EQ(o.exitCode, 0) << c.text << "\n" << o.output;
    EXPECT_TRUE(c.holds(run.settings)) << c.text;
  }
}

// A single bad line and the message, before Sjis, that it must produce.
struct RejectedCase {
  const char* line;
  const char* message;
};

// Several keys take just the value that departs from the default: [DUPCHK] accepts FALSE but
// refuses TRUE, and [REVERSE] the other way round. [HEADER] takes both but no trailing blank. In
// rules, an upper bound below its lower one is refused, as in 10-0F, and so is a [PASS] address
// range starting at 0Fh.
TEST(SettingsKeys, RejectedLinesGiveTheParseErrorReport) {
  const RejectedCase cases[] = {
      {"[BUSNUM]:", "Bus Noが異常です"},
      {"[BUSNUM]:100", "Bus Noが異常です"},
      {"[BUSNUM]:x1", "Bus Noが異常です"},
      {"[HEADER]:TRUE ", "ヘッダタイプの扱いが間違えています"},
      {"[REVERSE]:FALSE", "アクセス優先順序の指定が間違えています"},
      {"[DUPCHK]:TRUE", "重複チェックの指定が間違えています"},
      {"[DEVAUTO]:YES", "デバイス検索の指定が間違えています"},
      {"[CHANGE]:TRUE", "アクセス手順変更の指定が間違えています"},
      {"[FUNCADR]:", "指定されたアドレスが異常です"},
      {"[FUNCDATA]:123", "指定されたデータが異常です"},
      {"[SEARCH]:TRUE", "検索有無の指定が間違えています"},
      {"[ISA]:03,C5", "ISA DATAが足りません"},
      {"[ISA]:03,C5,00,00", "ISA DATAが異常です"},
      {"[ISA]:103,C5,00", "ISA Indexが異常です"},
      {"[ISA]:10000000000000003,C5,00", "ISA Indexが異常です"},
      {"[ISA]:,C5,00", "ISA Indexが異常です"},
      {"[ISA]:03;C5,00", "ISA DATAの区切りが異常です"},
      {"[PASS]:,122D,00-FF,D0-DF", "PASSするVIDが異常です"},
      {"[PASS]:18086,122D,00-FF,D0-DF", "PASSするVIDが異常です"},
      {"[PASS]:8086;122D,00-FF,D0-DF", "PASSするDIDが取得できません"},
      {"[PASS]:8086,,00-FF,D0-DF", "PASSするDIDが異常です"},
      {"[PASS]:8086,122D 00-FF,D0-DF", "PASSするバージョンが取得できません"},
      {"[PASS]:8086,122D,100-FF,D0-DF", "PASSするバージョン下限が異常です"},
      {"[PASS]:8086,122D,00,D0-DF", "PASSするバージョン上限が取得できません"},
      {"[PASS]:8086,122D,10-0F,D0-DF", "PASSするバージョン上限が異常です"},
      {"[PASS]:8086,122D,00-FF-D0-DF", "PASSするアドレスが取得できません"},
      {"[PASS]:8086,122D,00-FF,0F-20", "PASSするアドレス下限が異常です"},
      {"[PASS]:8086,122D,00-FF,D-DF", "PASSするアドレス下限が異常です"},
      {"[PASS]:8086,122D,00-FF,D0,DF", "PASSするアドレス上限が取得できません"},
      {"[PASS]:8086,122D,00-FF,D0-D", "PASSするアドレス上限が異常です"},
      {"[PASS]:8086,122D,00-FF,D0-C0", "PASSするアドレス上限が異常です"},
      {"[PASS]:8086,122D,00-FF,D0-DF ", "PASSするアドレスのフォーマットが異常です"},
      {"[PASS]:1000,1,02-,10-10", "PASSするバージョン上限が異常です"},
      {"[FUNCTION]:x,1230,00-0F", "VIDが異常です"},
      {"[FUNCTION]:8086.1230,00-0F", "DIDが取得できません"},
      {"[FUNCTION]:8086,12300,00-0F", "DIDが異常です"},
      {"[FUNCTION]:8086,1230", "バージョンが取得できません"},
      {"[FUNCTION]:8086,1230,-0F", "バージョン下限が異常です"},
      {"[FUNCTION]:8086,1230,00", "バージョン上限が取得できません"},
      {"[FUNCTION]:8086,1230,05-04", "バージョン上限が異常です"},
      {"[FUNCTION]:8086,1230,00-0F,", "フォーマットが異常です"},
  };
  for (const RejectedCase& c : cases) {
    regalith::Run run;
    // The bad line stands between two good ones. Bus number 01h afterwards shows that the first
    // was applied and that reading stopped before the third.
    Outcome o = ReadSettingsText(run, std::string("[BUSNUM]:01\n") + c.line + "\n[BUSNUM]:02\n");
    EXPECT_EQ(o.exitCode, 255) << c.line;
    EXPECT_EQ(o.output, Report(c.message, c.line)) << c.line;
    EXPECT_EQ(run.settings.busNumber, 0x01) << "lines after the bad one are not read";
  }
}

TEST(SettingsKeys, RuleListsHoldTwentyEntries) {
  // The same rule is repeated throughout, so duplicates are not merged: each line takes up one of
  // the twenty places.
  for (const char* key : {"[PASS]:8086,122D,00-FF,D0-DF", "[FUNCTION]:8086,122D,00-FF"}) {
    std::string text;
    for (int i = 0; i < 20; ++i) text += std::string(key) + "\n";
    regalith::Run run;
    EXPECT_EQ(ReadSettingsText(run, text).exitCode, 0);
    regalith::Run run21;
    // The twenty-first line is the one that fails, and the report quotes it.
    Outcome o = ReadSettingsText(run21, text + key + "\n");
    EXPECT_EQ(o.exitCode, 255);
    // The second character tells [PASS] from [FUNCTION], whose messages differ.
    bool pass = key[1] == 'P';
    EXPECT_EQ(o.output,
              Report(pass ? "読み飛ばす指定は２０個までです" : "指定は２０個までです", key));
  }
}

TEST(LineReader, LineEndsCarriageReturnsAndCtrlZ) {
  // The variants cover CR LF, plain LF, a last line without an end, carriage returns in the middle
  // of a line, and Ctrl-Z (1Ah). All must give the same settings, so a stray carriage return is
  // dropped: "4\r0" reads as 40h.
  const char* variants[] = {
      "[BUSNUM]:0A\r\n[FUNCADR]:40\r\n",
      "[BUSNUM]:0A\n[FUNCADR]:40\n",
      "[BUSNUM]:0A\n[FUNCADR]:40",
      "[BUS\rNUM]:0A\n\n\n[FUNCADR]:4\r0",
      "[BUSNUM]:0A\n[FUNCADR]:40\x1A[FUNCDATA]:01\n",
  };
  for (const char* text : variants) {
    regalith::Run run;
    EXPECT_EQ(ReadSettingsText(run, text).exitCode, 0) << text;
    EXPECT_EQ(run.settings.busNumber, 0x0A) << text;
    EXPECT_EQ(run.settings.multiFunctionRegister, 0x40) << text;
    // In the last variant the text after Ctrl-Z would set the mask to 01h, so the default 80h
    // shows that it was ignored.
    EXPECT_EQ(run.settings.multiFunctionMask, 0x80) << "nothing after Ctrl-Z is read";
  }
}

TEST(LineReader, OverlongLinesAreRejectedAndJunkNeverCrashes) {
  regalith::Run run;
  // Even a comment is refused at this length: 302 characters.
  std::string longLine = "; " + std::string(300, 'x');
  Outcome o = ReadSettingsText(run, longLine + "\n");
  EXPECT_EQ(o.exitCode, 255);
  EXPECT_NE(o.output.find(Sjis("行が長すぎます")), std::string::npos);

  regalith::Run endless;
  // Ten megabytes without a line end must be refused too, not just a line slightly over the limit.
  EXPECT_EQ(ReadSettingsText(endless, std::string(10 << 20, 'a')).exitCode, 255);

  regalith::Run junk;
  std::string binary;
  // 37 is odd, so i * 37 runs through all 256 byte values in every 256 steps, including NUL, line
  // feed and Ctrl-Z.
  for (int i = 0; i < 4096; ++i) binary.push_back(static_cast<char>((i * 37) & 0xFF));
  // The length 13 is passed explicitly because the text starts with NULs; without it the string
  // would be empty. The line then ends at its first character and [FUNCADR] has no effect.
  std::string text = "[BUSNUM]:05\n" + std::string("\0\0[FUNCADR]:3", 13) + "\n";
  Outcome j = ReadSettingsText(junk, text);
  EXPECT_EQ(j.exitCode, 0);
  EXPECT_EQ(junk.settings.multiFunctionRegister, 0x0E) << "a NUL ends the line";
  regalith::Run garbage;
  Outcome g = ReadSettingsText(garbage, binary);
  // Either ending is acceptable for junk; what must not happen is a crash or some other exit code.
  EXPECT_TRUE(g.exitCode == 0 || g.exitCode == 255);
}

}  // namespace
}  // namespace regalith
