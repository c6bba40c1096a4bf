/*
 * Checks two bitmap scalers: StretchHalftone, which averages when it shrinks and replicates when
 * it enlarges, and StretchNearest, which picks one source pixel for each destination pixel. The
 * tests paint a small source, stretch it and compare the target with values worked out by hand or
 * by a second formula. Clipping, empty rectangles and refused formats are run through both
 * scalers. Where part of a target must stay untouched, it is filled with a known value first, so
 * that a stray write shows up.
 */
#include "platform/graphics/stretch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <vector>

#include "platform/core/exceptions.h"
#include "platform/graphics/bitmap.h"

namespace {

using Bgr = std::array<int, 3>;

// Sets format and size on each call, so a test can refill the same bitmap at another size. The
// colour function must return values from 0 to 255, because the cast keeps only the low eight
// bits.
void Fill24(TBitmap& bitmap, int width, int height, const std::function<Bgr(int x, int y)>& colour) {
  bitmap.SetPixelFormat(pf24bit);
  bitmap.SetSize(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      Bgr c = colour(x, y);
      for (int k = 0; k < 3; ++k) bitmap.ScanLine(y)[3 * x + k] = static_cast<uint8_t>(c[k]);
    }
}

// The step between pixels comes from the bitmap's own depth, so this reads 24-bit and 32-bit rows
// alike and drops a fourth byte. It does not suit 1-bit bitmaps, where 1 / 8 gives a step of zero;
// Bit reads those.
Bgr PixelAt(const TBitmap& bitmap, int x, int y) {
  const uint8_t* p = bitmap.ScanLine(y) + x * (bitmap.BitsPerPixel() / 8);
  return {p[0], p[1], p[2]};
}

// The leftmost pixel is the highest bit of its byte. Pixel 9 is in byte 1, shifted right by 6.
bool Bit(const TBitmap& bitmap, int x, int y) { return (bitmap.ScanLine(y)[x >> 3] >> (7 - (x & 7))) & 1; }

// Changes one bit and keeps its seven neighbours. For x = 10 the mask is 0x80 >> 2 = 0x20 in byte
// 1, the same bit that Bit reads back.
void SetBit(TBitmap& bitmap, int x, int y, bool on) {
  uint8_t mask = static_cast<uint8_t>(0x80 >> (x & 7));
  if (on) bitmap.ScanLine(y)[x >> 3] |= mask;
  else bitmap.ScanLine(y)[x >> 3] &= static_cast<uint8_t>(~mask);
}

// A colour that the sources in the clipping and empty-rectangle tests do not contain, so finding
// it after a stretch means that the pixel was not drawn.
const Bgr kMarker = {1, 2, 3};

// ---------------------------------------------------------------------------
// Halftone

TEST(StretchHalftone, FlatImageStaysExactlyFlatAtAnyRatio) {
  TBitmap source, target;
  Fill24(source, 37, 23, [](int, int) { return Bgr{50, 100, 200}; });
  // The sizes cover shrinking, enlarging, the unchanged size, a single pixel and one pixel less
  // each way; 13 x 29 shrinks the columns while it enlarges the rows. Ratios that do not divide
  // evenly are where weights that fail to add up to one would tint a flat image.
  const int sizes[][2] = {{10, 7}, {13, 29}, {5, 3}, {100, 50}, {37, 23}, {1, 1}, {36, 22}};
  for (const auto& s : sizes) {
    Fill24(target, s[0], s[1], [](int, int) { return kMarker; });
    StretchHalftone(source, 0, 0, 37, 23, target, 0, 0, s[0], s[1]);
    for (int y = 0; y < s[1]; ++y)
      for (int x = 0; x < s[0]; ++x) ASSERT_EQ(PixelAt(target, x, y), (Bgr{50, 100, 200})) << s[0] << "x" << s[1];
  }
}

TEST(StretchHalftone, ShrinkingAveragesTheCoveredAreaRoundingHalvesToEven) {
  // Each 2 x 2 block holds three black pixels and one (v, 3 v, v div 2).
  const int values[] = {2, 6, 10, 255};
  TBitmap source, target;
  // x / 2 selects the block, and only its lower right pixel gets a colour. For v = 2 the sums 2, 6
  // and 1 over four pixels give 0.5, 1.5 and 0.25. The halves show the rounding rule: 0.5 goes
  // down to 0 and 1.5 up to 2. The cap keeps 3 * 255 within a byte.
  Fill24(source, 8, 2, [&](int x, int y) {
    int v = (x % 2 == 1 && y == 1) ? values[x / 2] : 0;
    return Bgr{v, std::min(3 * v, 255), v / 2};
  });
  target.SetSize(4, 1);
  StretchHalftone(source, 0, 0, 8, 2, target, 0, 0, 4, 1);
  EXPECT_EQ(PixelAt(target, 0, 0), (Bgr{0, 2, 0}));     // 0.5, 1.5, 0.25
  EXPECT_EQ(PixelAt(target, 1, 0), (Bgr{2, 4, 1}));     // 1.5, 4.5, 0.75
  EXPECT_EQ(PixelAt(target, 2, 0), (Bgr{2, 8, 1}));     // 2.5, 7.5, 1.25
  EXPECT_EQ(PixelAt(target, 3, 0), (Bgr{64, 64, 32}));  // 63.75, 63.75, 31.75
}

TEST(StretchHalftone, PartlyCoveredSourcePixelsCountByTheirArea) {
  // Three pixels into two: each destination pixel covers one and a half.
  TBitmap source, target;
  // The first channel runs 0, 90, 180. Counting the shared middle pixel whole on both sides would
  // give 45 and 135 instead of the expected 30 and 150.
  Fill24(source, 3, 1, [](int x, int) { return Bgr{x * 90, 0, 0}; });
  target.SetSize(2, 1);
  StretchHalftone(source, 0, 0, 3, 1, target, 0, 0, 2, 1);
  EXPECT_EQ(PixelAt(target, 0, 0)[0], 30);   // (0 + 90 / 2) / 1.5
  EXPECT_EQ(PixelAt(target, 1, 0)[0], 150);  // (90 / 2 + 180) / 1.5
}

TEST(StretchHalftone, EnlargingReplicatesThePixelUnderEachCentre) {
  TBitmap source, target;
  Fill24(source, 2, 2, [](int x, int y) { return Bgr{x * 100, y * 100, 7}; });
  target.SetSize(5, 6);
  StretchHalftone(source, 0, 0, 2, 2, target, 0, 0, 5, 6);
  // A centre is (x + 0.5) * 2 / 5. The third one falls exactly on the border at 1.0 and belongs to
  // the pixel on its right. For rows, (y + 0.5) * 2 / 6 passes 1 between y = 2 and y = 3, which is
  // why the expected row is y / 3.
  const int columns[] = {0, 0, 1, 1, 1};  // centres 0.2, 0.6, 1.0, 1.4, 1.8
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(PixelAt(target, x, y), (Bgr{columns[x] * 100, y / 3 * 100, 7}));
}

TEST(StretchHalftone, AxesAreTreatedIndependently) {
  // Columns shrink by 2 (averaged), rows grow by 2 (replicated).
  TBitmap source, target;
  Fill24(source, 4, 2, [](int x, int y) { return Bgr{x * 10 + y * 100, 0, 0}; });
  target.SetSize(2, 4);
  StretchHalftone(source, 0, 0, 4, 2, target, 0, 0, 2, 4);
  // Columns 0 and 1 average to (0 + 10) / 2 = 5 and columns 2 and 3 to 25. The second source row
  // adds 100, and each source row appears twice without being blended with the other.
  const int expected[4][2] = {{5, 25}, {5, 25}, {105, 125}, {105, 125}};
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 2; ++x) EXPECT_EQ(PixelAt(target, x, y)[0], expected[y][x]) << x << "," << y;
}

