/*
 * Paints small in-memory images with DrawDibDraw and reads the target back as one colour letter
 * per pixel, so that a failure shows the picture as text. DibImage builds the source from rows of
 * colours, and the fixture holds the drawing handle and the target bitmap. A test calls Target()
 * first, to set format and size and lay down the grey background, then Draw(), then Row(). The
 * whole fixture runs once for each of three target formats, with Shown() turning expected colours
 * into what a one-bit target can hold.
 */
#include "platform/gui/drawing/drawdib.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/graphics/bitmap.h"
#include "platform/gui/drawing/canvas.h"

namespace {

// A DIB in a block of exactly its size, so that any read past it trips the
// address sanitizer. Rows are given top first, as colours 0x00BBGGRR; a
// 1-bit image stores 1 for white and 0 for anything else.
struct DibImage {
  TBitmapInfoHeader header;
  std::vector<uint8_t> bits;

  // The width comes from the first row, so there must be at least one row and all rows must be
  // equally long.
  DibImage(int bitCount, const std::vector<std::vector<uint32_t>>& rows, bool topDown = false) {
    const int width = static_cast<int>(rows[0].size()), height = static_cast<int>(rows.size());
    header.biWidth = width;
    // A negative height marks rows stored top first; a positive one means the bottom row comes
    // first.
    header.biHeight = topDown ? -height : height;
    header.biBitCount = static_cast<uint16_t>(bitCount);
    // Rows are padded to a multiple of four bytes. Eleven pixels of 24 bits are 264 bits: (264 +
    // 31) / 32 * 4 = 36 bytes, of which 33 are used.
    const size_t rowBytes = (static_cast<size_t>(width) * bitCount + 31) / 32 * 4;
    bits.assign(rowBytes * height, 0);
    for (int y = 0; y < height; ++y) {
      uint8_t* row = bits.data() + rowBytes * (topDown ? y : height - 1 - y);
      for (int x = 0; x < width; ++x) {
        uint32_t c = rows[y][x];
        if (bitCount == 1) {
          // The leftmost pixel is the highest bit of its byte: x = 9 sets 0x40 in the second byte.
          if (c == 0xFFFFFF) row[x / 8] |= uint8_t(0x80 >> (x % 8));
          continue;
        }
        uint8_t* p = row + x * (bitCount / 8);
        // The stored order is blue, green, red, so R (0x0000FF) puts 0xFF in the third byte. The
        // fourth byte of a 32-bit pixel stays 0.
        p[0] = uint8_t(c >> 16), p[1] = uint8_t(c >> 8), p[2] = uint8_t(c);
      }
    }
  }
};

constexpr uint32_t B = 0x000000, W = 0xFFFFFF, R = 0x0000FF, G = 0x00FF00, U = 0xFF0000, Y = 0x00FFFF;

// What a target shows at row y: one letter per pixel.
std::string Row(TBitmap& target, int y) {
  std::string out;
  for (int x = 0; x < target.Width(); ++x) {
    switch (static_cast<uint32_t>(target.Canvas().Pixels(x, y))) {
      case B: out += 'B'; break;
      case W: out += 'W'; break;
      case R: out += 'R'; break;
      case G: out += 'G'; break;
      case U: out += 'U'; break;
      case Y: out += 'Y'; break;
      // The grey background lands here, so '?' means a pixel nobody drew on. On a one-bit target
      // the background is white and reads as 'W'.
      default: out += '?';
    }
  }
  return out;
}

class DrawDibOnto : public testing::TestWithParam<TPixelFormat> {
protected:
  void SetUp() override { hdd = DrawDibOpen(); }
  void TearDown() override { EXPECT_TRUE(DrawDibClose(hdd)); }
  // A target of the test's format filled with grey (white on one bit).
  TBitmap& Target(int width, int height) {
    target.SetPixelFormat(GetParam());
    target.SetSize(width, height);
    target.Canvas().Brush().SetColor(RGB(0x80, 0x80, 0x80));
    target.Canvas().FillRect(Rect(0, 0, width, height));
    return target;
  }
  // A row of colour letters as the target shows it: a one-bit target takes
  // the nearer of black and white.
  std::string Shown(std::string colours) const {
    if (GetParam() != pf1bit) return colours;
    // "RRGGUUYY" becomes "BBWWBBWW" on a one-bit target.
    for (char& c : colours) c = c == 'R' || c == 'U' ? 'B' : c == 'G' || c == 'Y' ? 'W' : c;
    return colours;
  }
  bool Draw(int DX, int DY, int DW, int DH, const DibImage& dib, int SX, int SY, int SW, int SH) {
    return DrawDibDraw(hdd, target.Canvas(), DX, DY, DW, DH, dib.header, dib.bits.data(), SX, SY, SW, SH);
  }

