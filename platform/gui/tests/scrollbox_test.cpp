#include "platform/gui/controls/scrollbox.h"

#include <gtest/gtest.h>

#include <QScrollBar>
#include <QWidget>

#include "platform/gui/controls/extctrls.h"
#include "platform/gui/tests/controltestutil.h"

using controltest::Host;

namespace {

// A 200x150 box with its sunken edge, shown, and a red panel in it.
struct Box {
  explicit Box(TRect Child) {
    box.SetBounds(0, 0, 200, 150);
    box.SetParentWidget(&host.widget);
    child.SetBevelOuter(bvNone);
    child.SetColor(clRed);
    child.SetBounds(Child.Left, Child.Top, Child.Width(), Child.Height());
    child.SetParent(&box);
    controltest::PumpFor(20);
  }
  QScrollBar* Bar(Qt::Orientation Which) {
    for (QScrollBar* bar : box.Widget()->findChildren<QScrollBar*>())
      if (bar->orientation() == Which) return bar;
    return nullptr;
  }
  Host host{300, 250};
  TScrollBox box{nullptr};
  TPanel child{nullptr};
};

TEST(ScrollBox, ChildrenBeyondTheClientAreaScrollUnderTheBars) {
  Box b(TRect{150, 300, 250, 350});
  TControlScrollBar& horz = b.box.HorzScrollBar();
  TControlScrollBar& vert = b.box.VertScrollBar();
  EXPECT_TRUE(b.box.AutoScroll());
  EXPECT_EQ(horz.Range(), 250);
  EXPECT_EQ(vert.Range(), 350);
  ASSERT_TRUE(horz.IsScrollBarVisible());
  ASSERT_TRUE(vert.IsScrollBarVisible());
  const int clientHeight = b.box.ClientHeight();
  EXPECT_LT(clientHeight, 146) << "the horizontal bar takes its room";

  // Positions stop where the end of the range shows, and move the child.
  vert.SetPosition(1000);
  EXPECT_EQ(vert.Position(), 350 - clientHeight);
  EXPECT_EQ(b.child.Top(), 300 - vert.Position());
  EXPECT_EQ(vert.Range(), 350) << "scrolling leaves the range";

  // The user's bar: to the top, then a line down.
  QScrollBar* bar = b.Bar(Qt::Vertical);
  ASSERT_NE(bar, nullptr);
  bar->triggerAction(QAbstractSlider::SliderToMinimum);
  EXPECT_EQ(vert.Position(), 0);
  EXPECT_EQ(b.child.Top(), 300);
  bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(vert.Position(), vert.Increment());
  EXPECT_EQ(bar->value(), vert.Increment());

  // A dragged thumb moves the children only while tracking.
  b.box.Perform(WM_VSCROLL, MakeWParam(SB_THUMBTRACK, 40), 40);
  EXPECT_EQ(vert.Position(), vert.Increment());
  vert.SetTracking(true);
  b.box.Perform(WM_VSCROLL, MakeWParam(SB_THUMBTRACK, 40), 40);
  EXPECT_EQ(vert.Position(), 40);
  EXPECT_EQ(b.child.Top(), 260);
}

TEST(ScrollBox, RangeFollowsTheChildrenAndShrinkingScrollsBack) {
  Box b(TRect{0, 0, 100, 400});
  TControlScrollBar& vert = b.box.VertScrollBar();
  EXPECT_FALSE(b.box.HorzScrollBar().IsScrollBarVisible());
  vert.SetPosition(200);
  ASSERT_EQ(vert.Position(), 200);
  // The child grows shorter than the box: nothing is left to scroll.
  b.child.SetHeight(100);
  EXPECT_FALSE(vert.IsScrollBarVisible());
  EXPECT_EQ(vert.Position(), 0);
  EXPECT_EQ(b.child.Top(), 0) << "the child is back where it belongs";
  EXPECT_EQ(b.box.ClientWidth(), 196);

  // Between the brackets nothing is worked out.
  b.box.DisableAutoRange();
  b.child.SetHeight(500);
  EXPECT_EQ(vert.Range(), 100);
  b.box.EnableAutoRange();
  EXPECT_EQ(vert.Range(), 500);

  // A range set by hand turns AutoScroll off and stays.
  vert.SetRange(1000);
  EXPECT_FALSE(b.box.AutoScroll());
  b.child.SetHeight(50);
  EXPECT_EQ(vert.Range(), 1000);
}

TEST(ScrollBox, ScrollInViewBringsAHiddenChildIn) {
  Box b(TRect{20, 500, 80, 540});
  TControlScrollBar& vert = b.box.VertScrollBar();
  // Below: its bottom edge comes just in.
  b.box.ScrollInView(&b.child);
  EXPECT_EQ(b.child.Top() + b.child.Height(), b.box.ClientHeight());
  // Above: its top edge comes in.
  vert.SetRange(1000);
  vert.SetPosition(600);
  b.box.ScrollInView(&b.child);
  EXPECT_EQ(vert.Position(), 500);
  EXPECT_EQ(b.child.Top(), 0);
  // Whole in view: nothing moves.
  vert.SetPosition(450);
  b.box.ScrollInView(&b.child);
  EXPECT_EQ(vert.Position(), 450);
}

TEST(ScrollBox, ChildrenAreClippedToTheClientArea) {
  Box b(TRect{0, 0, 300, 400});
  b.box.VertScrollBar().SetPosition(30);
  ASSERT_EQ(b.child.Top(), -30);
  const QImage image = controltest::Grab(b.box);
  // The sunken edge and the scroll bar stay; the child shows inside only.
  EXPECT_NE(image.pixel(50, 0), controltest::Rgb(clRed));
  EXPECT_NE(image.pixel(0, 50), controltest::Rgb(clRed));
  EXPECT_EQ(image.pixel(50, 50), controltest::Rgb(clRed));
  EXPECT_NE(image.pixel(b.box.ClientWidth() + 4, 50), controltest::Rgb(clRed)) << "the bar";
}

}  // namespace
