// The editing operations on whole images, against ImageMagick where it has
// the same operation.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "imaging/base/pixelmath.h"
#include "imaging/processing/tests/rasterproc_testimages.h"
#include "imaging/processing/tests/rasterproc_testview.h"

using namespace procimages;
using bitmappixels::PixelAt;

namespace {

// Runs each operation on a bare bitmap attached to a processor and compares the result with
// ImageMagick, with the source pixels or with known colours. The processor edits the attached
// bitmap in place, so expected pictures are made before the operation or from a separate copy, and
// sizes are read again afterwards. Most operations are tried at 24 bit and 1 bit, where new areas
// are filled by different rules. The last tests cover requests that must change nothing and the
// order of progress reports.
TEST(RasterProcEdit, FlipsNegativeAndQuarterTurnsMatchImageMagick) {
  if (!testsupport::RequireTool("/usr/bin/convert")) return;
  // Pairs a call with the ImageMagick option that should give the same picture. Quarter turns are
  // asked for with the second argument both true and false, and must be exact either way.
  struct Case {
    const char* name;
    std::function<void(TRasterProc&)> run;
    std::string magick;
  } cases[] = {
      {"Flip 0", [](TRasterProc& p) { p.Flip(0); }, "-flop"},
      {"Flip 1", [](TRasterProc& p) { p.Flip(1); }, "-flip"},
      {"Negative", [](TRasterProc& p) { p.Negative(); }, "-negate"},
      // Our angles turn counter-clockwise, ImageMagick's clockwise.
      {"Rotate 90", [](TRasterProc& p) { p.Rotate(90, true); }, "-rotate -90"},
      {"Rotate 180", [](TRasterProc& p) { p.Rotate(180, false); }, "-rotate 180"},
      {"Rotate 270", [](TRasterProc& p) { p.Rotate(270, true); }, "-rotate 90"},
      {"Rotate -90", [](TRasterProc& p) { p.Rotate(-90, false); }, "-rotate 90"},
  };
  // Unequal sides reveal a turn that mixes up width and height. At 1 bit, 61 and 37 both leave 5
  // pixels in a row's last byte, so the flips and turns have to shift bits and not just move whole
  // bytes.
  const Image rose = Rose(71, 53);
  const Image bilevel = BilevelRose(61, 37);
  for (const Case& c : cases)
    for (TPixelFormat format : {pf24bit, pf1bit}) {
      SCOPED_TRACE(testing::Message() << c.name << (format == pf1bit ? ", 1 bit" : ", 24 bit"));
      auto image = ToBitmap(format == pf1bit ? bilevel : rose, format);
      // Has to come before run, which overwrites the image.
      const Image expected = MagickOf(*image, c.magick);
      TRasterProc proc(nullptr);
      proc.AttachBitmap(image.get());
      c.run(proc);
      EXPECT_EQ(image->PixelFormat(), format);
      EXPECT_EQ(DifferingPixels(ToImage(*image), expected), 0);
    }
}

TEST(RasterProcEdit, RotateFillsCornersWithTheBackground) {
  auto image = bitmappixels::NewBitmap(pf24bit, 20, 10);
  TRasterProc proc(nullptr);
  proc.AttachBitmap(image.get());
  proc.SetBackground(clYellow);
  proc.Rotate(30, false);
  // Yellow in blue, green, red order. The corner lies outside the turned rectangle, while the
  // centre still shows the black source.
  EXPECT_EQ(PixelAt(*image, 0, 0), (TRsRGB{0, 255, 255}));
  EXPECT_EQ(PixelAt(*image, image->Width() / 2, image->Height() / 2), (TRsRGB{0, 0, 0}));

  // 1 bit: the component's own colour decides, black for 0 and white otherwise.
  for (TColor background : {clBlack, clYellow}) {
    // The source bits are all 0, so a set corner bit can only come from the background.
    auto bits = bitmappixels::NewBitmap(pf1bit, 20, 10);
    proc.AttachBitmap(bits.get());
    proc.SetBackground(background);
    proc.Rotate(45, false);
    EXPECT_EQ(bitmappixels::BitAt(*bits, 0, 0), background != clBlack);
  }
}

// A side of -1 is worked out from the other: 300 x 200 / 400 = 150 and 400 x 150 / 300 = 200, so
// all four cases end at 200x150. Size and format are checked, not the pixels.
TEST(RasterProcEdit, ResampleKeepsTheAspectForANegativeSide) {
  struct Case {
    TPixelFormat format;
    int width, height;
    TResampleFilter filter;
  } cases[] = {{pf24bit, 200, -1, rfLanczos3}, {pf24bit, -1, 150, rfNone}, {pf1bit, 200, -1, rfMitchell},
               {pf1bit, -1, 150, rfNone}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " filter " << c.filter);
    auto image = bitmappixels::NewBitmap(c.format, 400, 300);
    bitmappixels::FillRandom(*image, 5);
    TRasterProc proc(nullptr);
    proc.AttachBitmap(image.get());
    proc.Resample(c.width, c.height, c.filter);
    EXPECT_EQ(image->Width(), 200);
    EXPECT_EQ(image->Height(), 150);
    EXPECT_EQ(image->PixelFormat(), c.format);
  }
}

