/*
 * Writes a hive as text and reads it back line by line. Writing walks each root's tree depth
 * first, giving every key a header followed by its values. Reading keeps a current key, set by the
 * last header, and hands each value line to a small cursor-based reader. The two directions must
 * stay in step: whatever the writer escapes or tags with a type, the reader has to recognise.
 */
#include "platform/core/hiveformat.h"

#include <cstdio>

#include "platform/core/sysutils.h"

namespace {

// The order in which the roots appear in the file; reading accepts them in any order.
constexpr HKEY kRoots[] = {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_CLASSES_ROOT};

bool InRange(unsigned char c, unsigned lo, unsigned hi) { return c >= lo && c <= hi; }

// Length of the valid UTF-8 sequence of two or more bytes at s[i], else 0.
size_t Utf8SequenceLength(const std::string& s, size_t i) {
  // Positions past the end read as 0, which fits no range below, so a sequence cut off by the end
  // of the string is rejected.
  auto at = [&](size_t k) -> unsigned char { return i + k < s.size() ? static_cast<unsigned char>(s[i + k]) : 0; };
  unsigned char c = at(0);
  size_t length;
  unsigned lo = 0x80, hi = 0xBF;  // range of the second byte
  // Lead bytes 0xC0 and 0xC1 could only start overlong forms. The narrower second-byte ranges
  // below exclude overlong forms after 0xE0 and 0xF0, surrogates after 0xED and code points above
  // U+10FFFF after 0xF4.
  if (InRange(c, 0xC2, 0xDF)) length = 2;
  else if (InRange(c, 0xE0, 0xEF)) length = 3, lo = c == 0xE0 ? 0xA0 : 0x80, hi = c == 0xED ? 0x9F : 0xBF;
  else if (InRange(c, 0xF0, 0xF4)) length = 4, lo = c == 0xF0 ? 0x90 : 0x80, hi = c == 0xF4 ? 0x8F : 0xBF;
  else return 0;
  if (!InRange(at(1), lo, hi)) return 0;
  for (size_t k = 2; k < length; ++k)
    if (!InRange(at(k), 0x80, 0xBF)) return 0;
  return length;
}

// Line breaks and quotes must not appear bare, since the reader splits at newlines and ends text
// at a quote. A stray byte 0xFF becomes \xFF, so data that is not UTF-8 survives too.
std::string Quoted(const std::string& s) {
  std::string out = "\"";
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c == '\\' || c == '"') out += '\\', out += static_cast<char>(c);
    else if (c == '\r') out += "\\r";
    else if (c == '\n') out += "\\n";
    else if (c >= 0x20 && c < 0x7f) out += static_cast<char>(c);
    else if (size_t n = Utf8SequenceLength(s, i)) {
      out.append(s, i, n);
      // The whole sequence has been copied, so the single step at the end of the loop is skipped.
      i += n;
      continue;
    } else out += Format("\\x%02X", c);
    ++i;
  }
  return out + "\"";
}

std::string HexBytes(const std::string& data) {
  std::string out;
  for (size_t i = 0; i < data.size(); ++i) out += Format(i ? ",%02x" : "%02x", static_cast<unsigned char>(data[i]));
  return out;
}

std::string FormatData(const THiveValue& v) {
  switch (v.Type) {
    case REG_SZ: return Quoted(v.Data);
    case REG_EXPAND_SZ: return "str(2):" + Quoted(v.Data);
    case REG_BINARY: return "hex:" + HexBytes(v.Data);
    case REG_DWORD:
      // Data of another length cannot be written as a number and falls through to the generic
      // form: three bytes 01 02 03 give "hex(4):01,02,03", which keeps both type and bytes.
      if (v.Data.size() == 4) {
        uint32_t n = 0;
        // Starting from the last byte undoes the little-endian order: 01 02 00 00 becomes
        // 0x00000201.
        for (int k = 3; k >= 0; --k) n = n << 8 | static_cast<unsigned char>(v.Data[k]);
        return Format("dword:%08x", n);
      }
      break;
  }
  return Format("hex(%x):", v.Type) + HexBytes(v.Data);
}

