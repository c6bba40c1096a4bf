#pragma once
// The order in which GIF image data stores the rows of a frame.

#include <cstdint>
#include <vector>

// Display row of every stored row: top to bottom, or the four interlace passes
// (every 8th row from 0, every 8th from 4, every 4th from 2, every 2nd from 1).
std::vector<int32_t> GifStoredRowOrder(int32_t Height, bool Interlaced);
