#include "formats/gifpicture/gifdither.h"

#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "formats/gifpicture/gifpalettes.h"

namespace {

// Black and white, recording the order of the colours asked for.
class RecordingLookup : public TColorLookup {
public:
  RecordingLookup() : TColorLookup(2) {}
  int Match(uint8_t& red, uint8_t& green, uint8_t& blue) override {
    asked.push_back(red);
    const bool white = red >= 128;
    red = green = blue = white ? 255 : 0;
    return white ? 1 : 0;
  }
  std::vector<int> asked;
};

// Runs a width x height picture of one grey through the ditherer; returns the
// indices, rows top to bottom.
std::vector<int> DitherFlat(TDitherEngine& d, int width, int height, uint8_t grey) {
  std::vector<int> out(static_cast<size_t>(width * height), -1);
  for (int y = 0; y < height; ++y) {
    for (int x = d.ScanColumn(); x >= 0 && x < width; x = d.ScanColumn())
      out[static_cast<size_t>(y * width + x)] = d.Quantize(grey, grey, grey);
    d.EndRow();
  }
  return out;
}

const TDitherKind kDiffusing[] = {dkFloydSteinberg, dkStucki,        dkSierra,
                                  dkJarvisJudiceNinke, dkStevensonArce, dkBurkes};

TEST(GifDither, RowsAreVisitedSerpentine) {
  for (TDitherKind kind : {dkNearest, dkFloydSteinberg, dkStevensonArce}) {
    RecordingLookup lookup;
    auto d = CreateDitherer(kind, 3, lookup);
    std::vector<std::pair<int, int>> visits;
    for (int y = 0; y < 3; ++y) {
      for (int x = d->ScanColumn(); x >= 0 && x < 3; x = d->ScanColumn()) {
        visits.emplace_back(y, x);
        d->Quantize(0, 0, 0);
      }
      d->EndRow();
    }
    const std::vector<std::pair<int, int>> expected = {{0, 0}, {0, 1}, {0, 2}, {1, 2}, {1, 1},
                                                       {1, 0}, {2, 0}, {2, 1}, {2, 2}};
    EXPECT_EQ(visits, expected) << int(kind);
  }
}

TEST(GifDither, MidGreyOnBlackAndWhiteIsHalfWhite) {
  for (TDitherKind kind : kDiffusing) {
    RecordingLookup lookup;
    auto d = CreateDitherer(kind, 64, lookup);
    std::vector<int> out = DitherFlat(*d, 64, 64, 128);
    int white = 0;
    for (int v : out) white += v;
    EXPECT_NEAR(white / 4096.0, 128 / 255.0, 0.02) << int(kind);
  }
}

TEST(GifDither, AColourOfThePaletteSpreadsNoError) {
  for (TDitherKind kind : kDiffusing) {
    TNetscapeColorLookup cube;
    auto d = CreateDitherer(kind, 16, cube);
    for (int v : DitherFlat(*d, 16, 8, 153)) ASSERT_EQ(v, 3 * 36 + 3 * 6 + 3) << int(kind);
  }
}

TEST(GifDither, FloydSteinbergInputsOfAFlatGrey) {
  // 96 on black and white: the error goes 7/16 ahead, 3, 5 and 1 sixteenths to
  // the row below, rounded by (cell + 8) / 16 toward zero (-819 gives -50, so
  // the third pixel sees 46), and the second row runs right to left.
  RecordingLookup lookup;
  TFloydSteinbergDitherer d(4, lookup);
  DitherFlat(d, 4, 2, 96);
  EXPECT_EQ(lookup.asked, (std::vector<int>{96, 138, 46, 116, 135, 73, 106, 150}));
}

TEST(GifDither, UnknownKindGivesNoDitherer) {
  RecordingLookup lookup;
  EXPECT_EQ(CreateDitherer(static_cast<TDitherKind>(7), 4, lookup), nullptr);
}

}  // namespace
