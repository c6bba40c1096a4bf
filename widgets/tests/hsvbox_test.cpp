// The HSV box: values clamp and convert, markers come and go without
// ghosts, and real mouse input picks in the square and the hue bar.

#include "widgets/hsvbox.h"

#include <gtest/gtest.h>

#include "imaging/base/bitmaproutines.h"
#include "imaging/base/colorspaces.h"
#include "platform/gui/tests/controltestutil.h"

namespace {

template <class Control>
using Fixture = controltest::ShownControl<Control>;

std::vector<uint8_t> Pixels(const TBitmap& B) { return {B.Bits(), B.Bits() + B.ImageSize()}; }

TEST(HSVBox, ValuesClampAndGiveTheirColour) {
  TOwnedPtr<THSVBox> box(new THSVBox(nullptr));
  EXPECT_EQ(box->Width(), 105);
  EXPECT_EQ(box->Height(), 105);
  int changes = 0;
  box->OnChange = [&](TObject*) { ++changes; };
  box->SetHue(0);
  box->SetSat(99);
  box->SetVal(99);
  EXPECT_EQ((std::vector<int>{box->Red(), box->Green(), box->Blue()}), (std::vector<int>{255, 0, 0}));
  EXPECT_EQ(box->Color(), clRed);
  box->SetHue(400);
  box->SetSat(-5);
  EXPECT_EQ(box->Hue(), 359);
  EXPECT_EQ(box->Sat(), 0);
  box->SetRGB(0, 0, 255);
  EXPECT_EQ((std::vector<int>{box->Hue(), box->Sat(), box->Val()}), (std::vector<int>{240, 99, 99}));
  EXPECT_EQ(box->Color(), clBlue);
  EXPECT_EQ(changes, 0) << "setters do not fire OnChange";
}

TEST(HSVBox, DrawsTheSquareAndBarAndLeavesNoGhostMarkers) {
  Fixture<THSVBox> f(105, 105);
  f.view->SetBackground(RGB(1, 2, 3));
  f.view->SetHue(0);
  f.view->SetSat(50);
  f.view->SetVal(50);
  const std::vector<uint8_t> before = Pixels(f.view->BackBitmap());
  // Square: saturation grows to the right, value upward; top right is nearly pure red.
  EXPECT_EQ(f.Pixel(79, 0), RGB(255, 3, 3));
  EXPECT_EQ(f.Pixel(0, 104), RGB(0, 0, 0));
  EXPECT_EQ(f.Pixel(0, 0), RGB(255, 255, 255));
  EXPECT_EQ(f.Pixel(82, 50), RGB(1, 2, 3));  // the gap
  EXPECT_EQ(f.Pixel(95, 104), RGB(255, 0, 0));  // hue 0 at the bottom of the bar
  const TRsRGB hue = HSVToRGB(int(34 * (360.0 / 105)), 99, 99);  // row 70 is the 35th from the bottom
  EXPECT_EQ(f.Pixel(95, 70), RGB(hue.r, hue.g, hue.b));
  // The square marker (x 40, y 53) inverts its outline from (37, 49).
  const TRsRGB under = HSVToRGB(0, int(37 * (100.0 / 80)), int(55 * (100.0 / 105)));
  EXPECT_EQ(f.Pixel(37, 49), RGB(255 - under.r, 255 - under.g, 255 - under.b));
  const TRsRGB inside = HSVToRGB(0, int(40 * (100.0 / 80)), int(52 * (100.0 / 105)));
  EXPECT_EQ(f.Pixel(40, 52), RGB(inside.r, inside.g, inside.b));

  f.view->SetHue(120);
  f.view->SetVal(10);
  f.view->SetHue(0);
  f.view->SetVal(50);
  EXPECT_EQ(Pixels(f.view->BackBitmap()), before);
}

TEST(HSVBox, MousePicksInTheSquareAndTheBar) {
  Fixture<THSVBox> f(105, 105);
  std::vector<std::vector<int>> picks;
  f.view->OnChange = [&](TObject*) { picks.push_back({f.view->Hue(), f.view->Sat(), f.view->Val()}); };
  f.Click(40, 52);  // Round(40 / 79 x 99), 99 - Round(52 / 104 x 99)
  ASSERT_EQ(picks.size(), 1u);
  EXPECT_EQ(picks.back(), (std::vector<int>{0, 50, 49}));

  f.Click(82, 10);  // the gap picks nothing
  EXPECT_EQ(picks.size(), 1u);

  f.host.Pause();
  f.Mouse(QEvent::MouseButtonPress, 95, 104, Qt::LeftButton, Qt::LeftButton);
  EXPECT_EQ(f.view->Hue(), 0);
  f.Mouse(QEvent::MouseMove, 95, 52, Qt::NoButton, Qt::LeftButton);
  EXPECT_EQ(f.view->Hue(), 359 - 180);
  f.Mouse(QEvent::MouseMove, 10, -40, Qt::NoButton, Qt::LeftButton);  // held inside the bar
  EXPECT_EQ(f.view->Hue(), 359);
  EXPECT_EQ(f.view->Sat(), 50);
  f.Mouse(QEvent::MouseButtonRelease, 10, -40, Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(picks.size(), 4u);
  const TRsRGB c = HSVToRGB(359, 50, 49);
  EXPECT_EQ((std::vector<int>{f.view->Red(), f.view->Green(), f.view->Blue()}), (std::vector<int>{c.r, c.g, c.b}));

  f.Mouse(QEvent::MouseMove, 40, 40, Qt::NoButton, Qt::NoButton);  // released: no more picks
  EXPECT_EQ(picks.size(), 4u);
}

}  // namespace
