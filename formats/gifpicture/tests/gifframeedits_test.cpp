/*
 * Each test writes a small GIF in memory, loads it, runs one edit on a frame in place and reads
 * back the frame's box and raw indices. Trimming looks at a single frame, while hiding repeated
 * pixels compares a frame with the one before it and may add a colour to the table they share. The
 * expected values are therefore indices as well as colours.
 */
#include "formats/gifpicture/gifframeedits.h"

#include <gtest/gtest.h>

#include "formats/gifpicture/gifpicture.h"
#include "formats/gifpicture/tests/giffixtures.h"

namespace {

using giftest::Append;
using giftest::Bytes;
using giftest::Load;


TEST(GifFrameEdits, TrimCutsToTheOpaqueBox) {
  Bytes pixels(100, 0);
  // Columns 3 and 4 of rows 2 to 7 are opaque, which gives the box at (3, 2), 2 wide and 6 high.
  for (int y = 2; y <= 7; ++y) pixels[static_cast<size_t>(y * 10 + 3)] = pixels[static_cast<size_t>(y * 10 + 4)] = 1;
  pixels[7 * 10 + 3] = 0;  // a transparent pixel inside the box stays
  Bytes b = giftest::Header(10, 10, {0x000000, 0xFF0000});
  Append(b, giftest::Gce(1, 10, 0));
  Append(b, giftest::Image(0, 0, 10, 10, pixels));
  Append(b, {';'});
  auto gif = Load(b);
  TGIFSubImage& frame = *gif->Frames[0];
  TrimTransparentEdges(frame);
  EXPECT_EQ(frame.BoundsRect(), Bounds(3, 2, 2, 6));
  // Row 5 of the trimmed frame is row 7 of the old one, since two rows went from the top.
  EXPECT_EQ(frame.RowAddress(5)[0], 0);
  EXPECT_EQ(frame.RowAddress(5)[1], 1);

  // Index 0 is the transparent one, so no opaque pixel is left to make a box from.
  std::fill(frame.Data(), frame.Data() + frame.DataSize(), 0);
  TrimTransparentEdges(frame);
  EXPECT_TRUE(frame.IsEmpty());
}

// Two frames of 2 x 2 on a global table; the first is transparent with index
// `firstT` (-1 none) and disposal `firstDisposal`.
std::unique_ptr<TGIFPicture> TwoFrames(const Bytes& first, const Bytes& second, int firstT, int firstDisposal = 1) {
  Bytes b = giftest::Header(2, 2, {0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x808080});
  Append(b, giftest::Gce(firstDisposal, 10, firstT));
  Append(b, giftest::Image(0, 0, 2, 2, first));
  Append(b, giftest::Gce(1, 10, -1));
  Append(b, giftest::Image(0, 0, 2, 2, second));
  Append(b, {';'});
  return Load(b);
}

TEST(GifFrameEdits, RepeatedPixelsBecomeAnAddedTransparentColour) {
  auto gif = TwoFrames({1, 2, 3, 4}, {1, 2, 0, 4}, -1);
  TGIFSubImage& second = *gif->Frames[1];
  HideRepeatedPixels(second, gif->Frames[0]);
  ASSERT_TRUE(second.Transparent());
  const int t = second.TransparentIndex();
  EXPECT_EQ(gif->Header.ColorMap.Count(), 9);  // 6 colours padded to 8, and one added
  EXPECT_EQ(t, 8);
  // Pixels 0, 1 and 3 repeat the first frame and become 8. Pixel 2 changes from 3 to 0, so it must
  // stay drawn.
  EXPECT_EQ(Bytes(second.Data(), second.Data() + 4), (Bytes{8, 8, 0, 8}));
}

TEST(GifFrameEdits, NothingIsHiddenBehindAFrameThatRestores) {
  // Disposals 2 and 3 take the first frame off the screen before the second is drawn, so even
  // equal pixels have to be drawn again.
  for (int disposal : {2, 3}) {
    auto gif = TwoFrames({1, 2, 3, 4}, {1, 2, 3, 4}, -1, disposal);
    HideRepeatedPixels(*gif->Frames[1], gif->Frames[0]);
    EXPECT_FALSE(gif->Frames[1]->Transparent()) << disposal;
  }
}

TEST(GifFrameEdits, AnotherFramesTransparentIndexIsNotTakenWhereThisFrameShowsIt) {
  // The first frame's transparent index 5 is grey that the second shows.
  auto gif = TwoFrames({5, 1, 5, 2}, {5, 1, 5, 2}, 5);
  TGIFSubImage& second = *gif->Frames[1];
  HideRepeatedPixels(second, gif->Frames[0]);
  ASSERT_TRUE(second.Transparent());
  EXPECT_NE(second.TransparentIndex(), 5);
  const int t = second.TransparentIndex();
  // Pixels 0 and 2 were transparent in the first frame, so their grey is not on the screen yet and
  // stays. Pixels 1 and 3 repeat shown colours and are hidden.
  EXPECT_EQ(Bytes(second.Data(), second.Data() + 4), (Bytes{5, uint8_t(t), 5, uint8_t(t)}));
}

}  // namespace
