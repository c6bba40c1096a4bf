/*
 * Maps a zigzag index to one of the 25 slots by way of its row and column in the block.
 */
#include "formats/jpegreducedidct.h"

namespace {

constexpr std::array<int8_t, 8> kQuarterIndex = {0, 1, -1, 2, -1, 3, -1, 4};

// The zigzag order: the natural position (row * 8 + column) of each index.
constexpr std::array<uint8_t, 64> kNaturalOfZigzag = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
    41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
    30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

}  // namespace

int QuarterSlotOfZigzag(int K) {
  // Index 4 is natural position 9, row 1 and column 1, so slot 6; index 3 is position 16, whose
  // row 2 is not read, so -1.
  const int natural = kNaturalOfZigzag[static_cast<size_t>(K)];
  const int row = kQuarterIndex[static_cast<size_t>(natural >> 3)], column = kQuarterIndex[static_cast<size_t>(natural & 7)];
  return row < 0 || column < 0 ? -1 : row * 5 + column;
}
