#include "mail/mimeheaders.h"

#include <algorithm>
#include <cstdio>

#include "mail/base64.h"
#include "mail/randomnumber.h"
#include "platform/core/fileuri.h"
#include "platform/core/sysutils.h"
#include "platform/net/protocolsteps.h"

namespace {

// RFC 5322's preferred line length; RFC 2047 asks no more of a line holding encoded words.
constexpr size_t kFoldWidth = 76;
const char kFold[] = "\r\n ";

bool IsContinuationByte(unsigned char c) { return (c & 0xC0) == 0x80; }

// Printable ASCII and blanks only, and nothing a reader would take for an encoded word.
bool IsPlainText(const std::string& S) {
  const bool printable = std::all_of(S.begin(), S.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u == '\t' || (u >= 0x20 && u < 0x7F);
  });
  return printable && S.find("=?") == std::string::npos;
}

// The bytes one encoded word can carry in Room characters ("=?", the
// charset, "?B?" and "?=" included).
size_t WordBytes(size_t Room, const std::string& Charset) {
  const size_t frame = 7 + Charset.size();
  return Room > frame + 4 ? (Room - frame) / 4 * 3 : 3;
}

// Text as encoded words, each on a line of its own; the first line begins
// after Lead characters. A UTF-8 character stays whole inside one word, as
// RFC 2047 asks.
std::string EncodedWords(const std::string& Text, const std::string& Charset, size_t Lead) {
  std::string out;
  size_t pos = 0, room = kFoldWidth > Lead + 24 ? kFoldWidth - Lead : 24;
  while (pos < Text.size()) {
    size_t end = std::min(Text.size(), pos + WordBytes(room, Charset));
    while (end < Text.size() && end > pos + 1 && IsContinuationByte(static_cast<unsigned char>(Text[end]))) --end;
    if (!out.empty()) out += kFold;
    out += "=?" + Charset + "?B?" + Base64Encode(Text.substr(pos, end - pos)) + "?=";
    pos = end;
    room = kFoldWidth - 1;
  }
  return out;
}

// Plain text folded before blanks so that lines keep to 76 characters where
// a blank allows; empty when some line would pass 998 all the same.
std::string FoldedPlain(const std::string& Text, size_t Lead) {
  std::string out;
  size_t lineStart = 0, width = Lead;  // width: characters already on the line being filled
  for (;;) {
    const size_t rest = Text.size() - lineStart;
    if (width + rest <= kFoldWidth) break;
    // The last blank that keeps the line within the width, else the first one after it.
    size_t cut = std::string::npos;
    for (size_t i = lineStart + 1; i < Text.size() && width + (i - lineStart) <= kFoldWidth; ++i)
      if (Text[i] == ' ' || Text[i] == '\t') cut = i;
    if (cut == std::string::npos) cut = Text.find_first_of(" \t", lineStart + 1);
    if (cut == std::string::npos) break;
    if (width + (cut - lineStart) > kMaxMailLineLength) return {};
    out.append(Text, lineStart, cut - lineStart);
    out += "\r\n";
    lineStart = cut;  // the blank starts the next line: unfolding gives the text back
    width = 0;
  }
  if (width + (Text.size() - lineStart) > kMaxMailLineLength) return {};
  out.append(Text, lineStart);
  return out;
}

