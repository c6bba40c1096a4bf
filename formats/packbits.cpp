/*
 * Codes and decodes one row at a time, so no run crosses from one row into the next when encoding.
 * A control byte precedes each literal stretch or repeat.
 */
#include "formats/packbits.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t kMaxRun = 128;
constexpr size_t kMinRepeat = 4;  // shorter repeats cost no more as literals

void PutLiterals(std::span<const uint8_t> bytes, std::vector<uint8_t>& out) {
  for (size_t at = 0; at < bytes.size(); at += kMaxRun) {
    const size_t n = std::min(kMaxRun, bytes.size() - at);
    out.push_back(static_cast<uint8_t>(n - 1));
    out.insert(out.end(), bytes.begin() + static_cast<ptrdiff_t>(at), bytes.begin() + static_cast<ptrdiff_t>(at + n));
  }
}

}  // namespace

// The caller should compare the returned count with the row size: data that ends early leaves the
// rest of Row untouched.
size_t PackBitsDecodeRow(std::span<const uint8_t> Data, size_t& Pos, std::span<uint8_t> Row) {
  size_t out = 0;
  while (out < Row.size() && Pos < Data.size()) {
    const int8_t n = static_cast<int8_t>(Data[Pos++]);
    if (n >= 0) {
      const size_t wanted = static_cast<size_t>(n) + 1;
      const size_t copied = std::min({wanted, Row.size() - out, Data.size() - Pos});
      std::memcpy(Row.data() + out, Data.data() + Pos, copied);
      out += copied;
      // Skips the whole stretch even when the row took only part of it, so Pos lands on the next
      // control byte.
      Pos += std::min(wanted, Data.size() - Pos);
    } else if (n != -128) {
      if (Pos >= Data.size()) break;
      const uint8_t value = Data[Pos++];
      // Control byte 253 reads as -3 and gives 4 copies; -128 produces nothing and is passed over.
      const size_t count = std::min(static_cast<size_t>(1 - n), Row.size() - out);
      std::memset(Row.data() + out, value, count);
      out += count;
    }
  }
  return out;
}

void PackBitsEncodeRow(std::span<const uint8_t> Row, std::vector<uint8_t>& Out) {
  size_t literalStart = 0, at = 0;
  while (at < Row.size()) {
    size_t run = 1;
    while (at + run < Row.size() && run < kMaxRun && Row[at + run] == Row[at]) ++run;
    if (run >= kMinRepeat) {
      PutLiterals(Row.subspan(literalStart, at - literalStart), Out);
      // Runs of 4 to 128 give -3 to -127, so -128 is never written.
      Out.push_back(static_cast<uint8_t>(1 - static_cast<int>(run)));
      Out.push_back(Row[at]);
      literalStart = at + run;
    }
    // A shorter run leaves literalStart alone and so joins the pending literals.
    at += run;
  }
  PutLiterals(Row.subspan(literalStart), Out);
}
