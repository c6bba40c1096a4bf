/*
 * The octree quantizer is tested directly, by adding colours one at a time, and through the
 * functions that build a 256-entry palette from a 24-bit bitmap. The direct tests look at the leaf
 * limit and at how merged colours are averaged. The palette tests look at where the colours land
 * and what fills the unused entries.
 */
#include "formats/gifpicture/gifoctree.h"

#include <set>
#include <tuple>

#include <gtest/gtest.h>

#include "platform/graphics/bitmap.h"

namespace {

// The callback returns red, green, blue, while the row stores blue first, hence the reversed
// offsets.
void Fill(TBitmap& bmp, int width, int height, auto colourAt) {
  bmp.SetPixelFormat(pf24bit);
  bmp.SetSize(width, height);
  for (int y = 0; y < height; ++y) {
    uint8_t* row = bmp.ScanLine(y);
    for (int x = 0; x < width; ++x) {
      auto [r, g, b] = colourAt(x, y);
      row[3 * x] = static_cast<uint8_t>(b);
      row[3 * x + 1] = static_cast<uint8_t>(g);
      row[3 * x + 2] = static_cast<uint8_t>(r);
    }
  }
}

TEST(GifOctree, FewColoursComeBackExactlyAndTheRestIsBlack) {
  TBitmap bmp;
  Fill(bmp, 6, 2, [](int x, int) { return std::tuple{x < 2 ? 250 : 10, x < 4 ? 20 : 200, 33}; });
  HPALETTE pal = BuildOctreePalette(bmp, 256, 8, false);
  ASSERT_EQ(pal->entries.size(), 256u);
  std::set<std::tuple<int, int, int>> first;
  // The three colours are compared as a set, so the test does not depend on the order in which the
  // leaves are collected.
  for (int i = 0; i < 3; ++i) first.emplace(pal->entries[i].peRed, pal->entries[i].peGreen, pal->entries[i].peBlue);
  EXPECT_EQ(first, (std::set<std::tuple<int, int, int>>{{250, 20, 33}, {10, 20, 33}, {10, 200, 33}}));
  for (size_t i = 3; i < 256; ++i) EXPECT_EQ(pal->entries[i], (TPaletteEntry{0, 0, 0, 0}));
}

TEST(GifOctree, NeverHoldsMoreLeavesThanAsked) {
  TColorQuantizer q(16, 8);
  for (int i = 0; i < 4096; ++i) {
    q.AddColor(static_cast<uint8_t>(i * 37), static_cast<uint8_t>(i * 11), static_cast<uint8_t>(i >> 4));
    // Checked after every colour, because the limit has to hold while colours are being added and
    // not just at the end.
    ASSERT_LE(q.LeafCount(), 16);
  }
  // Guards against a tree that keeps within the limit by merging everything into one leaf.
  EXPECT_GE(q.LeafCount(), 2);
  EXPECT_EQ(q.CollectColors().size(), static_cast<size_t>(q.LeafCount()));
}

TEST(GifOctree, MergedLeavesTakeTheMeanOfTheirPixels) {
  // Two colours that differ only in the lowest bit merge into one leaf at
  // level 7 when one colour is allowed.
  TColorQuantizer q(1, 8);
  q.AddColor(100, 100, 100);
  q.AddColor(101, 101, 101);
  q.AddColor(101, 101, 101);
  q.AddColor(101, 101, 101);
  auto colours = q.CollectColors();
  ASSERT_EQ(colours.size(), 1u);
  EXPECT_EQ(colours[0], (TPaletteEntry{100, 100, 100, 0}));  // 403 / 4, truncated
}

TEST(GifOctree, SystemColoursSurroundTheOctreeColours) {
  TBitmap bmp;
  Fill(bmp, 4, 4, [](int x, int y) { return std::tuple{x * 60, y * 60, 7}; });
  HPALETTE pal = OctreePaletteOf(bmp, 256, 8, true);
  ASSERT_EQ(pal->entries.size(), 256u);
  EXPECT_EQ(pal->entries[1], (TPaletteEntry{128, 0, 0, 0}));
  EXPECT_EQ(pal->entries[255], (TPaletteEntry{255, 255, 255, 0}));
  // The 16 bitmap colours all have blue 7 and take entries 10 to 25, after ten system colours.
  // Entry 26 is the first unused one.
  EXPECT_EQ(pal->entries[10].peBlue, 7);
  EXPECT_EQ(pal->entries[25].peBlue, 7);
  EXPECT_EQ(pal->entries[26], (TPaletteEntry{0, 0, 0, 0}));
}

}  // namespace
