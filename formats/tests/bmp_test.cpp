/*
 * Checks the BMP reader, writer and run-length encoder against ImageMagick and against files built
 * byte by byte. The small helpers at the top run the codec over a file, a string or a stream, and
 * return the picture in a TBitmap and the file's properties in a TIOParamsVals. Reader tests
 * compare pixels with a reference decode or with hand-worked colours; writer tests look at header
 * fields by file offset, then read the result back. The fixture keeps one temporary directory and
 * source photo for its whole suite, so its tests must not alter that photo.
 */
#include "formats/bmp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>

#include "formats/bmp_rle.h"
#include "formats/tests/bmp_testutil.h"
#include "platform/core/byteorder.h"
#include "platform/core/exceptions.h"
#include "platform/core/streams.h"
#include "platform/graphics/bitmap.h"
#include "testsupport/magickbatch.h"
#include "testsupport/testsupport.h"

namespace {

using bmptest::BitmapImage;
using bmptest::BmpSuite;
using bmptest::DifferingFromReference;
using testsupport::Image;
using testsupport::MustRun;
using testsupport::Quote;
using testsupport::ReadFile;
using testsupport::TempDir;

// Reads from the stream's current position without reporting progress. A blockSize of 0 means the
// caller doesn't know the BMP's length; a positive value limits how far the pixel data may reach.
void ReadBmpStream(TStream& s, TBitmap& b, TIOParamsVals& p, int64_t blockSize = 0, bool headerOnly = false) {
  TFilterProgress g = NullProgress;
  BmpReadStream(s, b, blockSize, p, g, headerOnly);
}

// Passes the file's length as the block size, unlike ReadBmpBytes, which leaves it at 0 unless
// told otherwise. Between them the two helpers exercise both ways of calling the reader.
void ReadBmpFile(const std::string& path, TBitmap& b, TIOParamsVals& p, bool headerOnly = false) {
  TFileStream s(path, fmOpenRead);
  ReadBmpStream(s, b, p, s.Size(), headerOnly);
}

void ReadBmpBytes(const std::string& bytes, TBitmap& b, TIOParamsVals& p, int64_t blockSize = 0) {
  TMemoryStream s;
  s.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
  // Writing left the position at the end, and the reader starts wherever the stream stands, so
  // without this it would find no data.
  s.SetPosition(0);
  ReadBmpStream(s, b, p, blockSize);
}

std::string WriteBmpBytes(const TBitmap& b, TIOParamsVals& p) {
  TMemoryStream s;
  TFilterProgress g = NullProgress;
  BmpWriteStream(s, b, p, g);
  // The bytes are copied out because the stream's memory goes away when s is destroyed. The
  // explicit length keeps the zero bytes that BMP data is full of.
  return std::string(reinterpret_cast<const char*>(s.Memory()), static_cast<size_t>(s.Size()));
}

void WriteBmpFile(const std::string& path, const TBitmap& b, TIOParamsVals& p) {
  TFileStream s(path, fmCreate);
  TFilterProgress g = NullProgress;
  BmpWriteStream(s, b, p, g);
}

// Offsets count from the start of the file, so a field at n in the info header is at 14 + n here:
// the width, at 4, is at 18. There is no bounds check; offset + 4 must not exceed the file's size.
uint32_t BmpField32(const std::string& file, size_t offset) {
  return LoadLE32(reinterpret_cast<const uint8_t*>(file.data()) + offset);
}

// A BMP with a 40-byte header; Table holds 0xRRGGBB values.
std::string MakeBmp(int32_t width, int32_t height, uint16_t bits, uint32_t compression,
                    const std::vector<uint32_t>& table, const std::string& pixels, uint32_t colorsUsed = 0) {
  // Both headers start out zeroed, so fields not stored below, such as the resolution at file
  // offsets 38 and 42, read as 0. The pixels are appended as given: the caller pads uncompressed
  // rows to four bytes and orders them as in the file.
  std::string info(40, '\0'), fh(14, '\0');
  auto* ip = reinterpret_cast<uint8_t*>(info.data());
  StoreLE32(ip, 40);
  StoreLE32(ip + 4, static_cast<uint32_t>(width));
  // A negative height passes through the cast as its two's complement bits, which is how a BMP
  // marks rows stored from the top down.
  StoreLE32(ip + 8, static_cast<uint32_t>(height));
  StoreLE16(ip + 12, 1);
  StoreLE16(ip + 14, bits);
  StoreLE32(ip + 16, compression);
  StoreLE32(ip + 20, static_cast<uint32_t>(pixels.size()));
  StoreLE32(ip + 32, colorsUsed ? colorsUsed : static_cast<uint32_t>(table.size()));
  std::string tab;
  // Table entries are stored blue, green, red, zero: 0xFF0000 becomes the bytes 00 00 FF 00.
  for (uint32_t c : table) tab += std::string{char(c & 0xFF), char(c >> 8 & 0xFF), char(c >> 16 & 0xFF), '\0'};
  auto* fp = reinterpret_cast<uint8_t*>(fh.data());
  fp[0] = 'B';
  fp[1] = 'M';
  StoreLE32(fp + 2, static_cast<uint32_t>(14 + info.size() + tab.size() + pixels.size()));
  // The pixels follow the table directly. With four colours they start at 14 + 40 + 16 = 70.
  StoreLE32(fp + 10, static_cast<uint32_t>(14 + info.size() + tab.size()));
  return fh + info + tab + pixels;
}

// The colour of pixel (x, y) as 0xRRGGBB.
uint32_t PixelAt(const TBitmap& b, int x, int y) {
  // Converts the whole bitmap for a single pixel, which is fine for the tiny pictures here but
  // slow in a loop over a large one. y counts from the top, and neither coordinate is checked.
  Image img = BitmapImage(b);
  const uint8_t* p = img.rgb.data() + (static_cast<size_t>(y) * img.width + x) * 3;
  return uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
}

// ImageMagick's rose, cropped to an odd width so every row has padding.
class BmpFiles : public ::testing::Test {
protected:
  // Runs once before the first test of the suite. The directory must exist before Convert is
  // called, since File asks dir_ for the path.
  static void SetUpTestSuite() {
    dir_ = new TempDir;
    Convert("rose: -crop 69x46+0+0 +repage -depth 8", "rose.ppm");
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  static std::string File(const std::string& name) { return dir_->File(name); }
  // convert <args> <out>, the output given as FORMAT:name when it has a prefix.
  static std::string Convert(const std::string& args, const std::string& out) {
    // Without a colon, find gives npos, and npos + 1 wraps to 0, so the whole string is the name.
    // "BMP3:d.bmp" splits into the name "d.bmp" and the prefix "BMP3:".
    std::string name = out.substr(out.find(':') + 1);
    std::string prefix = out.find(':') == std::string::npos ? "" : out.substr(0, out.find(':') + 1);
    // The prefix stays outside the quotes and the directory goes after it, as in
    // BMP3:'<dir>/d.bmp'. ImageMagick takes the output format from that prefix.
    MustRun("/usr/bin/convert " + args + " " + prefix + Quote(File(name)));
    return File(name);
  }
  static TempDir* dir_;
};
TempDir* BmpFiles::dir_ = nullptr;

TEST(BmpSuite, GoodFilesDecodeAsImageMagickDoes) {
  ASSERT_TRUE(testsupport::RequireTool("/usr/bin/convert"));
  std::vector<std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(BmpSuite("g"))) files.push_back(e.path().string());
  // The references come from a single call for the whole list and are matched to the files by
  // index, so the order of files must not change after this.
  const std::vector<Image> references = testsupport::ReferenceDecodeAll(files);
  for (size_t i = 0; i < files.size(); ++i) {
    SCOPED_TRACE(files[i]);
    TBitmap b;
    TIOParamsVals p;
    ReadBmpFile(files[i], b, p);
    EXPECT_EQ(bmptest::DifferingPixels(BitmapImage(b), references[i]), 0u);
    EXPECT_EQ(p.Width, b.Width());
    EXPECT_EQ(p.Height, b.Height());
  }
  // An empty or half-filled folder would let the loop above pass without testing much; this makes
  // it fail instead.
  EXPECT_GT(files.size(), 20u);
}

// These files may decode or be refused, but must do it in a defined way: either the bitmap has the
// size reported in the parameters, or EInvalidGraphic comes with the one fixed message. Any other
// exception leaves the try block and fails the test.
TEST(BmpSuite, QuestionableAndBadFilesEndCleanly) {
  for (const char* folder : {"q", "b"}) {
    for (const auto& e : std::filesystem::directory_iterator(BmpSuite(folder))) {
      SCOPED_TRACE(e.path().string());
      TBitmap b;
      TIOParamsVals p;
      try {
        ReadBmpFile(e.path(), b, p);
        EXPECT_EQ(b.Width(), p.Width);
        EXPECT_EQ(b.Height(), p.Height);
      } catch (const EInvalidGraphic& x) {
        EXPECT_EQ(x.Message(), "unrecognized BMP");
      }
    }
  }
}

// The parameters describe the file and the bitmap's format describes the memory, and the two may
// differ. pal1bg.bmp is still reported as 1 bit with two table entries although its pixels are
// held as pf24bit.
TEST(BmpSuite, TwoColourTablesKeepTheirColours) {
  struct Case {
    const char* file;
    TPixelFormat format;
  } cases[] = {{"g/pal1.bmp", pf1bit}, {"g/pal1wb.bmp", pf1bit}, {"g/pal1bg.bmp", pf24bit}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    TBitmap b;
    TIOParamsVals p;
    ReadBmpFile(BmpSuite(c.file), b, p);
    EXPECT_EQ(b.PixelFormat(), c.format);
    EXPECT_EQ(p.BitsPerSample, 1);
    EXPECT_EQ(p.ColorMapCount(), 2);
  }
}

TEST_F(BmpFiles, VariantsOfOtherSoftwareDecodeAsImageMagickDoes) {
  ASSERT_TRUE(testsupport::RequireTool("/usr/bin/ppmtobmp") && testsupport::RequireTool("/usr/bin/pnmquant"));
  const std::string rose = File("rose.ppm");
  MustRun("/usr/bin/convert " + Quote(rose) + " -threshold 50% " + Quote(File("bw.pbm")));
  // kind is the expected BmpHeaderKind, which here goes with the text in detail: 1 with ver.3, 2
  // with OS/2 v.1 and 0 with ver.1. The 16-bit subtypes are expected as 5 bits per sample with 3
  // samples, RGB565 included, despite its 6-bit green.
  struct Case {
    std::string name, command;
    int kind;
    bool rle;
    int bps, spp;
    std::string detail;
  } cases[] = {
      {"b3.bmp", "/usr/bin/convert {in} BMP3:{out}", 1, false, 8, 3, " ver.3"},
      {"b2.bmp", "/usr/bin/convert {in} BMP2:{out}", 2, false, 8, 3, " OS/2 v.1"},
      {"p2.bmp", "/usr/bin/convert {in} -colors 200 -type Palette BMP2:{out}", 2, false, 8, 1, " OS/2 v.1"},
      {"p8.bmp", "/usr/bin/convert {in} -colors 256 -type Palette -compress None BMP3:{out}", 1, false, 8, 1, " ver.3"},
      {"r8.bmp", "/usr/bin/convert {in} -colors 256 -type Palette -compress RLE BMP3:{out}", 1, true, 8, 1, " ver.3"},
      {"p4.bmp", "/usr/bin/convert {in} -colors 16 -type Palette -compress None BMP3:{out}", 1, false, 4, 1, " ver.3"},
      {"gray.bmp", "/usr/bin/convert {in} -type Grayscale -colors 256 -type Palette BMP3:{out}", 1, true, 8, 1,
       " ver.3"},
      {"bilevel.bmp", "/usr/bin/convert {in} -type Bilevel BMP3:{out}", 1, false, 1, 1, " ver.3"},
      {"two.bmp", "/usr/bin/convert {in} -colors 2 -type Palette -compress None BMP3:{out}", 1, false, 1, 1,
       " ver.3"},
      {"a32.bmp", "/usr/bin/convert {in} -alpha set BMP:{out}", 0, false, 8, 3, " ver.1"},
      {"rgb565.bmp", "/usr/bin/convert {in} -define bmp:subtype=RGB565 BMP:{out}", 0, false, 5, 3, " ver.1"},
      {"rgb555.bmp", "/usr/bin/convert {in} -define bmp:subtype=RGB555 BMP:{out}", 0, false, 5, 3, " ver.1"},
      {"argb1555.bmp", "/usr/bin/convert {in} -alpha set -define bmp:subtype=ARGB1555 BMP:{out}", 0, false, 5, 3,
       " ver.1"},
      {"n24.bmp", "/usr/bin/ppmtobmp -bpp 24 -windows {in} > {out}", 1, false, 8, 3, " ver.3"},
      {"n24os2.bmp", "/usr/bin/ppmtobmp -os2 {in} > {out}", 2, false, 8, 3, " OS/2 v.1"},
      {"n8.bmp", "/usr/bin/pnmquant 200 {in} | /usr/bin/ppmtobmp -bpp 8 > {out}", 1, false, 8, 1, " ver.3"},
      {"n4.bmp", "/usr/bin/pnmquant 16 {in} | /usr/bin/ppmtobmp -bpp 4 > {out}", 1, false, 4, 1, " ver.3"},
      {"n4os2.bmp", "/usr/bin/pnmquant 16 {in} | /usr/bin/ppmtobmp -os2 -bpp 4 > {out}", 2, false, 4, 1,
       " OS/2 v.1"},
      {"n1.bmp", "/usr/bin/ppmtobmp -bpp 1 {bw} > {out}", 1, false, 1, 1, " ver.3"},
  };
  std::vector<std::string> files;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string cmd = c.command, out = File(c.name);
    // Replaces each placeholder until none is left. The search restarts at the beginning after a
    // replacement, so a path that itself contained a placeholder would keep this loop going for
    // ever.
    for (auto [key, value] : {std::pair{"{in}", rose}, {"{out}", out}, {"{bw}", File("bw.pbm")}})
      for (size_t at; (at = cmd.find(key)) != std::string::npos;) cmd.replace(at, strlen(key), Quote(value));
    // The parentheses make a pipeline such as pnmquant into ppmtobmp a single shell command.
    MustRun("(" + cmd + ")");
    files.push_back(out);
  }
  const std::vector<Image> references = testsupport::ReferenceDecodeAll(files);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    SCOPED_TRACE(c.name);
    TBitmap b;
    TIOParamsVals p;
    // Starts from the opposite of the expected value, so the check below passes only if the reader
    // sets the flag itself, both when it turns it on and when it turns it off.
    p.BmpRle = !c.rle;
    ReadBmpFile(files[i], b, p);
    p.FileType = FileKind::BMP;
    EXPECT_EQ(bmptest::DifferingPixels(BitmapImage(b), references[i]), 0u);
    EXPECT_EQ(p.BmpHeaderKind, c.kind);
    EXPECT_EQ(p.BmpRle, c.rle);
    EXPECT_EQ(p.BitsPerSample, c.bps);
    EXPECT_EQ(p.SamplesPerPixel, c.spp);
    EXPECT_EQ(p.FormatText(), "Windows Bitmap (BMP)" + c.detail);
    EXPECT_EQ(p.Width, 69);
    EXPECT_EQ(p.Height, 46);
  }
}

