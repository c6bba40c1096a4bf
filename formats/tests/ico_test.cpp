/*
 * Feeds icon and cursor streams, whole, cut short or with bytes patched, to the ICO and CUR
 * readers and probes and checks the pixels, the reported parameters and the errors. Command line
 * tools draw the pictures, and ImageMagick's decoding of the same file is the reference for
 * pixels. The fixture makes one small two-image icon for the whole suite; many tests load it as a
 * string and overwrite single directory fields, so that each bad or cursor variant differs from a
 * working icon only in the patched bytes.
 */
#include "formats/ico.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "formats/tests/bmp_testutil.h"
#include "platform/core/byteorder.h"
#include "platform/core/exceptions.h"
#include "platform/core/streams.h"
#include "platform/graphics/bitmap.h"
#include "testsupport/testsupport.h"

namespace {

using bmptest::BitmapImage;
using bmptest::DifferingFromReference;
using testsupport::MustRun;
using testsupport::Quote;
using testsupport::ReadFile;
using testsupport::TempDir;

// Selects both the type word IconFromBmps writes (1 or 2) and the reader ReadIconBytes calls, so
// the two must agree for a stream to be accepted.
enum class Kind { Icon, Cursor };

void ReadIconBytes(const std::string& bytes, TBitmap& b, TIOParamsVals& p, Kind kind = Kind::Icon,
                   bool headerOnly = false) {
  TMemoryStream s;
  s.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
  // Writing leaves the position at the end, so without this rewind the reader would find no data.
  s.SetPosition(0);
  if (kind == Kind::Icon) IcoReadStream(s, b, p, headerOnly);
  else CurReadStream(s, b, p, headerOnly);
}

void ReadIconFile(const std::string& path, TBitmap& b, TIOParamsVals& p) {
  TFileStream s(path, fmOpenRead);
  IcoReadStream(s, b, p, false);
}

// There is no range check, so the offset must lie inside the string. The pointer dies when the
// string grows, which is why callers ask for it anew at each access.
uint8_t* At(std::string& s, size_t offset) { return reinterpret_cast<uint8_t*>(s.data()) + offset; }

// An icon (or cursor) directory around the images of BMP files: each image
// is the BMP's header, table and rows with the height doubled and an empty
// AND mask behind. Cursors get hot spot (5 + i, 7 + i).
std::string IconFromBmps(const std::vector<std::string>& bmps, Kind kind) {
  std::string head(6, '\0'), images;
  StoreLE16(At(head, 2), kind == Kind::Icon ? 1 : 2);
  StoreLE16(At(head, 4), static_cast<uint16_t>(bmps.size()));
  std::string entries;
  // Image data starts behind the 6-byte header and one 16-byte entry per image, for example at 38
  // for two images.
  size_t offset = 6 + 16 * bmps.size();
  for (size_t i = 0; i < bmps.size(); ++i) {
    // Drops the 14-byte BMP file header. What remains starts with the info header: width at byte
    // 4, height at 8, bit count at 14.
    std::string dib = bmps[i].substr(14);
    int32_t w = static_cast<int32_t>(LoadLE32(At(dib, 4))), h = static_cast<int32_t>(LoadLE32(At(dib, 8)));
    uint16_t bits = LoadLE16(At(dib, 14));
    StoreLE32(At(dib, 8), static_cast<uint32_t>(2 * h));
    // Mask rows hold one bit a pixel and are padded to 4 bytes: 32 pixels take 4 bytes, 33 take 8.
    // The mask has h rows, not the doubled height, and zero bits leave every pixel opaque.
    dib += std::string(static_cast<size_t>((w + 31) / 32 * 4 * h), '\0');
    std::string e(16, '\0');
    // The size fields are single bytes, so 256 is stored as 0.
    e[0] = static_cast<char>(w & 0xFF);
    e[1] = static_cast<char>(h & 0xFF);
    // Four bits give a count of 16. From 8 bits on the count does not fit the byte or has no
    // meaning, and 0 is stored.
    e[2] = static_cast<char>(bits < 8 ? 1 << bits : 0);
    StoreLE16(At(e, 4), kind == Kind::Icon ? 1 : static_cast<uint16_t>(5 + i));
    StoreLE16(At(e, 6), kind == Kind::Icon ? bits : static_cast<uint16_t>(7 + i));
    StoreLE32(At(e, 8), static_cast<uint32_t>(dib.size()));
    // Must run before this image is appended, while images.size() is still the length of the
    // images in front of it.
    StoreLE32(At(e, 12), static_cast<uint32_t>(offset + images.size()));
    entries += e;
    images += dib;
  }
  return head + entries + images;
}

class IcoFiles : public ::testing::Test {
protected:
  // Runs once for all tests. The directory has to exist before File is called, and r32.ppm before
  // the pictures derived from it. n14.ico gets the bilevel picture as image 0 and the 16-colour
  // one as image 1; the tests rely on that order.
  static void SetUpTestSuite() {
    dir_ = new TempDir;
    MustRun("/usr/bin/convert rose: -resize 32x32! -depth 8 " + Quote(File("r32.ppm")));
    MustRun("/usr/bin/convert " + Quote(File("r32.ppm")) + " -threshold 50% " + Quote(File("r32bw.pbm")));
    MustRun("(/usr/bin/pnmquant 16 " + Quote(File("r32.ppm")) + " > " + Quote(File("r32_16.ppm")) + ")");
    MustRun("(/usr/bin/ppmtowinicon " + Quote(File("r32bw.pbm")) + " " + Quote(File("r32_16.ppm")) + " > " +
            Quote(File("n14.ico")) + ")");
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  static std::string File(const std::string& name) { return dir_->File(name); }
  static TempDir* dir_;
};
TempDir* IcoFiles::dir_ = nullptr;

// Image 0 of n14.ico and i1.ico are both one bit deep, yet only the first is expected as pf1bit.
// Paletted images report one sample per pixel although their bitmap is pf24bit.
TEST_F(IcoFiles, IconsOfOtherSoftwareDecodeAsImageMagickDoes) {
  ASSERT_TRUE(testsupport::RequireTool("/usr/bin/ppmtowinicon"));
  const std::string rose = Quote(File("r32.ppm"));
  MustRun("(/usr/bin/pnmquant 200 " + rose + " | /usr/bin/ppmtowinicon > " + Quote(File("n8.ico")) + ")");
  MustRun("/usr/bin/convert " + rose + " -colors 256 -type Palette " + Quote(File("i8.ico")));
  MustRun("/usr/bin/convert " + rose + " -colors 16 -type Palette " + Quote(File("i4.ico")));
  MustRun("/usr/bin/convert " + rose + " -colors 2 -type Palette " + Quote(File("i1.ico")));
  MustRun("/usr/bin/convert " + rose + " " + Quote(File("x32.ico")));
  struct Case {
    std::string file;
    int index, bps, spp;
    TPixelFormat format;
  } cases[] = {
      {"n14.ico", 0, 1, 1, pf1bit}, {"n14.ico", 1, 4, 1, pf24bit}, {"n8.ico", 0, 8, 1, pf24bit},
      {"i8.ico", 0, 8, 1, pf24bit}, {"i4.ico", 0, 4, 1, pf24bit},  {"i1.ico", 0, 1, 1, pf24bit},
      {"x32.ico", 0, 8, 3, pf24bit},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.file << "[" << c.index << "]");
    TBitmap b;
    TIOParamsVals p;
    p.IcoImageIndex = c.index;
    ReadIconFile(File(c.file), b, p);
    EXPECT_EQ(DifferingFromReference(b, File(c.file) + "[" + std::to_string(c.index) + "]"), 0u);
    EXPECT_EQ(p.Width, 32);
    EXPECT_EQ(p.Height, 32);
    EXPECT_EQ(p.BitsPerSample, c.bps);
    EXPECT_EQ(p.SamplesPerPixel, c.spp);
    EXPECT_EQ(b.PixelFormat(), c.format);
  }
}

TEST_F(IcoFiles, SizeByteZeroMeans256) {
  std::string bmp = File("r256.bmp");
  MustRun("/usr/bin/convert rose: -resize 256x256! -colors 16 -type Palette -compress None BMP3:" + Quote(bmp));
  std::string ico = File("r256.ico");
  testsupport::WriteFile(ico, IconFromBmps({ReadFile(bmp)}, Kind::Icon));
  TBitmap b;
  TIOParamsVals p;
  ReadIconFile(ico, b, p);
  EXPECT_EQ(p.Width, 256);
  EXPECT_EQ(p.Height, 256);
  EXPECT_EQ(DifferingFromReference(b, ico), 0u);
}

TEST_F(IcoFiles, PngImagesInsideIconsDecode) {
  std::string ico = File("png256.ico");
  MustRun("/usr/bin/convert rose: -resize 256x256! " + Quote(ico));
  std::string bytes = ReadFile(ico);
  // The first entry begins at byte 6 and keeps its data offset 12 bytes in, hence 18. Without this
  // check the test could pass on an icon that holds no PNG image at all.
  ASSERT_EQ(bytes.substr(LoadLE32(At(bytes, 18)), 4), "\x89PNG");  // the first image is stored as PNG
  TBitmap b;
  TIOParamsVals p;
  ReadIconFile(ico, b, p);
  EXPECT_EQ(p.Width, 256);
  EXPECT_EQ(DifferingFromReference(b, ico + "[0]"), 0u);
}

// Transparent pixels show the background the caller gives, as ImageMagick
// lays the icon over the same colour: alpha in 32-bit rows, the AND mask in
// paletted ones, a PNG image's alpha.
TEST_F(IcoFiles, TransparentPixelsShowTheBackground) {
  using testsupport::CirclePicture;
  testsupport::MakeCirclePicture(File("alpha32.ico"), CirclePicture::AlphaIcon);
  testsupport::MakeCirclePicture(File("masked4.ico"), CirclePicture::MaskedIcon);
  MustRun("/usr/bin/convert -size 256x256 xc:none -fill red -draw 'circle 128,128 128,30' " + Quote(File("png.ico")));
  for (const char* name : {"alpha32.ico", "masked4.ico", "png.ico"}) {
    SCOPED_TRACE(name);
    const std::string ref = File(std::string(name) + ".ppm");
    MustRun("/usr/bin/convert " + Quote(File(name)) + " -background '#00FF80' -flatten -depth 8 " + Quote(ref));
    TBitmap b;
    TIOParamsVals p;
    // The members run blue, green, red: this is the #00FF80 given to ImageMagick, and the corner
    // pixel below must come out as red 00, green FF, blue 80.
    p.PngBackgroundColor = TRsRGB{0x80, 0xFF, 0x00};
    ReadIconFile(File(name), b, p);
    const testsupport::Image ours = BitmapImage(b), theirs = testsupport::ReadPnm(ref);
    ASSERT_EQ(ours.rgb.size(), theirs.rgb.size());
    int worst = 0;
    for (size_t i = 0; i < ours.rgb.size(); ++i) worst = std::max(worst, std::abs(ours.rgb[i] - theirs.rgb[i]));
    // One step per channel is tolerated, since two programs may round a blended edge pixel
    // differently.
    EXPECT_LE(worst, 1);
    EXPECT_EQ(ours.rgb[0], 0x00);
    EXPECT_EQ(ours.rgb[1], 0xFF) << "a corner shows the background";
    EXPECT_EQ(ours.rgb[2], 0x80);
  }
}

TEST_F(IcoFiles, CursorGivesItsHotSpotAndPixels) {
  std::string ico = ReadFile(File("n14.ico"));
  std::string cur = ico;
  StoreLE16(At(cur, 2), 2);
  for (int i = 0; i < 2; ++i) {
    // In a cursor entry these two words hold the hot spot, where an icon has planes and bit count.
    // Image 1 thus carries 8 where its depth stood, but must still report the same depth as in the
    // icon.
    StoreLE16(At(cur, 6 + 16 * i + 4), static_cast<uint16_t>(5 + i));
    StoreLE16(At(cur, 6 + 16 * i + 6), static_cast<uint16_t>(7 + i));
  }
  testsupport::WriteFile(File("n14.cur"), cur);
  for (int index : {0, 1}) {
    TBitmap b, fromIcon;
    TIOParamsVals p, q;
    p.CurImageIndex = index;
    q.IcoImageIndex = index;
    ReadIconBytes(cur, b, p, Kind::Cursor);
    ReadIconBytes(ico, fromIcon, q);
    EXPECT_EQ(p.CurHotSpotX, 5 + index);
    EXPECT_EQ(p.CurHotSpotY, 7 + index);
    EXPECT_EQ(p.BitsPerSample, q.BitsPerSample);
    EXPECT_EQ(DifferingFromReference(b, File("n14.cur") + "[" + std::to_string(index) + "]"), 0u);
    EXPECT_EQ(bmptest::DifferingPixels(BitmapImage(b), BitmapImage(fromIcon)), 0u);
  }
}

// The icon has images 0 and 1, so 2 is the first index past the end. The reader must return
// without an exception, and the odd sizes and the one-colour map set beforehand show that nothing
// was overwritten.
TEST_F(IcoFiles, IndexOutsideTheDirectoryChangesNothing) {
  std::string ico = ReadFile(File("n14.ico"));
  for (int index : {2, -1}) {
    TBitmap b;
    b.SetSize(3, 4);
    TIOParamsVals p;
    p.IcoImageIndex = index;
    p.Width = 11;
    p.ColorMap = {TRsRGB{1, 2, 3}};
    ReadIconBytes(ico, b, p);
    EXPECT_EQ(b.Width(), 3);
    EXPECT_EQ(b.Height(), 4);
    EXPECT_EQ(p.Width, 11);
    EXPECT_EQ(p.ColorMapCount(), 1);
  }
}

TEST_F(IcoFiles, HeaderOnlyReadsTheTableAndLeavesTheBitmap) {
  TBitmap b;
  TIOParamsVals p;
  p.IcoImageIndex = 1;
  ReadIconBytes(ReadFile(File("n14.ico")), b, p, Kind::Icon, true);
  EXPECT_TRUE(b.Empty());
  EXPECT_EQ(p.BitsPerSample, 4);
  EXPECT_EQ(p.ColorMapCount(), 16);
  EXPECT_EQ(p.DpiX, ScreenDpiX());
}

TEST_F(IcoFiles, ImageWithoutAnyDepthIsRejected) {
  std::string ico = ReadFile(File("n14.ico"));
  StoreLE16(At(ico, 6 + 6), 0);  // entry bit count
  At(ico, 6)[2] = 0;              // colour count
  // The image's info header is found through the offset in its entry, and its bit count lies 14
  // bytes in. All three places must be zero, as a depth left in one of them could still be used.
  StoreLE16(At(ico, LoadLE32(At(ico, 6 + 12)) + 14), 0);  // header bit count
  std::string cur = ico;
  StoreLE16(At(cur, 2), 2);
  for (auto [bytes, kind, text] : {std::tuple{ico, Kind::Icon, "unrecognized ICO"},
                                   std::tuple{cur, Kind::Cursor, "unrecognized CUR"}}) {
    TBitmap b;
    TIOParamsVals p;
    try {
      ReadIconBytes(bytes, b, p, kind);
      // Reached only if the reader returns normally. An exception of another type is not caught
      // here and fails the test too.
      ADD_FAILURE() << "no exception for " << text;
    } catch (const EInvalidGraphic& e) {
      EXPECT_EQ(e.Message(), text);
    }
  }
}

TEST_F(IcoFiles, ProbesRecogniseDirectoriesAndRestoreThePosition) {
  std::string ico = ReadFile(File("n14.ico"));
  std::string cur = ico;
  StoreLE16(At(cur, 2), 2);
  std::string bmp(40, '\0');
  bmp[0] = 'B', bmp[1] = 'M';
  std::string badOffset = ico;
  // The two-entry directory takes 38 bytes, so an offset of 10 points into the first entry.
  StoreLE32(At(badOffset, 6 + 12), 10);  // data inside the directory
  struct Case {
    const char* name;
    std::string bytes;
    bool icon, cursor;
  } cases[] = {
      {"icon", ico, true, false},           {"cursor", cur, false, true},
      {"bmp", bmp, false, false},           {"22 bytes", ico.substr(0, 22), false, false},
      {"bad offset", badOffset, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TMemoryStream s;
    s.Write("prefix", 6);
    s.Write(c.bytes.data(), static_cast<int64_t>(c.bytes.size()));
    // Probing starts behind a prefix, so data offsets must be counted from the position at the
    // call and not from the start of the stream. The second probe also depends on the first one
    // putting the position back.
    s.SetPosition(6);
    EXPECT_EQ(IcoProbe(s), c.icon);
    EXPECT_EQ(s.Position(), 6);
    EXPECT_EQ(CurProbe(s), c.cursor);
    EXPECT_EQ(s.Position(), 6);
  }
}

}  // namespace

TEST_F(IcoFiles, StreamsThatAreNoDirectoryAreRejected) {
  const std::string valid = ReadFile(File("n14.ico"));
  // In turn: no data, one byte less than the 6-byte header, a BMP signature, and a header with
  // type 3, which is neither icon nor cursor. The explicit lengths keep the zero bytes, at which a
  // plain literal would end.
  for (const std::string& bytes : {std::string(), valid.substr(0, 5), std::string("BM\0\0\0\0\0\0", 8),
                                   std::string("\0\0\3\0\1\0", 6)}) {
    TBitmap b;
    TIOParamsVals p;
    EXPECT_THROW(ReadIconBytes(bytes, b, p, Kind::Icon), EInvalidGraphic) << bytes.size() << " bytes";
  }
}
