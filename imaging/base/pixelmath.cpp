/*
 * Provides the integer limits, checked rounding, inverse trigonometry and luminance arithmetic
 * that pixel code builds on; the functions keep no state.
 */
#include "imaging/base/pixelmath.h"

#include <cmath>
#include <utility>

#include "platform/core/exceptions.h"

int32_t IntMax(int32_t a, int32_t b) { return a > b ? a : b; }
int32_t IntMin(int32_t a, int32_t b) { return a < b ? a : b; }
// The upper bound is applied last, so High wins if Low is greater than High.
int32_t IntLimit(int32_t Value, int32_t Low, int32_t High) { return IntMin(IntMax(Value, Low), High); }

double FloatMin(double a, double b) { return b >= a ? a : b; }
double FloatMax(double a, double b) { return b > a ? b : a; }

namespace {

// A whole number as Int32, raising instead of wrapping.
int32_t CheckedInt(long double whole) {
  // Written as a negated range test because comparisons with NaN are false, which makes NaN raise
  // too.
  if (!(whole >= INT32_MIN && whole <= INT32_MAX)) throw EIntOverflow(SysConst::SIntOverflow);
  return static_cast<int32_t>(whole);
}

}  // namespace

int32_t CeilToInt(long double x) {
  long double t = std::trunc(x);
  // trunc rounds towards zero, so only a positive remainder needs the step up: 2.3 becomes 3,
  // while -2.3 is already -2.
  return CheckedInt(x - t > 0 ? t + 1 : t);
}

int32_t FloorToInt(long double x) {
  long double t = std::trunc(x);
  return CheckedInt(x - t < 0 ? t - 1 : t);
}

double ArcTan2(double Y, double X) { return std::atan2(Y, X); }
// Outside -1..1 the square root has a negative argument and the result is NaN.
double ArcCos(double X) { return ArcTan2(std::sqrt(1 - X * X), X); }
double ArcSin(double X) { return ArcTan2(X, std::sqrt(1 - X * X)); }
double Tangent(double X) { return std::tan(X); }

void SwapInt(int32_t& a, int32_t& b) { std::swap(a, b); }
void SwapByte(uint8_t& a, uint8_t& b) { std::swap(a, b); }

void OrderCorners(int32_t& X1, int32_t& Y1, int32_t& X2, int32_t& Y2) {
  if (X2 < X1) SwapInt(X1, X2);
  if (Y2 < Y1) SwapInt(Y1, Y2);
}

int32_t LuminanceTimes100(uint8_t r, uint8_t g, uint8_t b) { return 21 * r + 72 * g + 7 * b; }

// The weights add up to 100, so the quotient is at most 25500 / 100 = 255 and fits the byte.
uint8_t Luminance(uint8_t r, uint8_t g, uint8_t b) { return static_cast<uint8_t>(LuminanceTimes100(r, g, b) / 100); }