TEST_F(BmpFiles, HeaderOnlyFillsTheParametersAndLeavesTheBitmap) {
  std::string file = Convert(File("rose.ppm") + " -density 300x150 -units PixelsPerInch", "BMP3:d.bmp");
  TBitmap b;
  // A size unlike the file's 69 by 46 shows whether a header-only read touched the bitmap, while
  // the parameters must still be filled from the file.
  b.SetSize(3, 2);
  TIOParamsVals p;
  ReadBmpFile(file, b, p, true);
  EXPECT_EQ(b.Width(), 3);
  EXPECT_EQ(b.Height(), 2);
  EXPECT_EQ(p.Width, 69);
  EXPECT_EQ(p.Height, 46);
  EXPECT_EQ(p.DpiX, 300);
  EXPECT_EQ(p.DpiY, 150);
}

TEST(BmpRead, ResolutionDefaultsToTheScreenWhenTheFileHasNone) {
  // One 24-bit pixel takes 3 bytes, padded to 4. MakeBmp leaves both resolution fields at 0, which
  // the reader must replace with the screen's values, not report as 0 dpi.
  std::string file = MakeBmp(1, 1, 24, 0, {}, std::string(4, '\0'));
  TBitmap b;
  TIOParamsVals p;
  ReadBmpBytes(file, b, p);
  EXPECT_EQ(p.DpiX, ScreenDpiX());
  EXPECT_EQ(p.DpiY, ScreenDpiY());
}

