/*
 * Lists a frame's display rows in stored order; a height of 10 gives 0, 8, 4, 2, 6, 1, 3, 5, 7, 9
 * when interlaced, and no rows when 0 or less.
 */
#include "formats/giflzw_rows.h"

#include <cstddef>

std::vector<int32_t> GifStoredRowOrder(int32_t Height, bool Interlaced) {
  std::vector<int32_t> rows;
  if (Height <= 0) return rows;
  rows.reserve(static_cast<std::size_t>(Height));
  if (!Interlaced) {
    for (int32_t y = 0; y < Height; ++y) rows.push_back(y);
    return rows;
  }
  struct Pass { int32_t start, step; };
  for (Pass pass : {Pass{0, 8}, Pass{4, 8}, Pass{2, 4}, Pass{1, 2}})
    for (int64_t y = pass.start; y < Height; y += pass.step) rows.push_back(static_cast<int32_t>(y));
  return rows;
}
