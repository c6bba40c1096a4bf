/*
 * Paints a shape control and reads single pixels back to see how its bounds are divided between
 * outline, fill and the parent behind it. The fixture lays the shape on a yellow panel with a red
 * brush and a blue pen, so a sampled colour tells which part was drawn there. One test repaints
 * explicitly for each figure; the other changes brush and pen and leaves the repaint to the event
 * loop.
 */
#include "platform/gui/controls/shape.h"

#include <gtest/gtest.h>

#include <QImage>
#include <vector>

#include "platform/gui/controls/extctrls.h"
#include "platform/gui/tests/controltestutil.h"

using controltest::Rgb;

namespace {

struct ShownShape {
  ShownShape(int W, int H) {
    parent.SetColor(clYellow);
    parent.SetBevelOuter(bvNone);
    parent.SetBounds(0, 0, 200, 200);
    parent.SetParentWidget(&host.widget);
    shape.SetBounds(0, 0, W, H);
    shape.SetParent(&parent);
    shape.Brush().SetColor(clRed);
    shape.Pen().SetColor(clBlue);
  }
  QImage Paint() {
    shape.Repaint();
    return shape.SurfaceImage();
  }
  // Declaration order matters: destruction runs shape, panel, host, so a child goes before the
  // parent it was attached to.
  controltest::Host host;
  TPanel parent{nullptr};
  TShape shape{nullptr};
};

TEST(Shape, EachFigureOutlinesAndFillsItsPart) {
  struct Case {
    TShapeType type;
    QPoint outline, inside, outside;
  };
  // 60x40 bounds: squares and circles are 40x40, centred.
  const std::vector<Case> cases = {
      {stRectangle, {0, 0}, {30, 20}, {-1, -1}},   {stSquare, {10, 0}, {30, 20}, {5, 20}},
      {stRoundRect, {30, 0}, {30, 20}, {0, 0}},    {stRoundSquare, {30, 0}, {30, 20}, {10, 0}},
      {stEllipse, {0, 20}, {30, 20}, {2, 2}},      {stCircle, {10, 20}, {30, 20}, {12, 2}},
  };
  ShownShape s(60, 40);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    s.shape.SetShape(c.type);
    QImage image = s.Paint();
    EXPECT_EQ(image.pixel(c.outline), Rgb(clBlue));
    EXPECT_EQ(image.pixel(c.inside), Rgb(clRed));
    // A negative x marks a figure that fills its bounds and has no outside pixel to sample.
    if (c.outside.x() >= 0) {
      EXPECT_EQ(image.pixel(c.outside), Rgb(clYellow)) << "the parent shows outside";
    }
  }
}

TEST(Shape, RepaintsOnBrushAndPenChangesWithHatches) {
  ShownShape s(40, 40);
  QImage solid = s.Paint();
  s.shape.Brush().SetStyle(bsBDiagonal);
  // No Repaint() here: the style change must bring the repaint about by itself while events are
  // pumped.
  controltest::PumpFor(20);
  QImage hatched = s.shape.SurfaceImage();
  int red = 0, other = 0;
  for (int y = 1; y < 39; ++y)
    for (int x = 1; x < 39; ++x) (hatched.pixel(x, y) == Rgb(clRed) ? red : other)++;
  EXPECT_GT(red, 0);
  EXPECT_GT(other, red) << "hatch lines with gaps between them";
  EXPECT_EQ(solid.pixel(20, 20), Rgb(clRed));
  s.shape.Pen().SetWidth(3);
  controltest::PumpFor(20);
  QImage thick = s.shape.SurfaceImage();
  // A 3-pixel outline inside 40 pixels covers columns 0 to 2 and 37 to 39, so these are its
  // innermost columns.
  EXPECT_EQ(thick.pixel(2, 20), Rgb(clBlue));
  EXPECT_EQ(thick.pixel(37, 20), Rgb(clBlue));
}

}  // namespace
