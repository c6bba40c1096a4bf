/*
 * Checks TBitmap's memory layout and what survives a change of size or pixel format. The tests
 * write bytes through ScanLine or Bits, resize or convert, and read them back at computed offsets.
 * Where no format is set, the offsets count three bytes per pixel. Both a plain resize, which
 * keeps pixels and zeroes new ones, and SetSizeForWriting, which is checked only for cleared
 * padding and size, are covered.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "platform/core/exceptions.h"
#include "platform/graphics/bitmap.h"

TEST(Bitmap, RowsAreStoredBottomUpInOneBlockForEveryFormat) {
  for (TPixelFormat f : {pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit}) {
    TBitmap b;
    b.SetPixelFormat(f);
    b.SetSize(13, 5);
    EXPECT_EQ(b.RowBytes() % 4, 0) << f;
    // Rows are rounded up to whole 32-bit words: 13 pixels of 24 bits are 312 bits, thus 10 words
    // or 40 bytes; at 1 bit they take one word, 4 bytes.
    EXPECT_EQ(b.RowBytes(), ((13 * StorageBits(f) + 31) / 32) * 4) << f;
    EXPECT_EQ(b.Pitch(), -b.RowBytes());
    for (int y = 0; y + 1 < b.Height(); ++y) EXPECT_EQ(b.ScanLine(y + 1), b.ScanLine(y) - b.RowBytes()) << f;
    EXPECT_EQ(b.ScanLine(4), b.Bits()) << "the bottom row starts the block";
    for (size_t i = 0; i < b.ImageSize(); ++i) ASSERT_EQ(b.Bits()[i], 0) << "new memory is zero-filled";
  }
}

TEST(Bitmap, ScanLineOutsideTheImageRaises) {
  TBitmap b;
  b.SetSize(2, 2);
  EXPECT_THROW(b.ScanLine(2), EInvalidGraphicOperation);
  EXPECT_THROW(b.ScanLine(-1), EInvalidGraphicOperation);
}

TEST(Bitmap, AbsurdSizesRaiseOutOfResources) {
  TBitmap b;
  EXPECT_THROW(b.SetSize(100000, 100000), EOutOfResources);
  // The failed call must leave the bitmap as it was, here still without a width.
  EXPECT_EQ(b.Width(), 0);
}

TEST(Bitmap, ResizeKeepsTheTopLeftPixels) {
  TBitmap b;
  b.SetSize(3, 3);
  b.ScanLine(0)[0] = 7;
  // Byte 8 is the last byte of the third pixel (2 * 3 + 2), the corner of the old image. Widening
  // changes the row length, so rows must be copied one by one to keep it in place.
  b.ScanLine(2)[8] = 9;
  b.SetSize(5, 4);
  EXPECT_EQ(b.ScanLine(0)[0], 7);
  EXPECT_EQ(b.ScanLine(2)[8], 9);
  EXPECT_EQ(b.ScanLine(3)[0], 0);
}

TEST(Bitmap, PixelFormatConversionKeepsColours) {
  TBitmap b;
  b.SetPixelFormat(pf32bit);
  b.SetSize(2, 1);
  uint8_t* r = b.ScanLine(0);
  r[0] = 10, r[1] = 20, r[2] = 30, r[4] = 255, r[5] = 255, r[6] = 255;
  b.SetPixelFormat(pf24bit);
  const uint8_t* s = b.ScanLine(0);
  // The fourth byte of each pixel is gone, so the second pixel now starts at byte 3 instead of 4.
  EXPECT_EQ(std::vector<int>(s, s + 6), (std::vector<int>{10, 20, 30, 255, 255, 255}));
  b.SetPixelFormat(pf1bit);
  // The leftmost pixel is the highest bit: the mask 0xC0 takes the first two pixels, and 01 means
  // black, then white.
  EXPECT_EQ(b.ScanLine(0)[0] & 0xC0, 0x40) << "dark pixel black, white pixel white";
}

TEST(Bitmap, ChangesFireOnChange) {
  TBitmap b;
  int calls = 0;
  b.OnChange = [&](TObject* sender) {
    EXPECT_EQ(sender, &b);
    ++calls;
  };
  b.SetSize(4, 4);
  b.SetPixelFormat(pf1bit);
  // One call for the size and one for the format.
  EXPECT_EQ(calls, 2);
  EXPECT_TRUE(b.Modified());
}

TEST(Bitmap, ResizingToAZeroSideKeepsNothingAndStaysUsable) {
  TBitmap b;
  b.SetSize(4, 3);
  b.SetSize(0, 3);
  EXPECT_TRUE(b.Empty());
  EXPECT_EQ(b.ImageSize(), 0u);
  b.SetSize(2, 2);
  EXPECT_EQ(b.ScanLine(1)[0], 0);
}

TEST(Bitmap, SizingForWritingClearsOnlyPaddingAndClearRowsTheRowsAsked) {
  for (TPixelFormat f : {pf1bit, pf24bit}) {
    TBitmap b;
    b.SetPixelFormat(f);
    b.SetSize(13, 4);
    // A non-zero fill makes padding that was not cleared show up.
    std::memset(b.Bits(), 0xAB, b.ImageSize());
    b.SetSizeForWriting(13, 4);
    // Counts only bytes filled completely by pixels: 39 of 40 at 24 bits, but 1 of 4 at 1 bit,
    // where the partly used second byte is also expected to be zero.
    const int whole = 13 * StorageBits(f) / 8;
    for (int y = 0; y < 4; ++y) {
      for (int i = 0; i < whole; ++i) b.ScanLine(y)[i] = 0xCD;
      for (int i = whole; i < b.RowBytes(); ++i) ASSERT_EQ(b.ScanLine(y)[i], 0) << f << " padding of row " << y;
    }
    // The end row is not included, so rows 1 and 2 are cleared. The next call lies wholly outside
    // the four rows and must change nothing.
    b.ClearRows(1, 3);
    b.ClearRows(5, 9);
    for (int y = 0; y < 4; ++y)
      EXPECT_EQ(b.ScanLine(y)[0], y == 1 || y == 2 ? 0 : 0xCD) << f << " row " << y;
    for (int i = 0; i < b.RowBytes(); ++i) ASSERT_EQ(b.ScanLine(2)[i], 0) << f;
    b.SetSizeForWriting(40, 2);
    EXPECT_EQ(b.Width(), 40);
    EXPECT_EQ(b.ImageSize(), static_cast<size_t>(b.RowBytes()) * 2);
  }
}

TEST(Bitmap, LargeBlocksStartZeroedAndKeepAndCopyTheirPixels) {
  // Above the size where pixel memory comes straight from the kernel.
  TBitmap b;
  b.SetSize(2100, 1400);
  const auto zero = [](const TBitmap& m) {
    return std::all_of(m.Bits(), m.Bits() + m.ImageSize(), [](uint8_t v) { return v == 0; });
  };
  EXPECT_TRUE(zero(b));
  b.ScanLine(0)[0] = 1;
  // The last byte of the bottom right pixel, at 3 * 2099 + 2 = 6299 in a row of 6300 bytes.
  b.ScanLine(1399)[3 * 2099 + 2] = 2;
  b.SetSize(2200, 1500);
  EXPECT_EQ(b.ScanLine(0)[0], 1);
  EXPECT_EQ(b.ScanLine(1399)[3 * 2099 + 2], 2);
  EXPECT_EQ(b.ScanLine(1499)[3 * 2199 + 2], 0);
  TBitmap copy;
  copy.Assign(b);
  ASSERT_EQ(copy.ImageSize(), b.ImageSize());
  EXPECT_EQ(std::memcmp(copy.Bits(), b.Bits(), b.ImageSize()), 0);
  // Gives the block up, so that the next size needs a new one, which must not show old pixels.
  b.SetSize(0, 0);
  b.SetSize(2100, 1400);
  EXPECT_TRUE(zero(b)) << "a new block after a freed one";
  b.SetSizeForWriting(2300, 1400);
  std::memset(b.Bits(), 0x5A, b.ImageSize());
  b.SetSize(10, 10);
  // Shrinking keeps the pixels too: byte 29 ends the tenth pixel of the last row.
  EXPECT_EQ(b.ScanLine(9)[29], 0x5A);
}
