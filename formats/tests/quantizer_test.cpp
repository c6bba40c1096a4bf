/*
 * Tests colour reduction in TRsQuantizer and the neural network behind it. Up to 256 colours the
 * quantizer divides the colours into boxes (Kind 1), and above that it trains the network (Kind
 * 0); either way it fills a palette, and ColorIndex turns a packed colour into a position in it.
 * Reduce applies both to an image, so the loss can be measured as PSNR. The network's fast lookup
 * is compared with TReferenceSearch, a plain version of the same search, which must agree with it
 * even on which of several equally near entries is returned.
 */
#include "formats/quantizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <set>

#include "formats/neuquantlookup.h"
#include "platform/core/exceptions.h"
#include "testsupport/bitmapimages.h"
#include "testsupport/testsupport.h"

namespace {

using testsupport::Image;

// Red sits in bits 16 to 23, green in 8 to 15 and blue lowest, so (10, 200, 30) becomes 0x0AC81E.
// ColorIndex and the network lookup take colours in this form.
uint32_t Pack(uint8_t r, uint8_t g, uint8_t b) { return b | (g << 8) | (uint32_t{r} << 16); }
uint32_t Pack(const TRsRGB& c) { return Pack(c.r, c.g, c.b); }

// An image cycling through the given colours, one a pixel.
Image ColourImage(int width, int height, const std::vector<TRsRGB>& colours) {
  Image image{width, height, {}};
  for (int i = 0; i < width * height; ++i) {
    const TRsRGB& c = colours[static_cast<size_t>(i) % colours.size()];
    image.rgb.insert(image.rgb.end(), {c.r, c.g, c.b});
  }
  return image;
}

// Replaces every pixel by its palette entry.
Image Reduce(const Image& source, const TRsQuantizer& q, const std::vector<TRsRGB>& map) {
  Image out = source;
  for (size_t i = 0; i < out.rgb.size(); i += 3) {
    // at() makes a bad index throw: one past the palette directly, and a negative one because the
    // cast turns it into a huge number.
    const TRsRGB& c = map.at(static_cast<size_t>(q.ColorIndex(Pack(source.rgb[i], source.rgb[i + 1], source.rgb[i + 2]))));
    out.rgb[i] = c.r;
    out.rgb[i + 1] = c.g;
    out.rgb[i + 2] = c.b;
  }
  return out;
}

// Each call writes the same source.ppm and reads it into memory before it returns, so a later call
// may overwrite the file without harm to earlier images.
Image MadeByImageMagick(const testsupport::TempDir& dir, const std::string& arguments) {
  std::string file = dir.File("source.ppm");
  testsupport::MustRun("/usr/bin/convert " + arguments + " -depth 8 PPM:" + testsupport::Quote(file));
  return testsupport::ReadPnm(file);
}

// Few colours in distinct 5-bit cells come back exactly, each in its own
// entry, the rest of the map zero.
TEST(QuantizerTest, FewColoursKeptExactly) {
  std::vector<TRsRGB> colours;
  // Steps of 51 and 40 put each colour into a 5-bit cell of its own: 0, 51, 102, 153, 204 and 255
  // shifted right by 3 give 0, 6, 12, 19, 25 and 31. Blue starts at 8, cell 1, so the black added
  // below collides with none of them.
  for (int i = 0; i < 200; ++i)
    colours.push_back(TRsRGB{static_cast<uint8_t>((i % 6) * 51), static_cast<uint8_t>((i / 6 % 6) * 51),
                             static_cast<uint8_t>((i / 36) * 40 + 8)});
  colours.push_back({255, 255, 255});
  colours.push_back({0, 0, 0});
  struct Case { size_t count; int32_t wanted; };
  for (Case c : {Case{1, 4}, Case{5, 16}, Case{2, 2}, Case{16, 16}, Case{202, 256}}) {
    SCOPED_TRACE(testing::Message() << c.count << " colours into " << c.wanted);
    // Takes the colours from the end of the list, so the case with one colour is black alone and
    // the case with two is white and black.
    std::vector<TRsRGB> used(colours.end() - static_cast<ptrdiff_t>(c.count), colours.end());
    Image source = ColourImage(16, 16, used);
    TBitmap bitmap;
    fixtures::ImageToBitmap(source, bitmap);
    // The palette starts with the wrong size and with values that are not zero, which shows that
    // the quantizer resizes it and clears the entries it does not use.
    std::vector<TRsRGB> map(3, TRsRGB{9, 9, 9});
    TRsQuantizer q(bitmap, map, c.wanted);
    EXPECT_EQ(q.Kind(), 1);
    ASSERT_EQ(map.size(), static_cast<size_t>(c.wanted));
    EXPECT_EQ(fixtures::DifferingPixels(Reduce(source, q, map), source), 0);
    std::set<int32_t> indices;
    for (const TRsRGB& u : used) indices.insert(q.ColorIndex(Pack(u)));
    // As many different indices as colours, with the highest at count - 1, means that entries 0 to
    // count - 1 are filled without a gap.
    EXPECT_EQ(indices.size(), c.count);
    EXPECT_EQ(*indices.rbegin(), static_cast<int32_t>(c.count) - 1);
    for (size_t k = c.count; k < map.size(); ++k) EXPECT_EQ(map[k], TRsRGB{}) << k;
  }
}

TEST(QuantizerTest, UnseenColourMapsToTheBoxCoveringItsCellOrZero) {
  TBitmap bitmap;
  fixtures::ImageToBitmap(ColourImage(8, 8, {{10, 200, 30}}), bitmap);
  std::vector<TRsRGB> map;
  TRsQuantizer q(bitmap, map, 16);
  EXPECT_EQ(map[0], (TRsRGB{10, 200, 30}));
  EXPECT_EQ(q.ColorIndex(Pack(0, 0, 0)), 0);
  EXPECT_EQ(q.ColorIndex(Pack(255, 255, 255)), 0);

  fixtures::ImageToBitmap(ColourImage(8, 8, {{0, 0, 0}, {255, 255, 255}}), bitmap);
  TRsQuantizer two(bitmap, map, 2);
  int32_t white = two.ColorIndex(Pack(255, 255, 255));
  EXPECT_EQ(map[static_cast<size_t>(white)], (TRsRGB{255, 255, 255}));
  // 249, 250, 251 and 255 all give 31 when shifted right by 3, so both colours fall into the same
  // cell and must get the same index.
  EXPECT_EQ(two.ColorIndex(Pack(250, 251, 249)), white);  // same 5-bit cell
}

// Every palette colour that pixels use maps back to its own entry.
void ExpectPaletteMapsToItself(const Image& source, const TRsQuantizer& q, const std::vector<TRsRGB>& map) {
  std::set<int32_t> used;
  for (size_t i = 0; i < source.rgb.size(); i += 3)
    used.insert(q.ColorIndex(Pack(source.rgb[i], source.rgb[i + 1], source.rgb[i + 2])));
  for (int32_t k : used) {
    // These checks must come before the palette is indexed below. A failing ASSERT leaves this
    // helper only; the test that called it goes on.
    ASSERT_GE(k, 0);
    ASSERT_LT(static_cast<size_t>(k), map.size());
    // Colours are compared and not indices, because a palette may hold the same colour twice and
    // either entry is then a right answer.
    EXPECT_EQ(map[static_cast<size_t>(q.ColorIndex(Pack(map[static_cast<size_t>(k)])))], map[static_cast<size_t>(k)])
        << k;
  }
}

TEST(QuantizerTest, PhotoLikeImagesReduceWithBoundedError) {
  if (!testsupport::RequireTool("/usr/bin/convert")) return;
  testsupport::TempDir dir;
  struct Case { const char* arguments; int32_t colours; double minPsnr; };
  // The limits are lower bounds for the likeness in decibels; with only 16 colours less is asked.
  // The seed makes the plasma picture the same for each run.
  for (Case c : {Case{"-seed 7 -size 256x256 plasma:", 256, 30}, Case{"-size 256x256 gradient:red-blue", 256, 30},
                 Case{"rose:", 256, 30}, Case{"rose:", 16, 22}}) {
    SCOPED_TRACE(c.arguments);
    Image source = MadeByImageMagick(dir, c.arguments);
    TBitmap bitmap;
    fixtures::ImageToBitmap(source, bitmap);
    std::vector<TRsRGB> map;
    TRsQuantizer q(bitmap, map, c.colours);
    EXPECT_GE(fixtures::Psnr(Reduce(source, q, map), source), c.minPsnr);
    ExpectPaletteMapsToItself(source, q, map);
  }
}

// A large image trains on a thirtieth of its pixels, which costs a few dB;
// trained on every pixel the network comes close to ImageMagick's own result.
TEST(QuantizerTest, AboveTwoHundredFiftySixColoursTheNetworkLearns) {
  if (!testsupport::RequireTool("/usr/bin/convert")) return;
  testsupport::TempDir dir;
  struct Case { const char* size; int32_t quality; double belowImageMagick; };
  for (Case c : {Case{"1000x1000", -1, 5}, Case{"300x300", 100, 2}}) {
    SCOPED_TRACE(c.size);
    // The "!" makes ImageMagick ignore the proportions of the picture, so the result has exactly
    // the size named.
    Image source = MadeByImageMagick(dir, std::string("rose: -resize ") + c.size + "!");
    TBitmap bitmap;
    fixtures::ImageToBitmap(source, bitmap);
    std::vector<TRsRGB> map;
    TRsQuantizer q(bitmap, map, 300, c.quality);
    EXPECT_EQ(q.Kind(), 0);
    ASSERT_EQ(map.size(), 300u);
    ExpectPaletteMapsToItself(source, q, map);
    std::set<uint32_t> distinct;
    for (const TRsRGB& e : map) distinct.insert(Pack(e));
    // The palette having 300 entries says little if training drew them together; more than 200
    // different colours shows that the neurons spread out.
    EXPECT_GT(distinct.size(), 200u);

    // Dithering is off because it would lower the PSNR of ImageMagick's result and make the
    // comparison too easy.
    Image theirs = MadeByImageMagick(dir, std::string("rose: -resize ") + c.size + "! -dither None -colors 300");
    double ours = fixtures::Psnr(Reduce(source, q, map), source);
    EXPECT_GE(ours, 30);
    EXPECT_GE(ours, fixtures::Psnr(theirs, source) - c.belowImageMagick);
  }
}

// The network's search as NeuQuant has it, over the palette: entries sorted
// by green (selection sort, the first smallest wins), a start position per
// green value, then a walk up and down from the colour's green start while
// the green distance alone can still beat the best.
class TReferenceSearch {
public:
  explicit TReferenceSearch(const std::vector<TRsRGB>& map) {
    // Each entry keeps its palette position, so that Index can answer in terms of the palette
    // after the sorting.
    for (size_t i = 0; i < map.size(); ++i) sorted_.push_back({map[i].b, map[i].g, map[i].r, static_cast<int>(i)});
    const int n = static_cast<int>(sorted_.size());
    // A palette already in green order stays as it is: skips the sort's scans.
    const bool inOrder = std::is_sorted(sorted_.begin(), sorted_.end(), [](auto& x, auto& y) { return x[1] < y[1]; });
    int previous = 0, startPos = 0;
    for (int i = 0; i < n; ++i) {
      // The order among entries of equal green decides which of them wins a tie. This exact
      // swapping order is therefore part of the result, and another sort could change the answers.
      int smallest = i;
      for (int j = i + 1; j < n && !inOrder; ++j)
        if (sorted_[j][1] < sorted_[smallest][1]) smallest = j;
      std::swap(sorted_[i], sorted_[smallest]);
      // Closes the run of the previous green value: its start is the middle of the run, and green
      // values that do not occur start at the next higher entry. With greens 10, 10, 10, 20,
      // reaching i = 3 sets start_[10] to (0 + 3) >> 1 = 1 and start_[11] to start_[19] to 3.
      if (sorted_[i][1] != previous) {
        start_[previous] = (startPos + i) >> 1;
        for (int j = previous + 1; j < sorted_[i][1]; ++j) start_[j] = i;
        previous = sorted_[i][1];
        startPos = i;
      }
    }
    start_[previous] = (startPos + n - 1) >> 1;
    for (int j = previous + 1; j < 256; ++j) start_[j] = n - 1;
  }

