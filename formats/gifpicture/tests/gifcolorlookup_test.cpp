#include "formats/gifpicture/gifcolorlookup.h"

#include <gtest/gtest.h>

#include "formats/gifpicture/gifpalettes.h"

namespace {

struct Rgb {
  int r, g, b;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

std::pair<int, Rgb> MatchOf(TColorLookup& lookup, Rgb in) {
  uint8_t r = static_cast<uint8_t>(in.r), g = static_cast<uint8_t>(in.g), b = static_cast<uint8_t>(in.b);
  int index = lookup.Match(r, g, b);
  return {index, Rgb{r, g, b}};
}

TEST(GifColorLookup, FixedLookupsGiveTheirTablesIndexAndColour) {
  TNetscapeColorLookup cube;
  TGrayScaleLookup grey;
  TMonochromeLookup mono;
  struct Case {
    TColorLookup* lookup;
    Rgb in;
    int index;
    Rgb out;
  } cases[] = {
      {&cube, {255, 0, 128}, 182, {255, 0, 102}},
      {&cube, {47, 48, 0}, 6, {0, 51, 0}},  // (c + 3) / 51: 47 stays 0, 48 goes up
      {&grey, {255, 255, 255}, 255, {255, 255, 255}},
      {&grey, {255, 0, 0}, 76, {76, 76, 76}},
      {&mono, {128, 128, 128}, 1, {255, 255, 255}},
      {&mono, {127, 127, 127}, 0, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    auto [index, out] = MatchOf(*c.lookup, c.in);
    EXPECT_EQ(index, c.index) << c.in.r << "," << c.in.g << "," << c.in.b;
    EXPECT_EQ(out, c.out) << c.in.r << "," << c.in.g << "," << c.in.b;
  }
  EXPECT_EQ(cube.Colors(), 216);
  EXPECT_EQ(grey.Colors(), 256);
  EXPECT_EQ(mono.Colors(), 2);
}

TEST(GifColorLookup, FastLookupFindsPaletteColoursAndKeepsACellsFirstAnswer) {
  TLogPalette lp;
  lp.entries = {{0, 0, 0, 0}, {100, 0, 0, 0}, {120, 0, 0, 0}, {8, 8, 8, 0}};
  TFastColorLookup lookup(CreatePalette(lp));
  EXPECT_EQ(lookup.Colors(), 4);
  EXPECT_EQ(MatchOf(lookup, {8, 8, 8}).first, 3);
  EXPECT_EQ(MatchOf(lookup, {120, 0, 0}).first, 2);
  // Equally far from 100 and 120: the first entry wins, and gives its colour.
  EXPECT_EQ(MatchOf(lookup, {110, 0, 0}), (std::pair<int, Rgb>{1, {100, 0, 0}}));
  // 111 shares the 5-5-5 cell of 110, which keeps its answer though 120 is nearer.
  EXPECT_EQ(MatchOf(lookup, {111, 0, 0}).first, 1);
  // By the sum of differences: (0,0,20) is 20 from black and 28 from (8,8,8),
  // though (8,8,8) is the nearer by squares.
  EXPECT_EQ(MatchOf(lookup, {0, 0, 20}).first, 0);
}

TEST(GifColorLookup, FastLookupOfAnEmptyPaletteHasNoColours) {
  TFastColorLookup none(nullptr);
  EXPECT_EQ(none.Colors(), 0);
  TLogPalette big;
  big.entries.resize(300);
  EXPECT_EQ(TFastColorLookup(CreatePalette(big)).Colors(), 256);
}

}  // namespace
