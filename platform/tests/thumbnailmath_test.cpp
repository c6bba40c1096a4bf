/*
 * Pins the edge cases of rounding, percent fitting and string cutting with independent calls that
 * share no state.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/graphics/numberhelpers.h"
#include "platform/core/stringhelpers.h"
#include "platform/core/exceptions.h"

namespace {

// Any fraction moves the result away from zero, so 0.0001 gives 1. 2147483646.5 still fits as
// 2147483647, but 2147483647.5 would need 2147483648 and throws.
TEST(NumberHelpers, RoundAwayFromZero) {
  struct Case {
    long double x;
    int32_t rounded;
  } cases[] = {{2.1L, 3}, {-2.1L, -3}, {2.0L, 2}, {-0.5L, -1}, {0.0L, 0}, {0.0001L, 1}, {2147483646.5L, 2147483647}};
  for (const Case& c : cases) EXPECT_EQ(RoundAwayFromZero(c.x), c.rounded) << static_cast<double>(c.x);
  EXPECT_THROW(RoundAwayFromZero(2147483647.5L), EIntOverflow);
  EXPECT_THROW(RoundAwayFromZero(-1e300L), EIntOverflow);
}

TEST(NumberHelpers, FitInPercent) {
  struct Case {
    TSize size, box;
    int32_t percent;
    TSize fitted;
  } cases[] = {
      {{400, 300}, {80, 80}, 20, {80, 60}},
      {{10, 10}, {80, 80}, 800, {80, 80}},  // smaller pictures get more than 100 percent
      {{0, 0}, {80, 80}, 0, {0, 0}},
      {{100, 100}, {29, 29}, 29, {29, 29}},  // 28.999... in double, 29 in single precision
      {{300, 400}, {80, 80}, 20, {60, 80}},
  };
  for (const Case& c : cases) {
    // Starts at -1 so that a size left unwritten fails, even where 0 by 0 is expected.
    TSize fitted{-1, -1};
    EXPECT_EQ(FitInPercent(c.size, c.box, fitted), c.percent) << c.size.cx << "x" << c.size.cy;
    EXPECT_EQ(fitted, c.fitted) << c.size.cx << "x" << c.size.cy;
  }
}

TEST(StringHelpers, LeftStrAndTrimAtNul) {
  EXPECT_EQ(LeftStr("abcdef", 3), "abc");
  EXPECT_EQ(LeftStr("ab", 5), "ab");
  EXPECT_EQ(LeftStr("", 5), "");
  EXPECT_EQ(LeftStr("abc", 0), "");
  // The explicit length keeps the NUL inside the string; the first four characters are then cut at
  // it, leaving two.
  EXPECT_EQ(LeftStr(std::string("ab\0cd", 5), 4), "ab");

  std::string text("name\0garbage", 12);
  TrimAtNul(text);
  EXPECT_EQ(text, "name");
  std::string plain = "plain";
  TrimAtNul(plain);
  EXPECT_EQ(plain, "plain");
}

}  // namespace
