/*
 * Converts between numbers and text, folds and compares strings, turns errno into exceptions and
 * does 32-bit arithmetic that checks its range. StrToInt and StrToIntDef both lean on TryStrToInt
 * and differ only in how they answer bad text, while EditInteger parses by its own, stricter
 * route. Letter case is changed for ASCII letters alone, so other bytes, such as those of UTF-8
 * text, pass through untouched. Nothing here keeps state of its own; results depend on the
 * arguments, errno, the clock and the environment.
 */
#include "platform/core/sysutils.h"

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/core/exceptions.h"

std::string IntToStr(int64_t value) { return std::to_string(value); }

// Blanks around the number are trimmed first, and value is written only on success. "$1F" and
// "0x1F" both give 31; a sign or prefix with no digit after it is refused.
bool TryStrToInt(const std::string& text, int32_t& value) {
  std::string s = Trim(text);
  if (s.empty()) return false;
  bool negative = false;
  size_t i = 0;
  if (s[i] == '-' || s[i] == '+') {
    negative = s[i] == '-';
    ++i;
  }
  int base = 10;
  if (i < s.size() && s[i] == '$') {
    base = 16;
    ++i;
  } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  if (i >= s.size()) return false;
  int64_t v = 0;
  for (; i < s.size(); ++i) {
    char c = s[i];
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return false;
    // The limit checked after each digit keeps v small enough that the next multiplication cannot
    // overflow 64 bits, however long the text. Decimal lets 2147483648 through here so that
    // "-2147483648" can be read; without the minus the final range check refuses it.
    v = v * base + d;
    // Hexadecimal may spell the full 32-bit pattern, as the class library allows.
    if (v > (base == 16 ? int64_t{0xFFFFFFFF} : int64_t{0x80000000})) return false;
  }
  if (negative) v = -v;
  // An unsigned hexadecimal pattern with the top bit set becomes negative: "$FFFFFFFF" is
  // 4294967295, less 2^32 gives -1.
  if (base == 16 && !negative && v > std::numeric_limits<int32_t>::max()) v -= int64_t{1} << 32;
  if (v > std::numeric_limits<int32_t>::max() || v < std::numeric_limits<int32_t>::min()) return false;
  value = static_cast<int32_t>(v);
  return true;
}

int32_t StrToIntDef(const std::string& text, int32_t defaultValue) {
  int32_t v;
  return TryStrToInt(text, v) ? v : defaultValue;
}

int32_t EditInteger(const std::string& Text, int32_t Invalid) {
  int32_t value = 0;
  const char* end = Text.data() + Text.size();
  // from_chars takes a minus but no plus, hence the skip. It passes over no blanks and stops at
  // the first foreign character, so " 12" fails and "12a" leaves ptr short of end.
  auto [ptr, ec] = std::from_chars(Text.data() + (!Text.empty() && Text[0] == '+' ? 1 : 0), end, value);
  return ec == std::errc() && ptr == end && !Text.empty() ? value : Invalid;
}

int32_t StrToInt(const std::string& text) {
  int32_t v;
  if (!TryStrToInt(text, v)) throw EConvertError(Format("'%s' is not a valid integer value", text));
  return v;
}

std::string Trim(const std::string& s, std::string_view Blanks) {
  const size_t first = s.find_first_not_of(Blanks);
  return first == std::string::npos ? "" : s.substr(first, s.find_last_not_of(Blanks) - first + 1);
}

std::string UpperCase(const std::string& s) {
  std::string r = s;
  for (char& c : r)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return r;
}

std::string LowerCase(const std::string& s) {
  std::string r = s;
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return r;
}

