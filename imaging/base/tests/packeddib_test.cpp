/*
 * Checks packed DIBs in both directions: BitmapToPackedDib writing a rectangle, and
 * PackedDibToBitmap reading RGB, palette, bit-field and YUV data. Blocks come from MakeDib or from
 * external tools with the file header removed, and external decoders give an independent reference
 * for many of the images. Written blocks are wrapped as BMP files and decoded by ImageMagick.
 * Pixels may follow the header in the block or be passed as a separate argument, and the YUV tests
 * depend on that difference.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "imaging/base/bitmaproutines.h"
#include "imaging/base/tests/bitmappixels.h"
#include "platform/core/byteorder.h"
#include "platform/core/exceptions.h"
#include "testsupport/testsupport.h"

using namespace bitmappixels;
using testsupport::TempDir;

namespace {

const std::string kSample = "/work/shared/testdata/pngsuite/basn2c08.png";

std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// Rows are rounded up to a multiple of 4 bytes: 29 pixels of 16 bits need 58 bytes and take 60.
int64_t Stride(int width, int bits) { return (int64_t{width} * bits + 31) / 32 * 4; }

// A packed DIB: the header, Table (4 bytes an entry) and Pixels.
std::vector<uint8_t> MakeDib(int32_t Width, int32_t Height, int Bits, uint32_t Compression = BI_RGB,
                             const std::vector<uint8_t>& Table = {}, const std::vector<uint8_t>& Pixels = {},
                             uint32_t ClrUsed = 0) {
  TBitmapInfoHeader h;
  h.biWidth = Width;
  h.biHeight = Height;
  h.biBitCount = static_cast<uint16_t>(Bits);
  h.biCompression = Compression;
  h.biClrUsed = ClrUsed;
  std::vector<uint8_t> dib(TBitmapInfoHeader::kSize);
  h.Store(dib.data());
  // Neither length is checked against the header, so a test can build a block that is too short or
  // claims too much.
  dib.insert(dib.end(), Table.begin(), Table.end());
  dib.insert(dib.end(), Pixels.begin(), Pixels.end());
  return dib;
}

void ExpectSameImage(const TBitmap& b, const testsupport::Image& ref) {
  // The sizes come first: a mismatch leaves the helper before any pixel outside the bitmap is
  // read.
  ASSERT_EQ(b.Width(), ref.width);
  ASSERT_EQ(b.Height(), ref.height);
  for (int y = 0; y < ref.height; ++y)
    for (int x = 0; x < ref.width; ++x) {
      const uint8_t* p = &ref.rgb[3 * (size_t(y) * ref.width + x)];
      ASSERT_EQ(PixelAt(b, x, y), RGBToTriple(p[0], p[1], p[2])) << "pixel " << x << "," << y;
    }
}

// Writes the DIB as a BMP file and lets ImageMagick decode it.
testsupport::Image DecodeAsBmpFile(const std::vector<uint8_t>& dib) {
  TempDir dir;
  TBitmapFileHeader fh;
  fh.bfSize = uint32_t(TBitmapFileHeader::kSize + dib.size());
  // Byte 14 of the info header holds the bit count. A one-bit block has two 4-byte table entries
  // before its pixels, so they start at 14 + 40 + 8 = 62; a 24-bit block has no table and they
  // start at 54.
  fh.bfOffBits = TBitmapFileHeader::kSize + TBitmapInfoHeader::kSize + (LoadLE16(dib.data() + 14) == 1 ? 8 : 0);
  std::string file(TBitmapFileHeader::kSize, '\0');
  fh.Store(reinterpret_cast<uint8_t*>(file.data()));
  file.append(dib.begin(), dib.end());
  testsupport::WriteFile(dir.File("out.bmp"), file);
  return testsupport::ReferenceDecode(dir.File("out.bmp"));
}

// The bits of each row past the rectangle's width are zero.
void ExpectZeroPadding(const std::vector<uint8_t>& dib, size_t dataStart, int width, int rows, int bits) {
  int64_t stride = Stride(width, bits);
  // Padding is examined in the raw block, because a decoder drops it. A one-bit row of 33 pixels
  // has a stride of 8 bytes, so bits 33 to 63 must be zero.
  for (int r = 0; r < rows; ++r)
    for (int64_t bit = int64_t{width} * bits; bit < stride * 8; ++bit)
      ASSERT_EQ((dib[dataStart + r * stride + bit / 8] >> (7 - bit % 8)) & 1, 0) << "row " << r << " bit " << bit;
}

// `width` and `rows` are the size expected after the end coordinates are resolved. The header,
// table and padding are checked byte by byte, and the pixels through an outside decoder, so a
// mistake shared by this project's reader and writer cannot hide.
void ExpectRectangleOut(const TBitmap& source, int x1, int y1, int x2, int y2, int width, int rows) {
  std::vector<uint8_t> dib = BitmapToPackedDib(source, x1, y1, x2, y2);
  TBitmapInfoHeader h = TBitmapInfoHeader::Load(dib.data());
  int bits = source.BitsPerPixel();
  ASSERT_EQ(h.biSize, 40u);
  ASSERT_EQ(h.biWidth, width);
  ASSERT_EQ(h.biHeight, rows);
  ASSERT_EQ(h.biBitCount, bits);
  size_t dataStart = 40;
  // The table must be black, then white, for set bits to decode as white. The fourth byte of the
  // white entry is 0xFF too.
  if (bits == 1) {
    EXPECT_EQ(std::vector<uint8_t>(dib.begin() + 40, dib.begin() + 48),
              (std::vector<uint8_t>{0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}));
    dataStart = 48;
  }
  ExpectZeroPadding(dib, dataStart, width, rows, bits);
  testsupport::Image decoded = DecodeAsBmpFile(dib);
  ASSERT_EQ(decoded.width, width);
  ASSERT_EQ(decoded.height, rows);
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < width; ++x) {
      const uint8_t* p = &decoded.rgb[3 * (size_t(y) * width + x)];
      ASSERT_EQ(RGBToTriple(p[0], p[1], p[2]), PixelAt(source, x1 + x, y1 + y)) << x << "," << y;
    }
}

// A file made by a reference tool, as a packed DIB (its 14-byte file header dropped).
std::vector<uint8_t> ToolMadeDib(const TempDir& dir, const std::string& commandLine, const std::string& name) {
  testsupport::MustRun(commandLine);
  std::vector<uint8_t> file = Bytes(testsupport::ReadFile(dir.File(name)));
  return std::vector<uint8_t>(file.begin() + TBitmapFileHeader::kSize, file.end());
}

}  // namespace

TEST(PackedDibOut, ImageMagickReadsEveryWidth) {
  if (!testsupport::RequireTool("/usr/bin/convert")) return;
  for (TPixelFormat format : {pf24bit, pf1bit})
    for (int width : {1, 2, 3, 4, 5, 6, 7, 8, 9, 33}) {
      SCOPED_TRACE(testing::Message() << "format " << format << " width " << width);
      // For 24 bits, widths 1 to 4 give 1, 2, 3 and 0 padding bytes. For one bit, width 33 is the
      // first to need a second group of 4 bytes.
      auto b = NewBitmap(format, width, 3);
      FillRandom(*b, unsigned(width));
      ExpectRectangleOut(*b, 0, 0, -1, -1, width, 3);
    }
}

TEST(PackedDibOut, SubRectangleStartsAtItsColumn) {
  if (!testsupport::RequireTool("/usr/bin/convert")) return;
  for (TPixelFormat format : {pf24bit, pf1bit}) {
    SCOPED_TRACE(testing::Message() << "format " << format);
    auto b = NewBitmap(format, 4, 4);
    FillRandom(*b, 5);
    // An end of -1 means the last column, so this is columns 1 to 3 and rows 1 to 2. The next
    // call, with all zeros, is a single pixel and not the whole bitmap.
    ExpectRectangleOut(*b, 1, 1, -1, 2, 3, 2);
    ExpectRectangleOut(*b, 0, 0, 0, 0, 1, 1);
  }
}

TEST(PackedDibIn, MatchesImageMagickForToolMadeFiles) {
  for (const char* tool : {"/usr/bin/convert", "/usr/bin/pbmmake", "/usr/bin/ppmtobmp"})
    if (!testsupport::RequireTool(tool)) return;
  TempDir dir;
  std::string src = dir.File("src.png");
  // An odd width, so that every bit count has row padding.
  testsupport::MustRun("/usr/bin/convert " + kSample + " -crop 29x31+1+0 +repage " + src);
  // The output path is appended directly to `command`, so each one has to end in a redirection, a
  // format prefix or a space.
  struct Case { const char* name; std::string command; int bits; };
  const Case cases[] = {
      {"p1.bmp", "/usr/bin/pbmmake -gray 37 21 | /usr/bin/ppmtobmp -quiet -bpp 1 >", 1},
      {"p4.bmp", "/usr/bin/convert " + src + " -colors 16 -compress None BMP3:", 4},
      {"p8.bmp", "/usr/bin/convert " + src + " -type Palette -compress None BMP3:", 8},
      {"p24.bmp", "/usr/bin/convert " + src + " -type TrueColor BMP3:", 24},
      {"p32.bmp", "/usr/bin/convert " + src + " -alpha set -define bmp3:alpha=true BMP3:", 32},
      {"p32v5.bmp", "/usr/bin/convert " + src + " -alpha set -type TrueColorAlpha ", 32},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> dib = ToolMadeDib(dir, c.command + dir.File(c.name), c.name);
    TBitmap b;
    // The result is the bit count of the block, not of the bitmap: a 4-bit file returns 4 although
    // its pixels are widened to 24 bits.
    ASSERT_EQ(PackedDibToBitmap(dib, b), c.bits);
    EXPECT_EQ(b.PixelFormat(), c.bits == 1 ? pf1bit : pf24bit);
    ExpectSameImage(b, testsupport::ReferenceDecode(dir.File(c.name)));
  }
}

TEST(PackedDibIn, SixteenBitFieldsShiftTheMaskedBits) {
  if (!testsupport::RequireTool("/usr/bin/convert")) return;
  TempDir dir;
  std::vector<uint8_t> dib = ToolMadeDib(
      dir, "/usr/bin/convert " + kSample + " -crop 29x31+1+0 +repage -define bmp:subtype=RGB565 " + dir.File("p16.bmp"),
      "p16.bmp");
  TBitmapInfoHeader h = TBitmapInfoHeader::Load(dib.data());
  // Makes sure the tool really wrote bit fields; otherwise the test would exercise the wrong path.
  ASSERT_EQ(h.biCompression, BI_BITFIELDS);
  TBitmap b;
  ASSERT_EQ(PackedDibToBitmap(dib, b), 16);
  ASSERT_EQ(b.Width(), 29);
  ASSERT_EQ(b.Height(), 31);
  const uint8_t* data = dib.data() + h.biSize;  // the masks are part of this longer header
  for (int y = 0; y < 31; ++y)
    for (int x = 0; x < 29; ++x) {
      // Data rows run from the bottom up, so bitmap row y is data row 30 - y.
      unsigned p = LoadLE16(data + (30 - y) * Stride(29, 16) + 2 * x);
      // Each field moves to the top of its byte and the low bits stay zero. Full red is therefore
      // 0xF8, not 0xFF, which is why no outside decoder supplies the expected values.
      TRsRGB expected = RGBToTriple(uint8_t((p >> 8) & 0xF8), uint8_t((p >> 3) & 0xFC), uint8_t((p << 3) & 0xF8));
      ASSERT_EQ(PixelAt(b, x, y), expected) << x << "," << y;
    }
}

TEST(PackedDibIn, SixteenBitsWithoutFieldsAreFiveFiveFive) {
  // Three little-endian words, 0x7C00, 0x03E0 and 0x001F, set one field each; the last two bytes
  // pad the row to 8.
  std::vector<uint8_t> pixels = {0x00, 0x7C, 0xE0, 0x03, 0x1F, 0x00, 0x00, 0x00};
  TBitmap b;
  ASSERT_EQ(PackedDibToBitmap(MakeDib(3, 1, 16, BI_RGB, {}, pixels), b), 16);
  EXPECT_EQ(PixelAt(b, 0, 0), RGBToTriple(0xF8, 0, 0));
  EXPECT_EQ(PixelAt(b, 1, 0), RGBToTriple(0, 0xF8, 0));
  EXPECT_EQ(PixelAt(b, 2, 0), RGBToTriple(0, 0, 0xF8));
}

TEST(PackedDibIn, MasksFollowAFortyByteHeader) {
  auto masks = [](uint32_t r, uint32_t g, uint32_t b) {
    std::vector<uint8_t> m(12);
    StoreLE32(m.data(), r), StoreLE32(m.data() + 4, g), StoreLE32(m.data() + 8, b);
    return m;
  };
  TBitmap b;
  // 5-6-5, and 2-2-2 whose shifts turn into left shifts.
  PackedDibToBitmap(MakeDib(2, 1, 16, BI_BITFIELDS, masks(0xF800, 0x07E0, 0x001F), {0x00, 0xF8, 0xFF, 0x07}), b);
  EXPECT_EQ(PixelAt(b, 0, 0), RGBToTriple(0xF8, 0, 0));
  EXPECT_EQ(PixelAt(b, 1, 0), RGBToTriple(0, 0xFC, 0xF8));
  // With a field of two bits the mask lies below the top of a byte: red 0x30 moves left by 2,
  // green 0x0C by 4 and blue 0x03 by 6, each giving 0xC0.
  PackedDibToBitmap(MakeDib(2, 1, 16, BI_BITFIELDS, masks(0x30, 0x0C, 0x03), {0x30, 0x00, 0x0F, 0x00}), b);
  EXPECT_EQ(PixelAt(b, 0, 0), RGBToTriple(0xC0, 0, 0));
  EXPECT_EQ(PixelAt(b, 1, 0), RGBToTriple(0, 0xC0, 0xC0));
  // 32 bits take bytes 0-2 of each pixel as they stand.
  PackedDibToBitmap(MakeDib(1, 1, 32, BI_BITFIELDS, masks(0xFF0000, 0xFF00, 0xFF), {1, 2, 3, 4}), b);
  // The stored order is already blue, green, red, and the fourth byte is dropped.
  EXPECT_EQ(PixelAt(b, 0, 0), (TRsRGB{1, 2, 3}));
}

TEST(PackedDibIn, ColourTablesTakeTheirDefaultSizeAndUnknownIndicesAreBlack) {
  std::vector<uint8_t> table(256 * 4);
  // Fills the very last entry, in the order blue, green, red, so a table read short of 256 entries
  // would show.
  table[255 * 4] = 3, table[255 * 4 + 1] = 2, table[255 * 4 + 2] = 1;
  TBitmap b;
  PackedDibToBitmap(MakeDib(1, 1, 8, BI_RGB, table, {255, 0, 0, 0}), b);
  EXPECT_EQ(PixelAt(b, 0, 0), RGBToTriple(1, 2, 3)) << "a used-colour count of 0 means 256 entries";

  std::vector<uint8_t> two = {0, 0, 0, 0, 10, 20, 30, 0};
  // With a count of 2 the pixels start right after 8 table bytes. Index 5 has no entry and must
  // become black without a read past the table.
  PackedDibToBitmap(MakeDib(2, 1, 8, BI_RGB, two, {1, 5, 0, 0}, 2), b);
  EXPECT_EQ(PixelAt(b, 0, 0), RGBToTriple(30, 20, 10));
  EXPECT_EQ(PixelAt(b, 1, 0), RGBToTriple(0, 0, 0));
}

TEST(PackedDibIn, RowsGoUpwardWhateverTheHeightsSign) {
  for (int height : {2, -2}) {
    TBitmap b;
    // Each 3-byte row is padded to 4, so the second starts at byte 4. The sign of the height is
    // dropped for RGB data, whereas in the YUV tests below it reverses the row order.
    ASSERT_EQ(PackedDibToBitmap(MakeDib(1, height, 24, BI_RGB, {}, {1, 2, 3, 0, 4, 5, 6, 0}), b), 24);
    ASSERT_EQ(b.Height(), 2);
    EXPECT_EQ(PixelAt(b, 0, 1), (TRsRGB{1, 2, 3})) << "the first data row is the last bitmap row";
    EXPECT_EQ(PixelAt(b, 0, 0), (TRsRGB{4, 5, 6}));
  }
}

TEST(PackedDibIn, OneBitPixelsAreCopiedWithoutTheTable) {
  std::vector<uint8_t> whiteOnBlack = {0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0};
  TBitmap b;
  // The table has white first, yet 0xA0 arrives unchanged. A caller who needs the colours has to
  // look at the table itself.
  ASSERT_EQ(PackedDibToBitmap(MakeDib(3, 1, 1, BI_RGB, whiteOnBlack, {0xA0, 0, 0, 0}), b), 1);
  ASSERT_EQ(b.PixelFormat(), pf1bit);
  EXPECT_EQ(b.ScanLine(0)[0], 0xA0);
}

TEST(PackedDibIn, SeparatePixelsAreReadInsteadOfTheBlock) {
  std::vector<uint8_t> header = MakeDib(1, 1, 24);
  std::vector<uint8_t> pixels = {7, 8, 9, 0};
  TBitmap b;
  // The block ends after its header, which is enough because the third argument supplies the row.
  PackedDibToBitmap(header, b, pixels);
  EXPECT_EQ(PixelAt(b, 0, 0), (TRsRGB{7, 8, 9}));
}

TEST(PackedDibIn, UndecodedCompressionLeavesTheBitmapSizedAndBlank) {
  TBitmap b;
  b.SetSize(1, 1);
  // A leftover value, so the zero check below proves that the old contents are gone.
  b.ScanLine(0)[0] = 99;
  // The 24 bytes are enough for three rows of 8, so the length is accepted, but this coding is not
  // decoded for 24 bits. The bit count still comes back, so it does not show that any pixels were
  // read.
  ASSERT_EQ(PackedDibToBitmap(MakeDib(2, 3, 24, BI_BITFIELDS, {}, std::vector<uint8_t>(24, 0xEE)), b), 24);
  ASSERT_EQ(b.PixelFormat(), pf24bit);
  ASSERT_EQ(b.Width(), 2);
  ASSERT_EQ(b.Height(), 3);
  for (size_t i = 0; i < b.ImageSize(); ++i) ASSERT_EQ(b.Bits()[i], 0);
}

TEST(PackedDibIn, MalformedBlocksRaiseAndLeaveTheBitmap) {
  // Takes the block by value, so good24 stays intact for the other cases.
  auto withHeaderField = [](std::vector<uint8_t> dib, int offset, uint32_t value) {
    StoreLE32(dib.data() + offset, value);
    return dib;
  };
  // Three rows of 12 bytes make 36, the exact need; the short cases below supply 35.
  std::vector<uint8_t> good24 = MakeDib(3, 3, 24, BI_RGB, {}, std::vector<uint8_t>(36));
  struct Case { const char* what; std::vector<uint8_t> dib; std::vector<uint8_t> pixels; };
  // Each block breaks one rule. INT32_MIN is listed because its absolute value does not fit the
  // type. The large sizes are there because a size must be matched against the bytes present
  // before memory is set aside for it.
  const Case cases[] = {
      {"truncated header", std::vector<uint8_t>(good24.begin(), good24.begin() + 39), {}},
      {"header size 12", withHeaderField(good24, 0, 12), {}},
      {"header size beyond the block", withHeaderField(good24, 0, 2000), {}},
      {"width 0", MakeDib(0, 3, 24, BI_RGB, {}, std::vector<uint8_t>(36)), {}},
      {"negative width", MakeDib(-3, 3, 24, BI_RGB, {}, std::vector<uint8_t>(36)), {}},
      {"height 0", MakeDib(3, 0, 24, BI_RGB, {}, std::vector<uint8_t>(36)), {}},
      {"lowest height", MakeDib(3, INT32_MIN, 24, BI_RGB, {}, std::vector<uint8_t>(36)), {}},
      {"bit count 2", MakeDib(3, 3, 2, BI_RGB, {}, std::vector<uint8_t>(36)), {}},
      {"bit count 0", MakeDib(3, 3, 0, BI_RGB, {}, std::vector<uint8_t>(36)), {}},
      {"bit count 64", MakeDib(3, 3, 64, BI_RGB, {}, std::vector<uint8_t>(200)), {}},
      {"huge used-colour count", MakeDib(3, 3, 8, BI_RGB, std::vector<uint8_t>(64), std::vector<uint8_t>(12), 0x7FFFFFFF), {}},
      {"short colour table", MakeDib(3, 3, 8, BI_RGB, std::vector<uint8_t>(100)), {}},
      {"short pixels", MakeDib(3, 3, 24, BI_RGB, {}, std::vector<uint8_t>(35)), {}},
      {"short separate pixels", MakeDib(3, 3, 24), std::vector<uint8_t>(35)},
      {"lying size", MakeDib(100000, 100000, 24, BI_RGB, {}, std::vector<uint8_t>(36)), {}},
      {"missing masks", MakeDib(1, 1, 16, BI_BITFIELDS, {}, std::vector<uint8_t>(8)), {}},
      {"short YUV pixels", MakeDib(2, 2, 16, 0x59565955 /* UYVY */), std::vector<uint8_t>(7)},
      {"YUV size no bitmap holds", MakeDib(100, 671154276, 16, 0x59565955), {}},
      {"YUV size without pixels to back it", MakeDib(4000, 3000, 16, 0x59565955), {}},
      {"undecoded coding claiming a large size", MakeDib(4000, 3000, 16, BI_RLE8, {}, std::vector<uint8_t>(8)), {}},
  };
  for (const Case& c : cases) {
    TBitmap b;
    // The size and the marker 42 must outlive the exception, so every check has to come before the
    // first change to the bitmap.
    b.SetSize(5, 5);
    b.ScanLine(0)[0] = 42;
    EXPECT_THROW(PackedDibToBitmap(c.dib, b, c.pixels), EInvalidGraphic) << c.what;
    EXPECT_EQ(b.Width(), 5) << c.what;
    EXPECT_EQ(b.ScanLine(0)[0], 42) << c.what;
  }
}

