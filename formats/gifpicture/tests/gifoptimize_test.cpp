#include "formats/gifpicture/gifoptimize.h"

#include <gtest/gtest.h>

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
