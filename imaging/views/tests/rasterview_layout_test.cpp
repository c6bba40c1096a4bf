// Layout, zoom and scrolling of the single-image view, checked on the real
// widget: positions on the surface, the window scroll bars, the arithmetic.

#include <gtest/gtest.h>

#include <random>

#include "imaging/views/rasterview_math.h"
#include "imaging/views/tests/rasterview_testutil.h"

using viewtest::Fill;
using viewtest::Fixture;
using viewtest::Solid;

namespace {

// The red rectangle's bounds on the surface; everything else must be the background.
void ExpectRedExactlyAt(Fixture<>& f, TRect Red, TColor Background) {
  const QImage s = f.Surface();
  int wrong = 0;
  for (int y = 0; y < s.height(); ++y)
    for (int x = 0; x < s.width(); ++x) {
      // The right and bottom edges of Red are exclusive: TRect{0, 0, 100, 50} covers x 0..99 and y
      // 0..49.
      const TColor want = PtInRect(Red, TPoint{x, y}) ? clRed : Solid(Background);
      // The counter goes up for every mismatch, but only the first five are reported, so a picture
      // shifted by one pixel does not flood the log.
      if (viewtest::ToColor(s.pixel(x, y)) != want && wrong++ < 5) ADD_FAILURE() << "pixel " << x << "," << y;
    }
  EXPECT_EQ(wrong, 0);
}

TEST(RasterViewLayout, HalfZoomCentredAndAtTheOrigin) {
  Fixture<> f;
  Fill(f.view->Bitmap(), 200, 100, clRed);
  f.view->Update();
  f.view->SetCenter(true);
  f.view->SetZoom(50);
  // The client is 400 x 400 and the image at 50 % is 100 x 50, which leaves (400 - 100) / 2 = 150
  // beside it and (400 - 50) / 2 = 175 above it.
  EXPECT_EQ(f.view->OffsetX(), 150);
  EXPECT_EQ(f.view->OffsetY(), 175);
  ExpectRedExactlyAt(f, TRect{150, 175, 250, 225}, clBtnFace);

  f.view->SetCenter(false);
  ExpectRedExactlyAt(f, TRect{0, 0, 100, 50}, clBtnFace);
}

TEST(RasterViewLayout, ZoomRefusesZeroAndNegativeSilently) {
  Fixture<> f;
  Fill(f.view->Bitmap(), 50, 50, clRed);
  f.view->Update();
  int changes = 0;
  f.view->OnViewChange = [&](TObject*, int) { ++changes; };
  f.view->SetZoom(0);
  f.view->SetZoom(-5);
  // 100 is already the zoom, so this call must be as silent as the two refused ones.
  f.view->SetZoom(100);
  EXPECT_EQ(f.view->Zoom(), 100);
  EXPECT_EQ(changes, 0);
  f.view->SetZoom(300);
  EXPECT_EQ(changes, 1);
}

TEST(RasterViewLayout, ZoomedSizesAtTableCases) {
  struct Case {
    int width, zoom, fullWidth, zoomedWidth;
  };
  // FullWidth rounds a half to the even neighbour, while ZoomedWidth truncates and adds one. 641
  // at 50 % is 320.5, giving 320 and 321; 3 at 50 % is 1.5, giving 2 and 2.
  const Case cases[] = {{641, 50, 320, 321}, {25, 6, 2, 2}, {25, 10, 2, 3}, {29, 100, 29, 30}, {3, 50, 2, 2},
                        {1, 50, 0, 1},       {7, 350, 24, 25}};
  Fixture<> f;
  for (const Case& c : cases) {
    Fill(f.view->Bitmap(), c.width, 10, clRed);
    f.view->SetZoom(c.zoom);
    // Neighbouring cases can share a zoom, as the two at 50 % do, so the layout for the new bitmap
    // is asked for explicitly.
    f.view->Update();
    EXPECT_EQ(f.view->FullWidth(), c.fullWidth) << c.width << " at " << c.zoom;
    EXPECT_EQ(f.view->ZoomedWidth(), c.zoomedWidth) << c.width << " at " << c.zoom;
  }
}

// Against the rational value w x z / 100: a half goes to the even neighbour,
// a truncation never loses a whole number to floating-point error.
TEST(RasterViewLayout, ZoomArithmeticIsExactForRandomSizes) {
  // The fixed seed repeats the same draws on each run, so a failure can be reproduced.
  std::mt19937 rng(20240601);
  std::uniform_int_distribution<int> width(1, 30000), zoom(1, 5000);
  for (int i = 0; i < 200; ++i) {
    const int64_t w = width(rng), z = zoom(rng);
    const int64_t num = w * z, whole = num / 100, rest = num % 100;
    // The expected value uses integers only. For 3 x 50, whole is 1 and rest is 50; 1 is odd, so
    // the result is 2. For 1 x 50, whole is 0, which is even, and stays.
    const int64_t rounded = rest > 50 || (rest == 50 && whole % 2 == 1) ? whole + 1 : whole;
    EXPECT_EQ(ZoomedLength(static_cast<int32_t>(w), static_cast<int32_t>(z)), rounded) << w << " x " << z;
    const int64_t size = z;  // reuse as a control size
    EXPECT_EQ(FitZoom(static_cast<int32_t>(size), static_cast<int32_t>(w)), size * 100 / w);
  }
  // Halves go to the even neighbour below zero too: -2.5 becomes -2 and -3.5 becomes -4.
  EXPECT_EQ(DivRoundHalfEven(-250, 100), -2);
  EXPECT_EQ(DivRoundHalfEven(-350, 100), -4);
  EXPECT_EQ(DivRoundHalfEven(-351, 100), -4);
  // An empty image gives zoom 0 instead of a division by zero.
  EXPECT_EQ(FitZoom(100, 0), 0);
  // 2^60 / 100 is far beyond 32 bits, so the result saturates.
  EXPECT_EQ(ZoomedLength(1 << 30, 1 << 30), INT32_MAX);
}

TEST(RasterViewLayout, CoordinatesBothWaysAtSeveralZooms) {
  Fixture<> f;
  // Large enough that even at 25 %, where it is 750 pixels long, the origin (37, 11) lies within
  // the scroll range and is not clamped.
  Fill(f.view->Bitmap(), 3000, 3000, clRed);
  f.view->SetScrollBars(ssBoth);
  for (int zoom : {25, 33, 100, 150, 400}) {
    f.view->SetZoom(zoom);
    f.view->SetViewXY(37, 11);
    for (int x : {0, 1, 17, 199, 350}) {
      // At 33 % and x = 17 the zoomed position is 17 + 37 = 54, and 5400 / 33 rounds to 164. The
      // way back gives 164 x 33 / 100 = 54, less 37, which is 17 again. At 400 % one bitmap pixel
      // covers four client pixels, hence the wider tolerance there.
      const int32_t b = f.view->ClientToBitmapX(x);
      EXPECT_EQ(b, DivRoundHalfEven(100 * (int64_t{x} + f.view->ViewX()), zoom));
      // Back to the client within the rounding of one bitmap pixel.
      EXPECT_LE(std::abs(f.view->BitmapToClientX(b) - x), (zoom + 99) / 100) << x << " at " << zoom;
    }
    EXPECT_EQ(f.view->BitmapToClientY(100), DivRoundHalfEven(100 * int64_t{zoom} - 100 * f.view->ViewY(), 100));
  }
}

TEST(RasterViewLayout, ScrollBarsAndScrollMessages) {
  Fixture<> f;
  TBitmap& b = f.view->Bitmap();
  b.SetPixelFormat(pf24bit);
  b.SetSize(2000, 2000);
  // Each row gets a grey level derived from its number, so a pixel read from the surface later
  // tells which part of the image is shown.
  for (int y = 0; y < 2000; ++y) std::fill_n(b.ScanLine(y), b.RowBytes(), static_cast<uint8_t>(y * 255 / 1999));
  f.view->SetScrollBars(ssBoth);
  const int clientHeight = f.view->ClientHeight();
  // Both bars must be showing and taking room from the 400 x 400 control before the scroll checks
  // mean anything.
  ASSERT_LT(clientHeight, 400);
  ASSERT_LT(f.view->ClientWidth(), 400);

  TScrollInfo info;
  ASSERT_TRUE(f.view->GetScrollInfo(SB_VERT, info));
  // nMax is the last row, not the row count. With nPage as the client height, the furthest thumb
  // position is 2000 - clientHeight.
  EXPECT_EQ(info.nMax, 1999);
  EXPECT_EQ(static_cast<int>(info.nPage), clientHeight);

  f.view->Perform(WM_VSCROLL, MakeWParam(SB_PAGEDOWN, 0), 0);
  // A page step moves 10 pixels here, not the client height that nPage holds.
  EXPECT_EQ(f.view->ViewY(), 10);
  // The real bar sends the same message.
  f.Bar(Qt::Vertical)->triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_EQ(f.view->ViewY(), 20);
  f.view->Perform(WM_VSCROLL, MakeWParam(SB_LINEUP, 0), 0);
  EXPECT_EQ(f.view->ViewY(), 19);
  f.view->Perform(WM_VSCROLL, MakeWParam(SB_BOTTOM, 0), 0);
  // The view stops where the last row meets the bottom of the client area, and the bar's own
  // position must agree.
  EXPECT_EQ(f.view->ViewY(), 2000 - clientHeight);
  EXPECT_EQ(f.view->GetScrollPos(SB_VERT), 2000 - clientHeight);
  f.view->Perform(WM_VSCROLL, MakeWParam(SB_THUMBTRACK, 1234), 1234);
  EXPECT_EQ(f.view->ViewY(), 1234);
  f.view->Perform(WM_HSCROLL, MakeWParam(SB_PAGEDOWN, 0), 0);
  EXPECT_EQ(f.view->ViewX(), 10);
  f.view->Perform(WM_HSCROLL, MakeWParam(SB_TOP, 0), 0);
  EXPECT_EQ(f.view->ViewX(), 0);

  // 80,000 zoomed pixels: a track position beyond 16 bits is taken whole.
  f.view->SetZoom(4000);
  // The cast leaves 70000 - 65536 = 4464 in the message's 16-bit field, so the view reaches 70000
  // only if the position comes from the last argument.
  f.view->Perform(WM_VSCROLL, MakeWParam(SB_THUMBTRACK, static_cast<uint16_t>(70000)), 70000);
  EXPECT_EQ(f.view->ViewY(), 70000);
  EXPECT_EQ(f.view->GetScrollPos(SB_VERT), 70000);
  // The pixels shown are those of row 70000 / 40 = 1750.
  EXPECT_EQ(GetRValue(f.Pixel(5, 0)), 1750 * 255 / 1999);
}

TEST(RasterViewLayout, BarsComeAndGoWithTheImageSize) {
  Fixture<> f;
  f.view->SetScrollBars(ssBoth);
  Fill(f.view->Bitmap(), 100, 100, clRed);
  f.view->Update();
  EXPECT_EQ(f.view->ClientWidth(), 400);
  EXPECT_EQ(f.view->ClientHeight(), 400);
  // Wide only: the horizontal bar takes height, the image still fits across.
  Fill(f.view->Bitmap(), 1000, 100, clRed);
  f.view->Update();
  EXPECT_EQ(f.view->ClientWidth(), 400);
  EXPECT_LT(f.view->ClientHeight(), 400);
  EXPECT_EQ(f.view->ExtentX(), 400);
  // A width that needs the bar only once the other bar took its room.
  const int thickness = 400 - f.view->ClientHeight();
  // This height fits in 400 until the horizontal bar takes its room. With a thickness of 16, 392
  // rows meet a client of 384, so the vertical bar must follow and leaves 8 rows to scroll.
  Fill(f.view->Bitmap(), 1000, 400 - thickness / 2, clRed);
  f.view->Update();
  EXPECT_LT(f.view->ClientHeight(), 400);
  EXPECT_LT(f.view->ClientWidth(), 400);
  int32_t maxX = 0, maxY = 0;
  f.view->GetMaxViewXY(maxX, maxY);
  EXPECT_EQ(maxY, 400 - thickness / 2 - f.view->ClientHeight());
  // Both bars must go together, although each one alone would take room from the other direction.
  Fill(f.view->Bitmap(), 10, 10, clRed);
  f.view->Update();
  EXPECT_EQ(f.view->ClientWidth(), 400);
  EXPECT_EQ(f.view->ClientHeight(), 400);
}

TEST(RasterViewLayout, AutoFitAndFitUseTheOuterSizeAndNeverZero) {
  Fixture<> f(400, 400, bsSingle);
  Fill(f.view->Bitmap(), 800, 200, clRed);
  f.view->SetAutoFit(true);
  int zoomChanges = 0;
  // A moved origin reports 0, so the sum grows only with zoom changes.
  f.view->OnViewChange = [&](TObject*, int change) { zoomChanges += change; };
  f.view->Update();
  // 400 x 100 / 800 = 50 from the outer width. The border makes the client narrower, so fitting to
  // the client would give less.
  EXPECT_EQ(f.view->Zoom(), 50);
  EXPECT_GE(zoomChanges, 1);
  // An image more than a hundred times the control still shows, at 1 %.
  Fill(f.view->Bitmap(), 50000, 10, clRed);
  f.view->Update();
  // 400 x 100 / 50000 truncates to 0, which is raised to 1.
  EXPECT_EQ(f.view->Zoom(), 1);
  EXPECT_EQ(f.view->ClientToBitmapX(10), 1000);

  // Turned off so that the zoom below comes from Fit and not from the layout.
  f.view->SetAutoFit(false);
  Fill(f.view->Bitmap(), 300, 900, clRed);
  f.view->Update();
  f.view->Fit();
  EXPECT_EQ(f.view->Zoom(), 44);  // 400 / 9 = 44.4
  Fill(f.view->Bitmap(), 3, 3, clRed);
  f.view->Fit();
  EXPECT_EQ(f.view->Zoom(), 13333);
}

TEST(RasterViewLayout, ZoomedWidthAddsTheFrameOnlyForItsBarStyles) {
  Fixture<> f(300, 300, bsSingle);
  Fill(f.view->Bitmap(), 1000, 1000, clRed);
  f.view->SetScrollBars(ssHorizontal);
  // Measured after SetScrollBars, because the bars shown decide how much the client loses.
  const int frameX = f.view->Width() - f.view->ClientWidth();
  EXPECT_EQ(f.view->ZoomedWidth(), 1001 + frameX);
  EXPECT_EQ(f.view->ZoomedHeight(), 1001);
  f.view->SetScrollBars(ssVertical);
  EXPECT_EQ(f.view->ZoomedWidth(), 1001);
  EXPECT_EQ(f.view->ZoomedHeight(), 1001 + f.view->Height() - f.view->ClientHeight());
}

TEST(RasterViewLayout, LayoutWaitsForAParentAndLockedPaintingWaitsForUnlock) {
  TOwnedPtr<TRasterView> loose(new TRasterView(nullptr));
  Fill(loose->Bitmap(), 100, 100, clRed);
  loose->SetZoom(200);
  // The zoom is set, but the sizes derived from it stay 0.
  EXPECT_EQ(loose->FullWidth(), 0);  // no layout without a parent

  Fixture<> f;
  Fill(f.view->Bitmap(), 100, 100, clRed);
  f.view->LockUpdate();
  f.view->LockUpdate();
  f.view->SetZoom(200);
  // The lock holds back painting only; the layout already has the new size.
  EXPECT_EQ(f.view->FullWidth(), 200);
  // UnlockUpdate returns the locks still held, and a call too many stays at 0.
  EXPECT_EQ(f.view->UnlockUpdate(), 1);
  EXPECT_EQ(f.view->UnlockUpdate(), 0);
  EXPECT_EQ(f.view->UnlockUpdate(), 0);
  // The last pixel of the 200 x 200 picture, so it is red only if the new zoom was painted.
  EXPECT_EQ(f.Pixel(199, 199), clRed);
}

TEST(RasterViewLayout, ViewOriginIsClampedAndReported) {
  Fixture<> f;
  Fill(f.view->Bitmap(), 1000, 500, clRed);
  f.view->Update();
  std::vector<int> changes;
  f.view->OnViewChange = [&](TObject*, int change) { changes.push_back(change); };
  f.view->SetViewXY(5000, -20);
  // 1000 - 400 = 600 is the furthest origin across, and a negative one becomes 0.
  EXPECT_EQ(f.view->ViewX(), 600);
  EXPECT_EQ(f.view->ViewY(), 0);
  // One call that moves the origin gives one notice, not one for each axis.
  EXPECT_EQ(changes, std::vector<int>{0});
  // A smaller image pulls the origin back in the next layout.
  Fill(f.view->Bitmap(), 700, 500, clRed);
  f.view->Update();
  // The limit is now 700 - 400 = 300, and the correction is reported like any other scroll.
  EXPECT_EQ(f.view->ViewX(), 300);
  EXPECT_EQ(changes, (std::vector<int>{0, 0}));
}

}  // namespace
