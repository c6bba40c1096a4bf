/*
 * Matches file names against masks byte by byte. A mask list is cut at ';' and each trimmed piece
 * goes to the single-mask test, which settles the forms with a special meaning itself and leaves
 * the others to the backtracking matcher.
 */
#include "platform/core/filemask.h"

#include <cstddef>

#include "platform/core/sysutils.h"

namespace {

unsigned char Fold(char c) {
  const auto u = static_cast<unsigned char>(c);
  // Folding covers ASCII letters alone, so accented letters in UTF-8 match only with identical
  // bytes.
  return u >= 'a' && u <= 'z' ? static_cast<unsigned char>(u - 32) : u;
}

// The bytes of the character at i: a UTF-8 lead byte takes its continuation bytes along.
size_t CharLength(const std::string& s, size_t i) {
  size_t n = 1;
  if (static_cast<unsigned char>(s[i]) >= 0xC0)
    while (n < 4 && i + n < s.size() && (static_cast<unsigned char>(s[i + n]) & 0xC0) == 0x80) ++n;
  return n;
}

// Wildcard matching with backtracking to the last '*': linear in practice, never exponential.
bool Wildcard(const std::string& name, const std::string& mask) {
  size_t n = 0, m = 0, starMask = std::string::npos, starName = 0;
  while (n < name.size()) {
    if (m < mask.size() && mask[m] == '*') {
      starMask = m++;
      starName = n;
    } else if (m < mask.size() && mask[m] == '?') {
      n += CharLength(name, n);
      ++m;
    } else if (m < mask.size() && Fold(mask[m]) == Fold(name[n])) {
      ++n;
      ++m;
    } else if (starMask != std::string::npos) {
      // The last '*' takes one more character and the mask resumes behind it: "aab" against "*ab"
      // fails at the second 'a' with the star empty, then matches with the star holding the first.
      m = starMask + 1;
      // Stepping by whole characters keeps a later '?' from starting inside a UTF-8 sequence.
      starName += CharLength(name, starName);
      n = starName;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == '*') ++m;
  return m == mask.size();
}


}  // namespace

bool MatchesMask(const std::string& Name, const std::string& Mask) {
  if (Mask == "*.*") return true;
  // "*." and "x*." ask for names without an extension.
  if (Mask.size() >= 2 && Mask.back() == '.' && Mask[Mask.size() - 2] == '*')
    return Name.find('.') == std::string::npos && Wildcard(Name, Mask.substr(0, Mask.size() - 1));
  return Wildcard(Name, Mask);
}

bool MatchesMaskList(const std::string& Name, const std::string& Masks) {
  size_t start = 0;
  for (;;) {
    const size_t end = Masks.find(';', start);
    const std::string mask = Trim(Masks.substr(start, end == std::string::npos ? std::string::npos : end - start), " \t");
    // Empty pieces are skipped, so an empty list matches nothing.
    if (!mask.empty() && MatchesMask(Name, mask)) return true;
    if (end == std::string::npos) return false;
    start = end + 1;
  }
}
