/*
 * Checks pixel sets built from rectangles and polygons, and their combination by Subtract and
 * Intersect. Results are compared either as regions or as rows of text, drawn by asking for one
 * pixel after another. Left and top edges belong to a shape, right and bottom edges do not, which
 * decides the pixel counts in the expected pictures.
 */
#include "platform/graphics/region.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

// Rows of '#' (inside) and '.' over columns 0..Width-1, rows 0..Height-1.
std::vector<std::string> Picture(const TRegion& region, int width, int height) {
  std::vector<std::string> rows;
  for (int y = 0; y < height; ++y) {
    std::string row;
    // Goes through Contains and not through the stored spans, so a picture shows membership
    // whatever way the region is divided.
    for (int x = 0; x < width; ++x) row += region.Contains(x, y) ? '#' : '.';
    rows.push_back(row);
  }
  return rows;
}

// Wide enough to cut nothing from the small polygons that are converted with it.
const TRect kLimit{-100, -100, 100, 100};

}  // namespace

TEST(Region, RectanglesAndTheirCombinations) {
  TRegion outer(Rect(1, 1, 7, 5));
  // The hole covers columns 3 and 4 in rows 2 and 3, as 5 and 4 are the edges left out.
  TRegion ring = outer.Subtract(TRegion(Rect(3, 2, 5, 4)));
  EXPECT_EQ(Picture(ring, 8, 6), (std::vector<std::string>{
                                     "........",
                                     ".######.",
                                     ".##..##.",
                                     ".##..##.",
                                     ".######.",
                                     "........",
                                 }));
  EXPECT_EQ(ring.Bounds(), Rect(1, 1, 7, 5));
  // Row 2 is split by the hole into columns 1 to 2 and 5 to 6, hence two spans. Row 5 is the
  // bottom edge of the ring and already outside.
  EXPECT_EQ(ring.RowSpans(2).size(), 2u);
  EXPECT_TRUE(ring.RowSpans(5).empty());

  // Keeps columns 0 to 3 of rows 0 to 2. Row 1 is left with columns 1 to 3, while row 2 loses
  // column 3 to the hole.
  TRegion cut = ring.Intersect(TRegion(Rect(0, 0, 4, 3)));
  EXPECT_EQ(Picture(cut, 8, 6), (std::vector<std::string>{
                                    "........",
                                    ".###....",
                                    ".##.....",
                                    "........",
                                    "........",
                                    "........",
                                }));
  EXPECT_TRUE(outer.Subtract(TRegion(Rect(0, 0, 8, 8))).IsEmpty());
  // Left and right are equal, so no column is inside, whatever the height.
  EXPECT_TRUE(TRegion(Rect(3, 3, 3, 9)).IsEmpty());
  EXPECT_EQ(TRegion().Bounds(), TRect{});
  // Bands that end up alike are joined, so equal sets compare equal.
  EXPECT_EQ(ring.Intersect(TRegion(Rect(0, 4, 8, 8))), TRegion(Rect(1, 4, 7, 5)));
  EXPECT_EQ(outer.Subtract(TRegion(Rect(10, 3, 12, 4))), outer);
}

TEST(Region, PolygonLeavesOutTheRightAndBottomEdges) {
  const TPoint square[] = {{1, 1}, {5, 1}, {5, 4}, {1, 4}};
  EXPECT_EQ(TRegion::FromPolygon(square, kLimit), TRegion(Rect(1, 1, 5, 4)));

  // In row y the slanting edge lies at x = y and is left out, so row 3 has columns 0 to 2 and row
  // 0 has none. Row 4 is the bottom edge.
  const TPoint triangle[] = {{0, 0}, {4, 4}, {0, 4}};
  EXPECT_EQ(Picture(TRegion::FromPolygon(triangle, kLimit), 5, 5), (std::vector<std::string>{
                                                                       ".....",
                                                                       "#....",
                                                                       "##...",
                                                                       "###..",
                                                                       ".....",
                                                                   }));
  // Two points make a line there and back, which encloses nothing.
  const TPoint line[] = {{0, 0}, {4, 4}};
  EXPECT_TRUE(TRegion::FromPolygon(line, kLimit).IsEmpty());
}

TEST(Region, SelfCrossingPolygonsFollowTheEvenOddRule) {
  // Row 1 is crossed at x = 0, 1, 5 and 6. Taken in pairs these give columns 0 and 5. At row 3 the
  // two slanting lines meet at x = 3, so the pairs 0 to 3 and 3 to 6 fill the row.
  const TPoint bowTie[] = {{0, 0}, {6, 6}, {6, 0}, {0, 6}};
  EXPECT_EQ(Picture(TRegion::FromPolygon(bowTie, kLimit), 8, 6), (std::vector<std::string>{
                                                                      "........",
                                                                      "#....#..",
                                                                      "##..##..",
                                                                      "######..",
                                                                      "##..##..",
                                                                      "#....#..",
                                                                  }));
  // The inner square runs the same way as the outer one: wound twice, so
  // even-odd leaves it out where a non-zero rule would fill it.
  const TPoint nested[] = {{0, 0}, {8, 0}, {8, 6}, {0, 6}, {0, 0}, {2, 2}, {6, 2}, {6, 4}, {2, 4}, {2, 2}};
  // The step from (0,0) to (2,2) is walked back by the closing edge, so it cancels out and leaves
  // no seam in rows 0 and 1.
  EXPECT_EQ(Picture(TRegion::FromPolygon(nested, kLimit), 8, 6), (std::vector<std::string>{
                                                                      "########",
                                                                      "########",
                                                                      "##....##",
                                                                      "##....##",
                                                                      "########",
                                                                      "########",
                                                                  }));
  // The same square is walked twice, so each crossing comes in twos: 1, 1, 5, 5 gives only empty
  // pairs.
  const TPoint twice[] = {{1, 1}, {5, 1}, {5, 5}, {1, 5}, {1, 1}, {5, 1}, {5, 5}, {1, 5}};
  EXPECT_TRUE(TRegion::FromPolygon(twice, kLimit).IsEmpty());
}

TEST(Region, PolygonIsConvertedOnlyWithinTheLimit) {
  // A side from INT_MIN to INT_MAX is 4294967295 long, more than an int can hold, so the
  // conversion may not work out such differences in int.
  const TPoint huge[] = {{INT_MIN, INT_MIN}, {INT_MAX, INT_MIN}, {INT_MAX, INT_MAX}, {INT_MIN, INT_MAX}};
  EXPECT_EQ(TRegion::FromPolygon(huge, Rect(0, 0, 10, 10)), TRegion(Rect(0, 0, 10, 10)));
  // Lies wholly beyond the limit, so nothing of it remains.
  const TPoint far[] = {{1000, 1000}, {2000, 1000}, {2000, 2000}};
  EXPECT_TRUE(TRegion::FromPolygon(far, Rect(0, 0, 10, 10)).IsEmpty());
}
