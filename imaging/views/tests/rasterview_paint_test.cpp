// Painting of the single-image view: backgrounds, the filtered zoom, the
// back buffer, 1-bit images and the image operations, read back from the
// view's surface.

#include <gtest/gtest.h>

#include <set>

#include "imaging/views/tests/rasterview_testutil.h"

using viewtest::Fill;
using viewtest::Fixture;
using viewtest::Solid;
using viewtest::ToColor;

namespace {

std::set<TColor> ColoursIn(const QImage& Surface, const TRect& Area) {
  std::set<TColor> colours;
  for (int y = Area.Top; y < Area.Bottom; ++y)
    for (int x = Area.Left; x < Area.Right; ++x) colours.insert(ToColor(Surface.pixel(x, y)));
  return colours;
}

TEST(RasterViewPaint, ChessboardUsesTheComplementOfTheStoredColour) {
  struct Case {
    TColor background, even, odd;
  };
  // The complement of white is black; that of clBtnFace (0x8000000F) is 0x7FFFFFF0, a plain RGB.
  const Case cases[] = {{clWhite, clBlack, clWhite}, {clBtnFace, RGB(0xF0, 0xFF, 0xFF), Solid(clBtnFace)}};
  for (const Case& c : cases) {
    Fixture<> f(100, 100);
    f.view->SetBackground(c.background);
    f.view->SetBackgroundStyle(iebsChessboard);  // the bitmap is empty: all background
    EXPECT_EQ(f.Pixel(0, 0), c.even);
    EXPECT_EQ(f.Pixel(15, 15), c.even);
    EXPECT_EQ(f.Pixel(16, 0), c.odd);
    EXPECT_EQ(f.Pixel(0, 16), c.odd);
    EXPECT_EQ(f.Pixel(16, 16), c.even);
    EXPECT_EQ(f.Pixel(99, 99), c.even);  // square (6, 6)
  }
}

TEST(RasterViewPaint, PatternedBackgrounds) {
  Fixture<> f(64, 64);
  f.view->SetBackground(clWhite);
  f.view->SetBackgroundStyle(iebsDiagonals);
  EXPECT_EQ(f.Pixel(0, 0), clBlack);
  EXPECT_EQ(f.Pixel(30, 30), clBlack);
  EXPECT_EQ(f.Pixel(63, 1), clBlack);  // from (64, 0), outside, towards (0, 64)
  EXPECT_EQ(f.Pixel(30, 10), clWhite);
  for (TRsBackgroundStyle style : {iebsHorizontal, iebsVertical, iebsFDiagonal, iebsBDiagonal, iebsCross, iebsDiagCross}) {
    f.view->SetBackgroundStyle(style);
    // Hatch lines in the colour, opaque gaps in its complement: no stale pixels stay.
    EXPECT_EQ(ColoursIn(f.Surface(), TRect{0, 0, 64, 64}), (std::set<TColor>{clBlack, clWhite})) << style;
  }
  f.view->SetBackgroundStyle(iebsSolid);
  EXPECT_EQ(ColoursIn(f.Surface(), TRect{0, 0, 64, 64}), std::set<TColor>{clWhite});
}

// Left half black, right half white: a filtered enlargement blends at the edge.
TEST(RasterViewPaint, ZoomFilterBlendsEnlargementsOnly) {
  Fixture<> f(200, 200);
  TBitmap& b = f.view->Bitmap();
  Fill(b, 20, 20, clWhite);
  b.Canvas().Brush().SetColor(clBlack);
  b.Canvas().FillRect(TRect{0, 0, 10, 20});
  f.view->Update();
  f.view->SetZoom(300);
  const TRect image{0, 0, 60, 60};
  EXPECT_EQ(ColoursIn(f.Surface(), image), (std::set<TColor>{clBlack, clWhite}));
  f.view->SetZoomFilter(rfTriangle);
  EXPECT_GT(ColoursIn(f.Surface(), image).size(), 2u);
  EXPECT_EQ(f.Pixel(0, 30), clBlack);
  EXPECT_EQ(f.Pixel(59, 30), clWhite);
  // Below 100 % the filter is not used on screen.
  f.view->SetZoom(50);
  EXPECT_EQ(ColoursIn(f.Surface(), TRect{0, 0, 10, 10}), (std::set<TColor>{clBlack, clWhite}));
}

// Zoomed so far that one bitmap column fills the view: the filtered path
// copies just that column, not the whole row.
TEST(RasterViewPaint, FilteredZoomOfTheFirstColumnAlone) {
  Fixture<> f(100, 100);
  TBitmap& b = f.view->Bitmap();
  Fill(b, 50, 2, clBlue);
  b.Canvas().Brush().SetColor(clRed);
  b.Canvas().FillRect(TRect{0, 0, 1, 2});
  f.view->SetZoomFilter(rfTriangle);
  f.view->SetZoom(10000);
  EXPECT_EQ(f.Pixel(0, 0), clRed);
  EXPECT_EQ(f.Pixel(60, 50), clRed);
}

// A collapsed control has no client area: every path paints nothing, safely.
TEST(RasterViewPaint, CollapsedViewPaintsNothing) {
  Fixture<> f(100, 100);
  Fill(f.view->Bitmap(), 50, 50, clRed);
  f.view->SetZoomFilter(rfTriangle);
  f.view->SetZoom(300);
  f.view->SetBounds(0, 0, 0, 0);
  for (bool buffered : {false, true}) {
    f.view->SetDoubleBuffer(buffered);
    f.view->Repaint();
    f.view->SetViewXY(10, 10);
  }
  f.view->SetAutoFit(true);
  f.view->Update();
  EXPECT_EQ(f.view->Zoom(), 1);
  EXPECT_EQ(f.view->ExtentX(), 0);
  EXPECT_EQ(f.view->ViewX(), 0);
  TBitmap target;
  Fill(target, 4, 4, clBlack);
  f.view->DrawVisibleTo(target.Canvas());
  EXPECT_EQ(target.Canvas().Pixels(0, 0), clBlack);
}

class TCountingView : public TRasterView {
public:
  using TRasterView::TRasterView;
  int paintTos = 0;
  void PaintTo(TCanvas& ACanvas) override {
    ++paintTos;
    TRasterView::PaintTo(ACanvas);
  }
};

TEST(RasterViewPaint, DoubleBufferRedrawsOnlyWhenDirty) {
  Fixture<TCountingView> f(100, 100);
  Fill(f.view->Bitmap(), 300, 300, clRed);
  f.view->Bitmap().Canvas().Brush().SetColor(clBlue);
  f.view->Bitmap().Canvas().FillRect(TRect{0, 0, 10, 10});
  f.view->SetDoubleBuffer(true);
  f.view->Update();
  f.Surface();
  const int drawn = f.view->paintTos;
  EXPECT_EQ(f.Pixel(5, 5), clBlue);
  f.view->Repaint();
  f.view->Repaint();
  EXPECT_EQ(f.view->paintTos, drawn);
  EXPECT_EQ(f.Pixel(5, 5), clBlue);
  f.view->SetViewXY(10, 0);
  EXPECT_EQ(f.view->paintTos, drawn + 1);
  EXPECT_EQ(f.Pixel(5, 5), clRed);
  // A new size means a new buffer.
  f.view->SetBounds(0, 0, 120, 100);
  f.Surface();
  EXPECT_EQ(f.view->paintTos, drawn + 2);
}

// 0 is black and 1 white whatever the palette of a 1-bit image says.
TEST(RasterViewPaint, OneBitImagesIgnoreTheirPalette) {
  Fixture<> f(64, 64);
  TBitmap& b = f.view->Bitmap();
  b.SetPixelFormat(pf1bit);
  b.SetSize(32, 32);
  TRGBQuad white{255, 255, 255, 0}, black{0, 0, 0, 0};
  b.SetColorTable({white, black});
  for (int y = 0; y < 32; ++y) {
    uint8_t* row = b.ScanLine(y);
    row[0] = row[1] = 0x00;
    row[2] = row[3] = 0xFF;
  }
  f.view->Update();
  for (int zoom : {100, 200}) {
    f.view->SetZoom(zoom);
    for (TResampleFilter filter : {rfNone, rfTriangle}) {
      f.view->SetZoomFilter(filter);
      const QImage s = f.Surface();
      const int half = 16 * zoom / 100;
      EXPECT_EQ(ColoursIn(s, TRect{0, 0, half - 1, half}), std::set<TColor>{clBlack}) << zoom;
      EXPECT_EQ(ColoursIn(s, TRect{half + 1, 0, 2 * half, half}), std::set<TColor>{clWhite}) << zoom;
    }
  }
}

TEST(RasterViewPaint, DrawVisibleToGivesTheVisiblePart) {
  Fixture<> f(50, 40);
  TBitmap& b = f.view->Bitmap();
  Fill(b, 200, 200, clRed);
  b.Canvas().Brush().SetColor(clLime);
  b.Canvas().FillRect(TRect{20, 10, 200, 200});
  f.view->Update();
  f.view->SetViewXY(20, 10);
  TBitmap target;
  Fill(target, 50, 40, clBlack);
  f.view->DrawVisibleTo(target.Canvas());
  EXPECT_EQ(target.Canvas().Pixels(0, 0), clLime);
  EXPECT_EQ(target.Canvas().Pixels(49, 39), clLime);
}

TEST(RasterViewPaint, AssignResetAndBackgroundFireImageChange) {
  Fixture<> f(50, 50);
  int changes = 0;
  f.view->OnImageChange = [&](TObject*) { ++changes; };

  TBitmap eight;
  eight.SetPixelFormat(pf8bit);
  eight.SetSize(3, 2);
  f.view->Assign(eight);
  EXPECT_EQ(f.view->Bitmap().PixelFormat(), pf24bit);
  EXPECT_EQ(f.view->Bitmap().Width(), 3);
  EXPECT_EQ(changes, 1);

  TOwnedPtr<TRasterView> other(new TRasterView(nullptr));
  Fill(other->Bitmap(), 7, 5, clBlue);
  other->SetBackground(clYellow);
  other->SetDpi(300, 150);
  f.view->Assign(*other);
  EXPECT_EQ(f.view->Bitmap().Width(), 7);
  EXPECT_EQ(f.view->Background(), clYellow);
  EXPECT_EQ(f.view->DpiY(), 150);
  EXPECT_EQ(f.Pixel(3, 3), clBlue);
  EXPECT_EQ(changes, 2);

  f.view->Assign(static_cast<const TPersistent*>(nullptr));  // the image in the background colour
  EXPECT_EQ(f.Pixel(3, 3), clYellow);
  f.view->Assign(TPen());  // ignored
  EXPECT_EQ(changes, 2);

  f.view->SetBackground(clGreen);
  EXPECT_EQ(changes, 3);
  f.view->ResetImage();
  EXPECT_EQ(f.view->Bitmap().Width(), 1);
  EXPECT_EQ(f.view->Bitmap().Canvas().Pixels(0, 0), clGreen);
}

TEST(RasterViewPaint, ConstructionDefaults) {
  TOwnedPtr<TRasterView> v(new TRasterView(nullptr));
  EXPECT_EQ(v->Width(), 105);
  EXPECT_EQ(v->Height(), 105);
  EXPECT_EQ(v->Zoom(), 100);
  EXPECT_EQ(v->Background(), clBtnFace);
  EXPECT_EQ(v->BorderStyle(), bsSingle);
  EXPECT_EQ(v->Cursor(), 1785);
  EXPECT_EQ(v->ScrollBars(), ssNone);
  EXPECT_EQ(v->ZoomFilter(), rfNone);
  EXPECT_EQ(v->BackgroundStyle(), iebsSolid);
  EXPECT_EQ(v->SelectionBase(), iesbClientArea);
  EXPECT_TRUE(v->MouseInteract().Empty());
  EXPECT_TRUE(v->AnimatedSel());
  EXPECT_FALSE(v->Center() || v->AutoFit() || v->DoubleBuffer());
  EXPECT_TRUE(v->Bitmap().Empty());
  EXPECT_EQ(v->Bitmap().PixelFormat(), pf24bit);
  EXPECT_EQ(v->DpiX(), 96);
  EXPECT_EQ(v->ClientWidth(), 101);  // the client edge of bsSingle
}

// A form built in a loading scope gives its view an image of the view's own size.
TEST(RasterViewPaint, ViewLoadedOnAFormStartsWithItsOwnSize) {
  TOwnedPtr<TRasterView> v(new TRasterView(nullptr));
  {
    TLoadingScope loading(*v);
    v->SetBackground(clRed);
    v->SetBounds(0, 0, 30, 20);
  }
  EXPECT_EQ(v->Bitmap().Width(), 30);
  EXPECT_EQ(v->Bitmap().Height(), 20);
  EXPECT_EQ(v->Bitmap().Canvas().Pixels(29, 19), clRed);
}

}  // namespace