TEST(BmpRead, RleCodesPlacePixelsWhereTheyPoint) {
  // The colours are easy to tell apart by index: 0 black, 1 red, 2 green, 3 blue. Pixels that no
  // code reaches are expected to be black, index 0.
  const std::vector<uint32_t> table = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
  struct Case {
    const char* name;
    uint16_t bits;
    uint32_t compression;
    // The data is built with an explicit length because it contains zero bytes; the plain
    // constructor from a literal would stop at the first one.
    std::string data;
    std::vector<std::pair<std::pair<int, int>, uint32_t>> pixels;  // (x, y from top) -> colour
  } cases[] = {
      // Row 0 (bottom): one pixel, then a delta of 2 right and 1 up continues at x 3 of row 1.
      {"rle8 delta", 8, 1, std::string("\x01\x01\x00\x02\x02\x01\x01\x02\x00\x01", 10),
       {{{0, 2}, 0xFF0000}, {{1, 2}, 0}, {{3, 1}, 0x00FF00}, {{0, 1}, 0}}},
      // A run longer than the row is cut at the right edge; end-of-line continues on the next row.
      {"rle8 run past the edge", 8, 1, std::string("\x09\x03\x00\x00\x02\x01\x00\x01", 8),
       {{{3, 2}, 0x0000FF}, {{0, 1}, 0xFF0000}, {{1, 1}, 0xFF0000}, {{2, 1}, 0}}},
      // RLE4 run alternating nibbles, then a literal of 3 (two bytes, no pad).
      {"rle4 run and literal", 4, 2, std::string("\x03\x12\x00\x00\x00\x03\x32\x10\x00\x01", 10),
       {{{0, 2}, 0xFF0000}, {{1, 2}, 0x00FF00}, {{2, 2}, 0xFF0000}, {{0, 1}, 0x0000FF}, {{1, 1}, 0x00FF00},
        {{2, 1}, 0xFF0000}}},
      // RLE8 literal of 3: one pad byte keeps the next code on an even offset.
      {"rle8 odd literal", 8, 1, std::string("\x00\x03\x01\x02\x03\x00\x01\x02\x00\x01", 10),
       {{{0, 2}, 0xFF0000}, {{1, 2}, 0x00FF00}, {{2, 2}, 0x0000FF}, {{3, 2}, 0x00FF00}}},
      // A delta past the top row ends decoding without writing outside.
      {"delta past the top", 8, 1, std::string("\x01\x01\x00\x02\x00\x09\x01\x02\x00\x01", 10),
       {{{0, 2}, 0xFF0000}, {{1, 2}, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TBitmap b;
    TIOParamsVals p;
    // Codes count rows from the bottom and the expectations count y from the top, so in this
    // height of 3 row r is y = 2 - r. In the first case the pixel is at x 0; the position moves on
    // to x 1, the delta adds 2 and 1, and the green pixel lands at x 3 of row 1, which is y 1.
    ReadBmpBytes(MakeBmp(4, 3, c.bits, c.compression, table, c.data), b, p);
    ASSERT_EQ(b.Width(), 4);
    ASSERT_EQ(b.Height(), 3);
    // The flag is expected for both kinds of run-length data, compression 1 (8-bit) and 2 (4-bit).
    EXPECT_TRUE(p.BmpRle);
    for (const auto& [at, colour] : c.pixels) EXPECT_EQ(PixelAt(b, at.first, at.second), colour) << at.first << "," << at.second;
  }
}

TEST(BmpRead, RleDataEndsAtTheBlockSize) {
  // Two rows of runs; the caller's block ends after the first row.
  std::string data("\x04\x01\x00\x00\x04\x02\x00\x01", 8);
  std::string file = MakeBmp(4, 2, 8, 1, {0x000000, 0xFF0000, 0x00FF00}, data);
  // With both sizes in the headers cleared, the length given by the caller is the only thing that
  // tells the reader where the data ends.
  StoreLE32(reinterpret_cast<uint8_t*>(file.data()) + 2, 0);  // no file size
  StoreLE32(reinterpret_cast<uint8_t*>(file.data()) + 34, 0);  // no image size
  TBitmap whole, cut;
  TIOParamsVals p;
  ReadBmpBytes(file, whole, p);
  // The file has 14 + 40 + 12 + 8 = 74 bytes, so the block ends at 70, just before the codes 04 02
  // 00 01. The bottom row, y 1, is still red, and the top row is never coded and stays black. The
  // read with block size 0 goes on to the end and finds it green.
  ReadBmpBytes(file, cut, p, static_cast<int64_t>(file.size()) - 4);
  EXPECT_EQ(PixelAt(whole, 0, 0), 0x00FF00u);
  EXPECT_EQ(PixelAt(cut, 0, 1), 0xFF0000u);
  EXPECT_EQ(PixelAt(cut, 0, 0), 0u);
}

TEST(BmpRead, PalettePicturesLargerThanTheReadBuffersDecodeWhole) {
  // An index that changes at every pixel gives literals of 255 and runs of
  // one, and some 300 KB of data, so codes straddle the reader's buffers.
  const int32_t width = 1021, height = 300;
  std::vector<uint32_t> table(256);
  // The low byte is i * 5 modulo 256, which is different for each i, so a wrong index always shows
  // up as a wrong colour. The mask is needed because the product for the last indices exceeds 24
  // bits.
  for (uint32_t i = 0; i < 256; ++i) table[i] = (i * 0x010305u) & 0xFFFFFF;
  // The cast wraps the value to 0..255. Neighbours in a row differ by 7, so no run is longer than
  // one pixel, and a row of 1021 splits into four literals of 255 and one pixel over.
  const auto index = [](int x, int y) { return static_cast<uint8_t>(x * 7 + y * 13); };
  Image expected{width, height, std::vector<uint8_t>(size_t{width} * height * 3)};
  std::string raw;
  std::vector<uint8_t> rle;
  for (int row = 0; row < height; ++row) {
    const int y = height - 1 - row;  // files start with the bottom row
    std::vector<uint8_t> indices(width);
    for (int x = 0; x < width; ++x) {
      indices[x] = index(x, y);
      const uint32_t c = table[indices[x]];
      uint8_t* e = &expected.rgb[(static_cast<size_t>(y) * width + x) * 3];
      e[0] = static_cast<uint8_t>(c >> 16), e[1] = static_cast<uint8_t>(c >> 8), e[2] = static_cast<uint8_t>(c);
    }
    raw.append(indices.begin(), indices.end());
    raw.append(3, '\0');  // rows padded to 1024 bytes
    // Appends the coded row to rle, ending it with the end-of-line code. The encoder gets the 1021
    // real pixels without the padding, which belongs to uncompressed rows.
    EncodeRle8Row(indices, rle);
  }
  // The encoder closes rows but not the picture, so the end-of-bitmap code 0, 1 is added by hand.
  rle.insert(rle.end(), {0, 1});
  // The same picture goes through both paths, uncompressed and RLE8, and must match the one
  // expected image.
  for (auto [compression, data] : {std::pair{0u, raw}, {1u, std::string(rle.begin(), rle.end())}}) {
    SCOPED_TRACE(compression);
    TBitmap b;
    TIOParamsVals p;
    ReadBmpBytes(MakeBmp(width, height, 8, compression, table, data), b, p);
    EXPECT_EQ(bmptest::DifferingPixels(BitmapImage(b), expected), 0u);
  }
}

TEST(BmpRead, OddWidthFourBitRowsFillEveryColumn) {
  // Width 3: the second byte's low nibble is padding.
  std::string file = MakeBmp(3, 1, 4, 0, {0x000000, 0xFF0000, 0x00FF00}, std::string("\x12\x2F\x00\x00", 4));
  TBitmap b;
  TIOParamsVals p;
  // The bytes 12 2F hold the indices 1, 2, 2 and then F, which lies outside the three-entry table
  // and must not affect the picture.
  ReadBmpBytes(file, b, p);
  EXPECT_EQ(PixelAt(b, 0, 0), 0xFF0000u);
  EXPECT_EQ(PixelAt(b, 1, 0), 0x00FF00u);
  EXPECT_EQ(PixelAt(b, 2, 0), 0x00FF00u);
}

TEST(BmpRead, HostileHeadersGiveAnErrorOrAnEmptyImage) {
  // Even unpatched, this file has pixels with index 5 and a table of one entry, so the cases that
  // decode also cover indices beyond the table. Their colours are not checked, just the size.
  const std::string eight = MakeBmp(4, 2, 8, 0, {0xFF0000}, std::string(8, '\x05'));
  // Returns a copy of the base file with 32-bit fields overwritten at file offsets. A write covers
  // neighbouring 16-bit fields too: 0x00020001 at 26 sets the planes to 1 and the bit count to 2.
  auto patched = [&](std::initializer_list<std::pair<size_t, uint32_t>> fields) {
    std::string f = eight;
    for (auto [offset, value] : fields) StoreLE32(reinterpret_cast<uint8_t*>(f.data()) + offset, value);
    return f;
  };
  struct Case {
    const char* name;
    std::string file;
    bool raises;
    int width, height;
  } cases[] = {
      {"colours used 100000", patched({{46, 100000}}), false, 4, 2},
      {"width 0", patched({{18, 0}}), false, 0, 2},
      {"negative width", patched({{18, static_cast<uint32_t>(-4)}}), true, 0, 0},
      {"huge size", patched({{18, 3000000}, {22, 2000000}}), true, 0, 0},
      // Row size times height beyond 64 bits.
      {"size past 64 bits", patched({{18, 0x72727272}, {22, 0x8E8E7272}}), true, 0, 0},
      {"unknown compression", patched({{30, 7}}), false, 4, 2},
      {"bit count 2", patched({{26, 0x00020001}}), false, 4, 2},
      {"pixel offset far away", patched({{10, 0x7FFFFFFF}}), false, 4, 2},
      {"header size 0xFFFFFFFF", patched({{14, 0xFFFFFFFF}}), false, 4, 2},
      {"not a BMP", "XM" + eight.substr(2), true, 0, 0},
      {"too short", eight.substr(0, 17), true, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TBitmap b;
    TIOParamsVals p;
    if (c.raises) {
      try {
        ReadBmpBytes(c.file, b, p);
        // Reached only if the reader accepted the file. An exception of another type isn't caught
        // here and fails the test as well.
        ADD_FAILURE() << "no exception";
      } catch (const EInvalidGraphic& e) {
        EXPECT_EQ(e.Message(), "unrecognized BMP");
      }
      continue;
    }
    ReadBmpBytes(c.file, b, p);
    EXPECT_EQ(b.Width(), c.width);
    EXPECT_EQ(b.Height(), c.height);
  }
}

TEST(BmpRead, NegativeHeightStoresRowsTopDown) {
  std::string file = MakeBmp(1, -2, 24, 0, {}, std::string("\x00\x00\xFF\x00\x00\xFF\x00\x00", 8));
  TBitmap b;
  TIOParamsVals p;
  ReadBmpBytes(file, b, p);
  // The sign says how rows are stored and isn't part of the size, so -2 must come back as 2. The
  // first stored row is 00 00 FF plus a pad byte, red in blue-green-red order, and it must end up
  // at y 0.
  EXPECT_EQ(p.Height, 2);
  EXPECT_EQ(PixelAt(b, 0, 0), 0xFF0000u);
  EXPECT_EQ(PixelAt(b, 0, 1), 0x00FF00u);
}

TEST(BmpRead, ReadsAtTheStreamPositionInsideALargerStream) {
  TBitmap src;
  src.SetSize(5, 3);
  // Changes a byte in the middle row so the picture isn't uniform; a read from the wrong place
  // could otherwise go unnoticed.
  src.ScanLine(1)[3] = 0xAB;
  TIOParamsVals p;
  p.BitsPerSample = 8;
  p.SamplesPerPixel = 1;
  p.BmpRle = true;
  TMemoryStream s;
  s.Write("container header", 16);
  TFilterProgress g = NullProgress;
  BmpWriteStream(s, src, p, g);
  // Taken before the trailing text is added, so end - 16 below is the length of the BMP alone. The
  // leading text is exactly 16 bytes, which is where reading starts.
  int64_t end = s.Position();
  s.Write("trailing data", 13);
  s.SetPosition(16);
  TBitmap b;
  TIOParamsVals q;
  ReadBmpStream(s, b, q, end - 16);
  EXPECT_EQ(bmptest::DifferingPixels(BitmapImage(b), BitmapImage(src)), 0u);
}

// 16 colours whose channels survive any 5-bit quantizer, in bands for runs.
TBitmap& SixteenColourSource(TBitmap& b) {
  // Apart from white, the channel values have their low three bits clear, so dropping to 5 bits
  // loses nothing that separates the colours.
  static const uint32_t colours[16] = {0x000000, 0xFFFFFF, 0xF80000, 0x00F800, 0x0000F8, 0xF8F800, 0x00F8F8, 0xF800F8,
                                       0x808080, 0x400000, 0x004000, 0x000040, 0xC08040, 0x4080C0, 0x80C040, 0x282828};
  b.SetPixelFormat(pf24bit);
  b.SetSize(69, 46);
  for (int y = 0; y < 46; ++y)
    for (int x = 0; x < 69; ++x) {
      // The colour changes in steps of 5 columns and 3 rows. The last term is 0 on rows divisible
      // by 3, which gives runs of five, and varies along the other rows, so the encoder meets both
      // runs and literals. For x 7, y 4 the index is 1 + 1 + 28 % 3 = 3, which is green.
      uint32_t c = colours[(x / 5 + y / 3 + (x * y) % 3) % 16];
      uint8_t* p = b.ScanLine(y) + 3 * x;
      p[0] = c & 0xFF, p[1] = c >> 8 & 0xFF, p[2] = c >> 16;
    }
  return b;
}

TEST(BmpWrite, FilesReadBackByImageMagickWithTheAskedLayout) {
  ASSERT_TRUE(testsupport::RequireTool("/usr/bin/identify"));
  TempDir dir;
  TBitmap src;
  SixteenColourSource(src);
  // The first four fields are what the caller asks for, the rest what the file must hold; the two
  // can differ. 5 bits by 3 samples with rle set is written uncompressed at 8 bits per channel,
  // and 16 by 1 becomes an 8-bit palette file.
  struct Case {
    int bps, spp, kind;
    bool rle;
    std::string identify;  // channel depth, compression, class
    uint32_t compression, important;
  } cases[] = {
      {8, 3, 1, false, "8 None DirectClass", 0, 16777216}, {8, 1, 1, true, "8 RLE PseudoClass", 1, 256},
      {4, 1, 1, true, "4 RLE PseudoClass", 2, 16},         {4, 1, 1, false, "4 None PseudoClass", 0, 16},
      {8, 1, 2, false, "8 None PseudoClass", 0, 0},        {8, 1, 2, true, "8 None PseudoClass", 0, 0},
      {16, 1, 0, false, "8 None PseudoClass", 0, 256},     {8, 3, 3, false, "8 None DirectClass", 0, 16777216},
      {5, 3, 1, true, "8 None DirectClass", 0, 16777216},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bps << "x" << c.spp << " kind " << c.kind << " rle " << c.rle);
    TIOParamsVals p;
    p.BitsPerSample = c.bps;
    p.SamplesPerPixel = c.spp;
    p.BmpHeaderKind = static_cast<uint8_t>(c.kind);
    p.BmpRle = c.rle;
    std::string path = dir.File("w.bmp");
    WriteBmpFile(path, src, p);
    std::string bytes = ReadFile(path);
    EXPECT_EQ(BmpField32(bytes, 2), bytes.size());
    const uint32_t headerSize = BmpField32(bytes, 14);
    EXPECT_EQ(headerSize, c.kind == 2 ? 12u : c.kind == 3 ? 64u : 40u);
    // A 12-byte header ends at offset 26, so the offsets below would fall in the colour table or
    // the pixels. That is why the kind 2 cases have 0 for important, which is never compared.
    if (headerSize != 12) {
      EXPECT_EQ(BmpField32(bytes, 30), c.compression);
      // The image size must be what really follows the pixel offset, which for run-length data is
      // known only after coding.
      EXPECT_EQ(BmpField32(bytes, 34), bytes.size() - BmpField32(bytes, 10));
      EXPECT_EQ(BmpField32(bytes, 50), c.important);
    }
    EXPECT_EQ(DifferingFromReference(src, path), 0u);
    std::string out;
    testsupport::Run("/usr/bin/identify -format '%z %C %r' " + Quote(path), &out);
    // rfind with position 0 tests for a prefix, so whatever identify prints after the class
    // doesn't matter.
    EXPECT_EQ(out.rfind(c.identify, 0), 0u) << out;
    TBitmap back;
    TIOParamsVals q;
    ReadBmpFile(path, back, q);
    EXPECT_EQ(bmptest::DifferingPixels(BitmapImage(back), BitmapImage(src)), 0u);
  }
}

TEST(BmpWrite, Os2Version2HeaderHoldsFourByteTablesAndZeroTail) {
  // ImageMagick takes 3-byte tables behind a 64-byte header, so this layout is checked by bytes.
  TBitmap src;
  SixteenColourSource(src);
  TIOParamsVals p;
  p.BitsPerSample = 4;
  p.BmpHeaderKind = 3;
  std::string bytes = WriteBmpBytes(src, p);
  EXPECT_EQ(BmpField32(bytes, 14), 64u);
  // The pixels start at 142. With 3-byte table entries it would be 126, so this field tells the
  // two layouts apart.
  EXPECT_EQ(BmpField32(bytes, 10), 14u + 64 + 16 * 4);
  EXPECT_EQ(bytes.substr(14 + 40, 24), std::string(24, '\0'));
  TBitmap back;
  TIOParamsVals q;
  ReadBmpBytes(bytes, back, q);
  EXPECT_EQ(q.BmpHeaderKind, 3);
  EXPECT_EQ(bmptest::DifferingPixels(BitmapImage(back), BitmapImage(src)), 0u);
}

TEST(BmpWrite, RunLengthRowsTakeTheShortestCodes) {
  std::vector<uint8_t> distinct(300);
  for (size_t i = 0; i < distinct.size(); ++i) distinct[i] = static_cast<uint8_t>(i * 7);
  std::vector<uint8_t> out;
  // 300 pixels without repeats need two literals, as a count byte holds at most 255. The first
  // takes 2 + 255 bytes and a pad, the second 2 + 45 and a pad, and the end-of-line code takes 2,
  // in all 308. The return value is the number of bytes written.
  EXPECT_EQ(EncodeRle8Row(distinct, out), 2 + 255 + 1 + 2 + 45 + 1 + 2u);
  EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + 2), (std::vector<uint8_t>{0, 255}));
  EXPECT_EQ(std::vector<uint8_t>(out.begin() + 258, out.begin() + 260), (std::vector<uint8_t>{0, 45}));
  EXPECT_EQ(std::vector<uint8_t>(out.end() - 2, out.end()), (std::vector<uint8_t>{0, 0}));

  // A literal needs at least 3 pixels, because the counts 0, 1 and 2 after a zero byte mean end of
  // line, end of bitmap and delta. So {5, 6} becomes two runs of one in RLE8, while RLE4 codes it
  // as a single run of alternating nibbles. Literals are padded to an even number of data bytes:
  // in RLE4, 3 pixels fill two bytes and need no pad, 5 fill three and do.
  struct Case {
    bool rle4;
    std::vector<uint8_t> row, code;
  } cases[] = {
      {false, {5}, {1, 5, 0, 0}},
      {false, {5, 6}, {1, 5, 1, 6, 0, 0}},
      {false, {5, 6, 7, 7, 7}, {1, 5, 1, 6, 3, 7, 0, 0}},
      {false, {1, 2, 3}, {0, 3, 1, 2, 3, 0, 0, 0}},
      {true, {5}, {1, 0x50, 0, 0}},
      {true, {5, 6}, {2, 0x56, 0, 0}},
      {true, {1, 2, 3}, {0, 3, 0x12, 0x30, 0, 0}},
      {true, {1, 2, 3, 4, 5}, {0, 5, 0x12, 0x34, 0x50, 0, 0, 0}},
      {true, {9, 9, 9, 1, 2, 3}, {3, 0x99, 0, 3, 0x12, 0x30, 0, 0}},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> code;
    c.rle4 ? EncodeRle4Row(c.row, code) : EncodeRle8Row(c.row, code);
    EXPECT_EQ(code, c.code);
  }
  // A run count is limited to 255 too, so 600 equal pixels split into 255 + 255 + 90.
  std::vector<uint8_t> longRun(600, 4), code;
  EncodeRle8Row(longRun, code);
  EXPECT_EQ(code, (std::vector<uint8_t>{255, 4, 255, 4, 90, 4, 0, 0}));
}

TEST(BmpWrite, CoreHeaderNeverCodesRuns) {
  TBitmap src;
  SixteenColourSource(src);
  TIOParamsVals p;
  p.BitsPerSample = 8;
  p.SamplesPerPixel = 1;
  p.BmpHeaderKind = 2;
  p.BmpRle = true;
  std::string bytes = WriteBmpBytes(src, p);
  // The 12-byte header has no compression field, so the BmpRle request must be ignored. The exact
  // size shows it: 3 bytes for each of 256 table entries, then 46 uncompressed rows of 69 pixels
  // padded to 72, in all 4106 bytes.
  EXPECT_EQ(bytes.size(), 14u + 12 + 256 * 3 + 72 * 46);
  EXPECT_EQ(LoadLE16(reinterpret_cast<const uint8_t*>(bytes.data()) + 24), 8);
}

TEST(BmpWrite, TwoColourPictureKeepsItsColoursInOneBit) {
  ASSERT_TRUE(testsupport::RequireTool("/usr/bin/compare"));
  TempDir dir;
  // In both cases the darker colour is expected as entry 0, although it is the drawn rectangle and
  // not the background. The 8 in the second identify text is the depth of the colours' channels,
  // not the file's bits per pixel.
  struct Case {
    std::string draw, identify;  // bit depth, colours
    uint32_t entry0, entry1;
  } cases[] = {
      {"xc:white -fill black", "1 2", 0x000000, 0xFFFFFF},
      {"xc:'#F0E080' -fill '#203060'", "8 2", 0x203060, 0xF0E080},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.draw);
    std::string png = dir.File("two.png"), bmp24 = dir.File("two24.bmp"), out = dir.File("out.bmp");
    MustRun("/usr/bin/convert -size 61x37 " + c.draw + " -draw 'rectangle 5,5 40,20' PNG24:" + Quote(png));
    MustRun("/usr/bin/convert " + Quote(png) + " -type TrueColor BMP3:" + Quote(bmp24));
    TBitmap b;
    TIOParamsVals p;
    ReadBmpFile(bmp24, b, p);
    // Changed only after reading, since the read fills p from the 24-bit file.
    p.BitsPerSample = 1;
    WriteBmpFile(out, b, p);
    std::string text;
    testsupport::Run("/usr/bin/identify -format '%[bit-depth] %k' " + Quote(out), &text);
    EXPECT_EQ(text, c.identify);
    testsupport::Run("/usr/bin/compare -metric AE " + Quote(png) + " " + Quote(out) + " null:", &text);
    EXPECT_EQ(text, "0");
    std::string bytes = ReadFile(out);
    // The table starts at 14 + 40 = 54. The mask drops each entry's fourth byte, which is not part
    // of the colour.
    EXPECT_EQ(BmpField32(bytes, 54) & 0xFFFFFF, c.entry0);
    EXPECT_EQ(BmpField32(bytes, 58) & 0xFFFFFF, c.entry1);
  }
}

