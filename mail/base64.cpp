/*
 * Turns bytes into base64 text, packing three at a time into 24 bits and cutting those into four
 * 6-bit indexes.
 */
#include "mail/base64.h"

#include <cstdint>

std::string Base64Encode(const void* Data, size_t Count) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  const auto* p = static_cast<const uint8_t*>(Data);
  std::string out;
  // Rounds up to whole groups: 4 bytes take (4 + 2) / 3 * 4 = 8 characters.
  out.reserve((Count + 2) / 3 * 4);
  for (size_t i = 0; i < Count; i += 3) {
    const size_t n = Count - i < 3 ? Count - i : 3;
    const uint32_t group = (uint32_t{p[i]} << 16) | (n > 1 ? uint32_t{p[i + 1]} << 8 : 0) | (n > 2 ? p[i + 2] : 0);
    out += kAlphabet[(group >> 18) & 63];
    out += kAlphabet[(group >> 12) & 63];
    // A lone last byte 0x4D gives "TQ==".
    out += n > 1 ? kAlphabet[(group >> 6) & 63] : '=';
    out += n > 2 ? kAlphabet[group & 63] : '=';
  }
  return out;
}
