// The mouse on the single-image view with real input: the interaction
// modes, click zoom, drag scrolling, auto-scroll and zoom to a selection.

#include <gtest/gtest.h>

#include "imaging/views/tests/rasterview_testutil.h"

using viewtest::Fill;
using viewtest::Fixture;

namespace {

TRsMouseInteract Set(std::initializer_list<TRsMouseInteractItems> Items) {
  TRsMouseInteract s;
  for (TRsMouseInteractItems i : Items) s = s | i;
  return s;
}

TEST(RasterViewMouse, NewModeDecidesWhatStays) {
  struct Case {
    TRsMouseInteract from, value, result;
  };
  const Case cases[] = {
      {{}, Set({miZoom, miSelectPolygon}), Set({miSelectPolygon})},
      {{}, Set({miZoom, miScroll}), Set({miZoom, miScroll})},
      {Set({miZoom, miScroll}), Set({miZoom, miScroll, miSelect}), Set({miZoom, miSelect})},
      {Set({miSelect}), Set({miSelect, miZoom}), Set({miZoom, miSelect})},
      {Set({miZoom, miSelect}), Set({miSelect}), Set({miSelect})},
      {Set({miSelectPolygon}), Set({miSelectPolygon, miSelectCircle}), Set({miSelectCircle})},
      {{}, Set({miSelectZoom, miSelectCircle, miScroll}), Set({miScroll})},
      {Set({miScroll}), Set({miScroll, miSelectZoom, miSelect}), Set({miSelect})},
  };
  for (const Case& c : cases) {
    TOwnedPtr<TRasterView> v(new TRasterView(nullptr));
    v->SetMouseInteract(c.from);
    v->SetMouseInteract(c.value);
    EXPECT_EQ(v->MouseInteract().Bits(), c.result.Bits()) << int(c.from.Bits()) << " + " << int(c.value.Bits());
  }
}

TEST(RasterViewMouse, ClickZoomStepsAndCentring) {
  struct Case {
    int start;
    Qt::MouseButton button;
    int zoom;
  };
  const Case cases[] = {{60, Qt::LeftButton, 75},   {99, Qt::LeftButton, 100},   {100, Qt::LeftButton, 200},
                        {150, Qt::RightButton, 100}, {250, Qt::RightButton, 150}, {2, Qt::RightButton, 2},
                        {25, Qt::LeftButton, 33},     {33, Qt::RightButton, 25},   {500, Qt::MiddleButton, 500}};
  int centred = 0;
  for (const Case& c : cases) {
    Fixture<> f;
    Fill(f.view->Bitmap(), 2000, 2000, clRed);
    f.view->Update();
    f.view->SetMouseInteract(miZoom);
    f.view->SetZoom(c.start);
    f.view->SetViewXY(100, 50);
    const int32_t bx = f.view->ClientToBitmapX(350), by = f.view->ClientToBitmapY(300);
    f.Click(350, 300, c.button);
    EXPECT_EQ(f.view->Zoom(), c.zoom) << c.start;
    int32_t maxX = 0, maxY = 0;
    f.view->GetMaxViewXY(maxX, maxY);
    // The clicked point comes to the centre unless the origin had to stop at an end.
    if (c.button == Qt::MiddleButton) continue;
    if (f.view->ViewX() > 0 && f.view->ViewX() < maxX) {
      EXPECT_NEAR(f.view->BitmapToClientX(bx), 200, 1) << c.start;
    }
    if (f.view->ViewY() > 0 && f.view->ViewY() < maxY) {
      EXPECT_NEAR(f.view->BitmapToClientY(by), 200, 1) << c.start;
    }
    centred += f.view->ViewX() > 0 && f.view->ViewX() < maxX;
  }
  EXPECT_GE(centred, 5);
}

// The click is judged against the mouse-down point clamped to the image, so
// a click on the background around a centred image does not zoom.
TEST(RasterViewMouse, ClickBesideACentredImageDoesNotZoom) {
  Fixture<> f;
  Fill(f.view->Bitmap(), 100, 100, clRed);
  f.view->SetCenter(true);
  f.view->SetMouseInteract(miZoom);
  f.Click(20, 20);
  EXPECT_EQ(f.view->Zoom(), 100);
  f.Click(200, 200);
  EXPECT_EQ(f.view->Zoom(), 200);
}

TEST(RasterViewMouse, DragScrollsClickZoomsAndTheFilterRestsMeanwhile) {
  Fixture<> f;
  Fill(f.view->Bitmap(), 2000, 2000, clRed);
  f.view->Update();
  f.view->SetMouseInteract(Set({miZoom, miScroll}));
  f.view->SetZoomFilter(rfTriangle);
  f.host.Pause();
  f.Mouse(QEvent::MouseButtonPress, 200, 200, Qt::LeftButton, Qt::LeftButton);
  EXPECT_EQ(f.view->ZoomFilter(), rfNone);
  f.Mouse(QEvent::MouseMove, 180, 190, Qt::NoButton, Qt::LeftButton);
  EXPECT_EQ(f.view->ViewX(), 20);
  f.Mouse(QEvent::MouseMove, 150, 170, Qt::NoButton, Qt::LeftButton);
  f.Mouse(QEvent::MouseButtonRelease, 150, 170, Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(f.view->ViewX(), 50);
  EXPECT_EQ(f.view->ViewY(), 30);
  EXPECT_EQ(f.view->Zoom(), 100);
  EXPECT_EQ(f.view->ZoomFilter(), rfTriangle);
  f.Click(150, 170);
  EXPECT_EQ(f.view->Zoom(), 200);
}

// Dragged beyond the view, the rectangle scrolls the image to its end and
// keeps its first corner on the same bitmap pixel.
TEST(RasterViewMouse, AutoScrollKeepsTheAnchor) {
  Fixture<> f;
  Fill(f.view->Bitmap(), 2000, 2000, clRed);
  f.view->Update();
  f.view->SetMouseInteract(miSelect);
  f.host.Pause();
  f.Mouse(QEvent::MouseButtonPress, 300, 300, Qt::LeftButton, Qt::LeftButton);
  f.Mouse(QEvent::MouseMove, 430, 350, Qt::NoButton, Qt::LeftButton);
  f.Mouse(QEvent::MouseButtonRelease, 430, 350, Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(f.view->ViewX(), 1600);
  EXPECT_EQ(f.view->ViewY(), 0);
  EXPECT_EQ(f.view->SelectionLeft(), 300);
  EXPECT_EQ(f.view->SelectionRight(), 1999);
  EXPECT_EQ(f.view->SelectionTop(), 300);
  EXPECT_EQ(f.view->SelectionBottom(), 350);

  // Two pixels beyond at 4000 %: about 40,000 steps to the end, painted once.
  f.view->Deselect();
  f.view->SetZoom(4000);
  f.view->SetViewXY(0, 0);
  f.host.Pause();
  f.Mouse(QEvent::MouseButtonPress, 300, 300, Qt::LeftButton, Qt::LeftButton);
  f.Mouse(QEvent::MouseMove, 401, 320, Qt::NoButton, Qt::LeftButton);
  f.Mouse(QEvent::MouseButtonRelease, 401, 320, Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(f.view->ViewX(), 80000 - 400);
  EXPECT_EQ(f.view->SelectionLeft(), 8);  // client 300 at 4000 % is bitmap 7.5, rounded to even
  EXPECT_EQ(f.view->SelectionRight(), 2000);
  EXPECT_EQ(f.Pixel(200, 200), clRed);
}

TEST(RasterViewMouse, SelectZoomDragsThenZoomsIn) {
  Fixture<> f;
  Fill(f.view->Bitmap(), 1000, 1000, clRed);
  f.view->Update();
  f.view->SetMouseInteract(miSelectZoom);
  f.Drag(TPoint{100, 100}, TPoint{199, 149});
  EXPECT_FALSE(f.view->HasSelection());
  EXPECT_EQ(f.view->Zoom(), 400);  // 100 x 50 pixels into 400 x 400
  EXPECT_EQ(f.view->ViewX(), 400);
  EXPECT_EQ(f.view->ViewY(), 400 - (400 - 200) / 2);
}

}  // namespace