// The pair of 127 and 128 greys fixes the cut: an average of 128 turns white, 127 stays black. The
// coloured cases show that the channels carry different weights, since full green counts 183 but
// blue and red together only 71.
TEST(StretchHalftone, OneBitTargetThresholdsTheAveragedLuminance) {
  struct Case {
    Bgr a, b;  // the two source pixels averaged into one
    bool white;
  } cases[] = {
      {{255, 255, 255}, {255, 255, 255}, true}, {{0, 0, 0}, {0, 0, 0}, false},
      {{128, 128, 128}, {128, 128, 128}, true}, {{127, 127, 127}, {127, 127, 127}, false},
      {{0, 255, 0}, {0, 0, 0}, false},          // green 183 and black: 91.5
      {{0, 255, 0}, {255, 255, 255}, true},     // (183 + 255) / 2
      {{255, 0, 255}, {255, 0, 255}, false},    // blue and red: 71
  };
  for (const Case& c : cases) {
    TBitmap source, target;
    Fill24(source, 2, 1, [&](int x, int) { return x == 0 ? c.a : c.b; });
    target.SetPixelFormat(pf1bit);
    target.SetSize(1, 1);
    // Starts the bit at the opposite of the expected result, so a call that draws nothing fails in
    // the white cases and in the black ones.
    SetBit(target, 0, 0, !c.white);
    StretchHalftone(source, 0, 0, 2, 1, target, 0, 0, 1, 1);
    EXPECT_EQ(Bit(target, 0, 0), c.white) << c.a[0] << "," << c.a[1] << "," << c.a[2];
  }
}

