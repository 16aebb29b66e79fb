/*
 * Parses the header lines of a definition file into run.definitions.user, except that [SIS]: sets
 * the access method of the run. Each reader tests the line for its own key and returns false
 * without changing anything if it differs, so a caller can offer the same line to one reader after
 * another. On a match the value is checked first and stored only when it passes; a bad one goes
 * through Reject, which does not return. The order of the keys matters only for [SIS]:, which is
 * refused once ISA access is set.
 */
#include "definitions/definition_header_keys.h"

#include <string_view>

#include "driver/run.h"
#include "settings/line_reader.h"
#include "text/shift_jis.h"

namespace regalith {
namespace {

// Both limits count bytes, so a two-byte Shift-JIS character uses up two.
constexpr size_t kModelLimit = 10;
constexpr size_t kCommentLimit = 30;
constexpr unsigned long kByteMax = 0xFF;

// Being noreturn, it lets the readers go on after a check as if the value were good, with no else
// branch.
[[noreturn]] void Reject(Run& run, const std::string& line, const char* utf8Message) {
  ParseError(run, Sj(utf8Message), line);
}

// The value of key when line begins with it (without regard to case).
bool KeyValue(const std::string& line, std::string_view key, std::string_view& value) {
  if (!StartsWithNoCase(line, key)) return false;
  // The view points into line and must not outlive it. Nothing is trimmed, so spaces after the key
  // belong to the value.
  value = std::string_view(line).substr(key.size());
  return true;
}

// A 16-bit ID: one to four hexadecimal digits; text after them is ignored.
bool ReadIdKey(Run& run, const std::string& line, std::string_view key, uint16_t& id,
               const char* message) {
  std::string_view value;
  if (!KeyValue(line, key, value)) return false;
  size_t pos = 0;
  unsigned long v = 0;
  size_t digits = ReadHexField(value, pos, v);
  // Leading zeros count as digits, so 08086 is refused. At most four digits also means the cast
  // below loses nothing.
  if (digits == 0 || digits > 4) Reject(run, line, message);
  id = static_cast<uint16_t>(v);
  return true;
}

}  // namespace

bool ReadRevisionKey(Run& run, const std::string& line) {
  std::string_view value;
  if (!KeyValue(line, "[RID]:", value)) return false;
  size_t pos = 0;
  unsigned long low = 0, high = 0;
  if (ReadHexField(value, pos, low) == 0 || low > kByteMax)
    Reject(run, line, "Revision下限が異常です");
  if (pos >= value.size() || value[pos] != '-') Reject(run, line, "Revision上限が取得できません");
  ++pos;
  if (ReadHexField(value, pos, high) == 0) Reject(run, line, "Revision上限がありません");
  // Equal limits are allowed, as in 03-03. Since low cannot exceed high, this check keeps both
  // within a byte for the casts.
  if (high < low || high > kByteMax) Reject(run, line, "Revision範囲が矛盾しています");
  ChipIdentification& id = run.definitions.user.identification;
  id.revisionLow = static_cast<uint8_t>(low);
  id.revisionHigh = static_cast<uint8_t>(high);
  return true;
}

bool ReadSisKey(Run& run, const std::string& line) {
  std::string_view value;
  if (!KeyValue(line, "[SIS]:", value)) return false;
  // TRUE is the only value taken; leaving the line out is how the mode stays off.
  if (!EqualsNoCase(value, "TRUE")) Reject(run, line, "SISモードの指定が間違えています");
  if (run.access.method == AccessMethod::IsaPorts) Reject(run, line, "既に[ISA]が指定されています");
  run.access.method = AccessMethod::SisPorts;
  return true;
}

bool ReadVendorOnlyKey(Run& run, const std::string& line) {
  std::string_view value;
  if (!KeyValue(line, "[VONLY]:", value)) return false;
  if (!EqualsNoCase(value, "TRUE")) Reject(run, line, "比較モードの指定が間違えています");
  run.definitions.user.vendorOnly = true;
  return true;
}

bool ReadVendorKey(Run& run, const std::string& line) {
  return ReadIdKey(run, line, "[VID]:", run.definitions.user.identification.vendorId,
                   "VIDが異常です");
}

bool ReadDeviceKey(Run& run, const std::string& line) {
  return ReadIdKey(run, line, "[DID]:", run.definitions.user.identification.deviceId,
                   "DIDが異常です");
}

bool ReadCommentKey(Run& run, const std::string& line) {
  std::string_view value;
  if (!KeyValue(line, "[COMMENT]:", value)) return false;
  if (value.size() > kCommentLimit) Reject(run, line, "コメントは３０バイトまでです");
  run.definitions.user.commentText = std::string(value);
  return true;
}

bool ReadModelKey(Run& run, const std::string& line) {
  std::string_view value;
  if (!KeyValue(line, "[MODEL]:", value)) return false;
  if (value.size() > kModelLimit) Reject(run, line, "チップ名は１０バイトまでです");
  run.definitions.user.modelName = std::string(value);
  return true;
}

bool ReadSteppingKey(Run& run, const std::string& line) {
  std::string_view value;
  if (!KeyValue(line, "[RSTEP]:", value)) return false;
  auto& thresholds = run.definitions.user.identification.steppings;
  auto result = thresholds;  // thresholds the line does not list keep their values
  size_t pos = 0;
  unsigned long v = 0;
  // The first threshold is required, unlike the later ones, which may be empty.
  if (ReadHexField(value, pos, v) == 0 || v > kByteMax) Reject(run, line, "Steppingが異常です");
  result[0] = static_cast<uint8_t>(v);
  size_t count = 1;
  while (pos < value.size()) {
    if (value[pos] != ',') Reject(run, line, "Steppingの区切りが異常です");
    ++pos;
    // Checked before the write below, so a fifth value cannot run past the array.
    if (count == thresholds.size()) Reject(run, line, "Steppingが多すぎます");
    unsigned long previous = v;
    ReadHexField(value, pos, v);  // an empty value is 0
    // Zero is accepted in any place, while other values must exceed the one just before. 10,20,,
    // gives 10, 20, 0, 0, but 10,20 leaves the last two as they were, and 20,10 is refused.
    if (v != 0 && (v <= previous || v > kByteMax)) Reject(run, line, "Steppingの値が逆です");
    result[count++] = static_cast<uint8_t>(v);
  }
  thresholds = result;
  return true;
}

}  // namespace regalith