int CompareText(const std::string& a, const std::string& b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    // Bytes are compared unsigned, so those above 127 sort after ASCII. Letters fold to upper
    // case, which puts '_' (95) after 'Z' (90).
    unsigned char ca = static_cast<unsigned char>(a[i]), cb = static_cast<unsigned char>(b[i]);
    if (ca >= 'a' && ca <= 'z') ca -= 32;
    if (cb >= 'a' && cb <= 'z') cb -= 32;
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

bool SameText(const std::string& a, const std::string& b) { return a.size() == b.size() && CompareText(a, b) == 0; }

std::string SysErrorMessage(int errorCode) {
  char buf[256];
  // GNU strerror_r returns the message pointer, which may not be buf.
  const char* msg = strerror_r(errorCode, buf, sizeof buf);
  return msg;
}

void RaiseLastOSError() {
  // errno is copied first, since building the message may change it.
  int e = errno;
  throw EOSError(Format("System Error.  Code: %d.\n%s", e, SysErrorMessage(e)), e);
}

int32_t MulDiv(int32_t a, int32_t b, int32_t c) {
  if (c == 0) return -1;
  int64_t p = static_cast<int64_t>(a) * b;
  // Division truncates toward zero, so -7 / 2 gives q = -3 and r = -1; twice 1 reaches 2 and q
  // moves on to -4. The direction comes from the signs of p and c because q itself may be 0, as in
  // -1 / 2.
  int64_t q = p / c, r = p % c;
  // Half away from zero: compare twice the remainder with the divisor.
  if (2 * std::llabs(r) >= std::llabs(static_cast<int64_t>(c))) q += ((p < 0) != (c < 0)) ? -1 : 1;
  if (q > std::numeric_limits<int32_t>::max() || q < std::numeric_limits<int32_t>::min()) return -1;
  return static_cast<int32_t>(q);
}

uint32_t GetTickCount() {
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now().time_since_epoch()).count();
  // The count wraps after about 49.7 days; the unsigned difference of two readings stays right
  // across one wrap.
  return static_cast<uint32_t>(static_cast<uint64_t>(ms));
}

uint32_t timeGetTime() { return GetTickCount(); }

uint16_t PrimaryLanguageOfLocale(const std::string& locale) {
  // "pt_BR.UTF-8" is cut to "pt"; a name without any of the separators is looked up whole.
  std::string code = LowerCase(locale.substr(0, locale.find_first_of("_.@")));
  static const struct { const char* iso; uint16_t lang; } table[] = {
      {"de", LANG_GERMAN}, {"en", LANG_ENGLISH}, {"es", LANG_SPANISH}, {"fr", LANG_FRENCH},
      {"it", LANG_ITALIAN}, {"pt", LANG_PORTUGUESE}, {"nl", 0x13}, {"sv", 0x1d}, {"da", 0x06},
      {"fi", 0x0b}, {"nb", 0x14}, {"no", 0x14}, {"pl", 0x15}, {"cs", 0x05}, {"hu", 0x0e},
      {"ru", 0x19}, {"el", 0x08}, {"tr", 0x1f}, {"ja", 0x11}, {"zh", 0x04}, {"ko", 0x12},
  };
  for (const auto& e : table)
    if (code == e.iso) return e.lang;
  return LANG_ENGLISH;
}

uint16_t UserDefaultPrimaryLanguage() {
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(var);
    // An empty variable counts as unset. The first one with text decides even when its language is
    // unknown, so LC_ALL=C gives English whatever LANG says.
    if (v && *v) return PrimaryLanguageOfLocale(v);
  }
  return LANG_ENGLISH;
}

int32_t Round(double x) {
  double r = std::nearbyint(x);
  // Written as a negated range test so that NaN, which fails every comparison, raises too. It must
  // precede the cast, which is undefined for values out of range.
  if (!(r >= -2147483648.0 && r <= 2147483647.0)) throw EIntOverflow(SysConst::SIntOverflow);
  return static_cast<int32_t>(r);
}

int32_t Trunc(double x) {
  // The fraction goes before the range test, so 2147483647.9 still fits.
  double r = std::trunc(x);
  if (!(r >= -2147483648.0 && r <= 2147483647.0)) throw EIntOverflow(SysConst::SIntOverflow);
  return static_cast<int32_t>(r);
}
