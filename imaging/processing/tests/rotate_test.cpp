#include "imaging/processing/rotate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "imaging/base/bitmaproutines.h"
#include "imaging/processing/tests/rasterproc_testimages.h"

using namespace procimages;

namespace {

const TRsRGB kRotateBackground{40, 200, 10};  // blue, green, red

// ImageMagick turns clockwise for positive angles, we counter-clockwise.
std::string MagickRotate(int Angle) { return "-rotate " + std::to_string(-Angle); }

TEST(Rotate, QuarterTurnsMatchImageMagickExactly) {
  if (!testsupport::RequireTool("/usr/bin/convert")) return;
  const Image rose = Rose(71, 53);
  const Image bilevel = BilevelRose(61, 37);
  for (int angle : {90, 180, 270, -90, -180, -270, 450, -630}) {
    SCOPED_TRACE(angle);
    auto colour = ToBitmap(rose);
    Rotate24Bit(*colour, angle, true, kRotateBackground, nullptr, {});
    EXPECT_EQ(DifferingPixels(ToImage(*colour), MagickOf(*ToBitmap(rose), MagickRotate(angle))), 0);

    auto bits = ToBitmap(bilevel, pf1bit);
    Rotate1Bit(*bits, angle, false, nullptr, {});
    EXPECT_EQ(bits->PixelFormat(), pf1bit);
    EXPECT_EQ(DifferingPixels(ToImage(*bits), MagickOf(*ToBitmap(bilevel, pf1bit), MagickRotate(angle))), 0);
  }
}

TEST(Rotate, QuarterTurnsPlaceTheCorners) {
  auto image = bitmappixels::NewBitmap(pf24bit, 3, 2);
  bitmappixels::SetPixel(*image, 2, 0, TRsRGB{1, 1, 1});  // top right
  bitmappixels::SetPixel(*image, 0, 1, TRsRGB{2, 2, 2});  // bottom left
  auto turned = bitmappixels::NewBitmap(pf24bit, 1, 1);
  CopyBitmap(*image, *turned);
  Rotate24Bit(*turned, 90, false, kRotateBackground, nullptr, {});
  EXPECT_EQ(turned->Width(), 2);
  EXPECT_EQ(turned->Height(), 3);
  EXPECT_EQ(bitmappixels::PixelAt(*turned, 0, 0), (TRsRGB{1, 1, 1}));
  CopyBitmap(*image, *turned);
  Rotate24Bit(*turned, -90, false, kRotateBackground, nullptr, {});
  EXPECT_EQ(bitmappixels::PixelAt(*turned, 0, 0), (TRsRGB{2, 2, 2}));
}

TEST(Rotate, FullTurnsLeaveTheImage) {
  const Image rose = Rose(33, 21);
  for (int angle : {0, 360, -720}) {
    auto image = ToBitmap(rose);
    Rotate24Bit(*image, angle, true, kRotateBackground, nullptr, {});
    EXPECT_EQ(DifferingPixels(ToImage(*image), rose), 0) << angle;
  }
}

TEST(Rotate, ArbitraryAnglesStayCloseToImageMagick) {
  if (!testsupport::RequireTool("/usr/bin/convert")) return;
  const Image rose = Rose(97, 61);
  for (int angle : {30, -17, 45, -45, 100, -200})
    for (bool antiAlias : {false, true}) {
      SCOPED_TRACE(testing::Message() << angle << (antiAlias ? " anti-aliased" : ""));
      auto image = ToBitmap(rose);
      Rotate24Bit(*image, angle, antiAlias, kRotateBackground, nullptr, {});
      // The box around the turned picture, and ImageMagick's, which adds a little.
      const double a = angle * std::numbers::pi / 180;
      EXPECT_NEAR(image->Width(), 97 * std::fabs(std::cos(a)) + 61 * std::fabs(std::sin(a)), 3);
      EXPECT_NEAR(image->Height(), 97 * std::fabs(std::sin(a)) + 61 * std::fabs(std::cos(a)), 3);
      const Image reference = MagickOf(*ToBitmap(rose), "-background 'rgb(10,200,40)' " + MagickRotate(angle));
      EXPECT_NEAR(image->Width(), reference.width, 3);
      EXPECT_NEAR(image->Height(), reference.height, 3);
      // The middle of the picture, away from the edges that half a pixel of
      // placement changes most.
      EXPECT_GT(CentredPsnr(ToImage(*image), reference, 30, 30), 25);
    }
}

TEST(Rotate, AntiAliasingKeepsFlatAreasAndBlendsOnlyNeighbours) {
  const TRsRGB grey{101, 101, 101};
  for (int angle : {30, -17, 44}) {
    SCOPED_TRACE(angle);
    auto image = bitmappixels::NewBitmap(pf24bit, 60, 40);
    bitmappixels::Fill(*image, grey);
    Rotate24Bit(*image, angle, true, kRotateBackground, nullptr, {});
    const int cx = image->Width() / 2, cy = image->Height() / 2;
    for (int y = 0; y < image->Height(); ++y)
      for (int x = 0; x < image->Width(); ++x) {
        const TRsRGB p = bitmappixels::PixelAt(*image, x, y);
        // Every channel lies between the picture's and the background's.
        ASSERT_TRUE(p.b >= 40 && p.b <= 101 && p.g >= 101 && p.g <= 200 && p.r >= 10 && p.r <= 101) << x << "," << y;
        if (std::abs(x - cx) < 12 && std::abs(y - cy) < 12) {
          ASSERT_EQ(p, grey) << x << "," << y;
        }
      }
  }
}

TEST(Rotate, WithoutAntiAliasingOnlySourceAndBackgroundColoursAppear) {
  auto image = bitmappixels::NewBitmap(pf24bit, 40, 30);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x)
      bitmappixels::SetPixel(*image, x, y, (x + y) % 2 ? TRsRGB{255, 255, 255} : TRsRGB{0, 0, 0});
  Rotate24Bit(*image, 30, false, kRotateBackground, nullptr, {});
  for (int y = 0; y < image->Height(); ++y)
    for (int x = 0; x < image->Width(); ++x) {
      const TRsRGB p = bitmappixels::PixelAt(*image, x, y);
      ASSERT_TRUE(p == kRotateBackground || p == (TRsRGB{0, 0, 0}) || p == (TRsRGB{255, 255, 255}));
    }
}

