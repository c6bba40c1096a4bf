/*
 * Checks StretchMasked, which scales a picture into a rectangle of a 24-bit bitmap and can leave
 * out pixels marked by a mask. The fixture gives a tiny picture with known colours on an evenly
 * filled target, so any pixel touched or spared shows by its value.
 */
#include "platform/graphics/maskedstretch.h"

#include <gtest/gtest.h>

#include <array>

#include "platform/core/exceptions.h"

namespace {

using Bgr = std::array<int, 3>;

Bgr At(const TBitmap& b, int x, int y) {
  // A pixel takes three bytes, in the order blue, green, red.
  const uint8_t* p = b.ScanLine(y) + 3 * x;
  return {p[0], p[1], p[2]};
}

void Fill(TBitmap& b, int w, int h, uint8_t v) {
  b.SetPixelFormat(pf24bit);
  b.SetSize(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < 3 * w; ++x) b.ScanLine(y)[x] = v;
}

// A 2x2 picture of indices 0 1 / 2 3 (3 lies beyond its three colours); the
// mask marks index 1.
struct Fixture {
  TBitmap source, mask, target;
  Fixture() {
    source.SetPixelFormat(pf8bit);
    source.SetColorTable({{10, 20, 30, 0}, {40, 50, 60, 0}, {70, 80, 90, 0}});
    source.SetSize(2, 2);
    source.ScanLine(0)[0] = 0;
    source.ScanLine(0)[1] = 1;
    source.ScanLine(1)[0] = 2;
    source.ScanLine(1)[1] = 3;
    mask.SetPixelFormat(pf1bit);
    mask.SetSize(2, 2);
    // The highest bit is the leftmost pixel, so 0x40 marks x = 1 in the top row.
    mask.ScanLine(0)[0] = 0x40;
    Fill(target, 5, 5, 200);
  }
};

TEST(MaskedStretch, MaskOneKeepsTheDestinationAndEnlargesByNearestPixel) {
  Fixture f;
  // The 2x2 picture fills 4x4 pixels from (1, 1), so each source pixel covers a 2x2 block: columns
  // 3 and 4 show source column 1.
  StretchMasked(f.source, &f.mask, f.target, 1, 1, 4, 4);
  EXPECT_EQ(At(f.target, 0, 0), (Bgr{200, 200, 200}));  // outside the rectangle
  EXPECT_EQ(At(f.target, 1, 1), (Bgr{10, 20, 30}));
  EXPECT_EQ(At(f.target, 2, 2), (Bgr{10, 20, 30}));
  EXPECT_EQ(At(f.target, 3, 1), (Bgr{200, 200, 200}));  // masked
  EXPECT_EQ(At(f.target, 4, 2), (Bgr{200, 200, 200}));
  EXPECT_EQ(At(f.target, 1, 3), (Bgr{70, 80, 90}));
  EXPECT_EQ(At(f.target, 4, 4), (Bgr{0, 0, 0}));  // beyond the colour table: black
}

TEST(MaskedStretch, WithoutMaskEveryPixelIsDrawnAndTheTargetClips) {
  Fixture f;
  // The rectangle would reach column and row 6, but the target ends at 4.
  StretchMasked(f.source, nullptr, f.target, 3, 3, 4, 4);
  EXPECT_EQ(At(f.target, 4, 3), (Bgr{10, 20, 30}));
  EXPECT_EQ(At(f.target, 2, 2), (Bgr{200, 200, 200}));
  TBitmap copy;
  copy.Assign(f.target);
  StretchMasked(f.target, nullptr, f.target, 0, 0, 0, 3);  // empty: nothing
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(At(f.target, x, y), At(copy, x, y));
}

TEST(MaskedStretch, Shrinks24BitSourcesAndRefusesMismatches) {
  TBitmap source, target;
  Fill(source, 4, 4, 0);
  // Byte 6 is 3 * 2, the blue byte of x = 2. Halving picks this pixel for (1, 1) without
  // averaging, so 99 arrives unchanged.
  source.ScanLine(2)[6] = 99;  // pixel (2, 2), blue
  Fill(target, 2, 2, 1);
  StretchMasked(source, nullptr, target, 0, 0, 2, 2);
  EXPECT_EQ(At(target, 1, 1), (Bgr{99, 0, 0}));
  EXPECT_EQ(At(target, 0, 0), (Bgr{0, 0, 0}));
  Fixture f;
  // The mask is now 3x2 for a 2x2 source, and the sizes must agree.
  f.mask.SetSize(3, 2);
  EXPECT_THROW(StretchMasked(f.source, &f.mask, f.target, 0, 0, 2, 2), EInvalidGraphicOperation);
  f.target.SetPixelFormat(pf8bit);
  // Called without the mask, so the target's format is the only mismatch left.
  EXPECT_THROW(StretchMasked(f.source, nullptr, f.target, 0, 0, 2, 2), EInvalidGraphicOperation);
}

}  // namespace