TEST(StretchHalftone, OneBitSourceIsBlackAndWhiteWhateverItsPalette) {
  TBitmap source, target, mono;
  source.SetPixelFormat(pf1bit);
  source.SetSize(4, 2);
  source.SetColorTable({{0, 0, 255, 0}, {255, 0, 0, 0}});  // red and blue: ignored
  // The top row is white from column 1 and the bottom row from column 2. The left block therefore
  // has one white pixel, 255 / 4 = 63.75, rounded to 64, and the right block is fully white. In
  // the 1-bit target 63.75 lies below the cut and gives black.
  for (int x = 0; x < 4; ++x) SetBit(source, x, 0, x >= 1), SetBit(source, x, 1, x >= 2);
  target.SetSize(2, 1);
  StretchHalftone(source, 0, 0, 4, 2, target, 0, 0, 2, 1);
  EXPECT_EQ(PixelAt(target, 0, 0), (Bgr{64, 64, 64}));     // one white of four
  EXPECT_EQ(PixelAt(target, 1, 0), (Bgr{255, 255, 255}));
  mono.SetPixelFormat(pf1bit);
  mono.SetSize(2, 1);
  StretchHalftone(source, 0, 0, 4, 2, mono, 0, 0, 2, 1);
  EXPECT_FALSE(Bit(mono, 0, 0));
  EXPECT_TRUE(Bit(mono, 1, 0));
}

// The result of drawing the whole 4 x 4 source onto an 8 x 8 area, shifted so
// that part of the area lies outside the 4 x 4 target: the inside must equal
// the same part of an unclipped drawing, and only the inside is touched.
TEST(Stretch, RectanglesOutsideTheBitmapsAreClipped) {
  using StretchRoutine = void (*)(const TBitmap&, int, int, int, int, TBitmap&, int, int, int, int);
  TBitmap source, whole, clipped;
  Fill24(source, 4, 4, [](int x, int y) { return Bgr{x * 60, y * 60, x * y * 10}; });
  // StretchNearest also has a form that draws into a raw buffer. Naming the function pointer type
  // selects the bitmap form, so both scalers can run through the same loop.
  for (StretchRoutine stretch : {StretchRoutine{StretchHalftone}, StretchRoutine{StretchNearest}}) {
    // With -2 the target shows columns 2 to 5 of the whole drawing. With -5 it shows 5 to 7, and
    // its last row and column keep the marker. With 3 only the bottom right pixel is drawn, from
    // the drawing's first pixel.
    for (int shift : {-2, -5, 3}) {
      Fill24(whole, 8, 8, [](int, int) { return kMarker; });
      stretch(source, 0, 0, 4, 4, whole, 0, 0, 8, 8);
      Fill24(clipped, 4, 4, [](int, int) { return kMarker; });
      stretch(source, 0, 0, 4, 4, clipped, shift, shift, 8, 8);
      for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
          int wx = x - shift, wy = y - shift;
          Bgr expected = (wx >= 0 && wx < 8 && wy >= 0 && wy < 8) ? PixelAt(whole, wx, wy) : kMarker;
          EXPECT_EQ(PixelAt(clipped, x, y), expected) << "shift " << shift << " at " << x << "," << y;
        }
    }
    // Source rectangle hanging over the left and bottom: pixels whose source
    // lies outside stay as they were.
    Fill24(clipped, 8, 8, [](int, int) { return kMarker; });
    // Columns map one to one and rows double. Target columns 0 to 3 would need source columns -4
    // to -1, and target rows 4 to 7 would need source rows 4 and 5, which a 4 x 4 source lacks.
    // Target pixel (5, 3) reads source pixel (1, 3). Clipping must not rescale the part that is
    // left.
    stretch(source, -4, 2, 8, 4, clipped, 0, 0, 8, 8);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        Bgr expected = (x < 4 || y >= 4) ? kMarker : PixelAt(source, x - 4, 2 + y / 2);
        EXPECT_EQ(PixelAt(clipped, x, y), expected) << x << "," << y;
      }
  }
}