  HDRAWDIB hdd = nullptr;
  TBitmap target;
};

TEST_P(DrawDibOnto, SourceRectangleIsMeasuredFromTheTopLeftAndStretchedByNearestNeighbour) {
  const DibImage dib(24, {{R, G, U, Y}, {B, W, B, W}, {Y, U, G, R}});
  Target(8, 4);
  // Taken before drawing, so the check below also proves that the pixels right of the two drawn
  // ones were left alone.
  const std::string untouched = Row(target, 0);
  ASSERT_TRUE(Draw(0, 0, 2, 1, dib, 1, 0, 2, 1));
  EXPECT_EQ(Row(target, 0), Shown("GU") + untouched.substr(2));
  ASSERT_TRUE(Draw(0, 1, 8, 2, dib, 0, 0, 4, 1));  // enlarged: each pixel twice
  EXPECT_EQ(Row(target, 1), Shown("RRGGUUYY"));
  EXPECT_EQ(Row(target, 2), Shown("RRGGUUYY"));
  // Row 2 counted from the top is "YUGR". Two target pixels over four source pixels take columns 0
  // and 2, hence "YG".
  ASSERT_TRUE(Draw(0, 3, 2, 1, dib, 0, 2, 4, 1));  // reduced: every other pixel
  EXPECT_EQ(Row(target, 3).substr(0, 2), Shown("YG"));
}

TEST_P(DrawDibOnto, EveryFormatAndRowOrderDrawsTheSame) {
  // Black and white alone, so the one-bit sources can hold the picture too. Eleven columns need a
  // second byte in a one-bit row and leave padding in a 24-bit row, which a wrong row length would
  // show up.
  const std::vector<std::vector<uint32_t>> rows = {{B, W, W, B, W, B, B, W, W, B, W}, {W, B, B, W, B, W, W, B, B, W, B}};
  for (const DibImage& dib : {DibImage(1, rows), DibImage(24, rows), DibImage(32, rows), DibImage(24, rows, true), DibImage(1, rows, true)}) {
    SCOPED_TRACE(testing::Message() << dib.header.biBitCount << " bits, height " << dib.header.biHeight);
    Target(11, 2);
    ASSERT_TRUE(Draw(0, 0, 11, 2, dib, 0, 0, 11, 2));
    EXPECT_EQ(Row(target, 0), "BWWBWBBWWBW");
    EXPECT_EQ(Row(target, 1), "WBBWBWWBBWB");
  }
}

TEST_P(DrawDibOnto, OneBitDibDrawsZeroBlackWhateverItsColoursSay) {
  // A packed DIB whose colour table says 0 is white and 1 is black.
  const DibImage image(1, {{B, W, B, W, W}});
  // Header, then two colour entries of four bytes each, then the pixels.
  std::vector<uint8_t> packed(TBitmapInfoHeader::kSize + 8 + image.bits.size());
  image.header.Store(packed.data());
  const uint8_t table[8] = {0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0};
  std::copy(table, table + 8, packed.begin() + TBitmapInfoHeader::kSize);
  std::copy(image.bits.begin(), image.bits.end(), packed.begin() + TBitmapInfoHeader::kSize + 8);
  Target(5, 1);
  const TBitmapInfoHeader header = TBitmapInfoHeader::Load(packed.data());
  // The pointer skips the colour table and the header is passed apart from it, so the bits decide
  // alone: 0 draws black and 1 white, against what the table says.
  ASSERT_TRUE(DrawDibDraw(hdd, target.Canvas(), 0, 0, 5, 1, header, packed.data() + TBitmapInfoHeader::kSize + 8, 0,
                          0, 5, 1));
  EXPECT_EQ(Row(target, 0), "BWBWW");
}

TEST_P(DrawDibOnto, SourceRectanglesAtTheEdgesAreCutToTheImage) {
  const std::vector<std::vector<uint32_t>> rows = {
      {B, W, B, W, B, W, B, W, B, W, B, B, W}, {W, W, B, B, W, W, B, B, W, W, B, W, B}, {B, B, B, W, W, W, B, B, B, W, W, W, B}};
  // The source rectangle is cut to the image first, and what is left is stretched over the whole
  // target. Starting at column 11 with width 3 leaves columns 11 and 12 of 13, B and W in the top
  // row, which fill four pixels as "BBWW". For the whole image, target pixel x takes column x * 13
  // / 4: 0, 3, 6 and 9.
  struct {
    const char* name;
    int sx, sy, sw, sh;
    std::string top, bottom;  // target rows 0 and 1 after drawing onto (0, 0, 4, 2)
  } const cases[] = {
      {"one column past the right edge", 11, 0, 3, 2, "BBWW", "WWBB"},
      {"left of the image", -2, 1, 4, 2, "WWWW", "BBBB"},
      {"one row past the bottom", 0, 2, 4, 2, "BBBW", "BBBW"},
      {"above the image", 10, -5, 3, 6, "BBBW", "BBBW"},
      {"whole image", 0, 0, 13, 3, "BWBW", "WBBW"},
      {"wholly right of the image", 13, 0, 2, 2, "????", "????"},
      {"wholly below the image", 0, 3, 4, 1, "????", "????"},
      {"no width", 3, 0, 0, 2, "????", "????"},
  };
  for (int bits : {1, 24, 32}) {
    const DibImage dib(bits, rows);
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << ", " << bits << " bits");
      Target(4, 2);
      const std::string grey = Row(target, 0);
      ASSERT_TRUE(Draw(0, 0, 4, 2, dib, c.sx, c.sy, c.sw, c.sh));
      EXPECT_EQ(Row(target, 0), c.top == "????" ? grey : c.top);
      EXPECT_EQ(Row(target, 1), c.bottom == "????" ? grey : c.bottom);
    }
  }
}

