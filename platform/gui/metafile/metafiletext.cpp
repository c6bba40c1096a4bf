/*
 * Turns the text bytes of metafile records into UTF-8. Both converters read code units in order,
 * stop at a zero unit and hand each code point to Append, which picks a form of one to four bytes.
 * They differ in how a unit becomes a code point: one maps single bytes, the other joins surrogate
 * pairs.
 */
#include "platform/gui/metafile/metafiletext.h"

#include <algorithm>

#include "platform/core/byteorder.h"

namespace {

// Code page 1252 at 0x80..0x9F; its other bytes are the same code points.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
    0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

void Append(std::string& out, uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

std::string AnsiToUtf8(std::span<const uint8_t> Bytes) {
  std::string out;
  for (uint8_t b : Bytes) {
    if (b == 0) break;
    // Byte 0x80 becomes 0x20AC, written as E2 82 AC; 0xE9 stays U+00E9 and takes two bytes.
    Append(out, b >= 0x80 && b < 0xA0 ? kCp1252High[b - 0x80] : b);
  }
  return out;
}

std::string Utf16ToUtf8(std::span<const uint8_t> Bytes, size_t Count) {
  std::string out;
  // Count is capped by the whole units present, so 7 bytes hold at most 3.
  const size_t n = std::min(Count, Bytes.size() / 2);
  for (size_t i = 0; i < n; ++i) {
    uint32_t c = LoadLE16(Bytes.data() + 2 * i);
    if (c == 0) break;
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < n) {
      const uint32_t low = LoadLE16(Bytes.data() + 2 * (i + 1));
      if (low >= 0xDC00 && low < 0xE000) {
        // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600; the extra step of i passes the low
        // half.
        Append(out, 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00));
        ++i;
        continue;
      }
    }
    Append(out, c >= 0xD800 && c < 0xE000 ? 0xFFFD : c);
  }
  return out;
}
