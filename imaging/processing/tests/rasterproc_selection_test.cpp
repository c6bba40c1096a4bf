// Operations on the view's selection: crop, copy and cut take the same
// pixels, box or polygon; the clipboard gives them back as CF_DIB and as a
// BMP file that ImageMagick reads.

#include <gtest/gtest.h>

#include <vector>

#include "imaging/processing/tests/rasterproc_testimages.h"
#include "imaging/processing/tests/rasterproc_testview.h"

using namespace procimages;
using bitmappixels::PixelAt;
using procview::ClipboardBmpByImageMagick;
using procview::ClipboardDib;
using procview::ViewedImage;

namespace {

const TColor kBackground = RGB(1, 2, 3);
const TRsRGB kBackgroundTriple{3, 2, 1};

Image FromClipboardDib() {
  const std::vector<uint8_t> dib = ClipboardDib();
  TBitmap bitmap;
  PackedDibToBitmap(dib, bitmap);
  return ToImage(bitmap);
}

TEST(RasterProcSelection, BoxSelectionCopyCropAndCutAgreeWithImageMagick) {
  if (!testsupport::RequireTool("/usr/bin/convert")) return;
  for (TPixelFormat format : {pf24bit, pf1bit}) {
    SCOPED_TRACE(format == pf1bit ? "1 bit" : "24 bit");
    auto source = ToBitmap(format == pf1bit ? BilevelRose(61, 37) : Rose(71, 53), format);
    const Image expected = MagickOf(*source, "-crop 10x5+10+5 +repage");
    ASSERT_EQ(expected.width, 10);

    procview::EmptyTheClipboard();
    ViewedImage copy(*source);
    copy.view->SelectRect(10, 5, 19, 9);
    copy.proc->CopySelectionToClipboard();
    EXPECT_EQ(DifferingPixels(FromClipboardDib(), expected), 0);
    EXPECT_EQ(DifferingPixels(ClipboardBmpByImageMagick(), expected), 0);

    ViewedImage crop(*source);
    crop.view->SelectRect(10, 5, 19, 9);
    crop.proc->Crop();
    EXPECT_EQ(crop.Image().PixelFormat(), format);
    EXPECT_EQ(DifferingPixels(ToImage(crop.Image()), expected), 0);

    procview::EmptyTheClipboard();
    ViewedImage cut(*source);
    cut.proc->SetBackground(format == pf1bit ? clWhite : kBackground);
    cut.view->SelectRect(10, 5, 19, 9);
    cut.proc->CutSelectionToClipboard();
    EXPECT_EQ(DifferingPixels(FromClipboardDib(), expected), 0);
    const TRsRGB filled = format == pf1bit ? TRsRGB{255, 255, 255} : kBackgroundTriple;
    for (int y = 0; y < source->Height(); ++y)
      for (int x = 0; x < source->Width(); ++x) {
        const bool inside = x >= 10 && x <= 19 && y >= 5 && y <= 9;
        ASSERT_EQ(PixelAt(cut.Image(), x, y), inside ? filled : PixelAt(*source, x, y)) << x << "," << y;
      }
  }
}

TEST(RasterProcSelection, PolygonCropCopyCutAndNegativeTakeTheSamePixels) {
  auto source = ToBitmap(Rose(71, 53));
  for (int y = 0; y < 53; ++y)
    for (int x = 0; x < 71; ++x)
      if (PixelAt(*source, x, y) == kBackgroundTriple) bitmappixels::SetPixel(*source, x, y, TRsRGB{0, 0, 0});
  struct Case {
    std::vector<TPoint> polygon;
    TPoint inside, outside;  // a pixel in and one out of it, within its box
  } cases[] = {
      {{{5, 3}, {40, 10}, {12, 30}}, {19, 14}, {38, 28}},                           // triangle
      {{{20, 2}, {60, 20}, {50, 50}, {15, 45}, {30, 25}}, {45, 30}, {18, 20}},      // concave pentagon
      {{{10, 10}, {30, 10}, {30, 20}, {20, 20}, {10, 20}}, {30, 20}, {-1, -1}},     // a box with a point on its edge
      {{{60, 40}, {90, 45}, {65, 70}}, {68, 48}, {60, 52}},                         // partly outside the image
  };
  for (const Case& c : cases) {
    const std::vector<TPoint>& polygon = c.polygon;
    SCOPED_TRACE(testing::Message() << "polygon starting at " << polygon[0].X << "," << polygon[0].Y);
    ViewedImage copy(*source), crop(*source), cut(*source), negative(*source);
    for (ViewedImage* v : {&copy, &crop, &cut, &negative}) {
      v->proc->SetBackground(kBackground);
      v->SelectPolygon(polygon);
    }
    int32_t x1, y1, x2, y2;
    std::vector<TPoint> points;
    ASSERT_TRUE(copy.proc->GetSelection(x1, y1, x2, y2, points));
    x2 = std::min(x2, 70), y2 = std::min(y2, 52);

    copy.proc->CopySelectionToClipboard();
    const Image copied = FromClipboardDib();
    crop.proc->Crop();
    const Image cropped = ToImage(crop.Image());
    ASSERT_EQ(cropped.width, x2 - x1 + 1);
    ASSERT_EQ(cropped.height, y2 - y1 + 1);
    EXPECT_EQ(DifferingPixels(copied, cropped), 0);
    EXPECT_EQ(DifferingPixels(ClipboardBmpByImageMagick(), cropped), 0);
    cut.proc->CutSelectionToClipboard();
    negative.proc->Negative();

    for (int y = 0; y < 53; ++y)
      for (int x = 0; x < 71; ++x) {
        const TRsRGB was = PixelAt(*source, x, y);
        const bool inBox = x >= x1 && x <= x2 && y >= y1 && y <= y2;
        const bool selected = inBox && PixelAt(crop.Image(), x - x1, y - y1) != kBackgroundTriple;
        if (selected) {
          ASSERT_EQ(PixelAt(crop.Image(), x - x1, y - y1), was);
        }
        ASSERT_EQ(PixelAt(cut.Image(), x, y), selected ? kBackgroundTriple : was) << x << "," << y;
        const TRsRGB inverted{uint8_t(~was.b), uint8_t(~was.g), uint8_t(~was.r)};
        ASSERT_EQ(PixelAt(negative.Image(), x, y), selected ? inverted : was) << x << "," << y;
      }
    // The corners belong to the selection.
    for (const TPoint& p : polygon) {
      if (p.X < 71 && p.Y < 53) {
        EXPECT_EQ(PixelAt(cut.Image(), p.X, p.Y), kBackgroundTriple);
      }
    }
    EXPECT_EQ(PixelAt(cut.Image(), c.inside.X, c.inside.Y), kBackgroundTriple);
    if (c.outside.X >= 0) {
      EXPECT_NE(PixelAt(cut.Image(), c.outside.X, c.outside.Y), kBackgroundTriple);
    }
  }
}

TEST(RasterProcSelection, APolygonOnARectanglesCornersHoldsTheWholeBox) {
  auto source = ToBitmap(Rose(40, 30));
  ViewedImage box(*source), polygon(*source);
  box.view->SelectRect(5, 4, 24, 19);
  box.proc->Crop();
  const TPoint corners[] = {{5, 4}, {15, 4}, {24, 4}, {24, 19}, {5, 19}};  // not a plain rectangle
  polygon.SelectPolygon(corners);
  polygon.proc->Crop();
  EXPECT_EQ(box.Image().Width(), 20);
  EXPECT_EQ(box.Image().Height(), 16);
  EXPECT_EQ(DifferingPixels(ToImage(polygon.Image()), ToImage(box.Image())), 0);
}

TEST(RasterProcSelection, WithoutASelectionCopyTakesAllAndCutNothing) {
  const Image rose = Rose(23, 15);
  auto source = ToBitmap(rose);
  ViewedImage v(*source);
  procview::EmptyTheClipboard();
  v.proc->CutSelectionToClipboard();
  EXPECT_TRUE(ClipboardDib().empty());
  EXPECT_FALSE(v.proc->CanUndo());
  v.proc->CopySelectionToClipboard();
  EXPECT_EQ(DifferingPixels(FromClipboardDib(), rose), 0);
  procview::EmptyTheClipboard();
  v.proc->CopyToClipboard();
  EXPECT_EQ(DifferingPixels(FromClipboardDib(), rose), 0);
}

TEST(RasterProcSelection, ABusyClipboardIsLeftAlone) {
  auto source = ToBitmap(Rose(23, 15));
  ViewedImage v(*source);
  procview::EmptyTheClipboard();
  ASSERT_TRUE(OpenClipboard(77));  // another window holds it
  v.proc->CopyToClipboard();
  CloseClipboard();
  EXPECT_TRUE(ClipboardDib().empty());
}

}  // namespace