TEST_F(BmpFiles, PhotoInOneBitIsDitheredToBlackAndWhite) {
  TBitmap b;
  TIOParamsVals p;
  ReadBmpFile(Convert(File("rose.ppm"), "BMP3:photo.bmp"), b, p);
  // Taken before writing, so the comparison further down can show whether dithering changed the
  // source bitmap.
  Image before = BitmapImage(b);
  p.BitsPerSample = 1;
  std::string bytes = WriteBmpBytes(b, p);
  // A photo has far more than two colours, so the table must be plain black and white, unlike the
  // two-colour pictures above, which keep their own.
  EXPECT_EQ(BmpField32(bytes, 54), 0u);
  EXPECT_EQ(BmpField32(bytes, 58), 0x00FFFFFFu);
  EXPECT_EQ(BmpField32(bytes, 50), 2u);
  EXPECT_EQ(bmptest::DifferingPixels(BitmapImage(b), before), 0u);  // the caller's bitmap is left alone
  TBitmap back;
  TIOParamsVals q;
  ReadBmpBytes(bytes, back, q);
  EXPECT_EQ(back.PixelFormat(), pf1bit);
}

TEST(BmpWrite, AbortLeavesThePlaceholderHeaders) {
  TBitmap src;
  SixteenColourSource(src);
  TIOParamsVals p;
  bool abort = false;
  TFilterProgress g = NullProgress;
  g.Aborting = &abort;
  // The writer sees the request through the Aborting pointer, so abort must outlive the call. It
  // turns true once the reported progress reaches 30, partway through the rows.
  g.OnProgress = [&](TObject*, int per) { abort = per >= 30; };
  TMemoryStream s;
  BmpWriteStream(s, src, p, g);
  std::string bytes(reinterpret_cast<const char*>(s.Memory()), static_cast<size_t>(s.Size()));
  // A finished file has its length at 2 and its pixel offset at 10; after an abort both must still
  // be 0. The size limits below show that some pixel data was written, but not a whole picture.
  EXPECT_EQ(BmpField32(bytes, 2), 0u);
  EXPECT_EQ(BmpField32(bytes, 10), 0u);
  EXPECT_LT(bytes.size(), 14u + 40 + 72 * 46);
  EXPECT_GT(bytes.size(), 14u + 40);
}

