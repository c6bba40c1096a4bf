#include "mail/mimeheaders.h"

#include <algorithm>

#include "mail/base64.h"
#include "platform/core/fileuri.h"

namespace {

bool IsAscii(const std::string& S) {
  return std::all_of(S.begin(), S.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The bytes one encoded word carries: it may be at most 75 characters, "=?",
// the charset, "?B?" and "?=" included.
size_t WordBytes(const std::string& Charset) {
  const size_t room = Charset.size() < 60 ? 75 - 7 - Charset.size() : 8;
  return room / 4 * 3;
}

bool IsContinuationByte(unsigned char c) { return (c & 0xC0) == 0x80; }

}  // namespace

std::string StripLineBreaks(const std::string& Value) {
  std::string out;
  out.reserve(Value.size());
  for (char c : Value)
    if (c != '\r' && c != '\n') out += c;
  return out;
}

std::string EncodeHeaderText(const std::string& Text, const std::string& Charset) {
  if (IsAscii(Text)) return Text;
  const size_t wordBytes = WordBytes(Charset);
  std::string out;
  size_t pos = 0;
  while (pos < Text.size()) {
    size_t end = std::min(Text.size(), pos + wordBytes);
    // A UTF-8 character stays whole inside one word, as RFC 2047 asks.
    while (end < Text.size() && end > pos + 1 && IsContinuationByte(static_cast<unsigned char>(Text[end]))) --end;
    if (!out.empty()) out += "\r\n ";
    out += "=?" + Charset + "?B?" + Base64Encode(Text.substr(pos, end - pos)) + "?=";
    pos = end;
  }
  return out;
}

std::string EncodeAddressHeader(const std::string& Value, const std::string& Charset) {
  if (IsAscii(Value)) return Value;
  const size_t open = Value.rfind('<');
  if (open == std::string::npos) return EncodeHeaderText(Value, Charset);
  std::string name = Value.substr(0, open);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  if (name.size() >= 2 && name.front() == '"' && name.back() == '"') name = name.substr(1, name.size() - 2);
  if (name.empty()) return Value;
  return EncodeHeaderText(name, Charset) + " " + Value.substr(open);
}

std::string MimeParameter(const std::string& Name, const std::string& Value) {
  if (IsAscii(Value)) {
    std::string quoted;
    for (char c : Value) {
      if (c == '"' || c == '\\') quoted += '\\';
      quoted += c;
    }
    return Name + "=\"" + quoted + "\"";
  }
  // A file name holds no '/', so what is left is RFC 2231's attribute characters.
  return Name + "*=utf-8''" + PercentEncodedPath(Value);
}
