/*
 * Runs small bitmaps through ReduceBitmapColors and judges the result by its pixel format, its
 * indices or the colours those indices stand for. Expand turns an indexed result back into an RGB
 * image, which is then compared exactly where no loss is allowed, or by mean or squared error
 * where some is. The peer tests take their pictures from ImageMagick and use its own reduction as
 * the yardstick for the dither kinds.
 */
#include "formats/gifpicture/gifreduce.h"

#include <cmath>
#include <cstdlib>
#include <set>

#include <gtest/gtest.h>

#include "formats/gifpicture/gifoctree.h"
#include "platform/graphics/bitmap.h"
#include "testsupport/bitmapimages.h"
#include "testsupport/testsupport.h"

namespace {

using testsupport::Image;

// The colours of a pf8bit bitmap's pixels through its table.
Image Expand(const TBitmap& bmp) {
  // Needs one index byte a pixel. Rows are read from y = 0 and channels stored as red, green,
  // blue, the layout of the image the bitmap came from, so both can be compared byte by byte.
  Image image;
  image.width = bmp.Width();
  image.height = bmp.Height();
  for (int y = 0; y < bmp.Height(); ++y)
    for (int x = 0; x < bmp.Width(); ++x) {
      const TRGBQuad& q = bmp.ColorTable()[bmp.ScanLine(y)[x]];
      image.rgb.insert(image.rgb.end(), {q.rgbRed, q.rgbGreen, q.rgbBlue});
    }
  return image;
}

double MeanError(const Image& a, const Image& b) {
  double sum = 0;
  // The bytes are widened to int before subtracting, so the difference may be negative. The mean
  // is over channels, not pixels: one pixel that is off by 30 in red alone gives 10. Both images
  // need the same size, and at least one pixel.
  for (size_t i = 0; i < a.rgb.size(); ++i) sum += std::abs(a.rgb[i] - b.rgb[i]);
  return sum / static_cast<double>(a.rgb.size());
}

TEST(GifReduce, ThreeColoursWithTheOctreeKeepTheirColoursExactly) {
  Image in{5, 3, {}};
  for (int i = 0; i < 15; ++i) {
    // The colours take turns: (255, 9, 0), (3, 200, 0) and (3, 9, 77).
    const int k = i % 3;
    in.rgb.insert(in.rgb.end(), {uint8_t(k == 0 ? 255 : 3), uint8_t(k == 1 ? 200 : 9), uint8_t(k == 2 ? 77 : 0)});
  }
  TBitmap bmp;
  fixtures::ImageToBitmap(in, bmp);
  auto out = ReduceBitmapColors(bmp, rmOctree, dkFloydSteinberg, nullptr, 8);
  ASSERT_EQ(out->PixelFormat(), pf8bit);
  ASSERT_EQ(out->ColorTable().size(), 256u);
  // With an entry for each colour there is no error to spread, so even Floyd-Steinberg must leave
  // every pixel as it was.
  EXPECT_EQ(fixtures::DifferingPixels(Expand(*out), in), 0);
  for (size_t i = 3; i < 256; ++i) EXPECT_EQ(out->ColorTable()[i], TRGBQuad{});
}

TEST(GifReduce, FixedPalettesUseTheirOwnIndices) {
  Image in{2, 1, {10, 10, 10, 252, 252, 252}};
  TBitmap bmp;
  fixtures::ImageToBitmap(in, bmp);
  struct Case {
    TReductionMethod method;
    int dark, light;
  } cases[] = {{rmMonochrome, 0, 1}, {rmGray4, 0, 3}, {rmGray256, 10, 252}, {rmCube216, 0, 215}, {rmSystem20, 0, 19}};
  for (const Case& c : cases) {
    auto out = ReduceBitmapColors(bmp, c.method, dkNearest, nullptr, 8);
    ASSERT_FALSE(out->Empty()) << int(c.method);
    EXPECT_EQ(out->ScanLine(0)[0], c.dark) << int(c.method);
    EXPECT_EQ(out->ScanLine(0)[1], c.light) << int(c.method);
  }
}

TEST(GifReduce, NoneCopiesAs24BitsAndLeavesTheSourceAlone) {
  TBitmap bmp;
  bmp.SetPixelFormat(pf32bit);
  bmp.SetSize(3, 2);
  // Byte 4 is the first byte of pixel 1 at four bytes a pixel. In the 24-bit copy the same pixel
  // starts at byte 3, where the 99 is looked for at the end.
  bmp.ScanLine(1)[4] = 99;
  bmp.ScanLine(1)[7] = 0xA5;  // the fourth byte of pixel 1
  for (TReductionMethod m : {rmNone, rmCube216, rmOctree}) {
    auto out = ReduceBitmapColors(bmp, m, dkBurkes, nullptr, 4);
    EXPECT_EQ(out->Width(), 3);
    EXPECT_EQ(out->PixelFormat(), m == rmNone ? pf24bit : pf8bit);
  }
  EXPECT_EQ(bmp.PixelFormat(), pf32bit);
  EXPECT_EQ(bmp.ScanLine(1)[7], 0xA5);
  auto copy = ReduceBitmapColors(bmp, rmNone, dkNearest, nullptr, 8);
  EXPECT_EQ(copy->ScanLine(1)[3], 99);
}

TEST(GifReduce, UnsupportedChoicesGiveAnEmptyBitmap) {
  TBitmap bmp;
  bmp.SetSize(4, 4);
  EXPECT_TRUE(ReduceBitmapColors(bmp, static_cast<TReductionMethod>(10), dkNearest, nullptr, 8)->Empty());
  EXPECT_TRUE(ReduceBitmapColors(bmp, rmCube216, static_cast<TDitherKind>(7), nullptr, 8)->Empty());
  // rmPalette without a palette has nothing to map to and gives an empty bitmap, not an exception.
  EXPECT_TRUE(ReduceBitmapColors(bmp, rmPalette, dkNearest, nullptr, 8)->Empty());
  // An empty result has no rows to read.
  EXPECT_ANY_THROW(ReduceBitmapColors(bmp, rmPalette, dkNearest, nullptr, 8)->ScanLine(0));
}

TEST(GifReduce, BitsOutsideOneToEightAreHeldThere) {
  TBitmap bmp;
  bmp.SetSize(64, 4);
  // Gives row 0 64 different colours, 0 to 252 in one channel, far more than one bit can index.
  for (int x = 0; x < 64; ++x) bmp.ScanLine(0)[3 * x] = static_cast<uint8_t>(4 * x);
  for (int bits : {-3, 0, 31, 40}) {
    auto out = ReduceBitmapColors(bmp, rmOctree, dkNearest, nullptr, bits);
    ASSERT_EQ(out->PixelFormat(), pf8bit) << bits;
    std::set<uint8_t> used;
    for (int x = 0; x < 64; ++x) used.insert(out->ScanLine(0)[x]);
    // -3 and 0 act as 1 bit, which leaves two indices at most; 31 and 40 act as 8 bits, with up to
    // 256.
    EXPECT_LE(used.size(), bits <= 1 ? 2u : 256u) << bits;
  }
}

// Against ImageMagick: an octree gradient is close to its original, and every
// dither kind stays near ImageMagick's own Floyd-Steinberg error.
class GifReducePeer : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(testsupport::RequireTool("/usr/bin/convert")); }
  // Leaves the picture in in.ppm, which MagickError reads again, so Make has to run first.
  Image Make(const std::string& Recipe) {
    const std::string file = dir.File("in.ppm");
    testsupport::MustRun("/usr/bin/convert " + Recipe + " -depth 8 " + testsupport::Quote(file));
    return testsupport::ReadPnm(file);
  }
  // The image passed must be the one Make returned last, since convert reduces the file and not
  // this argument.
  double MagickError(const Image& in, int colours) {
    const std::string file = dir.File("im.ppm");
    testsupport::MustRun("/usr/bin/convert " + testsupport::Quote(dir.File("in.ppm")) +
                         " -dither FloydSteinberg -colors " + std::to_string(colours) + " " + testsupport::Quote(file));
    return MeanError(in, testsupport::ReadPnm(file));
  }
  testsupport::TempDir dir;
};

