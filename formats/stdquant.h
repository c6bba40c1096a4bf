#pragma once
// Box-split colour quantizer over a 32 x 32 x 32 histogram of a 24-bit bitmap:
// up to 256 boxes, answered by one look-up in an inverse table.

#include <cstdint>
#include <memory>
#include <vector>

#include "imaging/base/rsrgb.h"

class TBitmap;

struct TStdQuantState;
void StdQuantFree(TStdQuantState* State);
struct TStdQuantDeleter {
  void operator()(TStdQuantState* State) const { StdQuantFree(State); }
};
using TStdQuantHandle = std::unique_ptr<TStdQuantState, TStdQuantDeleter>;

// Fills the first entries of ColorMap (one per box made, at most its size) and
// leaves the rest alone. Bitmap must be pf24bit.
TStdQuantHandle StdQuantCreate(const TBitmap& Bitmap, std::vector<TRsRGB>& ColorMap);
int32_t StdQuantColorIndex(const TStdQuantState& State, uint32_t Packed);
// Number of boxes made.
int32_t StdQuantBoxCount(const TStdQuantState& State);
