#include "platform/graphics/numberhelpers.h"

#include <algorithm>
#include <cmath>

#include "platform/core/exceptions.h"

namespace {

int32_t CheckedWhole(long double whole) {
  if (!(whole >= -2147483648.0L && whole <= 2147483647.0L)) throw EIntOverflow(SysConst::SIntOverflow);
  return static_cast<int32_t>(whole);
}

// Kept as single precision on purpose: 29/100*100 lands just below 29 in
// wider types and on 29 once stored in a float.
float AxisPercent(int32_t size, int32_t box) {
  return size == 0 ? 0.0f : static_cast<float>(static_cast<long double>(box) / size * 100);
}

}  // namespace

int32_t RoundAwayFromZero(long double X) {
  long double whole = std::trunc(X);
  if (X != whole) whole += X > 0 ? 1 : -1;
  return CheckedWhole(whole);
}

int32_t FitInPercent(const TSize& Size, const TSize& Box, TSize& Fitted) {
  float percentW = AxisPercent(Size.cx, Box.cx);
  float percentH = AxisPercent(Size.cy, Box.cy);
  int32_t percent = CheckedWhole(std::trunc(static_cast<long double>(percentW > percentH ? percentH : percentW)));
  Fitted.cx = CheckedWhole(std::trunc(static_cast<long double>(Size.cx) / 100 * percent));
  Fitted.cy = CheckedWhole(std::trunc(static_cast<long double>(percent) * Size.cy / 100));
  return percent;
}

TSize FitExactly(const TSize& Size, const TSize& Box) {
  if (Size.cx <= 0 || Size.cy <= 0 || Box.cx <= 0 || Box.cy <= 0) return TSize{0, 0};
  const int64_t w = Size.cx, h = Size.cy;
  // The axis that meets the box first takes its whole length.
  if (w * Box.cy >= h * Box.cx) return TSize{Box.cx, static_cast<int>(std::max<int64_t>(1, h * Box.cx / w))};
  return TSize{static_cast<int>(std::max<int64_t>(1, w * Box.cy / h)), Box.cy};
}
