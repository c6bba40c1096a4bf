#include "formats/gifpicture/gifoptimize.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <tuple>
#include <vector>

#include "formats/gifpicture/gifpicture.h"
#include "formats/gifpicture/tests/giffixtures.h"

namespace {

using giftest::Append;
using giftest::Bytes;
using giftest::Load;


// A frame of `w` x 1 with pixels 0..199 repeating, on a local table.
void AppendLocalFrame(Bytes& b, int w, uint8_t shade, int delay) {
  Append(b, giftest::Gce(1, delay, -1));
  Bytes pixels;
  for (int x = 0; x < w; ++x) pixels.push_back(static_cast<uint8_t>(x % 200));
  Bytes image = giftest::Image(0, 0, w, 1, pixels, 0x80 | 7);
  Bytes table;
  for (int i = 0; i < 256; ++i) Append(table, {i, shade, 255 - i});
  image.insert(image.begin() + 10, table.begin(), table.end());
  Append(b, image);
}

TEST(GifOptimize, ColoursBeyondTheSharedTableTakeTheNearestColour) {
  // 200 colours (i, 0, 255 - i) used twice and 200 (i, 1, 255 - i) used once:
  // 256 fit, each of the others is one step of green from its twin (by the
  // sum of components it would be as near to any colour of the first frame).
  Bytes b = giftest::Header(400, 1, {});
  AppendLocalFrame(b, 400, 0, 10);
  AppendLocalFrame(b, 200, 1, 10);
  Append(b, {';'});
  auto gif = Load(b);
  OptimizeColorMaps(*gif);
  ASSERT_EQ(gif->Header.ColorMap.Count(), 256);
  for (const auto& frame : gif->Frames) {
    EXPECT_EQ(frame->LocalColors.Count(), 0);
    const uint8_t green = frame.get() == gif->Frames[0] ? 0 : 1;
    for (int x = 0; x < frame->Width(); ++x) {
      const TGIFColor& c = gif->Header.ColorMap.Colors(frame->RowAddress(0)[x]);
      EXPECT_EQ(c.Red, x % 200);
      EXPECT_EQ(c.Blue, 255 - x % 200);
      EXPECT_LE(std::abs(c.Green - green), 1);
    }
  }
}

TEST(GifOptimize, ReductionOptionAloneOnlyChecksTheMethod) {
  Bytes b = giftest::Header(2, 1, {0x000000, 0xFFFFFF});
  Append(b, giftest::Image(0, 0, 2, 1, {0, 1}));
  Append(b, {';'});
  auto gif = Load(b);
  EXPECT_THROW(Optimize(*gif, ooReduceColors, rmPalette, dkNearest, 8), GIFException);
  const Bytes before = giftest::Save(*gif);
  Optimize(*gif, ooReduceColors, rmOctree, dkNearest, 8);
  EXPECT_EQ(giftest::Save(*gif), before);
}

}  // namespace

namespace {

// Frames mostly of blue, then white, then red; the screen's background is
// lime, which no pixel shows.
Bytes BackgroundUnseen() {
  Bytes b = giftest::Header(4, 1, {0xFF0000, 0xFFFFFF, 0x0000FF, 0x00FF00});
  b[11] = 3;
  Append(b, giftest::Image(0, 0, 4, 1, {2, 2, 2, 1}));
  Append(b, giftest::Image(0, 0, 4, 1, {2, 2, 1, 0}));
  Append(b, {';'});
  return b;
}

}  // namespace

TEST(GifOptimize, TheBackgroundKeepsItsColourAsTablesAreReordered) {
  const std::vector<std::pair<const char*, std::function<void(TGIFPicture&)>>> operations = {
      {"ordering by use", [](TGIFPicture& gif) { Optimize(gif, ooColorMap, rmNone, dkNearest, 0); }},
      {"one shared table", [](TGIFPicture& gif) { OptimizeColorMaps(gif); }},
  };
  for (const auto& [name, optimise] : operations) {
    SCOPED_TRACE(name);
    auto gif = Load(BackgroundUnseen());
    ASSERT_EQ(gif->ScreenBackground(), RGB(0, 255, 0));
    optimise(*gif);
    EXPECT_EQ(gif->ScreenBackground(), RGB(0, 255, 0));
    EXPECT_EQ(gif->Header.ColorMap.Colors(gif->Frames[0]->RowAddress(0)[0]), (TGIFColor{0, 0, 255}));
  }
}