TEST(Stretch, EmptyOrNegativeSizesDrawNothing) {
  TBitmap source, target;
  Fill24(source, 4, 4, [](int, int) { return Bgr{9, 9, 9}; });
  // Each row gives left, top, width and height for the source, then for the target. The first five
  // have a zero or negative size; the last four have proper sizes but lie wholly outside one of
  // the bitmaps.
  const int rects[][8] = {
      {0, 0, 0, 4, 0, 0, 4, 4},  {0, 0, 4, 0, 0, 0, 4, 4},  {0, 0, 4, 4, 0, 0, 0, 4},
      {0, 0, 4, 4, 0, 0, 4, -3}, {0, 0, -4, 4, 0, 0, 4, 4}, {0, 0, 4, 4, 4, 0, 4, 4},
      {0, 0, 4, 4, -4, 0, 4, 4}, {4, 0, 4, 4, 0, 0, 4, 4},  {0, -9, 4, 4, 0, 0, 4, 4},
  };
  for (const auto& r : rects) {
    Fill24(target, 4, 4, [](int, int) { return kMarker; });
    int changes = 0;
    target.OnChange = [&](TObject*) { ++changes; };
    StretchHalftone(source, r[0], r[1], r[2], r[3], target, r[4], r[5], r[6], r[7]);
    StretchNearest(source, r[0], r[1], r[2], r[3], target, r[4], r[5], r[6], r[7]);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) ASSERT_EQ(PixelAt(target, x, y), kMarker);
    // Unchanged pixels alone would not show a needless notification, so the change events are
    // counted too.
    EXPECT_EQ(changes, 0);
  }
}

TEST(Stretch, SourceMayBeTheTarget) {
  TBitmap image, copy, expected;
  Fill24(image, 6, 6, [](int x, int y) { return Bgr{x * 40, y * 40, 0}; });
  // Both copies have to be taken before image is drawn on. The reference result then comes from a
  // source and a target that are separate bitmaps.
  copy.Assign(image);
  expected.Assign(image);
  StretchHalftone(copy, 0, 0, 6, 6, expected, 1, 1, 3, 4);
  // The target rectangle lies inside the source. Target row 2 averages source rows 1.5 to 3, and
  // row 1 has been drawn over by then if the scaler writes straight into the bitmap, so the source
  // must be read as it was before the call.
  StretchHalftone(image, 0, 0, 6, 6, image, 1, 1, 3, 4);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x) EXPECT_EQ(PixelAt(image, x, y), PixelAt(expected, x, y));
}

TEST(Stretch, UnsupportedFormatsRaise) {
  TBitmap paletted, rgb, target;
  paletted.SetPixelFormat(pf8bit);
  paletted.SetSize(2, 2);
  Fill24(rgb, 2, 2, [](int, int) { return kMarker; });
  target.SetPixelFormat(pf8bit);
  target.SetSize(2, 2);
  EXPECT_THROW(StretchHalftone(paletted, 0, 0, 2, 2, rgb, 0, 0, 2, 2), EInvalidGraphicOperation);
  EXPECT_THROW(StretchHalftone(rgb, 0, 0, 2, 2, target, 0, 0, 2, 2), EInvalidGraphicOperation);
  EXPECT_THROW(StretchNearest(paletted, 0, 0, 2, 2, rgb, 0, 0, 2, 2), EInvalidGraphicOperation);
  EXPECT_THROW(StretchNearest(rgb, 0, 0, 2, 2, target, 0, 0, 2, 2), EInvalidGraphicOperation);
  // Two 32-bit pixels need 8 bytes a row, so a pitch of 4 is refused although the buffer could
  // hold the image. The null buffer is refused even with a sufficient pitch.
  uint8_t buffer[16];
  EXPECT_THROW(StretchNearest(rgb, 0, 0, 2, 2, buffer, 4, 2, 2, 0, 0, 2, 2), EInvalidGraphicOperation)
      << "pitch shorter than a row";
  EXPECT_THROW(StretchNearest(rgb, 0, 0, 2, 2, nullptr, 8, 2, 2, 0, 0, 2, 2), EInvalidGraphicOperation);
}

// ---------------------------------------------------------------------------
// Nearest neighbour

