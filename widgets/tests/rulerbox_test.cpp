// The ruler box: grip positions and their limits, labels, and real mouse
// input dragging, clicking and scrolling.

#include "widgets/rulerbox.h"

#include <gtest/gtest.h>

#include "platform/gui/tests/controltestutil.h"

namespace {

// Lets each test name the control it shows as a template argument, so the shared fixture supplies
// the window and the mouse input.
template <class Control>
using RulerFixture = controltest::ShownControl<Control>;

// With the range 0..255 a grip set to 300 stops at 255 and one set to -3 stops at 0.
TEST(RulerBox, GripPositionsKeepTheirLimitsAndTellOnce) {
  TOwnedPtr<TRulerBox> ruler(new TRulerBox(nullptr));
  EXPECT_EQ(ruler->Width(), 300);
  EXPECT_EQ(ruler->Height(), 40);
  ruler->SetViewMin(0);
  ruler->SetViewMax(255);
  ruler->SetGripsCount(2);
  std::vector<int32_t> changed;
  // Records grip indexes, not positions, so the later comparison proves both the order of the
  // reports and that each accepted change is told exactly once.
  ruler->OnRulerPosChange = [&](TObject*, int32_t g) { changed.push_back(g); };
  ruler->SetGripPosition(0, 300);
  EXPECT_EQ(ruler->GetGripPosition(0), 255);
  ruler->SetGripPosition(1, -3);
  EXPECT_EQ(ruler->GetGripPosition(1), 0);
  // Only grips 0 and 1 exist here. Setting grip 5 changes nothing and reports nothing, and reading
  // an index outside the grips gives 0 instead of failing.
  ruler->SetGripPosition(5, 10);
  EXPECT_EQ(changed, (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(ruler->GetGripPosition(5), 0);
  EXPECT_EQ(ruler->GetGripKind(-1), 0);

  // Without a range a position is kept as given.
  TOwnedPtr<TRulerBox> free(new TRulerBox(nullptr));
  free->SetGripPosition(0, 1000.5);
  EXPECT_EQ(free->GetGripPosition(0), 1000.5);
  // Scales of 0 would divide by zero: refused.
  free->SetDotPerUnit(0);
  free->SetFrequency(0);
  free->SetLabelFreq(-1);
  // The refused calls leave the defaults in place: 1 pixel a unit, a tick every 10 units, a label
  // every 40.
  EXPECT_EQ(free->DotPerUnit(), 1.0);
  EXPECT_EQ(free->Frequency(), 10.0);
  EXPECT_EQ(free->LabelFreq(), 40.0);
}

TEST(RulerBox, LabelTexts) {
  TOwnedPtr<TRulerBox> ruler(new TRulerBox(nullptr));
  EXPECT_EQ(ruler->LabelText(40), "40");
  // In binary floating point 0.1 * 3 is slightly more than 0.3, so the label has to be rounded to
  // read well.
  EXPECT_EQ(ruler->LabelText(0.1 * 3), "0.3");
  EXPECT_EQ(ruler->LabelText(-12.5), "-12.5");
  ruler->SetHexLabels(true);
  // Hex labels show a sign and the magnitude, not two's complement. The fraction is dropped, not
  // rounded: 4096.7 gives 1000, where rounding up would give 1001.
  EXPECT_EQ(ruler->LabelText(-255), "-FF");
  EXPECT_EQ(ruler->LabelText(4096.7), "1000");
  EXPECT_EQ(ruler->LabelText(0), "0");
}

TEST(RulerBox, DrawsTheBandTicksAndGrips) {
  RulerFixture<TRulerBox> f(300, 40);
  f.view->SetRulerColor(RGB(200, 210, 220));
  f.view->SetBackground(RGB(1, 2, 3));
  f.view->SetGripColor(0, RGB(0, 255, 0));
  f.view->SetGripPosition(0, 100);
  const QImage s = f.Surface();
  // Grip 0 (a triangle) points up from the bottom row at x = 100; the grip area is the background.
  EXPECT_EQ(controltest::ToColor(s.pixel(100, 36)), RGB(0, 255, 0));
  EXPECT_EQ(controltest::ToColor(s.pixel(100, 39)), clBlack);  // its base outline
  EXPECT_EQ(controltest::ToColor(s.pixel(200, 30)), RGB(1, 2, 3));
  // The band at the top: a tick every 10 units from its inner edge.
  const int r = static_cast<int>(std::abs(f.view->Font().Height()) * 1.7) + 3;
  EXPECT_EQ(controltest::ToColor(s.pixel(5, r - 1)), RGB(200, 210, 220));
  EXPECT_EQ(controltest::ToColor(s.pixel(10, r - 1)), clBlack);
  // 80 is a multiple of the label spacing of 40. With r = 21 this is row 11, well above the inner
  // edge.
  EXPECT_EQ(controltest::ToColor(s.pixel(80, r - 1 - r / 2 + 1)), clBlack);  // a labelled mark is longer
}

TEST(RulerBox, DragClickAndDoubleClick) {
  RulerFixture<TRulerBox> f(300, 40);
  f.view->SetDotPerUnit(2);
  f.view->SetGripsCount(2);
  f.view->SetGripPosition(0, 20);  // pixel 40
  f.view->SetGripPosition(1, 100);  // pixel 200
  std::vector<std::string> events;
  f.view->OnRulerGripClick = [&](TObject*, int32_t g) { events.push_back("click " + std::to_string(g)); };
  f.view->OnRulerGripDblClick = [&](TObject*, int32_t g) { events.push_back("double " + std::to_string(g)); };
  f.view->OnRulerClick = [&](TObject*, double p) { events.push_back("ruler " + std::to_string(int(p * 10))); };

  f.Drag(TPoint{40, 35}, TPoint{70, 35});
  EXPECT_EQ(f.view->GetGripPosition(0), 35);  // 15 units at 2 pixels a unit
  EXPECT_TRUE(events.empty()) << "no grip click after a drag";

  f.Click(200, 36);
  EXPECT_EQ(events, (std::vector<std::string>{"click 1"}));
  // Sent as a plain press, not as Qt's own double-click event. Following the click at once and on
  // the same spot, it must still count as the second half of a double click.
  f.Mouse(QEvent::MouseButtonPress, 200, 36, Qt::LeftButton, Qt::LeftButton);
  f.Mouse(QEvent::MouseButtonRelease, 200, 36, Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(events.at(1), "double 1");

  events.clear();
  // Pixel 150 is clear of both grips, now at pixels 70 and 200. It is unit 75, recorded as 750
  // because the handler keeps one decimal.
  f.Click(150, 30);
  EXPECT_EQ(events, (std::vector<std::string>{"ruler 750"}));
}

TEST(RulerBox, DraggingBeyondTheEndScrollsTheView) {
  RulerFixture<TRulerBox> f(300, 40);
  f.view->SetViewMin(0);
  f.view->SetViewMax(1000);
  f.view->SetGripPosition(0, 290);
  f.host.Pause();
  f.Mouse(QEvent::MouseButtonPress, 290, 35, Qt::LeftButton, Qt::LeftButton);
  // 30 pixels past the right edge. No more moves follow, so the view has to go on scrolling by
  // itself while events are pumped.
  f.Mouse(QEvent::MouseMove, 330, 35, Qt::NoButton, Qt::LeftButton);
  controltest::PumpUntil([&] { return f.view->ViewPos() >= 5; });
  f.Mouse(QEvent::MouseButtonRelease, 330, 35, Qt::LeftButton, Qt::NoButton);
  const double stopped = f.view->ViewPos();
  EXPECT_GE(stopped, 5);
  // The dragged grip travels with the view: after a scroll of 5 it stands near 295, which is still
  // pixel 290 on the screen.
  EXPECT_NEAR(f.view->GetGripPosition(0), 290 + stopped, 1.0);
  controltest::PumpFor(100);
  EXPECT_EQ(f.view->ViewPos(), stopped) << "release stops the scrolling";
}

}  // namespace