  int32_t Index(int r, int g, int b) const {
    const int n = static_cast<int>(sorted_.size());
    // The largest possible distance is 3 * 255 = 765, so 1000 lets the first entry looked at be
    // taken.
    int best = -1, bestDist = 1000;
    auto consider = [&](const std::array<int, 4>& p) {
      int dist = std::abs(p[0] - b) + std::abs(p[1] - g) + std::abs(p[2] - r);
      // The strict comparison keeps the entry met first when distances are equal, so the order of
      // the walk settles ties.
      if (dist < bestDist) {
        bestDist = dist;
        best = p[3];
      }
    };
    // Takes one step up and one step down in turn until both sides are finished. A side ends by
    // setting its position outside the array once the green difference reaches the best distance,
    // because entries further out differ in green at least as much.
    for (int up = start_[g], down = up - 1; up < n || down >= 0;) {
      if (up < n) {
        if (sorted_[up][1] - g >= bestDist) up = n;
        else consider(sorted_[up++]);
      }
      if (down >= 0) {
        if (g - sorted_[down][1] >= bestDist) down = -1;
        else consider(sorted_[down--]);
      }
    }
    return best;
  }

  const std::vector<std::array<int, 4>>& Sorted() const { return sorted_; }
  const std::array<int, 256>& Start() const { return start_; }

private:
  std::vector<std::array<int, 4>> sorted_;  // blue, green, red, palette index
  std::array<int, 256> start_{};
};

// Every colour maps to the entry the plain search finds, ties included: on
// trained networks, on the untrained grey ramp (many colours lie as near to
// two greys, and above 256 entries greys repeat) and on a network of few
// distinct colours; asked twice in a scattered order, the second time from
// what the first left behind.
TEST(QuantizerTest, NetworkLookupMatchesThePlainSearch) {
  Image smooth{48, 48, {}};
  uint32_t noise = 1;
  for (int y = 0; y < smooth.height; ++y)
    for (int x = 0; x < smooth.width; ++x) {
      noise = noise * 1103515245u + 12345u;
      // The sums stay below 256, so no channel wraps: red reaches at most 47 * 5 + 15 = 250, green
      // 235 and blue 94 * 2 + 20 = 208.
      smooth.rgb.insert(smooth.rgb.end(), {static_cast<uint8_t>(x * 5 + (noise >> 28)),
                                           static_cast<uint8_t>(y * 5), static_cast<uint8_t>((x + y) * 2 + 20)});
    }
  const Image few = ColourImage(8, 8, {{250, 10, 10}, {10, 250, 10}, {128, 128, 128}});
  std::vector<uint32_t> colours;
  // Covers the colour cube evenly with 16 levels a channel; 15 * 17 = 255 makes the last level
  // full intensity. The 2000 pseudo-random colours added afterwards fall between these grid
  // points.
  for (uint32_t c = 0; c < 1 << 12; ++c) {
    const uint32_t r = c >> 8, g = (c >> 4) & 15, b = c & 15;
    colours.push_back(Pack(static_cast<uint8_t>(r * 17), static_cast<uint8_t>(g * 17), static_cast<uint8_t>(b * 17)));
  }
  for (int i = 0; i < 2000; ++i) colours.push_back((noise = noise * 1103515245u + 12345u) >> 8);
  std::vector<uint32_t> scattered(colours.size());
  // 7919 is prime and does not divide the 6096 colours, so stepping by it visits each position
  // once: the scattered list is a reordering with nothing lost or repeated.
  for (size_t i = 0; i < colours.size(); ++i) scattered[i] = colours[(i * 7919) % colours.size()];

  struct Case { const char* name; const Image& image; size_t size; };
  const Image untrained;
  for (Case c : {Case{"smooth", smooth, 2}, Case{"smooth", smooth, 16}, Case{"smooth", smooth, 256},
                 Case{"smooth", smooth, 300}, Case{"smooth", smooth, 1000}, Case{"untrained", untrained, 1000}, Case{"few", few, 300}}) {
    SCOPED_TRACE(testing::Message() << c.name << ", " << c.size << " neurons");
    TBitmap bitmap;
    fixtures::ImageToBitmap(c.image, bitmap);
    std::vector<TRsRGB> map(c.size);
    auto state = NeuQuantCreate(bitmap, map, 100);
    // The reference copies the palette, so it can be built only after NeuQuantCreate has filled
    // it.
    const TReferenceSearch reference(map);
    std::vector<int32_t> expected;
    for (uint32_t colour : scattered)
      expected.push_back(reference.Index(static_cast<int>(colour >> 16), static_cast<int>((colour >> 8) & 0xFF),
                                         static_cast<int>(colour & 0xFF)));
    for (int pass = 0; pass < 2; ++pass)
      for (size_t i = 0; i < scattered.size(); ++i)
        ASSERT_EQ(NeuQuantLookupOf(*state).Index(scattered[i]), expected[i]) << std::hex << scattered[i] << " pass " << pass;
  }
}

// A network too large for the look-up's compact answers: 40,000 equal greys
// tie for every colour near them (the walk decides), and palette indices run
// past 65,535.
TEST(QuantizerTest, LargeNetworkLookupMatchesThePlainSearch) {
  std::vector<TRsRGB> map;
  uint32_t noise = 7;
  auto next = [&noise] { return static_cast<uint8_t>((noise = noise * 1103515245u + 12345u) >> 24); };
  // Green rises from 0 to 127 here, stays at 128 for the greys and goes from 129 to 255 after
  // them. The palette is thus already in green order, which spares the reference its quadratic
  // sort over 70,000 entries.
  for (int i = 0; i < 20000; ++i) map.push_back({next(), static_cast<uint8_t>(i * 128 / 20000), next()});
  // The greys take positions 20000 to 59999, so the search for green 128 starts at (20000 + 60000)
  // >> 1 = 40000. For the colour (128, 128, 128) that entry has distance 0, both directions stop
  // at once, and the answer is 40000, not the first grey at 20000.
  map.insert(map.end(), 40000, TRsRGB{128, 128, 128});
  for (int i = 0; i < 10000; ++i) map.push_back({next(), static_cast<uint8_t>(129 + i * 127 / 10000), next()});
  const TReferenceSearch reference(map);
  std::vector<std::array<int32_t, 4>> sorted(reference.Sorted().begin(), reference.Sorted().end());
  const TNeuQuantLookup lookup(sorted, reference.Start());
  std::vector<uint32_t> colours;
  // The nine bits of c give three steps of 0 to 7, so each channel runs from 120 to 134 in twos,
  // closely around the grey 128 where the ties are.
  for (uint32_t c = 0; c < 512; ++c)
    colours.push_back(Pack(static_cast<uint8_t>(120 + 2 * (c >> 6)), static_cast<uint8_t>(120 + 2 * ((c >> 3) & 7)),
                           static_cast<uint8_t>(120 + 2 * (c & 7))));
  for (int i = 0; i < 300; ++i) colours.push_back(Pack(next(), next(), next()));
  for (uint32_t colour : colours)
    ASSERT_EQ(lookup.Index(colour), reference.Index(static_cast<int>(colour >> 16), static_cast<int>((colour >> 8) & 0xFF),
                                                    static_cast<int>(colour & 0xFF)))
        << std::hex << colour;
}

TEST(QuantizerTest, NetworkSamplingFactorFollowsSizeAndQuality) {
  struct Case { int width, height, quality, factor; };
  // With quality -1 the number of pixels sets the factor, from 1 for 40 x 40 up to 30 for 1000 x
  // 1000. A quality from 0 to 100 overrides the size: the same 10 x 10 bitmap gives 30, 15 and 1.
  for (Case c : {Case{1000, 1000, -1, 30}, Case{40, 40, -1, 1}, Case{200, 100, -1, 4}, Case{400, 400, -1, 16},
                 Case{10, 10, 0, 30}, Case{10, 10, 100, 1}, Case{10, 10, 50, 15}}) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " q" << c.quality);
    TBitmap bitmap;
    bitmap.SetSize(c.width, c.height);
    std::vector<TRsRGB> map(300);
    auto state = NeuQuantCreate(bitmap, map, c.quality);
    EXPECT_EQ(NeuQuantSamplingFactor(*state), c.factor);
  }
}

// A 1-bit bitmap and a request for zero colours are errors, but a bitmap without pixels is not:
// the palette still gets its full size and a colour looked up gives index 0.
TEST(QuantizerTest, RefusesWhatItCannotQuantize) {
  TBitmap mono;
  mono.SetPixelFormat(pf1bit);
  mono.SetSize(4, 4);
  std::vector<TRsRGB> map;
  EXPECT_THROW(TRsQuantizer(mono, map, 16), EInvalidGraphicOperation);
  TBitmap colour;
  colour.SetSize(4, 4);
  EXPECT_THROW(TRsQuantizer(colour, map, 0), EInvalidGraphicOperation);
  TBitmap empty;
  TRsQuantizer none(empty, map, 256);
  EXPECT_EQ(map.size(), 256u);
  EXPECT_EQ(none.ColorIndex(Pack(1, 2, 3)), 0);
  // 257 is the smallest count that goes to the network, so the empty bitmap is tried with both
  // methods.
  TRsQuantizer network(empty, map, 257);
  EXPECT_EQ(map.size(), 257u);
}

}  // namespace
