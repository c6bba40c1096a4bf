/*
 * Checks how the progress bar keeps and steps its position within its range, then reads painted
 * pixels to see that the filled part matches that position.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <climits>

#include "platform/gui/controls/comctrls.h"
#include "platform/gui/tests/controltestutil.h"

using controltest::Rgb;

namespace {

TEST(ProgressBar, PositionStaysWithinMinAndMax) {
  TProgressBar bar(nullptr);
  EXPECT_EQ(bar.Min(), 0);
  EXPECT_EQ(bar.Max(), 100);
  EXPECT_EQ(bar.Step(), 10);
  bar.SetPosition(150);
  EXPECT_EQ(bar.Position(), 100);
  bar.SetPosition(-3);
  EXPECT_EQ(bar.Position(), 0);
  bar.SetPosition(80);
  bar.SetMax(50);
  EXPECT_EQ(bar.Position(), 50) << "a lower maximum pulls the position along";
  bar.SetMin(20);
  bar.SetPosition(0);
  EXPECT_EQ(bar.Position(), 20);
}

TEST(ProgressBar, StepItWrapsStepByStops) {
  TProgressBar bar(nullptr);
  bar.SetMax(25);
  // Two steps of 10 reach 20; the third would make 30, past the maximum of 25, and goes back to
  // the minimum.
  for (int i = 0; i < 2; ++i) bar.StepIt();
  EXPECT_EQ(bar.Position(), 20);
  bar.StepIt();
  EXPECT_EQ(bar.Position(), 0) << "past the end starts over";
  // Unlike StepIt this does not wrap: 0 + 40 is held at 25.
  bar.StepBy(40);
  EXPECT_EQ(bar.Position(), 25);
  bar.StepBy(-100);
  EXPECT_EQ(bar.Position(), 0);
  bar.SetMin(INT_MIN);
  bar.SetMax(INT_MAX);
  bar.SetPosition(INT_MAX - 1);
  // The sum of the two values does not fit in an int, so it must be limited without being formed
  // as one.
  bar.StepBy(INT_MAX);
  EXPECT_EQ(bar.Position(), INT_MAX) << "no overflow";
}

TEST(ProgressBar, FillsItsShareOfTheTrough) {
  controltest::Host host;
  TProgressBar bar(nullptr);
  bar.SetParentWidget(&host.widget);
  bar.SetBounds(0, 0, 104, 16);
  bar.SetSmooth(true);
  bar.SetPosition(25);
  bar.Repaint();
  QImage smooth = bar.SurfaceImage();
  // The trough runs from x = 2 to 101: a quarter is 25 pixels.
  EXPECT_EQ(smooth.pixel(2, 8), Rgb(clHighlight));
  EXPECT_EQ(smooth.pixel(26, 8), Rgb(clHighlight));
  EXPECT_EQ(smooth.pixel(27, 8), Rgb(clBtnFace));
  bar.SetSmooth(false);
  bar.Repaint();
  QImage blocks = bar.SurfaceImage();
  int gaps = 0;
  // Counts background pixels within the filled quarter, x = 2 to 26, where the smooth bar was
  // solid at both ends.
  for (int x = 2; x < 27; ++x) gaps += blocks.pixel(x, 8) == Rgb(clBtnFace);
  EXPECT_GT(gaps, 0) << "blocks with gaps between them";
  EXPECT_EQ(blocks.pixel(60, 8), Rgb(clBtnFace));
}

}  // namespace