TEST(YuvFrames, YUVToTripleRoundsHalvesToEven) {
  struct Case { int y, u, v; TRsRGB expected; };
  for (const Case& c : {
           Case{16, 128, 128, {0, 0, 0}},
           Case{235, 128, 128, {255, 255, 255}},   // 254.916
           Case{0, 246, 128, {220, 0, 0}},         // blue 219.5
           Case{4, 154, 128, {38, 0, 0}},          // blue 38.5
           Case{16, 128, 253, {0, 0, 200}},        // red 199.5, green clamped
           Case{126, 100, 180, {72, 97, 211}},
           Case{-1000, 5000, -5000, {255, 255, 0}},  // far outside a byte, still clamped
       }) {
    // The results are blue, green, red. Exact halves go to the even neighbour: 38.5 becomes 38
    // while 219.5 becomes 220; rounding halves up would give 39 for the first. Clamping comes on
    // top, so sums below 0 or above 255 never wrap around.
    EXPECT_EQ(YUVToTriple(c.y, c.u, c.v), c.expected) << c.y << "," << c.u << "," << c.v;
  }
}

namespace {

struct Yuv {
  int y, u, v;
};

// The first letter becomes the lowest byte, so "UYVY" gives 0x59565955, the value used above. The
// text needs at least four characters.
uint32_t FourCC(const char* s) { return LoadLE32(reinterpret_cast<const uint8_t*>(s)); }

// Expected colours go through YUVToTriple, so this checks only which samples a pixel receives; the
// arithmetic has its own test.
void ExpectYuvPixels(const TBitmap& b, const std::vector<std::vector<Yuv>>& rows) {
  ASSERT_EQ(b.Height(), int(rows.size()));
  for (int y = 0; y < b.Height(); ++y) {
    ASSERT_EQ(b.Width(), int(rows[y].size()));
    for (int x = 0; x < b.Width(); ++x) {
      const Yuv& e = rows[y][x];
      EXPECT_EQ(PixelAt(b, x, y), YUVToTriple(e.y, e.u, e.v)) << "pixel " << x << "," << y;
    }
  }
}

}  // namespace

