#include "appcore/formposition.h"

#include <gtest/gtest.h>

namespace {

// A second screen's bounds, or hostile numbers, always give a window on the area.
TEST(KeepOnArea, AnyStoredEdgesGiveAWindowOnTheArea) {
  const TRect area{0, 0, 1600, 1168};
  struct Case {
    int64_t left, top, right, bottom;
    TRect kept;
  } cases[] = {
      {100, 60, 900, 660, {100, 60, 900, 660}},              // on the area: unchanged
      {1200, 1000, 2000, 1600, {800, 568, 1600, 1168}},      // past the far edges: moved in whole
      {-48, -48, 752, 552, {0, 0, 752, 552}},                // edges before the area move onto it
      {-5000, -4000, -4200, -3400, {0, 0, 800, 600}},        // wholly before the area: moved in whole
      {-1920, 24, 0, 1080, {0, 24, 1600, 1080}},             // wider than the area: spans it
      {900, 700, 100, 60, {900, 700, 900, 700}},             // edges the wrong way round: an empty window
      {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, area},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KeepOnArea(c.left, c.top, c.right, c.bottom, area), c.kept)
        << c.left << "," << c.top << "," << c.right << "," << c.bottom;
  }
}

}  // namespace
