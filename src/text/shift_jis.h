// Text inside the program is Shift-JIS (code page 932) bytes, as on DOS: lengths count bytes,
// which are also screen columns. Japanese literals are written in UTF-8 and converted here.
#pragma once

#include <string>
#include <string_view>

namespace regalith {

// UTF-8 source text to Shift-JIS. ASCII passes unchanged.
std::string Sj(std::string_view utf8);

// True for a Shift-JIS lead byte (the first byte of a double-byte character).
constexpr bool IsSjisLeadByte(unsigned char c) {
  return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// Conversion at the edges, by the locale's character set (set once by main with
// setlocale(LC_ALL, "")). In the C locale and in Shift-JIS locales bytes pass unchanged.
class LocaleText {
 public:
  // Reads the locale's character set; call after setlocale.
  static LocaleText FromEnvironment();
  static LocaleText Passthrough() { return LocaleText(false); }

  bool converts() const { return utf8_; }
  // Shift-JIS to the locale's set. Bytes that do not convert pass unchanged.
  std::string ToLocale(std::string_view sjis) const;
  // Locale text to Shift-JIS. Input that is not valid in the locale's set is taken as
  // Shift-JIS bytes, so files written on DOS always read.
  std::string FromLocale(std::string_view text) const;

 private:
  explicit LocaleText(bool utf8) : utf8_(utf8) {}
  bool utf8_;
};

}  // namespace regalith