TEST(YuvFrames, PackedFormatsPlaceEachSample) {
  // Brightness differs for every pixel and the chroma pair differs between the two groups, so a
  // sample taken from the wrong place changes the colour.
  const Yuv a{20, 100, 150}, b{40, 100, 150}, c{60, 100, 150}, d{80, 100, 150};
  const Yuv e{21, 110, 160}, f{41, 110, 160}, g{61, 110, 160}, h{81, 110, 160};
  struct Case {
    const char* fourcc;
    int width, height;
    std::vector<uint8_t> data;
    // A negative height reverses the format's usual order. YUY2 data runs from the top down at 2
    // and from the bottom up at -2; cyuv does the opposite.
    std::vector<std::vector<Yuv>> rows;  // top to bottom
  };
  // The width need not fill a group: three UYVY pixels take two whole groups, and the last
  // brightness, 99, is dropped. Y211 uses each brightness for two pixels. CLJR is a little-endian
  // word read from its low end: six bits of V, six of U, then four brightnesses of five bits.
  // Widening repeats the top bits below, so 10 becomes 80 + 2 = 82.
  const Case cases[] = {
      {"IYU1", 4, 2, {100, 20, 40, 150, 60, 80, 110, 21, 41, 160, 61, 81}, {{a, b, c, d}, {e, f, g, h}}},
      {"IYU2", 1, 2, {100, 20, 150, 110, 21, 160}, {{a}, {e}}},
      {"UYVY", 2, 2, {100, 20, 150, 40, 110, 21, 160, 41}, {{a, b}, {e, f}}},
      {"UYNV", 2, 1, {100, 20, 150, 40}, {{a, b}}},
      {"UYVY", 3, 1, {100, 20, 150, 40, 100, 60, 150, 99}, {{a, b, c}}},
      {"cyuv", 2, 2, {100, 20, 150, 40, 110, 21, 160, 41}, {{e, f}, {a, b}}},
      {"cyuv", 2, -2, {100, 20, 150, 40, 110, 21, 160, 41}, {{a, b}, {e, f}}},
      {"YUY2", 2, 2, {20, 100, 40, 150, 21, 110, 41, 160}, {{a, b}, {e, f}}},
      {"YUY2", 2, -2, {20, 100, 40, 150, 21, 110, 41, 160}, {{e, f}, {a, b}}},
      {"YUNV", 2, 1, {20, 100, 40, 150}, {{a, b}}},
      {"YVYU", 2, 1, {20, 150, 40, 100}, {{a, b}}},
      {"Y41P", 8, 1, {100, 20, 150, 40, 110, 21, 160, 41, 61, 81, 62, 82},
       {{a, b, Yuv{21, 100, 150}, Yuv{41, 100, 150}, Yuv{61, 110, 160}, Yuv{81, 110, 160}, Yuv{62, 110, 160},
         Yuv{82, 110, 160}}}},
      {"Y211", 4, 1, {20, 100, 40, 150}, {{a, a, b, b}}},
      // V 40, U 20, Y 3, 10, 17, 31, widened from 6 and 5 bits to 8.
      {"CLJR", 4, 1, {0x28, 0x35, 0x54, 0xFC}, {{Yuv{24, 81, 162}, Yuv{82, 81, 162}, Yuv{140, 81, 162}, Yuv{255, 81, 162}}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.fourcc << " " << k.width << "x" << k.height);
    TBitmap bitmap;
    // The header says 16 bits for every format, even IYU2 with its 3 bytes a pixel. The layout
    // follows from the four-character code, and the bit count is just returned.
    ASSERT_EQ(PackedDibToBitmap(MakeDib(k.width, k.height, 16, FourCC(k.fourcc)), bitmap, k.data), 16);
    ASSERT_EQ(bitmap.PixelFormat(), pf24bit);
    ExpectYuvPixels(bitmap, k.rows);
  }
}

TEST(YuvFrames, PlanarFormatsShareChromaBetweenNeighbours) {
  // `sub` is the side of the square of pixels that shares one chroma pair, and `vFirst` tells
  // which chroma plane follows the brightness plane.
  struct Case { const char* fourcc; int width, height, sub; bool vFirst; };
  for (const Case& c : {Case{"YVU9", 8, 8, 4, true}, Case{"YV12", 4, 4, 2, true}, Case{"I420", 4, 4, 2, false},
                        Case{"IYUV", 4, 4, 2, false}, Case{"I420", 3, 3, 2, false}, Case{"YV12", 4, -4, 2, true}}) {
    SCOPED_TRACE(testing::Message() << c.fourcc << " " << c.width << "x" << c.height);
    int rows = std::abs(c.height);
    // Partly covered squares still need a sample, so the plane size is rounded up: 3 by 3 pixels
    // with `sub` 2 have 2 by 2 chroma samples.
    int cw = (c.width + c.sub - 1) / c.sub, ch = (rows + c.sub - 1) / c.sub;
    std::vector<uint8_t> luma, first, second;
    for (int i = 0; i < c.width * rows; ++i) luma.push_back(uint8_t(30 + i));
    // The planes use separate value ranges: brightness ends at 93 at most, the first chroma plane
    // rises from 100 and the second falls from 200. A wrong plane offset is therefore visible.
    for (int i = 0; i < cw * ch; ++i) first.push_back(uint8_t(100 + i)), second.push_back(uint8_t(200 - i));
    std::vector<uint8_t> data = luma;
    data.insert(data.end(), first.begin(), first.end());
    data.insert(data.end(), second.begin(), second.end());
    const std::vector<uint8_t>& u = c.vFirst ? second : first;
    const std::vector<uint8_t>& v = c.vFirst ? first : second;
    std::vector<std::vector<Yuv>> expected(rows);
    for (int i = 0; i < rows; ++i) {
      // Start of the chroma row shared by `sub` brightness rows. In the 3 by 3 I420 case the pixel
      // in column 2 of data row 2 uses sample 1 * 2 + 1 = 3, so U is 103 and V is 197.
      int chroma = (i / c.sub) * cw;
      // With a negative height the first data row belongs at the bottom.
      auto& row = expected[c.height > 0 ? i : rows - 1 - i];
      for (int x = 0; x < c.width; ++x) row.push_back(Yuv{luma[i * c.width + x], u[chroma + x / c.sub], v[chroma + x / c.sub]});
    }
    TBitmap bitmap;
    PackedDibToBitmap(MakeDib(c.width, c.height, 12, FourCC(c.fourcc)), bitmap, data);
    ExpectYuvPixels(bitmap, expected);
  }
}

TEST(YuvFrames, WithoutSeparatePixelsTheBitmapIsOnlySized) {
  // The block does hold the 16 bytes that 4 by 2 pixels need, but a YUV coding is decoded only
  // from the separate argument. The bitmap must come out sized and zero, not filled from these
  // bytes.
  std::vector<uint8_t> dib = MakeDib(4, 2, 16, FourCC("YUY2"), {}, std::vector<uint8_t>(16, 0x80));
  TBitmap b;
  ASSERT_EQ(PackedDibToBitmap(dib, b), 16);
  ASSERT_EQ(b.Width(), 4);
  ASSERT_EQ(b.Height(), 2);
  for (size_t i = 0; i < b.ImageSize(); ++i) ASSERT_EQ(b.Bits()[i], 0);
}