// Recursion passes the full path down, so every header stands on its own. Its depth is that of the
// tree, which THive::Create limits.
void FormatKey(std::string& out, const std::string& path, const THiveKey& key) {
  out += "\n[" + path + "]\n";
  for (const THiveValue& v : key.Values) out += (v.Name.empty() ? "@" : Quoted(v.Name)) + "=" + FormatData(v) + "\n";
  for (const auto& sub : key.SubKeys) FormatKey(out, path + "\\" + sub->Name, *sub);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A left-to-right reader of one value line.
class TLineReader {
public:
  explicit TLineReader(const std::string& line) : s_(line) {}
  bool AtEnd() const { return i_ == s_.size(); }
  bool Peek(char c) const { return i_ < s_.size() && s_[i_] == c; }
  // The position moves only on a full match, which lets callers try one literal after another.
  bool Eat(const std::string& literal) {
    if (s_.compare(i_, literal.size(), literal) != 0) return false;
    i_ += literal.size();
    return true;
  }
  // Reads up to `maxDigits` hexadecimal digits (at least one).
  bool Hex(size_t maxDigits, uint32_t& value, size_t* count = nullptr) {
    size_t n = 0;
    value = 0;
    for (int d; n < maxDigits && i_ < s_.size() && (d = HexDigit(s_[i_])) >= 0; ++n, ++i_) value = value << 4 | d;
    if (count) *count = n;
    return n > 0;
  }
  bool HexByte(char& byte) {
    size_t n;
    uint32_t v;
    // A lone digit is refused, so each byte takes exactly two.
    if (!Hex(2, v, &n) || n != 2) return false;
    byte = static_cast<char>(v);
    return true;
  }
  bool HexList(std::string& data) {
    data.clear();
    // Nothing after the colon is valid and stands for empty data, as the writer produces it.
    if (AtEnd()) return true;
    do {
      char b;
      // A comma must be followed by another byte, so a trailing comma fails the line.
      if (!HexByte(b)) return false;
      data += b;
    } while (Eat(","));
    return true;
  }
  bool QuotedText(std::string& text) {
    text.clear();
    if (!Eat("\"")) return false;
    while (i_ < s_.size()) {
      char c = s_[i_++];
      if (c == '"') return true;
      if (c != '\\') {
        text += c;
        continue;
      }
      if (Eat("\\")) text += '\\';
      else if (Eat("\"")) text += '"';
      else if (Eat("r")) text += '\r';
      else if (Eat("n")) text += '\n';
      else if (char b; Eat("x") && HexByte(b)) text += b;
      else return false;
    }
    // The line ended before the closing quote.
    return false;
  }

private:
  // Held by reference: the line has to outlive the reader.
  const std::string& s_;
  size_t i_ = 0;
};

bool ParseValue(const std::string& line, THiveKey& key) {
  TLineReader r(line);
  std::string name, data;
  uint32_t type = REG_SZ;
  // After "@" the name stays empty, which denotes the key's default value.
  if (!r.Eat("@") && !r.QuotedText(name)) return false;
  if (!r.Eat("=")) return false;
  bool ok;
  if (r.Peek('"')) ok = r.QuotedText(data);
  else if (r.Eat("str(2):")) type = REG_EXPAND_SZ, ok = r.QuotedText(data);
  else if (r.Eat("hex:")) type = REG_BINARY, ok = r.HexList(data);
  else if (r.Eat("hex(")) ok = r.Hex(8, type) && r.Eat("):") && r.HexList(data);
  else if (r.Eat("dword:")) {
    size_t digits;
    uint32_t n;
    ok = r.Hex(8, n, &digits) && digits == 8;
    type = REG_DWORD;
    // Lowest byte first, the reverse of FormatData: "dword:00000201" is stored as 01 02 00 00.
    for (int k = 0; k < 4; ++k, n >>= 8) data += static_cast<char>(n & 0xff);
  } else return false;
  // Leftover text also rejects the line, and since the key is changed only afterwards, a bad line
  // has no effect. A repeated name replaces the earlier value.
  if (!ok || !r.AtEnd()) return false;
  key.SetValue(name, type, std::move(data));
  return true;
}

THiveKey* ParseHeader(const std::string& line, THive& hive) {
  if (line.size() < 2 || line.back() != ']') return nullptr;
  std::vector<std::string> parts;
  // Only the outer brackets are removed, so a ']' inside a key name survives.
  std::string inner = line.substr(1, line.size() - 2);
  for (size_t start = 0;;) {
    size_t sep = inner.find('\\', start);
    // For the last part the count is huge and substr stops at the end of the string.
    parts.push_back(inner.substr(start, sep - start));
    if (sep == std::string::npos) break;
    start = sep + 1;
  }
  for (HKEY root : kRoots)
    if (SameText(parts[0], THive::RootName(root)))
      return hive.Create(root, std::vector<std::string>(parts.begin() + 1, parts.end()));
  return nullptr;
}

}  // namespace

std::string FormatHive(const THive& hive) {
  std::string out = "; Lumora registry. Text escapes: \\\\ \\\" \\r \\n \\xHH.\n";
  for (HKEY root : kRoots) FormatKey(out, THive::RootName(root), *hive.Root(root));
  return out;
}

int ParseHive(const std::string& text, THive& hive) {
  int firstBad = 0, number = 0;
  THiveKey* current = nullptr;
  for (size_t pos = 0; pos < text.size();) {
    size_t nl = text.find('\n', pos);
    std::string line = text.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
    pos = nl == std::string::npos ? text.size() : nl + 1;
    // Blank lines and comments count as well, so the number returned matches what a text editor
    // shows.
    ++number;
    // Files with CR LF line ends are accepted.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == ';') continue;
    bool ok;
    // A bad header clears the current key, so the values below it are rejected too instead of
    // landing in the key before.
    if (line[0] == '[') ok = (current = ParseHeader(line, hive)) != nullptr;
    else ok = current && ParseValue(line, *current);
    if (!ok && !firstBad) firstBad = number;
  }
  return firstBad;
}
