// Selections of the single-image view made with real mouse input: their
// coordinates, the moving outline on the surface, polygons, ellipses and the
// rubber line.

#include <gtest/gtest.h>

#include "imaging/processing/rasterprocselection.h"
#include "imaging/views/tests/rasterview_testutil.h"
#include "platform/gui/window/timer.h"

using viewtest::Fill;
using viewtest::Fixture;

namespace {

constexpr TColor kGrey = RGB(128, 128, 128);

TTimer* SelectionTimer(TRasterView& View) {
  for (int i = 0; i < View.ComponentCount(); ++i)
    if (auto* timer = dynamic_cast<TTimer*>(View.Components(i))) return timer;
  return nullptr;
}

// One step of the dashes, as the 150 ms timer makes it.
void Tick(TRasterView& View) {
  TTimer* timer = SelectionTimer(View);
  timer->OnTimer(timer);
}

struct SelectionFixture : Fixture<> {
  SelectionFixture() : Fixture<>(300, 200) {
    Fill(view->Bitmap(), 600, 400, kGrey);
    view->Update();
    SelectionTimer(*view)->SetEnabled(false);  // the tests tick themselves
    Surface();
  }
  std::vector<TColor> Row(int Y, int X, int Count) {
    const QImage s = Surface();
    std::vector<TColor> row;
    for (int x = X; x < X + Count; ++x) row.push_back(viewtest::ToColor(s.pixel(x, Y)));
    return row;
  }
};

TEST(RasterViewSelection, DraggedRectangleAndItsMarchingOutline) {
  SelectionFixture f;
  f.view->SetMouseInteract(miSelect);
  int changes = 0;
  f.view->OnSelectionChange = [&](TObject*) { ++changes; };
  f.Drag(TPoint{10, 10}, TPoint{110, 60});
  ASSERT_TRUE(f.view->HasSelection());
  EXPECT_EQ(f.view->SelectionLeft(), 10);
  EXPECT_EQ(f.view->SelectionTop(), 10);
  EXPECT_EQ(f.view->SelectionRight(), 110);
  EXPECT_EQ(f.view->SelectionBottom(), 60);
  EXPECT_EQ(f.view->SelectionPolygonCount(), 4);
  EXPECT_TRUE(PolygonIsRectangle(f.view->SelectionPolygon()));
  EXPECT_GE(changes, 2);

  const std::vector<TColor> before = f.Row(10, 10, 13);
  const std::vector<TColor> pattern{clBlack, clBlack, clBlack, clWhite, clWhite, clWhite,
                                    clBlack, clBlack, clBlack, clWhite, clWhite, clWhite, clBlack};
  EXPECT_EQ(before, pattern);
  EXPECT_EQ(f.Pixel(10, 9), kGrey);
  Tick(*f.view);
  const std::vector<TColor> after = f.Row(10, 10, 13);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(after[i], before[i + 1]) << i;
  // The right edge goes on with the count of the top edge: column 110 from row 10.
  EXPECT_NE(f.Pixel(110, 12), kGrey);

  // A click without moving keeps the selection: equal corners are refused.
  f.Click(200, 150);
  EXPECT_EQ(f.view->SelectionRight(), 110);
}

TEST(RasterViewSelection, CoordinatesFollowZoomAndScroll) {
  struct Case {
    int zoom, viewX, viewY;
    TPoint from, to;
    TRect box;
  };
  const Case cases[] = {
      {200, 0, 0, {10, 10}, {110, 60}, {5, 5, 55, 30}},
      {50, 0, 0, {10, 10}, {110, 60}, {20, 20, 220, 120}},
      {300, 90, 30, {10, 10}, {110, 60}, {33, 13, 67, 30}},
  };
  for (const Case& c : cases) {
    SelectionFixture f;
    f.view->SetMouseInteract(miSelect);
    f.view->SetZoom(c.zoom);
    f.view->SetViewXY(c.viewX, c.viewY);
    f.Drag(c.from, c.to);
    EXPECT_EQ(f.view->SelectionLeft(), c.box.Left) << c.zoom;
    EXPECT_EQ(f.view->SelectionTop(), c.box.Top) << c.zoom;
    EXPECT_EQ(f.view->SelectionRight(), c.box.Right) << c.zoom;
    EXPECT_EQ(f.view->SelectionBottom(), c.box.Bottom) << c.zoom;
  }
  // Bitmap coordinates go in unchanged.
  SelectionFixture f;
  f.view->SetZoom(200);
  f.view->SetSelectionBase(iesbBitmap);
  f.view->SelectRect(40, 30, 7, 3);
  EXPECT_EQ(f.view->SelectionLeft(), 7);
  EXPECT_EQ(f.view->SelectionBottom(), 30);
  EXPECT_EQ(f.Pixel(14, 6), clBlack);  // the outline's first pixel, on the client
  f.view->SelectRect(5, 5, 5, 9);  // no area: nothing changes
  EXPECT_EQ(f.view->SelectionLeft(), 7);
}

TEST(RasterViewSelection, DeselectRemovesTheOutlineAndANewImageSizeDeselects) {
  SelectionFixture f;
  f.view->SelectRect(10, 10, 50, 50);
  EXPECT_EQ(f.Pixel(10, 10), clBlack);
  f.view->Deselect();
  EXPECT_FALSE(f.view->HasSelection());
  EXPECT_EQ(f.view->SelectionPolygonCount(), 0);
  EXPECT_EQ(f.Pixel(10, 10), kGrey);

  f.view->SelectRect(10, 10, 50, 50);
  Fill(f.view->Bitmap(), 500, 400, kGrey);
  f.view->Update();
  EXPECT_FALSE(f.view->HasSelection());
}

TEST(RasterViewSelection, ZoomSelectionFillsAndCentresTheView) {
  SelectionFixture f;
  f.view->SelectRect(100, 50, 149, 99);  // 50 x 50 bitmap pixels
  f.view->ZoomSelection();
  EXPECT_FALSE(f.view->HasSelection());
  EXPECT_EQ(f.view->Zoom(), 400);  // min(300, 200) / 50 x 100
  EXPECT_EQ(f.view->ViewX(), 100 * 4 - (300 - 200) / 2);
  EXPECT_EQ(f.view->ViewY(), 50 * 4);
}

TEST(RasterViewSelection, EllipsePointCounts) {
  struct Case {
    TPoint to;
    Qt::KeyboardModifiers mods;
    int points;
  };
  const Case cases[] = {{{110, 103}, Qt::NoModifier, 4},
                        {{110, 103}, Qt::ControlModifier, 15},
                        {{110, 100}, Qt::NoModifier, 0},
                        {{100, 140}, Qt::NoModifier, 0}};
  for (const Case& c : cases) {
    SelectionFixture f;
    f.view->SetMouseInteract(miSelectCircle);
    f.Drag(TPoint{100, 100}, c.to, c.mods);
    EXPECT_EQ(f.view->SelectionPolygonCount(), c.points) << c.to.X << "," << c.to.Y;
  }
  SelectionFixture f;
  f.view->SetMouseInteract(miSelectCircle);
  f.Drag(TPoint{100, 100}, TPoint{110, 103});
  const auto p = f.view->SelectionPolygon();
  EXPECT_EQ(p[0], (TPoint{110, 100}));  // angle 0: the full radius to the right
  EXPECT_EQ(p[1], (TPoint{100, 103}));  // a quarter turn: down by the other radius
}

TEST(RasterViewSelection, PolygonClosedByADoubleClick) {
  SelectionFixture f;
  f.view->SetMouseInteract(miSelectPolygon);
  f.Click(10, 10);
  f.Mouse(QEvent::MouseMove, 40, 10, Qt::NoButton, Qt::NoButton);
  f.Click(60, 10);
  f.Click(60, 40);
  EXPECT_TRUE(f.view->DrawingPolygon());
  f.Click(10, 40);
  f.Mouse(QEvent::MouseButtonPress, 10, 40, Qt::LeftButton, Qt::LeftButton);  // the double click
  f.Mouse(QEvent::MouseButtonRelease, 10, 40, Qt::LeftButton, Qt::NoButton);
  EXPECT_FALSE(f.view->DrawingPolygon());
  ASSERT_EQ(f.view->SelectionPolygonCount(), 4);
  EXPECT_TRUE(PolygonIsRectangle(f.view->SelectionPolygon()));
  EXPECT_EQ(f.view->SelectionRight(), 60);
  EXPECT_EQ(f.view->SelectionBottom(), 40);
  // Closed now: the next tick draws the edge back to the first point.
  EXPECT_EQ(f.Pixel(10, 25), kGrey);
  Tick(*f.view);
  EXPECT_NE(f.Pixel(10, 25), kGrey);
}

TEST(RasterViewSelection, FreehandKeepsEveryPoint) {
  SelectionFixture f;
  f.view->SetMouseInteract(miSelectPolygon);
  f.host.Pause();
  f.Mouse(QEvent::MouseButtonPress, 20, 20, Qt::LeftButton, Qt::LeftButton);
  for (int i = 1; i < 100; ++i)
    f.Mouse(QEvent::MouseMove, 20 + i % 50 * 2, 20 + i / 50 * 40 + i % 7, Qt::NoButton, Qt::LeftButton);
  f.Mouse(QEvent::MouseButtonRelease, 118, 61, Qt::LeftButton, Qt::NoButton);
  ASSERT_EQ(f.view->SelectionPolygonCount(), 100);
  EXPECT_EQ(f.view->SelectionPolygon()[99], (TPoint{20 + 49 * 2, 20 + 40 + 99 % 7}));
}

TEST(RasterViewSelection, RubberLineDrawnTwiceLeavesNoTrace) {
  SelectionFixture f;
  f.view->SetMouseInteract(miSelectPolygon);
  f.Click(50, 50);
  const QImage start = f.Surface();
  f.Mouse(QEvent::MouseMove, 150, 120, Qt::NoButton, Qt::NoButton);
  EXPECT_NE(f.Surface(), start);
  // The inverting line from the last point to the mouse.
  EXPECT_EQ(f.Pixel(100, 85), static_cast<TColor>(~kGrey & 0xFFFFFF));
  f.Mouse(QEvent::MouseMove, 50, 50, Qt::NoButton, Qt::NoButton);
  EXPECT_EQ(f.Surface(), start);
  // Snapped with Ctrl, and erased from where it was drawn.
  f.Mouse(QEvent::MouseMove, 150, 60, Qt::NoButton, Qt::NoButton, Qt::ControlModifier);
  EXPECT_EQ(f.Pixel(120, 50), static_cast<TColor>(~kGrey & 0xFFFFFF));
  f.Mouse(QEvent::MouseMove, 50, 50, Qt::NoButton, Qt::NoButton);
  EXPECT_EQ(f.Surface(), start);
}

TEST(RasterViewSelection, SnapLineEndDirections) {
  struct Case {
    TPoint end, snapped;
  };
  // From (100, 100).
  const Case cases[] = {
      {{110, 200}, {100, 200}},  // steep: vertical
      {{200, 110}, {200, 100}},  // flat: horizontal
      {{80, 70}, {80, 80}},      // left and above: diagonal
      {{130, 120}, {130, 130}},  // right and below
      {{80, 130}, {70, 130}},    // left, below
      {{120, 90}, {120, 80}},    // right, above
      {{100, 100}, {100, 100}},
  };
  for (const Case& c : cases) {
    TPoint p = c.end;
    SnapLineEnd(100, 100, p.X, p.Y);
    EXPECT_EQ(p, c.snapped) << c.end.X << "," << c.end.Y;
  }
}

TEST(RasterViewSelection, PolygonIsRectangleCases) {
  const std::vector<TPoint> rect{{0, 0}, {5, 0}, {5, 3}, {0, 3}};
  const std::vector<TPoint> rectFromSide{{0, 0}, {0, 3}, {5, 3}, {5, 0}};
  const std::vector<TPoint> skew{{0, 0}, {5, 0}, {6, 3}, {0, 3}};
  const std::vector<TPoint> degenerate{{0, 0}, {0, 0}, {5, 3}, {0, 3}};
  const std::vector<TPoint> three{{0, 0}, {5, 0}, {5, 3}};
  EXPECT_TRUE(PolygonIsRectangle(rect));
  EXPECT_TRUE(PolygonIsRectangle(rectFromSide));
  EXPECT_FALSE(PolygonIsRectangle(skew));
  EXPECT_FALSE(PolygonIsRectangle(degenerate));
  EXPECT_FALSE(PolygonIsRectangle(three));
}

TEST(RasterViewSelection, OutlineFarOutsideTheWindowAtAHugeZoom) {
  SelectionFixture f;
  f.view->SetSelectionBase(iesbBitmap);
  f.view->SetZoom(1000000);
  f.view->SelectRect(0, 0, 599, 399);
  EXPECT_EQ(f.Pixel(0, 0), clBlack);
  EXPECT_EQ(f.Pixel(3, 0), clWhite);
  // The closing edge, counted on across 16 million pixels out of sight: it
  // starts at 15,970,000 mod 6 = 4, and row 1 is its 3,989,999th pixel.
  EXPECT_EQ(f.Pixel(0, 1), clWhite);
  EXPECT_EQ(f.Pixel(0, 2), clBlack);
  EXPECT_EQ(f.Pixel(0, 5), clWhite);
  // One bitmap pixel is wider than the view: it still fills it.
  EXPECT_EQ(f.Pixel(150, 100), kGrey);
}

}  // namespace
