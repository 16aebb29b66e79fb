/*
 * Converts between UTF-8, the program's Shift-JIS and the locale's character set. Literals come in
 * through Sj and outside text through FromLocale, and output leaves through ToLocale. Pure ASCII
 * skips iconv, and input that does not convert is handed on as its original bytes instead of
 * raising an error.
 */
#include "text/shift_jis.h"

#include <iconv.h>
#include <langinfo.h>

#include <cerrno>
#include <cstring>

namespace regalith {
namespace {

bool IsAscii(std::string_view s) {
  for (unsigned char c : s)
    if (c >= 0x80) return false;
  return true;
}

// Converts with iconv; false when the input is not valid in the source set.
bool Convert(const char* to, const char* from, std::string_view in, std::string& out) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  out.clear();
  char* src = const_cast<char*>(in.data());
  size_t srcLeft = in.size();
  char chunk[256];
  bool ok = true;
  while (srcLeft > 0) {
    char* dst = chunk;
    size_t dstLeft = sizeof chunk;
    size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    out.append(chunk, static_cast<size_t>(dst - chunk));
    // E2BIG only means that the chunk is full; iconv has already moved src forward, so the loop
    // goes on with an empty chunk. After any other error out may hold part of the text, and
    // callers must not use it.
    if (r == static_cast<size_t>(-1) && errno != E2BIG) {
      ok = false;
      break;
    }
  }
  iconv_close(cd);
  return ok;
}

}  // namespace

std::string Sj(std::string_view utf8) {
  if (IsAscii(utf8)) return std::string(utf8);
  std::string out;
  if (!Convert("CP932", "UTF-8", utf8, out)) return std::string(utf8);
  return out;
}

LocaleText LocaleText::FromEnvironment() {
  const char* codeset = nl_langinfo(CODESET);
  bool utf8 = codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
  return LocaleText(utf8);
}

std::string LocaleText::ToLocale(std::string_view sjis) const {
  if (!utf8_ || IsAscii(sjis)) return std::string(sjis);
  // Character by character, so that a byte that does not convert passes unchanged and the
  // rest of the text still converts.
  std::string out;
  // A double-byte character usually grows from two bytes to three; the string still grows by
  // itself if more is needed.
  out.reserve(sjis.size() * 3 / 2);
  std::string piece;
  for (size_t i = 0; i < sjis.size();) {
    unsigned char c = static_cast<unsigned char>(sjis[i]);
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
      ++i;
      continue;
    }
    // A lead byte at the very end is tried alone, fails to convert and is copied unchanged.
    size_t len = (IsSjisLeadByte(c) && i + 1 < sjis.size()) ? 2 : 1;
    if (Convert("UTF-8", "CP932", sjis.substr(i, len), piece))
      out += piece;
    else
      out.append(sjis.substr(i, len));
    i += len;
  }
  return out;
}

std::string LocaleText::FromLocale(std::string_view text) const {
  if (!utf8_ || IsAscii(text)) return std::string(text);
  std::string out;
  // The text is converted as a whole, unlike in ToLocale: one invalid byte leaves all of it as it
  // was.
  if (Convert("CP932", "UTF-8", text, out)) return out;
  return std::string(text);
}

}  // namespace regalith
