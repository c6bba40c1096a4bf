#pragma once
// Exact integer forms of the view's percent formulas. Evaluated in floating
// point, w / 100 x Zoom can land just below a whole number and round or
// truncate to the wrong side; here every result is the exact rational value,
// rounded half to even or truncated toward zero, in 64 bits.

#include <cstdint>

// Num / Den rounded half to even; Den > 0.
int64_t DivRoundHalfEven(int64_t Num, int64_t Den);
// Num / Den truncated toward zero; 0 when Den is 0.
int64_t DivTrunc(int64_t Num, int64_t Den);
// Values beyond 32 bits stop at the nearest limit.
int32_t SaturateInt32(int64_t Value);

// Round(Length x Zoom / 100): the zoomed size of a bitmap side.
int32_t ZoomedLength(int32_t Length, int32_t Zoom);
// Trunc(Size / (Length / 100)): the zoom that fits Length into Size; 0 for an empty Length.
int32_t FitZoom(int32_t Size, int32_t Length);
