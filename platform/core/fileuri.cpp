/*
 * Converts between local paths and file: URIs. Encoding works on single bytes and needs no
 * knowledge of the character set. The way back checks the scheme and host, cuts off what is not
 * part of the path and decodes only then, so that encoded delimiters remain part of the name.
 */
#include "platform/core/fileuri.h"

#include <unistd.h>

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool Unreserved(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

bool IsLocalHost(const std::string& Host) {
  if (Host.empty() || Host == "localhost") return true;
  char name[256] = {};
  // The zeroed array and the length one short of it keep the name terminated even when it is cut.
  return gethostname(name, sizeof name - 1) == 0 && Host == name;
}

}  // namespace

std::string PercentEncodedPath(const std::string& Path) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(Path.size());
  // Unsigned bytes keep both table indexes within 0 to 15; the byte 0xE9 becomes "%E9".
  for (unsigned char c : Path) {
    if (Unreserved(c) || c == '/') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string FileUriOfPath(const std::string& Path) { return "file://" + PercentEncodedPath(Path); }

std::string PercentDecoded(const std::string& Text) {
  std::string bytes;
  bytes.reserve(Text.size());
  for (size_t i = 0; i < Text.size(); ++i) {
    // Both digits must lie inside the text, so a trailing "%4" is copied unchanged.
    if (Text[i] == '%' && i + 2 < Text.size() && HexValue(Text[i + 1]) >= 0 && HexValue(Text[i + 2]) >= 0) {
      bytes += static_cast<char>(HexValue(Text[i + 1]) * 16 + HexValue(Text[i + 2]));
      i += 2;
    } else {
      bytes += Text[i];
    }
  }
  return bytes;
}

std::optional<std::string> LocalPathOfFileUri(const std::string& Uri) {
  if (Uri.compare(0, 5, "file:") != 0) return std::nullopt;
  std::string rest = Uri.substr(5);
  if (rest.compare(0, 2, "//") == 0) {
    const size_t slash = rest.find('/', 2);
    if (slash == std::string::npos || !IsLocalHost(rest.substr(2, slash - 2))) return std::nullopt;
    rest = rest.substr(slash);
  }
  if (rest.empty() || rest[0] != '/') return std::nullopt;
  // A query or fragment is no part of a file's name.
  rest = rest.substr(0, rest.find_first_of("?#"));
  std::string path = PercentDecoded(rest);
  // This has to follow decoding, since "%00" turns into a NUL only there.
  if (path.find('\0') != std::string::npos) return std::nullopt;
  return path;
}