TEST(RasterProcEdit, ResampleToTheSameSizeWithTriangleKeepsThePixels) {
  const Image rose = Rose(33, 21);
  auto image = ToBitmap(rose);
  TRasterProc proc(nullptr);
  proc.AttachBitmap(image.get());
  // At unchanged size the triangle filter weighs a pixel's own centre 1 and neighbours one pixel
  // away 0, so nothing is blended.
  proc.Resample(33, 21, rfTriangle);
  EXPECT_EQ(DifferingPixels(ToImage(*image), rose), 0);
  // A side that rounds to nothing keeps one pixel.
  proc.Resample(-1, 1, rfNone);
  // The width follows from the height: 33 x 1 / 21 is about 1.57, and 1 is expected, so the
  // fraction is dropped.
  EXPECT_EQ(image->Width(), 1);
  EXPECT_EQ(image->Height(), 1);
}

TEST(RasterProcEdit, ResizeCanvasKeepsTheTopLeftAndPaintsTheNewArea) {
  const Image rose = Rose(30, 20);
  auto image = ToBitmap(rose);
  TRasterProc proc(nullptr);
  proc.AttachBitmap(image.get());
  proc.SetBackground(clBlue);
  proc.ResizeCanvas(0, 40);  // a side of 0: nothing
  EXPECT_EQ(image->Width(), 30);
  // Adds 5 columns on the right and 4 rows below; old pixels keep their coordinates.
  proc.ResizeCanvas(35, 24);
  ASSERT_EQ(image->Width(), 35);
  ASSERT_EQ(image->Height(), 24);
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 35; ++x) {
      const TRsRGB p = PixelAt(*image, x, y);
      if (x < 30 && y < 20) {
        // Image stores red, green, blue without row padding, so the offset is (y x 30 + x) x 3,
        // and the channels are swapped for TRsRGB.
        const uint8_t* q = &rose.rgb[(size_t(y) * 30 + x) * 3];
        ASSERT_EQ(p, (TRsRGB{q[2], q[1], q[0]})) << x << "," << y;
      } else {
        ASSERT_EQ(p, (TRsRGB{255, 0, 0})) << x << "," << y;
      }
    }
  proc.ResizeCanvas(10, 5);
  // The last pixel kept by the 10x5 cut, compared with a fresh copy because the attached image has
  // been changed.
  EXPECT_EQ(PixelAt(*image, 9, 4), PixelAt(*ToBitmap(rose), 9, 4));

  // 1 bit: the nearer of black and white.
  auto bits = bitmappixels::NewBitmap(pf1bit, 10, 10);
  proc.AttachBitmap(bits.get());
  proc.SetBackground(clSilver);
  proc.ResizeCanvas(12, 10);
  // Silver is 192 in each channel, 63 from white and 192 from black, so the new columns 10 and 11
  // are set. Column 9 belongs to the old image and stays 0.
  EXPECT_TRUE(bitmappixels::BitAt(*bits, 11, 3));
  EXPECT_FALSE(bitmappixels::BitAt(*bits, 9, 3));
}