TEST(Rotate, OverFortyFiveDegreesAQuarterTurnComesFirst) {
  const Image rose = Rose(31, 19);
  auto direct = ToBitmap(rose);
  Rotate24Bit(*direct, 46, true, kRotateBackground, nullptr, {});
  auto stepwise = ToBitmap(rose);
  Rotate24Bit(*stepwise, 90, true, kRotateBackground, nullptr, {});
  Rotate24Bit(*stepwise, -44, true, kRotateBackground, nullptr, {});
  EXPECT_EQ(DifferingPixels(ToImage(*direct), ToImage(*stepwise)), 0);
}

TEST(Rotate, ProgressRisesThroughTheShearsAndTheRows) {
  std::vector<int> seen;
  TProgressEvent record = [&](TObject*, int percent) { seen.push_back(percent); };
  auto image = bitmappixels::NewBitmap(pf24bit, 50, 20);
  Rotate24Bit(*image, 20, true, kRotateBackground, nullptr, record);
  ASSERT_GT(seen.size(), 20u + 50u);
  EXPECT_EQ(seen.front(), 0);
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  EXPECT_LT(seen.back(), 100);

  seen.clear();
  auto bits = bitmappixels::NewBitmap(pf1bit, 50, 20);
  Rotate1Bit(*bits, 20, true, nullptr, record);
  EXPECT_EQ(seen.size(), size_t(bits->Height()));
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
}

TEST(Rotate, OneBitFillsWithTheChosenBitAndKeepsTinyImages) {
  auto bits = bitmappixels::NewBitmap(pf1bit, 20, 10);
  Rotate1Bit(*bits, 45, true, nullptr, {});
  EXPECT_TRUE(bitmappixels::BitAt(*bits, 0, 0));  // a corner outside the source
  EXPECT_FALSE(bitmappixels::BitAt(*bits, bits->Width() / 2, bits->Height() / 2));

  auto dot = bitmappixels::NewBitmap(pf1bit, 1, 1);
  bitmappixels::SetBit(*dot, 0, 0, true);
  Rotate1Bit(*dot, 450, false, nullptr, {});  // the cut sine is 0.9999
  EXPECT_EQ(dot->Width(), 1);
  EXPECT_EQ(dot->Height(), 1);
  EXPECT_TRUE(bitmappixels::BitAt(*dot, 0, 0));
}

}  // namespace
