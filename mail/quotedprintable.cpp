/*
 * Tests whether a line can be mailed as it stands, and turns a line into quoted-printable pieces
 * appended to the caller's list.
 */
#include "mail/quotedprintable.h"

#include <algorithm>

#include "mail/mimeheaders.h"

namespace {

constexpr size_t kEncodedWidth = 76;

bool IsLiteral(unsigned char c) { return (c >= 33 && c <= 126 && c != '=') || c == ' ' || c == '\t'; }

}  // namespace

bool IsSevenBitLine(const std::string& Line) {
  return Line.size() <= kMaxMailLineLength && std::all_of(Line.begin(), Line.end(), [](char c) {
           const auto u = static_cast<unsigned char>(c);
           return u == '\t' || (u >= 0x20 && u < 0x7F);
         });
}

void AppendQuotedPrintable(const std::string& Line, std::vector<std::string>& Out) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string current;
  for (size_t i = 0; i < Line.size(); ++i) {
    const auto c = static_cast<unsigned char>(Line[i]);
    // A blank ending the line would be taken for padding and dropped.
    const bool last = i + 1 == Line.size();
    char token[3];
    size_t length = 1;
    if (IsLiteral(c) && !(last && (c == ' ' || c == '\t'))) {
      token[0] = static_cast<char>(c);
    } else {
      token[0] = '=';
      // The high and low halves of the byte each pick a digit: 0xE9 gives 14 and 9, so the token
      // is "=E9".
      token[1] = kHex[c >> 4];
      token[2] = kHex[c & 15];
      length = 3;
    }
    // Room is kept for the soft break's "=", except on the last line.
    if (current.size() + length > kEncodedWidth - (last ? 0 : 1)) {
      // A token is never split: with 74 characters held, a three-character one would make 77, so
      // the break goes first.
      Out.push_back(current + "=");
      current.clear();
    }
    current.append(token, length);
  }
  // An empty Line still yields one empty piece.
  Out.push_back(current);
}
