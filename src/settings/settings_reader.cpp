/*
 * Reads the settings file line by line into run.settings, starting from the defaults already
 * there. ParseSettingsLine offers each line to one key reader after another; a reader returns
 * false when the key is not its own, true when it has stored the value, and ends the run through
 * Reject when the value is malformed. Single values are overwritten by a later line, while pass
 * and function rules add up to a limit. ReadIsaKey also serves definition files, where it selects
 * the access method as well.
 */
#include "settings/settings_reader.h"

#include <string_view>

#include "driver/run.h"
#include "files/file_lookup.h"
#include "settings/line_reader.h"
#include "text/shift_jis.h"

namespace regalith {
namespace {

constexpr const char* kSettingsName = "REGALITH.CFG";

// Does not return, so the code after a failed check may rely on what was checked. Sj converts the
// message because ParseError takes Shift-JIS text.
[[noreturn]] void Reject(Run& run, const std::string& line, const char* message) {
  ParseError(run, Sj(message), line);
}

// A key whose value is TRUE and/or FALSE, compared with the whole rest of the line.
struct FlagKey {
  std::string_view key;
  bool acceptsTrue;
  bool acceptsFalse;
  const char* message;
  // Stores the setting. Keys that accept only one word ignore the argument and set a fixed value,
  // so no later line with the same key can undo them.
  void (*apply)(Settings&, bool value);
};

constexpr FlagKey kFlagKeys[] = {
    {"[REVERSE]:", true, false, "アクセス優先順序の指定が間違えています",
     [](Settings& s, bool) { s.firstMechanism = 2; }},
    {"[DUPCHK]:", false, true, "重複チェックの指定が間違えています",
     [](Settings& s, bool) { s.duplicateCheck = false; }},
    {"[HEADER]:", true, true, "ヘッダタイプの扱いが間違えています",
     [](Settings& s, bool v) { s.headerTypeCheck = v; }},
    {"[DEVAUTO]:", true, true, "デバイス検索の指定が間違えています",
     [](Settings& s, bool v) { s.deviceSearch = v; }},
    {"[CHANGE]:", false, true, "アクセス手順変更の指定が間違えています",
     [](Settings& s, bool) { s.mechanismFallback = false; }},
};

// A key with one hexadecimal byte of one or two digits; text after the digits is ignored.
struct ByteKey {
  std::string_view key;
  const char* message;
  // Pointer to the member that receives the byte, so that one reader serves all keys of this form.
  uint8_t Settings::*field;
};

constexpr ByteKey kBusKey = {"[BUSNUM]:", "Bus Noが異常です", &Settings::busNumber};
constexpr ByteKey kFuncAdrKey = {"[FUNCADR]:", "指定されたアドレスが異常です",
                                 &Settings::multiFunctionRegister};
constexpr ByteKey kFuncDataKey = {"[FUNCDATA]:", "指定されたデータが異常です",
                                  &Settings::multiFunctionMask};

bool ReadFlagKey(Run& run, const std::string& line, const FlagKey& k) {
  if (!StartsWithNoCase(line, k.key)) return false;
  // The whole rest must match in length too: "true" passes, but "TRUE" with a trailing space is
  // rejected.
  std::string_view value = std::string_view(line).substr(k.key.size());
  if (k.acceptsTrue && EqualsNoCase(value, "TRUE"))
    k.apply(run.settings, true);
  else if (k.acceptsFalse && EqualsNoCase(value, "FALSE"))
    k.apply(run.settings, false);
  else
    Reject(run, line, k.message);
  return true;
}

bool ReadByteKey(Run& run, const std::string& line, const ByteKey& k) {
  if (!StartsWithNoCase(line, k.key)) return false;
  size_t pos = k.key.size();
  unsigned long value;
  size_t digits = ReadHexField(line, pos, value);
  // The digits are counted, not the value: "1" and "01" both give 1, but "001" is rejected. Two
  // digits cannot exceed FFh, so the cast below loses nothing.
  if (digits == 0 || digits > 2) Reject(run, line, k.message);
  run.settings.*k.field = static_cast<uint8_t>(value);
  return true;
}

// Reads "vvvv,dddd,rl-rh" common to [PASS] and [FUNCTION]; messages in field order.
struct RuleMessages {
  const char* vendor;
  const char* noDevice;
  const char* device;
  const char* noRevision;
  const char* revisionLow;
  const char* noRevisionHigh;
  const char* revisionHigh;
};

// Starts at pos, just behind the key, and returns the position after the upper revision, so each
// caller decides what may follow: [PASS] goes on with a register range, [FUNCTION] requires the
// end of the line. For "1234,5678,00-0F" the rule gets vendor 1234h, device 5678h and revisions
// 00h to 0Fh.
size_t ReadIdAndRevision(Run& run, const std::string& line, size_t pos, const RuleMessages& m,
                         FunctionRule& rule) {
  unsigned long v;
  size_t n = ReadHexField(line, pos, v);
  if (n < 1 || n > 4) Reject(run, line, m.vendor);
  rule.vendorId = static_cast<uint16_t>(v);
  if (pos >= line.size() || line[pos] != ',') Reject(run, line, m.noDevice);
  ++pos;
  n = ReadHexField(line, pos, v);
  if (n < 1 || n > 4) Reject(run, line, m.device);
  rule.deviceId = static_cast<uint16_t>(v);
  if (pos >= line.size() || line[pos] != ',') Reject(run, line, m.noRevision);
  ++pos;
  n = ReadHexField(line, pos, v);
  if (n < 1 || n > 2) Reject(run, line, m.revisionLow);
  rule.revisionLow = static_cast<uint8_t>(v);
  if (pos >= line.size() || line[pos] != '-') Reject(run, line, m.noRevisionHigh);
  ++pos;
  n = ReadHexField(line, pos, v);
  // The range includes both ends, so "02-02" names a single revision, while "10-0F" is rejected as
  // reversed.
  if (n > 2 || v < rule.revisionLow) Reject(run, line, m.revisionHigh);
  rule.revisionHigh = static_cast<uint8_t>(v);
  return pos;
}

bool ReadPassKey(Run& run, const std::string& line) {
  constexpr std::string_view key = "[PASS]:";
  if (!StartsWithNoCase(line, key)) return false;
  // Tested before the values are parsed, so a line after the 20th rule gets this message even if
  // its values are wrong too.
  if (run.settings.passRules.size() >= kRuleLimit)
    Reject(run, line, "読み飛ばす指定は２０個までです");
  static constexpr RuleMessages m = {"PASSするVIDが異常です",
                                     "PASSするDIDが取得できません",
                                     "PASSするDIDが異常です",
                                     "PASSするバージョンが取得できません",
                                     "PASSするバージョン下限が異常です",
                                     "PASSするバージョン上限が取得できません",
                                     "PASSするバージョン上限が異常です"};
  FunctionRule ids;
  size_t pos = ReadIdAndRevision(run, line, key.size(), m, ids);
  if (pos >= line.size() || line[pos] != ',') Reject(run, line, "PASSするアドレスが取得できません");
  ++pos;
  unsigned long low, high;
  size_t n = ReadHexField(line, pos, low);
  // Both register bounds need exactly two digits, and the range may not start below 10h. "40-4F"
  // covers 40h to 4Fh; "40-40" covers one register.
  if (n != 2 || low < 0x10) Reject(run, line, "PASSするアドレス下限が異常です");
  if (pos >= line.size() || line[pos] != '-')
    Reject(run, line, "PASSするアドレス上限が取得できません");
  ++pos;
  n = ReadHexField(line, pos, high);
  if (n != 2 || high < low) Reject(run, line, "PASSするアドレス上限が異常です");
  if (pos != line.size()) Reject(run, line, "PASSするアドレスのフォーマットが異常です");
  // Added only after the whole line has passed its checks, so the list never holds a partly read
  // rule.
  run.settings.passRules.push_back({ids.vendorId, ids.deviceId, ids.revisionLow, ids.revisionHigh,
                                    static_cast<uint8_t>(low), static_cast<uint8_t>(high)});
  return true;
}

bool ReadFunctionKey(Run& run, const std::string& line) {
  constexpr std::string_view key = "[FUNCTION]:";
  if (!StartsWithNoCase(line, key)) return false;
  if (run.settings.functionRules.size() >= kRuleLimit) Reject(run, line, "指定は２０個までです");
  static constexpr RuleMessages m = {"VIDが異常です",
                                     "DIDが取得できません",
                                     "DIDが異常です",
                                     "バージョンが取得できません",
                                     "バージョン下限が異常です",
                                     "バージョン上限が取得できません",
                                     "バージョン上限が異常です"};
  FunctionRule rule;
  size_t pos = ReadIdAndRevision(run, line, key.size(), m, rule);
  // Unlike the byte keys, a rule line may carry nothing after its last digit, not even a space.
  if (pos != line.size()) Reject(run, line, "フォーマットが異常です");
  run.settings.functionRules.push_back(rule);
  return true;
}

// Keys of ours: the machine the ports reach and the port log. Their values are names.
bool ReadNameKey(const std::string& line, std::string_view key, std::string& field) {
  if (!StartsWithNoCase(line, key)) return false;
  // The value is taken as it stands, with its spaces and case. An empty value returns the field to
  // its default, the built-in board or no log.
  field = line.substr(key.size());
  return true;
}

}  // namespace

// Reads "index,data,data", for example "[ISA]:03,C5,00". The three settings are stored only after
// the full line has been accepted. A settings line changes just these values; a definition file
// also switches run.access to the ISA ports, and is refused if the SiS ports were chosen before.
bool ReadIsaKey(Run& run, const std::string& line, bool fromDefinitionFile) {
  constexpr std::string_view key = "[ISA]:";
  if (!StartsWithNoCase(line, key)) return false;
  if (fromDefinitionFile) {
    if (run.access.method == AccessMethod::SisPorts)
      Reject(run, line, "既に[SIS]が指定されています");
  }
  size_t pos = key.size();
  unsigned long values[3] = {0, 0, 0};
  int count = 0;
  for (;;) {
    unsigned long v;
    size_t n = ReadHexField(line, pos, v);
    // Only the index has to fit a byte. The two data values may be longer and keep their low 8
    // bits, so "1C5" is stored as C5h.
    if (count == 0 && (n == 0 || v > 0xFF)) Reject(run, line, "ISA Indexが異常です");
    // Must come before the store below: a fourth value would be written past the end of values.
    if (count >= 3) Reject(run, line, "ISA DATAが異常です");
    values[count++] = v;
    if (pos >= line.size()) break;
    if (line[pos] != ',') Reject(run, line, "ISA DATAの区切りが異常です");
    ++pos;
  }
  if (count < 3) Reject(run, line, "ISA DATAが足りません");
  run.settings.isaIndexRegister = static_cast<uint8_t>(values[0]);
  run.settings.isaIndexData = static_cast<uint8_t>(values[1]);
  run.settings.isaEndData = static_cast<uint8_t>(values[2]);
  if (fromDefinitionFile) run.access.method = AccessMethod::IsaPorts;
  return true;
}

// The keys tested here end in "]:", so none is the beginning of another and a line can match only
// one. The order of the tests therefore does not affect the result.
void ParseSettingsLine(Run& run, const std::string& line) {
  if (ReadIsaKey(run, line, false)) return;
  // Only the beginning is compared, so text after TRUE is ignored. Any other value matches no
  // reader and leaves the setting as it was.
  if (StartsWithNoCase(line, "[ISA_EXT]:TRUE")) {
    run.settings.isaExtension = true;
    return;
  }
  if (ReadByteKey(run, line, kBusKey)) return;
  for (const FlagKey& k : kFlagKeys)
    if (ReadFlagKey(run, line, k)) return;
  if (ReadByteKey(run, line, kFuncAdrKey)) return;
  if (ReadByteKey(run, line, kFuncDataKey)) return;
  if (StartsWithNoCase(line, "[SEARCH]:")) {
    // 9 is the length of "[SEARCH]:" and has to follow any change of the key. FALSE is the only
    // value accepted.
    if (!EqualsNoCase(std::string_view(line).substr(9), "FALSE"))
      Reject(run, line, "検索有無の指定が間違えています");
    run.settings.deviceStepping = false;
    return;
  }
  if (ReadPassKey(run, line)) return;
  if (ReadFunctionKey(run, line)) return;
  if (ReadNameKey(line, "[MACHINE]:", run.settings.machine)) return;
  // The result is not needed: a line that no reader claims, such as a remark or an unknown key, is
  // skipped without a message.
  ReadNameKey(line, "[PORTLOG]:", run.settings.portLog);
}

void ReadSettings(Run& run, std::FILE* file) {
  ReadDosLines(run, file, [&](const std::string& line) { ParseSettingsLine(run, line); });
}

void ReadSettingsFile(Run& run) {
  FoundFile found = OpenInCurrentOrProgramDir(kSettingsName, run.programDir, "r");
  // A settings file that was not opened is no error; the run goes on with the start values.
  if (found.file) ReadSettings(run, found.file.get());
}

}  // namespace regalith