TEST(BmpWrite, ResolutionRoundTrips) {
  TBitmap src;
  src.SetSize(2, 2);
  TIOParamsVals p;
  p.DpiX = 300;
  p.DpiY = 72;
  std::string bytes = WriteBmpBytes(src, p);
  // The file stores pixels per metre as whole numbers: 300 / 0.0254 = 11811.02 and 72 / 0.0254 =
  // 2834.65, so the writer has to round. So does the reader, since 11811 * 0.0254 is just under
  // 300 and cutting it off would give 299.
  EXPECT_EQ(BmpField32(bytes, 38), 11811u);
  EXPECT_EQ(BmpField32(bytes, 42), 2835u);
  TBitmap back;
  TIOParamsVals q;
  ReadBmpBytes(bytes, back, q);
  EXPECT_EQ(q.DpiX, 300);
  EXPECT_EQ(q.DpiY, 72);
}

// A bitmap whose size was never set must still give a file with a correct length field, and the
// reader must take it back as an empty picture without raising an error.
TEST(BmpWrite, EmptyBitmapGivesAValidFile) {
  for (int bps : {1, 4, 8}) {
    TBitmap src;
    TIOParamsVals p;
    p.BitsPerSample = bps;
    p.SamplesPerPixel = 1;
    std::string bytes = WriteBmpBytes(src, p);
    EXPECT_EQ(BmpField32(bytes, 2), bytes.size());
    TBitmap back;
    TIOParamsVals q;
    ReadBmpBytes(bytes, back, q);
    EXPECT_TRUE(back.Empty());
  }
}

TEST(BmpHooks, SaveAndLoadKeepPixelsAndFormat) {
  TempDir dir;
  TBitmap rgb, bw;
  SixteenColourSource(rgb);
  bw.SetPixelFormat(pf1bit);
  // 19 pixels take three bytes at one bit each, so the rows have both unused bits and a pad byte.
  bw.SetSize(19, 5);
  bw.ScanLine(2)[1] = 0x5A;
  // These calls take no parameters, so the bitmap's own pixel format has to decide the file's
  // layout and survive the round trip, for 24 bits as well as for 1.
  for (TBitmap* src : {&rgb, &bw}) {
    TMemoryStream s;
    SaveBitmapToBmpStream(*src, s);
    s.SaveToFile(dir.File("h.bmp"));
    EXPECT_EQ(DifferingFromReference(*src, dir.File("h.bmp")), 0u);
    // Loading starts at the stream's position, so it has to go back to the start after the save.
    s.SetPosition(0);
    TBitmap back;
    LoadBitmapFromBmpStream(back, s);
    EXPECT_EQ(back.PixelFormat(), src->PixelFormat());
    EXPECT_EQ(bmptest::DifferingPixels(BitmapImage(back), BitmapImage(*src)), 0u);
  }
}

}  // namespace
