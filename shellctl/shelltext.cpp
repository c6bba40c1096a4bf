/*
 * Works on UTF-8 text byte by byte, reading whole characters where a cut would spoil them.
 * AppendNextChar lets a caller walk a text through a 1-based position that it moves itself, and
 * FormatStrPos expands numbered inserts in a single pass, so a percent sign inside an inserted
 * string is not expanded again.
 */
#include "shellctl/shelltext.h"

#include "platform/core/exceptions.h"

namespace {

// Bytes of the UTF-8 character that starts with lead (1 for anything else).
int CharLength(unsigned char lead) {
  // A continuation byte (0x80 to 0xBF) or a lead from 0xF8 up counts as one byte, so a walk over
  // malformed text still moves on.
  if (lead >= 0xF0 && lead < 0xF8) return 4;
  if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
  if (lead >= 0xC0) return 2;
  return 1;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string IncludeTrailingChar(const std::string& text, char ch) {
  if (text.empty() || text.back() == ch) return text;
  return text + ch;
}

void AppendNextChar(int& position, const std::string& text, std::string& result) {
  if (position < 1 || static_cast<size_t>(position) > text.size()) return;
  size_t at = static_cast<size_t>(position) - 1;
  size_t length = static_cast<size_t>(CharLength(static_cast<unsigned char>(text[at])));
  // A character cut off at the end of the text is shortened to the bytes there are, so position
  // ends at most one past the last byte.
  if (length > text.size() - at) length = text.size() - at;
  result.append(text, at, length);
  position += static_cast<int>(length);
}

std::string FormatStrPos(const std::string& format, const std::vector<std::string>& strings) {
  if (format.empty()) return {};
  if (strings.size() > 50) throw Exception("FormatStrPos: Too many substitution strings");
  std::string out;
  for (size_t i = 0; i < format.size(); ++i) {
    // A percent sign at the very end has nothing to escape and is copied as it is.
    if (format[i] != '%' || i + 1 == format.size()) {
      out += format[i];
      continue;
    }
    char next = format[++i];
    if (next == '0') break;
    if (next == 'n') {
      out += '\n';
    } else if (next == 't') {
      out += '\t';
    } else if (IsDigit(next)) {
      size_t index = static_cast<size_t>(next - '0');
      // At most two digits are read: "%123" is insert 12 followed by a plain 3.
      if (i + 1 < format.size() && IsDigit(format[i + 1])) index = index * 10 + static_cast<size_t>(format[++i] - '0');
      // A printf-style type after the number ("%1!s!") is taken as a string.
      if (i + 1 < format.size() && format[i + 1] == '!') {
        // For "%1!s!" i moves to the second mark, so the type is not copied. Without a closing
        // mark the text from the first one on stays literal.
        size_t close = format.find('!', i + 2);
        if (close != std::string::npos) i = close;
      }
      if (index >= 1 && index <= strings.size()) out += strings[index - 1];
    } else {
      out += next;  // %% and the other escaped characters
    }
  }
  return out;
}