// A display name as a quoted string.
std::string Quoted(const std::string& Text) {
  std::string out = "\"";
  for (char c : Text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// A quoted string's content with its escapes undone.
std::string Unquoted(const std::string& Text) {
  if (Text.size() < 2 || Text.front() != '"' || Text.back() != '"') return Text;
  std::string out;
  for (size_t i = 1; i + 1 < Text.size(); ++i) {
    if (Text[i] == '\\' && i + 2 < Text.size()) ++i;
    out += Text[i];
  }
  return out;
}

}  // namespace

std::string UnfoldedText(const std::string& Value) {
  std::string out;
  out.reserve(Value.size());
  for (size_t i = 0; i < Value.size(); ++i) {
    if (Value[i] != '\r' && Value[i] != '\n') {
      out += Value[i];
      continue;
    }
    if (Value[i] == '\r' && i + 1 < Value.size() && Value[i + 1] == '\n') ++i;
    out += ' ';
  }
  return out;
}

bool IsNonAsciiUtf8(const std::string& Text) {
  bool nonAscii = false;
  for (size_t i = 0; i < Text.size();) {
    const auto c = static_cast<unsigned char>(Text[i]);
    size_t more = 0;
    if (c < 0x80) {
      ++i;
      continue;
    }
    if (c >= 0xC2 && c <= 0xDF) more = 1;
    else if (c >= 0xE0 && c <= 0xEF) more = 2;
    else if (c >= 0xF0 && c <= 0xF4) more = 3;
    else return false;
    if (i + more >= Text.size()) return false;
    for (size_t k = 1; k <= more; ++k)
      if (!IsContinuationByte(static_cast<unsigned char>(Text[i + k]))) return false;
    nonAscii = true;
    i += more + 1;
  }
  return nonAscii;
}

std::string TextCharset(const std::string& Text, const std::string& Declared) {
  return IsNonAsciiUtf8(Text) ? "utf-8" : Declared;
}

std::string UnstructuredField(const std::string& Name, const std::string& Text, const std::string& Charset) {
  const std::string text = UnfoldedText(Text);
  const size_t lead = Name.size() + 2;
  if (IsPlainText(text)) {
    const std::string folded = FoldedPlain(text, lead);
    if (!folded.empty() || text.empty()) return Name + ": " + folded;
  }
  return Name + ": " + EncodedWords(text, TextCharset(text, Charset), lead);
}

std::string AddressPart(const std::string& Value) {
  const size_t open = Value.rfind('<');
  if (open == std::string::npos) return Trim(Value);
  const size_t close = Value.find('>', open);
  return Trim(Value.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1));
}

std::string AddressField(const std::string& Name, const std::string& Value, const std::string& Charset) {
  const std::string value = UnfoldedText(Value);
  const size_t open = value.rfind('<');
  const std::string address = AddressPart(value);
  const std::string display = open == std::string::npos ? "" : Unquoted(Trim(value.substr(0, open)));
  const std::string bracketed = open == std::string::npos ? address : "<" + address + ">";
  if (display.empty()) return Name + ": " + bracketed;
  if (IsPlainText(display) && Name.size() + display.size() + bracketed.size() + 6 <= kMaxMailLineLength)
    return Name + ": " + Quoted(display) + " " + bracketed;
  return Name + ": " + EncodedWords(display, TextCharset(display, Charset), Name.size() + 2) + kFold + bracketed;
}

std::string FormatAddress(const std::string& Name, const std::string& Address) {
  return Name.empty() ? "<" + Address + ">" : Quoted(Name) + " <" + Address + ">";
}

std::string MimeParameter(const std::string& Name, const std::string& Value) {
  if (IsPlainText(Value)) return Name + "=" + Quoted(Value);
  // A file name holds no '/', so what is left is RFC 2231's attribute characters.
  return Name + "*=utf-8''" + PercentEncodedPath(Value);
}

bool IsSendableHeader(const std::string& Entry) {
  size_t start = 0;
  for (;;) {
    const size_t fold = Entry.find("\r\n", start);
    const std::string line = Entry.substr(start, fold == std::string::npos ? std::string::npos : fold - start);
    if (line.size() > kMaxMailLineLength || !CommandArgumentsAreSafe(line)) return false;
    if (start > 0 && (line.empty() || (line[0] != ' ' && line[0] != '\t'))) return false;
    if (fold == std::string::npos) return true;
    start = fold + 2;
  }
}

std::string NewMessageId(const std::string& Domain) {
  char id[48];
  std::snprintf(id, sizeof id, "%llx.%016llx", static_cast<unsigned long long>(std::time(nullptr)),
                static_cast<unsigned long long>(RandomNumber()));
  return std::string("<") + id + "@" + Domain + ">";
}
