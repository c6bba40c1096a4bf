/*
 * Scans and splits strings byte by byte and finds the separators of the user's locale. Callers
 * deal in 1-based positions while the loops use 0-based offsets, so each function converts on the
 * way in and out. The lookup tables and the separators are built at first use and only read
 * afterwards.
 */
#include "ftp/hyperstr.h"

#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <array>
#include <cctype>

namespace {

// The character classes and the case table the scans use, built once.
struct TTables {
  std::array<bool, 256> digitOrBlank{};
  std::array<unsigned char, 256> upper{};
  TTables() {
    for (int c = 0; c < 256; ++c) {
      digitOrBlank[c] = c == ' ' || (c >= '0' && c <= '9');
      // Only a to z are folded, whatever the locale; other bytes must match exactly.
      upper[c] = static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    }
  }
};

const TTables& Tables() {
  static const TTables tables;
  return tables;
}

// The caller makes sure that at + pattern.size() stays within text, as nothing is checked here.
bool Matches(const std::string& text, size_t at, const std::string& pattern, bool caseBlind) {
  const TTables& t = Tables();
  for (size_t k = 0; k < pattern.size(); ++k) {
    const auto p = static_cast<unsigned char>(pattern[k]), c = static_cast<unsigned char>(text[at + k]);
    if (p == '?' || p == c || (caseBlind && t.upper[p] == t.upper[c])) continue;
    return false;
  }
  return true;
}

// The separator a date or time format puts after its first field, e.g. ':' in "%H:%M:%S".
std::string SeparatorOfFormat(const char* format) {
  const std::string f = format ? format : "";
  for (size_t i = 0; i + 2 < f.size(); ++i)
    if (f[i] == '%') {
      // Skips '%' and its one letter: in "%H:%M:%S" the scan starts at offset 2, stops at the next
      // '%' at 3 and returns ":". A format such as "%T" gives an empty string, and the caller's
      // default applies.
      size_t end = i + 2;
      while (end < f.size() && f[end] != '%' && !std::isalnum(static_cast<unsigned char>(f[end]))) ++end;
      return f.substr(i + 2, end - i - 2);
    }
  return {};
}

std::string OrDefault(std::string value, const char* fallback) { return value.empty() ? fallback : value; }

}  // namespace

bool IsDigitsOrBlanks(const std::string& Text) {
  if (Text.empty()) return false;
  for (unsigned char c : Text)
    if (!Tables().digitOrBlank[c]) return false;
  return true;
}

int ScanPosForward(const std::string& Text, const std::string& Pattern, int Start) {
  const bool caseBlind = Start < 0;
  // Both 3 and -3 start at offset 2. The widening keeps the negation of the lowest int from
  // overflowing.
  const size_t from = Start == 0 ? 0 : static_cast<size_t>(caseBlind ? -static_cast<int64_t>(Start) : Start) - 1;
  if (Pattern.empty() || Pattern.size() > Text.size()) return 0;
  for (size_t at = from; at + Pattern.size() <= Text.size(); ++at)
    if (Matches(Text, at, Pattern, caseBlind)) return static_cast<int>(at + 1);
  return 0;
}

int ScanPosBackward(const std::string& Text, const std::string& Pattern, int Limit) {
  const size_t end = Limit <= 0 ? Text.size() : std::min(static_cast<size_t>(Limit), Text.size());
  if (Pattern.empty() || Pattern.size() > end) return 0;
  // Testing before decrementing lets the unsigned offset reach 0 without wrapping. In "abcabc",
  // "bc" with Limit 5 is tried at offsets 3, 2 and 1 and gives 2. A '?' is an ordinary character
  // here.
  for (size_t at = end - Pattern.size() + 1; at-- > 0;)
    if (Text.compare(at, Pattern.size(), Pattern) == 0) return static_cast<int>(at + 1);
  return 0;
}

void GetNextToken(const std::string& Text, const std::string& Delimiters, int& Position, std::string& Token) {
  Token.clear();
  if (Position < 1 || static_cast<size_t>(Position) > Text.size()) {
    Position = 0;
    return;
  }
  bool quoted = false;
  for (size_t i = static_cast<size_t>(Position) - 1; i < Text.size(); ++i) {
    const char c = Text[i];
    if (c == '"') quoted = !quoted;
    if (!quoted && Delimiters.find(c) != std::string::npos) {
      Token = Text.substr(static_cast<size_t>(Position) - 1, i - (static_cast<size_t>(Position) - 1));
      // For a,"b,c" the first call gives a and Position 3, the second "b,c" with its quotes and 0.
      // After a delimiter that ends the text, the next call gives an empty token and 0.
      Position = static_cast<int>(i + 2);
      return;
    }
  }
  Token = Text.substr(static_cast<size_t>(Position) - 1);
  Position = 0;
}

const TLocaleSeparators& LocaleSeparators() {
  static const TLocaleSeparators separators = [] {
    TLocaleSeparators s{".", ":", "/", ","};
    // The user's own locale, whether or not the program has set one.
    locale_t user = newlocale(LC_ALL_MASK, "", static_cast<locale_t>(0));
    if (!user) return s;
    s.Decimal = OrDefault(nl_langinfo_l(RADIXCHAR, user), ".");
    s.Thousands = OrDefault(nl_langinfo_l(THOUSEP, user), ",");
    s.Time = OrDefault(SeparatorOfFormat(nl_langinfo_l(T_FMT, user)), ":");
    s.Date = OrDefault(SeparatorOfFormat(nl_langinfo_l(D_FMT, user)), "/");
    // Freed only after the strings are copied, since nl_langinfo_l returns pointers into the
    // locale's data.
    freelocale(user);
    return s;
  }();
  return separators;
}
