/*
 * Checks the points a line visits, both through LineDDA, which calls back for each point, and
 * through TLineWalk, which computes a point from its index. Small lines are compared point by
 * point, then a closed outline, a clipped range and the largest possible distances follow.
 */
#include "platform/graphics/linedda.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <vector>

namespace {

// Collects the points in the order of the calls, so the tests check the direction as well.
std::vector<TPoint> Walk(int x1, int y1, int x2, int y2) {
  std::vector<TPoint> points;
  LineDDA(x1, y1, x2, y2, [&](int x, int y) { points.push_back(TPoint{x, y}); });
  return points;
}

struct LineCase {
  const char* name;
  int x1, y1, x2, y2;
  std::vector<TPoint> points;
};

}  // namespace

TEST(LineDDA, VisitsTheStartButNotTheEnd) {
  const LineCase cases[] = {
      {"zero length", 3, 3, 3, 3, {}},
      {"one step", 3, 3, 4, 3, {{3, 3}}},
      {"right", 0, 0, 4, 0, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
      {"left", 4, 0, 0, 0, {{4, 0}, {3, 0}, {2, 0}, {1, 0}}},
      {"down", 1, 0, 1, 3, {{1, 0}, {1, 1}, {1, 2}}},
      {"up", 1, 3, 1, 0, {{1, 3}, {1, 2}, {1, 1}}},
      {"diagonal", 0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}}},
      {"anti-diagonal", 3, 0, 0, 3, {{3, 0}, {2, 1}, {1, 2}}},
      // Halves round away from the start, the same way in every direction.
      {"shallow", 0, 0, 4, 2, {{0, 0}, {1, 1}, {2, 1}, {3, 2}}},
      {"shallow upwards", 0, 0, 4, -2, {{0, 0}, {1, -1}, {2, -1}, {3, -2}}},
      {"steep", 0, 0, 2, 4, {{0, 0}, {1, 1}, {1, 2}, {2, 3}}},
  };
  for (const LineCase& c : cases) EXPECT_EQ(Walk(c.x1, c.y1, c.x2, c.y2), c.points) << c.name;
}

// Each side leaves out its end, which the next side visits as its start, so no corner is drawn
// twice.
TEST(LineDDA, ClosedOutlineVisitsEveryCornerOnce) {
  const TPoint corners[] = {{0, 0}, {5, 0}, {5, 3}, {0, 3}};
  std::vector<TPoint> visited;
  for (int i = 0; i < 4; ++i) {
    TPoint a = corners[i], b = corners[(i + 1) % 4];
    LineDDA(a.X, a.Y, b.X, b.Y, [&](int x, int y) { visited.push_back(TPoint{x, y}); });
  }
  // 5 + 3 + 5 + 3 = 16 points.
  EXPECT_EQ(visited.size(), 16u);  // the perimeter of a 6 x 4 block of pixels
  for (const TPoint& corner : corners) EXPECT_EQ(std::count(visited.begin(), visited.end(), corner), 1);
}

// The line is longer in x, so the window 0 to 8 applies to x, with 8 excluded. The range of
// indices excludes its last one too: from x = 20 leftwards, x = 7 is index 13 and x = 0 is index
// 20, giving 13 to 21.
TEST(LineWalk, MajorRangeSelectsThePointsInsideAWindow) {
  for (bool reversed : {false, true}) {
    TLineWalk walk = reversed ? TLineWalk(20, 7, -10, 1) : TLineWalk(-10, 1, 20, 7);
    int64_t first, last;
    walk.MajorRange(0, 8, first, last);
    std::vector<int> xs;
    for (int64_t i = first; i < last; ++i) xs.push_back(walk.At(i).X);
    std::vector<int> expected = {0, 1, 2, 3, 4, 5, 6, 7};
    if (reversed) std::reverse(expected.begin(), expected.end());
    EXPECT_EQ(xs, expected) << reversed;
  }
  TLineWalk away(0, 0, 5, 0);
  int64_t first, last;
  // The line never reaches the window, so the range must be empty, wherever it lies.
  away.MajorRange(10, 20, first, last);
  EXPECT_EQ(first, last);
}

TEST(LineWalk, SpansTheWholeCoordinateRangeWithoutOverflow) {
  // The x distance is 2^32 - 1, too large for an int, which is why counts and indices have 64
  // bits.
  TLineWalk walk(INT_MIN, INT_MIN, INT_MAX, INT_MAX - 2);
  EXPECT_EQ(walk.Count(), int64_t{UINT32_MAX});
  EXPECT_EQ(walk.At(0), (TPoint{INT_MIN, INT_MIN}));
  EXPECT_EQ(walk.At(walk.Count() - 1), (TPoint{INT_MAX - 1, INT_MAX - 3}));
  TPoint middle = walk.At(walk.Count() / 2);
  // Half the count is 2147483647, and INT_MIN plus that is -1. The y value may differ by one
  // through rounding.
  EXPECT_EQ(middle.X, -1);
  EXPECT_NEAR(middle.Y, -2, 1);
}
