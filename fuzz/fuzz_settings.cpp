// libFuzzer target for the settings-file reader. Any bytes, in the C locale and in a UTF-8
// one, are read or refused with the parse-error report and exit code 255; never a crash, a
// hang or unbounded memory. What is accepted keeps within the record's limits, and a refusal
// prints the report's fixed head.
#include <string_view>

#include "fuzz_support.h"
#include "settings/line_reader.h"
#include "settings/settings_reader.h"

namespace {

using namespace regalith;

void ReadOnce(const uint8_t* data, size_t size, bool converting) {
  auto run = fuzz::MakeRun(converting);
  UniqueFile file = fuzz::MemoryFile(data, size);
  bool read = fuzz::Completes(*run, [&] { ReadSettings(*run, file.get()); });
  const Settings& s = run->settings;
  fuzz::Check(s.passRules.size() <= kRuleLimit && s.functionRules.size() <= kRuleLimit);
  for (const PassRule& rule : s.passRules)
    fuzz::Check(rule.revisionLow <= rule.revisionHigh && rule.registerLow >= 0x10 &&
                rule.registerLow <= rule.registerHigh);
  for (const FunctionRule& rule : s.functionRules)
    fuzz::Check(rule.revisionLow <= rule.revisionHigh);
  fuzz::Check(s.machine.size() <= kLineLimit && s.portLog.size() <= kLineLimit);
  if (!read) {
    // The report's head, as the terminal shows it (UTF-8) or as the bytes pass (Shift-JIS).
    constexpr std::string_view head = "\n次の行を解析中にエラーが発生しました\n";
    std::string expected = converting ? std::string(head) : Sj(head);
    fuzz::Check(run->out.captured().find(expected) != std::string::npos);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ReadOnce(data, size, false);
  ReadOnce(data, size, true);
  return 0;
}