TEST(GifOptimize, TransparencyTakesAnEntryTheFrameDoesNotShow) {
  // Sixteen colours, all shown by frame 0; frame 1 shows four of them and
  // is transparent through entry 15.
  std::vector<uint32_t> colours;
  for (uint32_t i = 0; i < 16; ++i) colours.push_back(i * 0x111111);
  Bytes b = giftest::Header(16, 1, {colours[0], colours[1], colours[2], colours[3], colours[4], colours[5], colours[6],
                              colours[7], colours[8], colours[9], colours[10], colours[11], colours[12], colours[13],
                              colours[14], colours[15]});
  Bytes all;
  for (uint8_t i = 0; i < 16; ++i) all.push_back(i);
  Append(b, giftest::Image(0, 0, 16, 1, all));
  Append(b, giftest::Gce(1, 10, 15));
  Append(b, giftest::Image(0, 0, 8, 1, {0, 1, 2, 3, 15, 15, 15, 15}));
  Append(b, {';'});
  auto gif = Load(b);
  OptimizeColorMaps(*gif);
  EXPECT_EQ(gif->Header.ColorMap.Count(), 16) << "no entry added";
  TGIFSubImage& frame = *gif->Frames[1];
  const int t = frame.TransparentIndex();
  ASSERT_GE(t, 0);
  for (int x = 0; x < 8; ++x) EXPECT_EQ(frame.RowAddress(0)[x] == t, x >= 4) << x;
  for (int x = 0; x < 4; ++x)
    EXPECT_EQ(gif->Header.ColorMap.Colors(frame.RowAddress(0)[x]), (TGIFColor{static_cast<uint8_t>(x * 16 + x),
                                                                             static_cast<uint8_t>(x * 16 + x),
                                                                             static_cast<uint8_t>(x * 16 + x)}));
}

TEST(GifOptimize, ASaveIsOptimisedOnlyWhereThatMakesItSmaller) {
  // Frames of two colours each, in noise, on tables of their own: one shared
  // table would need more bits a pixel than any frame has.
  std::mt19937 noise(5);
  Bytes own = giftest::Header(48, 48, {});
  for (int f = 0; f < 4; ++f) {
    Bytes pixels;
    for (int i = 0; i < 48 * 48; ++i) pixels.push_back(static_cast<uint8_t>(noise() & 1));
    Bytes image = giftest::Image(0, 0, 48, 48, pixels, 0x80);
    const auto shade = static_cast<uint8_t>(60 * f + 30);
    image.insert(image.begin() + 10, {shade, 0, 0, 0, shade, 0});
    Append(own, giftest::Gce(1, 10, -1));
    Append(own, image);
  }
  Append(own, {';'});
  // The same frame three times: merging leaves the later ones a pixel each.
  Bytes held = giftest::Header(48, 48, {0xFF0000, 0x0000FF});
  for (int f = 0; f < 3; ++f) {
    Append(held, giftest::Gce(1, 10, -1));
    Bytes pixels;
    for (int i = 0; i < 48 * 48; ++i) pixels.push_back(static_cast<uint8_t>(i % 5 == 0));
    Append(held, giftest::Image(0, 0, 48, 48, pixels));
  }
  Append(held, {';'});
  for (const auto& [name, bytes, optimised] :
       std::vector<std::tuple<const char*, Bytes, bool>>{{"tables of their own", own, false}, {"held frame", held, true}}) {
    SCOPED_TRACE(name);
    auto gif = Load(bytes);
    const Bytes plain = giftest::Save(*gif);
    TMemoryStream written;
    SaveOptimized(*gif, written);
    EXPECT_LE(written.Size(), static_cast<int64_t>(plain.size()));
    EXPECT_EQ(written.Size() < static_cast<int64_t>(plain.size()), optimised) << written.Size() << " " << plain.size();
    EXPECT_EQ(giftest::BytesOf(written), giftest::Save(*gif)) << "the picture is what was written";
  }
}
