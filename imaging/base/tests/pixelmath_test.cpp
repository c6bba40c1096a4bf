/*
 * Pins small numeric helpers to literal results, so a change in rounding, argument order or
 * overflow handling shows at once. The tests share no state and can run in any order. Where a
 * result cannot fit int32, the rounding functions must throw EIntOverflow instead of returning a
 * value.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>

#include "imaging/base/pixelmath.h"
#include "platform/core/exceptions.h"

TEST(PixelMath, IntegerLimits) {
  EXPECT_EQ(IntMax(-3, 2), 2);
  EXPECT_EQ(IntMin(-3, 2), -3);
  EXPECT_EQ(IntLimit(7, 0, 5), 5);
  EXPECT_EQ(IntLimit(-7, 0, 5), 0);
  EXPECT_EQ(IntLimit(3, 0, 5), 3);
  EXPECT_EQ(IntLimit(3, 5, 0), 0) << "High wins over Low";
  EXPECT_EQ(ClampByte(-1), 0);
  EXPECT_EQ(ClampByte(256), 255);
  EXPECT_EQ(ClampByte(INT32_MIN), 0);
  EXPECT_EQ(ClampByte(77), 77);
}

TEST(PixelMath, FloatMinMaxFollowTheirOrderRules) {
  EXPECT_EQ(FloatMin(1.5, 2.5), 1.5);
  EXPECT_EQ(FloatMin(2.5, 1.5), 1.5);
  EXPECT_EQ(FloatMax(1.5, 2.5), 2.5);
  EXPECT_EQ(FloatMax(2.5, 1.5), 2.5);
  // Equal zeros of opposite sign show which argument is returned.
  EXPECT_TRUE(std::signbit(FloatMin(-0.0, 0.0)));
  EXPECT_FALSE(std::signbit(FloatMax(0.0, -0.0)));
}

TEST(PixelMath, CeilAndFloorToInt) {
  // Both roundings go towards an infinity, not towards zero, so -0.5 gives 0 and -1. The last row
  // is the top of the range: its ceiling, 2147483647, still fits.
  struct Case { long double x; int32_t ceil, floor; };
  for (const Case& c : {Case{2.0L, 2, 2}, Case{2.1L, 3, 2}, Case{-2.1L, -2, -3}, Case{-2.0L, -2, -2}, Case{0.0L, 0, 0},
                        Case{-0.5L, 0, -1}, Case{2147483646.5L, 2147483647, 2147483646}}) {
    EXPECT_EQ(CeilToInt(c.x), c.ceil) << static_cast<double>(c.x);
    EXPECT_EQ(FloorToInt(c.x), c.floor) << static_cast<double>(c.x);
  }
  EXPECT_THROW(CeilToInt(2147483647.5L), EIntOverflow);
  EXPECT_THROW(FloorToInt(-2147483648.5L), EIntOverflow);
  // NaN compares false with any bound, so a check written only as "too large or too small" would
  // let it through.
  EXPECT_THROW(FloorToInt(std::nanl("")), EIntOverflow);
}

TEST(PixelMath, Angles) {
  const double pi = std::numbers::pi;
  // The first argument is y: y = 1 and x = -1 lie in the second quadrant, at 135 degrees.
  EXPECT_DOUBLE_EQ(ArcTan2(1, -1), 3 * pi / 4);
  EXPECT_DOUBLE_EQ(ArcTan2(-1, -1), -3 * pi / 4);
  EXPECT_DOUBLE_EQ(ArcCos(-1), pi);
  EXPECT_DOUBLE_EQ(ArcCos(0.5), pi / 3);
  EXPECT_DOUBLE_EQ(ArcSin(-1), -pi / 2);
  EXPECT_DOUBLE_EQ(ArcSin(0.5), pi / 6);
  EXPECT_NEAR(Tangent(pi / 4), 1.0, 1e-15);
}

TEST(PixelMath, SwapsAndCornerOrder) {
  int32_t a = 1, b = 2;
  SwapInt(a, b);
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 1);
  uint8_t c = 3, d = 4;
  SwapByte(c, d);
  EXPECT_EQ(c, 4);
  EXPECT_EQ(d, 3);
  // Each axis is ordered by itself: 9 and 2 change places while 1 and 5 stay.
  int32_t x1 = 9, y1 = 1, x2 = 2, y2 = 5;
  OrderCorners(x1, y1, x2, y2);
  EXPECT_EQ((std::array{x1, y1, x2, y2}), (std::array{2, 1, 9, 5}));
}

TEST(PixelMath, LuminanceKeepsWhiteAndWeighsGreenMost) {
  EXPECT_EQ(Luminance(255, 255, 255), 255);
  EXPECT_EQ(Luminance(0, 0, 0), 0);
  // Division truncates: 21 x 255 = 5355 gives 53, not 54.
  EXPECT_EQ(Luminance(255, 0, 0), 53);   // 5355 / 100
  EXPECT_EQ(Luminance(0, 255, 0), 183);  // 18360 / 100
  EXPECT_EQ(Luminance(0, 0, 255), 17);   // 1785 / 100
  EXPECT_EQ(LuminanceTimes100(1, 1, 1), 100);
}
