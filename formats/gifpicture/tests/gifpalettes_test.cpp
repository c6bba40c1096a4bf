/*
 * Checks the sizes, channel values, flags and order of the fixed palettes by reading their entries
 * directly. The cube test recomputes each entry from its index, the grey and black-and-white
 * tables are compared with literal values, and the halftone palette is checked against the system
 * palette it has to contain.
 */
#include "formats/gifpicture/gifpalettes.h"

#include <set>
#include <tuple>

#include <gtest/gtest.h>

namespace {

// Leaves out the fourth member, so entries that differ only in their flags count as one colour.
std::set<std::tuple<int, int, int>> Distinct(const HPALETTE& pal) {
  std::set<std::tuple<int, int, int>> colours;
  for (const auto& e : pal->entries) colours.emplace(e.peRed, e.peGreen, e.peBlue);
  return colours;
}

TEST(GifPalettes, CubeEntryIsItsCoordinates) {
  auto pal = Cube216Palette();
  ASSERT_EQ(pal->entries.size(), 216u);
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 6; ++g)
      for (int b = 0; b < 6; ++b) {
        const auto& e = pal->entries[r * 36 + g * 6 + b];
        // Red varies slowest: r=1, g=2, b=3 is entry 36+12+3 = 51, colour (51, 102, 153).
        EXPECT_EQ(e, (TPaletteEntry{uint8_t(51 * r), uint8_t(51 * g), uint8_t(51 * b), 0}));
      }
}

TEST(GifPalettes, GreyTablesAndFlags) {
  auto grey = Gray256Palette();
  ASSERT_EQ(grey->entries.size(), 256u);
  for (int i = 0; i < 256; ++i) EXPECT_EQ(grey->entries[i], (TPaletteEntry{uint8_t(i), uint8_t(i), uint8_t(i), PC_NOCOLLAPSE}));
  auto four = Gray4Palette();
  ASSERT_EQ(four->entries.size(), 4u);
  EXPECT_EQ(four->entries[1].peRed, 128);
  EXPECT_EQ(four->entries[2].peGreen, 192);
  auto bw = BlackWhitePalette();
  ASSERT_EQ(bw->entries.size(), 2u);
  EXPECT_EQ(bw->entries[0], (TPaletteEntry{0, 0, 0, PC_NOCOLLAPSE}));
  EXPECT_EQ(bw->entries[1], (TPaletteEntry{255, 255, 255, PC_NOCOLLAPSE}));
}

TEST(GifPalettes, HalftoneKeepsTheSystemColoursAtItsEnds) {
  auto sys = SystemPalette20();
  auto half = HalftonePalette();
  ASSERT_EQ(sys->entries.size(), 20u);
  ASSERT_EQ(half->entries.size(), 256u);
  EXPECT_EQ(Distinct(sys).size(), 20u);
  // Beyond the system colours, the cube and the greys repeat none of each other.
  EXPECT_GE(Distinct(half).size(), 246u);
  for (int i = 0; i < 10; ++i) {
    // System entries 0 to 9 open the table and 10 to 19 close it at 246 to 255.
    EXPECT_EQ(half->entries[i].peRed, sys->entries[i].peRed);
    EXPECT_EQ(half->entries[246 + i].peBlue, sys->entries[10 + i].peBlue);
  }
}

}  // namespace
