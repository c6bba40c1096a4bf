#pragma once
// Numbers for fitting a picture into a thumbnail box.

#include <cstdint>

#include "platform/graphics/geometry.h"

// The next whole number away from zero unless X is whole: 2.1 gives 3, -2.1
// gives -3. Raises EIntOverflow beyond 32 bits.
int32_t RoundAwayFromZero(long double X);
// The whole percentage that fits Size into Box (the smaller of the two axes'
// single-precision percentages, truncated; 0 for an axis of size 0) and the
// size it gives. A picture smaller than the box gets more than 100 percent.
int32_t FitInPercent(const TSize& Size, const TSize& Box, TSize& Fitted);
// Size fitted exactly into Box with its proportions kept, at least 1 pixel
// on each axis: for pictures so large that the whole percentage comes to 0.
// An empty Size gives an empty result.
TSize FitExactly(const TSize& Size, const TSize& Box);