TEST(StretchNearest, SamplesSourceIndexTimesSizeDivDestinationSize) {
  // The source column is x * sw / dw in whole numbers: for 5 to 3, x = 2 gives 10 / 3 = 3. This
  // differs from the centre rule that StretchHalftone uses to enlarge: for 3 to 8, x = 5 gives 15
  // / 8 = 1, while the centre 5.5 * 3 / 8 = 2.06 would pick column 2.
  struct Case {
    int sw, dw;
    std::vector<int> columns;
  } cases[] = {
      {5, 3, {0, 1, 3}},
      {3, 8, {0, 0, 0, 1, 1, 1, 2, 2}},
      {4, 4, {0, 1, 2, 3}},
  };
  for (const Case& c : cases) {
    TBitmap source, target;
    Fill24(source, c.sw, 2, [](int x, int y) { return Bgr{x, y, 200}; });
    target.SetSize(c.dw, 3);
    StretchNearest(source, 0, 0, c.sw, 2, target, 0, 0, c.dw, 3);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < c.dw; ++x) EXPECT_EQ(PixelAt(target, x, y), (Bgr{c.columns[x], y * 2 / 3, 200}));
  }
}

TEST(StretchNearest, RawBufferGetsOpaqueBgrPixelsAndKeepsItsPadding) {
  TBitmap source;
  Fill24(source, 2, 2, [](int x, int y) { return Bgr{10 + x, 20 + y, 30}; });
  const int pitch = 3 * 4 + 5;  // room to the right of each row
  for (bool bottomUp : {false, true}) {
    std::vector<uint8_t> buffer(pitch * 4, 0xAB);
    // For a bottom-up image the pointer names the top row, which is last in memory, and the
    // negative pitch steps back from there. Row 3 then starts at the beginning of the buffer.
    uint8_t* first = bottomUp ? buffer.data() + 3 * pitch : buffer.data();
    StretchNearest(source, 0, 0, 2, 2, first, bottomUp ? -pitch : pitch, 3, 4, 0, 0, 3, 4);
    for (int y = 0; y < 4; ++y) {
      const uint8_t* row = first + (bottomUp ? -pitch : pitch) * y;
      for (int x = 0; x < 3; ++x) {
        const uint8_t* p = row + 4 * x;
        EXPECT_EQ((std::vector<int>{p[0], p[1], p[2], p[3]}), (std::vector<int>{10 + x * 2 / 3, 20 + y / 2, 30, 255}));
      }
      // Bytes 12 to 16 of each row lie past the three pixels and must keep the fill value 0xAB.
      for (int i = 12; i < pitch; ++i) EXPECT_EQ(row[i], 0xAB);
    }
  }
}

TEST(StretchNearest, OnlyTheVisiblePartOfAHugeZoomIsDrawn) {
  // A 1000-fold zoom scrolled far into the image: the buffer shows source
  // columns around 300 and rows around 100.
  TBitmap source;
  // Columns run to 399 and do not fit in a byte, so the first channel holds the remainder and the
  // third the quotient by 256. Column 300 is stored as 44 and 1.
  Fill24(source, 400, 200, [](int x, int y) { return Bgr{x % 256, y, x / 256}; });
  std::vector<uint8_t> buffer(64 * 16 * 4);
  // The window starts 300020 pixels into a 400000 pixel wide drawing. Its columns all fall in
  // source column 300, while its rows pass from source row 100 to 101 at y = 10. Drawing the full
  // area would take 80 billion pixels.
  StretchNearest(source, 0, 0, 400, 200, buffer.data(), 64 * 4, 64, 16, -300020, -100990, 400000, 200000);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 64; ++x) {
      int sx = (x + 300020) / 1000, sy = (y + 100990) / 1000;
      const uint8_t* p = &buffer[(y * 64 + x) * 4];
      ASSERT_EQ((Bgr{p[0], p[1], p[2]}), (Bgr{sx % 256, sy, sx / 256})) << x << "," << y;
    }
}

TEST(StretchNearest, OneBitSourceDrawsBlackAndWhiteInto32BitTargets) {
  TBitmap source, target;
  source.SetPixelFormat(pf1bit);
  // Nine pixels take the row into a second byte, so the step from one source byte to the next is
  // covered as well.
  source.SetSize(9, 1);
  source.SetColorTable({{0, 0, 255, 0}, {0, 255, 0, 0}});
  for (int x = 0; x < 9; ++x) SetBit(source, x, 0, x % 3 == 0);
  target.SetPixelFormat(pf32bit);
  target.SetSize(9, 2);
  StretchNearest(source, 0, 0, 9, 1, target, 0, 0, 9, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 9; ++x) {
      const uint8_t* p = target.ScanLine(y) + 4 * x;
      int v = x % 3 == 0 ? 255 : 0;
      EXPECT_EQ((std::vector<int>{p[0], p[1], p[2], p[3]}), (std::vector<int>{v, v, v, 255}));
    }
}

}  // namespace
