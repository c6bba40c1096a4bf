#pragma once
// A colour as bitmap pixels and colour tables hold it: blue, green, red.

#include <cstdint>

struct TRsRGB {
  uint8_t b = 0, g = 0, r = 0;
  friend bool operator==(const TRsRGB&, const TRsRGB&) = default;
};
static_assert(sizeof(TRsRGB) == 3);