TEST(RasterProcEdit, ClearAndGreyCoverTheWholeImageWithoutASelection) {
  const Image rose = Rose(17, 11);
  auto image = ToBitmap(rose);
  TRasterProc proc(nullptr);
  proc.AttachBitmap(image.get());
  proc.ConvertToGray();
  for (int y = 0; y < 11; ++y)
    for (int x = 0; x < 17; ++x) {
      const uint8_t* q = &rose.rgb[(size_t(y) * 17 + x) * 3];
      // The expected grey comes from the untouched source pixels through the shared Luminance, and
      // must match exactly.
      const uint8_t l = Luminance(q[0], q[1], q[2]);
      ASSERT_EQ(PixelAt(*image, x, y), (TRsRGB{l, l, l}));
    }
  proc.SetBackground(clLime);
  // Clear paints with the background colour, so SetBackground has to come first.
  proc.Clear();
  for (int y = 0; y < 11; ++y)
    for (int x = 0; x < 17; ++x) ASSERT_EQ(PixelAt(*image, x, y), (TRsRGB{0, 255, 0}));
}

// An 8 bit image is passed over by all five operations, and no undo step is stored for a call that
// changes nothing.
TEST(RasterProcEdit, UnsupportedFormatsAndDirectionsAreLeftAlone) {
  auto image = bitmappixels::NewBitmap(pf8bit, 6, 4);
  // A mark at the left end: Flip(0) would move it to column 5, a quarter turn would make the width
  // 4 and the resample would make it 3.
  image->ScanLine(0)[0] = 7;
  TRasterProc proc(nullptr);
  proc.AttachBitmap(image.get());
  proc.Negative();
  proc.Rotate(90, false);
  proc.Flip(0);
  proc.ConvertToGray();
  proc.Resample(3, 2, rfBell);
  EXPECT_FALSE(proc.CanUndo());
  EXPECT_EQ(image->Width(), 6);
  EXPECT_EQ(image->ScanLine(0)[0], 7);

  auto rose = ToBitmap(Rose(9, 7));
  const Image before = ToImage(*rose);
  proc.AttachBitmap(rose.get());
  // Only 0 and 1 are directions; values on either side of them are ignored.
  proc.Flip(2);
  proc.Flip(-1);
  EXPECT_FALSE(proc.CanUndo());
  EXPECT_EQ(DifferingPixels(ToImage(*rose), before), 0);
}

TEST(RasterProcEdit, RowRoutinesReportRisingProgress) {
  auto image = bitmappixels::NewBitmap(pf24bit, 64, 500);
  TRasterProc proc(nullptr);
  proc.AttachBitmap(image.get());
  std::vector<int> seen;
  proc.OnProgress = [&](TObject* Sender, int percent) {
    EXPECT_EQ(Sender, &proc);
    seen.push_back(percent);
  };
  proc.Negative();
  ASSERT_EQ(seen.size(), 500u);
  // 500 reports share the values up to 99, so repeats are expected; the percentage just may not
  // fall.
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  EXPECT_EQ(seen.back(), 99);  // Trunc(500 x 100 / 500.5)
  // The handler stays attached, so the old values must go before the next run is judged.
  seen.clear();
  proc.Resample(32, -1, rfTriangle);
  EXPECT_FALSE(seen.empty());
  // The order is checked over the whole resample, so progress may not start again from a low value
  // partway through.
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
}

}  // namespace
