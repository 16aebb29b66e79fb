/*
 * Turns one register line into an attribute and a description slot of the UserDefinition. One
 * position moves left to right over the hex register, the optional bit, the closing bracket and
 * then ":" with a text or "=" with a comment number. The attribute is stored before the
 * description is checked; a rejected line ends the run, so no later line builds on a half-filled
 * register.
 */
#include "definitions/definition_register_line.h"

#include <new>
#include <string_view>

#include "definitions/definition_model.h"
#include "driver/run.h"
#include "settings/line_reader.h"
#include "text/shift_jis.h"

namespace regalith {
namespace {

constexpr size_t kTextLimit = 48;
constexpr unsigned long kRegisterMax = 0xFF;
constexpr unsigned kWholeRegister = 8;  // target "bit" of a whole-register line

[[noreturn]] void Reject(Run& run, const std::string& line, const char* utf8Message) {
  ParseError(run, Sj(utf8Message), line);
}

bool IsClosing(char c) { return c == ']' || c == ')'; }

// A decimal comment number. Digits beyond what fits saturate, so that a huge number is
// out of range rather than wrapped into it.
size_t ReadDecimal(std::string_view text, size_t pos, unsigned long& value) {
  // Growth stops once the value reaches this, so it peaks at 9999999; the digits that follow are
  // still consumed.
  constexpr unsigned long kSaturated = 1000000;
  size_t start = pos;
  value = 0;
  while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
    if (value < kSaturated) value = value * 10 + static_cast<unsigned long>(text[pos] - '0');
    ++pos;
  }
  return pos - start;
}

}  // namespace

// Reads text[0] unchecked, so the line must not be empty; ParseDefinitionLine passes it lines that
// start with a bracket.
void ReadRegisterLine(Run& run, const std::string& line) {
  std::string_view text(line);
  const bool readOnly = text[0] == '(';
  const char closing = readOnly ? ')' : ']';
  size_t pos = 1;
  unsigned long reg = 0;  // no digit is register 00h
  ReadHexField(text, pos, reg);
  if (reg > kRegisterMax) Reject(run, line, "コメントアドレスが異常です");

  unsigned bit = kWholeRegister;
  if (pos < text.size() && IsClosing(text[pos])) {
    if (text[pos] != closing) Reject(run, line, "括弧が矛盾しています");
    ++pos;
  } else if (pos < text.size() && text[pos] == ':') {
    ++pos;
    if (pos >= text.size() || text[pos] < '0' || text[pos] > '7')
      Reject(run, line, "ビットの範囲が異常です");
    bit = static_cast<unsigned>(text[pos] - '0');
    ++pos;
    if (pos >= text.size() || !IsClosing(text[pos])) Reject(run, line, "コメントが取得できません");
    if (text[pos] != closing) Reject(run, line, "括弧が矛盾しています");
    ++pos;
  } else if (pos >= text.size()) {
    Reject(run, line, "メッセージも番号もありません");
  } else {
    Reject(run, line, "ビットが取得できません");
  }

  UserDefinition& user = run.definitions.user;
  const uint8_t attribute = readOnly ? kReadOnly : kReadWrite;
  const uint8_t other = readOnly ? kReadWrite : kReadOnly;
  uint8_t& held = user.attributes[reg];
  // An attribute of 0 is still unset and passes, as does a repeat of the same kind. After a
  // "[40:7]" line has stored 1, a "(40:6)" line fails, because its opposite is 1.
  if (held == other) Reject(run, line, "既に定義された属性と矛盾しています");
  held = attribute;

  CommentNumber* slots = &user.slots[reg * 8];
  if (bit == kWholeRegister) {
    // One 8-bit field: bits 6-0 are "same as above", whatever they held.
    for (unsigned s = 1; s < 8; ++s) slots[s] = kSameAsAbove;
    bit = 7;
  }
  // Slots run from bit 7 down: bit 5 of register 10h is slot 16 * 8 + 2 = 130.
  CommentNumber& target = slots[7 - bit];

  if (pos < text.size() && text[pos] == ':') {
    std::string comment;
    try {
      comment.assign(text.substr(pos + 1));
      // Makes the room now, so that the push_back below cannot fail after the slot has received
      // its number.
      user.fileComments.reserve(user.fileComments.size() + 1);
    } catch (const std::bad_alloc&) {
      Reject(run, line, "メモリが確保できません");
    }
    if (comment.size() > kTextLimit) Reject(run, line, "解説は４８バイトまでです");
    // A slot that still holds "Reserved" counts as free.
    if (target != kReservedBit) Reject(run, line, "このビットは既に定義されています");
    // The size before the push is the index of the new text: the third one gets 1002.
    target = static_cast<CommentNumber>(kFileCommentBase + user.fileComments.size());
    user.fileComments.push_back(std::move(comment));
  } else if (pos < text.size() && text[pos] == '=') {
    unsigned long number = 0;
    if (ReadDecimal(text, pos + 1, number) == 0) Reject(run, line, "コメント番号がありません");
    if (number >= CommentCount()) Reject(run, line, "コメント番号が異常です");
    // Number 1 passes and leaves the slot free for a later line, while 0 occupies it.
    if (target != kReservedBit) Reject(run, line, "このビットは既に定義されています");
    target = static_cast<CommentNumber>(number);
  } else {
    Reject(run, line, "メッセージも番号もありません");
  }
}

}  // namespace regalith
