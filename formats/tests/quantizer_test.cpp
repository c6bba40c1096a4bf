#include "formats/quantizer.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/core/exceptions.h"
#include "testsupport/bitmapimages.h"
#include "testsupport/testsupport.h"

namespace {

using testsupport::Image;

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
    const TRsRGB& c = map.at(static_cast<size_t>(q.ColorIndex(Pack(source.rgb[i], source.rgb[i + 1], source.rgb[i + 2]))));
    out.rgb[i] = c.r;
    out.rgb[i + 1] = c.g;
    out.rgb[i + 2] = c.b;
  }
  return out;
}

Image MadeByImageMagick(const testsupport::TempDir& dir, const std::string& arguments) {
  std::string file = dir.File("source.ppm");
  testsupport::MustRun("/usr/bin/convert " + arguments + " -depth 8 PPM:" + testsupport::Quote(file));
  return testsupport::ReadPnm(file);
}

// Few colours in distinct 5-bit cells come back exactly, each in its own
// entry, the rest of the map zero.
TEST(QuantizerTest, FewColoursKeptExactly) {
  std::vector<TRsRGB> colours;
  for (int i = 0; i < 200; ++i)
    colours.push_back(TRsRGB{static_cast<uint8_t>((i % 6) * 51), static_cast<uint8_t>((i / 6 % 6) * 51),
                             static_cast<uint8_t>((i / 36) * 40 + 8)});
  colours.push_back({255, 255, 255});
  colours.push_back({0, 0, 0});
  struct Case { size_t count; int32_t wanted; };
  for (Case c : {Case{1, 4}, Case{5, 16}, Case{2, 2}, Case{16, 16}, Case{202, 256}}) {
    SCOPED_TRACE(testing::Message() << c.count << " colours into " << c.wanted);
    std::vector<TRsRGB> used(colours.end() - static_cast<ptrdiff_t>(c.count), colours.end());
    Image source = ColourImage(16, 16, used);
    TBitmap bitmap;
    fixtures::ImageToBitmap(source, bitmap);
    std::vector<TRsRGB> map(3, TRsRGB{9, 9, 9});
    TRsQuantizer q(bitmap, map, c.wanted);
    EXPECT_EQ(q.Kind(), 1);
    ASSERT_EQ(map.size(), static_cast<size_t>(c.wanted));
    EXPECT_EQ(fixtures::DifferingPixels(Reduce(source, q, map), source), 0);
    std::set<int32_t> indices;
    for (const TRsRGB& u : used) indices.insert(q.ColorIndex(Pack(u)));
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
  EXPECT_EQ(two.ColorIndex(Pack(250, 251, 249)), white);  // same 5-bit cell
}

// Every palette colour that pixels use maps back to its own entry.
void ExpectPaletteMapsToItself(const Image& source, const TRsQuantizer& q, const std::vector<TRsRGB>& map) {
  std::set<int32_t> used;
  for (size_t i = 0; i < source.rgb.size(); i += 3)
    used.insert(q.ColorIndex(Pack(source.rgb[i], source.rgb[i + 1], source.rgb[i + 2])));
  for (int32_t k : used) {
    ASSERT_GE(k, 0);
    ASSERT_LT(static_cast<size_t>(k), map.size());
    EXPECT_EQ(map[static_cast<size_t>(q.ColorIndex(Pack(map[static_cast<size_t>(k)])))], map[static_cast<size_t>(k)])
        << k;
  }
}

TEST(QuantizerTest, PhotoLikeImagesReduceWithBoundedError) {
  if (!testsupport::RequireTool("/usr/bin/convert")) return;
  testsupport::TempDir dir;
  struct Case { const char* arguments; int32_t colours; double minPsnr; };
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
    EXPECT_GT(distinct.size(), 200u);

    Image theirs = MadeByImageMagick(dir, std::string("rose: -resize ") + c.size + "! -dither None -colors 300");
    double ours = fixtures::Psnr(Reduce(source, q, map), source);
    EXPECT_GE(ours, 30);
    EXPECT_GE(ours, fixtures::Psnr(theirs, source) - c.belowImageMagick);
  }
}

TEST(QuantizerTest, NetworkSamplingFactorFollowsSizeAndQuality) {
  struct Case { int width, height, quality, factor; };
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
  TRsQuantizer network(empty, map, 257);
  EXPECT_EQ(map.size(), 257u);
}

}  // namespace
