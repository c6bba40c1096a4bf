/*
 * Does the view's percent arithmetic in 64-bit integers and narrows zoom and length results to 32
 * bits by saturation.
 */
#include "imaging/views/rasterview_math.h"

#include <cstdlib>
#include <limits>

int64_t DivRoundHalfEven(int64_t Num, int64_t Den) {
  int64_t q = Num / Den, r = Num % Den;  // q truncated, r has Num's sign
  const int64_t twice = 2 * std::llabs(r);
  // A tie moves away from zero only when q is odd: 5 / 2 stays 2, 7 / 2 becomes 4 and -7 / 2
  // becomes -4.
  if (twice > Den || (twice == Den && (q & 1) != 0)) q += Num < 0 ? -1 : 1;
  return q;
}

int64_t DivTrunc(int64_t Num, int64_t Den) { return Den == 0 ? 0 : Num / Den; }

int32_t SaturateInt32(int64_t Value) {
  if (Value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (Value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(Value);
}

int32_t ZoomedLength(int32_t Length, int32_t Zoom) {
  return SaturateInt32(DivRoundHalfEven(int64_t{Length} * Zoom, 100));
}

int32_t FitZoom(int32_t Size, int32_t Length) { return SaturateInt32(DivTrunc(int64_t{Size} * 100, Length)); }
