// PackBits data from anywhere: decoding rows never reads or writes past its
// spans and always moves on, and any row coded comes back unchanged.
//
// Input: a byte giving the row length, then the data.

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "formats/packbits.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const size_t rowBytes = data[0] + 1;
  const std::span<const uint8_t> packed(data + 1, size - 1);
  std::vector<uint8_t> row(rowBytes);
  size_t pos = 0;
  while (pos < packed.size()) {
    const size_t before = pos;
    const size_t produced = PackBitsDecodeRow(packed, pos, row);
    if (produced > row.size() || pos > packed.size() || pos == before) __builtin_trap();
    std::vector<uint8_t> coded;
    PackBitsEncodeRow(std::span<const uint8_t>(row.data(), produced), coded);
    std::vector<uint8_t> back(produced);
    size_t at = 0;
    if (PackBitsDecodeRow(coded, at, back) != produced || at != coded.size() ||
        !std::equal(back.begin(), back.end(), row.begin()))
      __builtin_trap();
  }
  return 0;
}