TEST_F(GifReducePeer, OctreeGradientIsWithinTwoPercent) {
  Image in = Make("-size 256x256 gradient:red-blue");
  TBitmap bmp;
  fixtures::ImageToBitmap(in, bmp);
  auto out = ReduceBitmapColors(bmp, rmOctree, dkNearest, nullptr, 8);
  Image got = Expand(*out);
  double squares = 0;
  // Squaring weighs a few large misses more than many small ones. The limit of 0.02 is a root mean
  // square of about 5 levels out of 255.
  for (size_t i = 0; i < in.rgb.size(); ++i) squares += std::pow(in.rgb[i] - got.rgb[i], 2);
  EXPECT_LT(std::sqrt(squares / static_cast<double>(in.rgb.size())) / 255.0, 0.02);
}

TEST_F(GifReducePeer, EveryDitherKindStaysNearImageMagick) {
  Image in = Make("rose: -resize 200% -modulate 100,130");
  TBitmap bmp;
  fixtures::ImageToBitmap(in, bmp);
  for (int colours : {256, 16, 2}) {
    const double magick = MagickError(in, colours);
    // Made once for each colour count and used by all kinds, so only the dithering differs between
    // them.
    const HPALETTE pal = OctreePaletteOf(bmp, colours, 8, false);
    // Stepping through the kinds as numbers relies on their values being contiguous from dkNearest
    // to dkBurkes.
    for (int kind = dkNearest; kind <= dkBurkes; ++kind) {
      auto out = ReduceBitmapColors(bmp, rmPalette, static_cast<TDitherKind>(kind), pal, 8);
      const double ours = MeanError(in, Expand(*out));
      // The added 1 keeps the limit usable where ImageMagick's error is close to 0; an error of 4
      // allows ours to be just under 7.
      EXPECT_LT(ours, magick * 1.5 + 1) << colours << " colours, kind " << kind;
    }
  }
}

}  // namespace