TEST_P(DrawDibOnto, DestinationIsClippedAndZeroSizesDrawNothing) {
  const DibImage dib(24, {{B, B}, {B, B}});
  Target(4, 3);
  const std::string grey = Row(target, 0);
  // Takes column 1 out of the drawing area, so the background has to show through there.
  target.Canvas().ExcludeClipRect(Rect(1, 0, 2, 3));
  // Starting at -1, the 4 by 3 area covers columns 0 to 2 and rows 0 and 1 of the target. Column 3
  // and row 2 keep their background.
  ASSERT_TRUE(Draw(-1, -1, 4, 3, dib, 0, 0, 2, 2));
  target.Canvas().ResetClip();
  EXPECT_EQ(Row(target, 0), "B" + grey.substr(1, 1) + "B" + grey.substr(3));
  EXPECT_EQ(Row(target, 2), grey);
  Target(4, 3);
  EXPECT_TRUE(Draw(0, 0, 0, 3, dib, 0, 0, 2, 2));
  EXPECT_TRUE(Draw(0, 0, 4, -1, dib, 0, 0, 2, 2));
  // Left plus width doesn't fit in 32 bits here. The call must still succeed and leave the target
  // as it was.
  EXPECT_TRUE(Draw(INT32_MAX - 1, INT32_MAX - 1, INT32_MAX, INT32_MAX, dib, 0, 0, 2, 2));
  for (int y = 0; y < 3; ++y) EXPECT_EQ(Row(target, y), grey);
}

TEST_P(DrawDibOnto, RefusesFormatsItCannotDraw) {
  Target(2, 2);
  DibImage dib(24, {{B, B}, {B, B}});
  // One field is spoiled at a time and put back before the next, so each refusal has a single
  // cause. The pixel data stays that of the 24-bit image throughout.
  dib.header.biBitCount = 8;
  EXPECT_FALSE(Draw(0, 0, 2, 2, dib, 0, 0, 2, 2));
  dib.header.biBitCount = 24;
  dib.header.biCompression = BI_RLE8;
  EXPECT_FALSE(Draw(0, 0, 2, 2, dib, 0, 0, 2, 2));
  dib.header.biCompression = BI_RGB;
  dib.header.biWidth = 0;
  EXPECT_FALSE(Draw(0, 0, 2, 2, dib, 0, 0, 2, 2));
  dib.header.biWidth = 2;
  EXPECT_FALSE(DrawDibDraw(nullptr, target.Canvas(), 0, 0, 2, 2, dib.header, dib.bits.data(), 0, 0, 2, 2));
  EXPECT_FALSE(DrawDibDraw(hdd, target.Canvas(), 0, 0, 2, 2, dib.header, nullptr, 0, 0, 2, 2));
  EXPECT_EQ(DrawDibRealize(hdd, target.Canvas(), false), 0u);
}

INSTANTIATE_TEST_SUITE_P(Targets, DrawDibOnto, testing::Values(pf24bit, pf32bit, pf1bit),
                         [](const testing::TestParamInfo<TPixelFormat>& format) {
                           // The names become part of the test names and must differ from each
                           // other. Any format other than the two tested for is called "Bits32",
                           // so a fourth format needs a name of its own.
                           return format.param == pf1bit ? "OneBit" : format.param == pf24bit ? "Bits24" : "Bits32";
                         });

}  // namespace
