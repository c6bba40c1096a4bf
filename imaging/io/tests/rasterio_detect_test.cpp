// Recognising a stream's format from its first bytes, and header-only reads.

#include <gtest/gtest.h>

#include "imaging/io/rasterio.h"
#include "imaging/io/tests/rasterio_testutil.h"
#include "platform/core/exceptions.h"
#include "platform/core/streams.h"

namespace {

using namespace rasteriotest;

// Feeds short byte strings to DetectStreamFormat and small real files to the header-only reads.
// Padded brings a signature to an exact length, which lets the table probe the size limits from
// both sides. Detection has to leave the stream position where it was, since a reader continues
// from there. The header tests then check that Params is filled while the attached bitmap stays as
// it was, and that an unreadable header ends in FileKind::None without an exception.
std::string Padded(std::string head, size_t size) {
  head.resize(size, 'x');
  return head;
}

// Several signatures appear twice, one byte apart in length, to pin the limit: GIF89a counts at 14
// bytes but not at 13, BM at 15 but not at 14, and II is refused at 8 while MM passes at 9.
TEST(RasterIODetect, FirstBytesTellTheKind) {
  // A std::string made from a literal stops at the first zero byte, so a terminator that belongs
  // to a signature is appended as a string of its own.
  const std::string nul(1, '\0');
  const struct {
    std::string bytes;
    FileKind kind;
  } cases[] = {
      {Padded("\xFF\xD8\xFF\xE0\x00\x10JFIF" + nul, 20), FileKind::JPEG},
      {Padded("\xFF\xD8\xFF\xE1\x00\x10" "Exif", 20), FileKind::JPEG},  // camera files too
      {Padded("\xFF\xD8\xFF\xE0", 12), FileKind::None},                 // the size must exceed 12
      {Padded("JFIF" + nul, 13), FileKind::JPEG},
      {Padded("GIF89a", 14), FileKind::GIF},
      {Padded("GIF89a", 13), FileKind::None},
      {Padded("PCX2" + nul, 13), FileKind::PCX},
      {Padded("PCX" + nul, 5), FileKind::PCX},
      {Padded("BM", 15), FileKind::BMP},
      {Padded("BM", 14), FileKind::None},
      {Padded("\x0A\x05", 129), FileKind::PCX},
      {Padded("\x0A\x05", 128), FileKind::None},  // the size must exceed 128
      {Padded("\x0A\x06", 200), FileKind::None},
      {Padded("TIFF" + nul, 13), FileKind::TIFF},
      {Padded("II", 20), FileKind::TIFF},
      {Padded("MM", 9), FileKind::TIFF},
      {Padded("II", 8), FileKind::None},
      {Padded("\x89PNG\r\n\x1A\n", 9), FileKind::PNG},
      {IconFile(1, 32), FileKind::ICO},
      {IconFile(2, 32), FileKind::CUR},
      {"", FileKind::None},
      {Padded("hello", 300), FileKind::None},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes.substr(0, 8));
    TMemoryStream stream;
    stream.WriteBuffer(c.bytes.data(), static_cast<int64_t>(c.bytes.size()));
    stream.SetPosition(0);
    EXPECT_EQ(DetectStreamFormat(stream), c.kind);
    EXPECT_EQ(stream.Position(), 0);
  }
}

TEST(RasterIODetect, ProbesStartAtTheStreamsPositionAndRestoreIt) {
  TMemoryStream stream;
  // The signature starts at offset 4. A probe that rewound to the start of the stream would see
  // the letters of junk and find no format.
  const std::string bytes = "junk" + Padded("GIF89a", 20);
  stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  stream.SetPosition(4);
  EXPECT_EQ(DetectStreamFormat(stream), FileKind::GIF);
  EXPECT_EQ(stream.Position(), 4);
}

// Gives each test a temporary directory of its own and registers the formats first. The pictures
// are 23 x 17, a size that cannot be confused with the 3 x 2 bitmap attached below.
class RasterIOHeaderOnly : public ::testing::Test {
protected:
  void SetUp() override { RegisterFormatsOnce(); }
  // The command holds only the options between the gradient and the output path; convert takes the
  // output format from the extension in the name.
  std::string Make(const std::string& name, const std::string& command) {
    testsupport::MustRun("/usr/bin/convert -size 23x17 gradient:red-blue " + command + " " + Quote(dir_.File(name)));
    return dir_.File(name);
  }
  testsupport::TempDir dir_;
};

TEST_F(RasterIOHeaderOnly, HeadersFillParamsAndLeaveTheBitmap) {
  const struct {
    std::string name, options;
    FileKind kind;
  } cases[] = {
      {"h.tif", "-compress none", FileKind::TIFF}, {"h.gif", "", FileKind::GIF},
      {"h.jpg", "", FileKind::JPEG},               {"h.pcx", "", FileKind::PCX},
      {"h.bmp", "", FileKind::BMP},                {"h.png", "", FileKind::PNG},
      {"h.ico", "", FileKind::ICO},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = Make(c.name, c.options);
    TBitmap bitmap;
    // The small size and the marked byte 77 show whether a header read touched the bitmap:
    // resizing it or decoding into it would change one or the other.
    bitmap.SetSize(3, 2);
    bitmap.ScanLine(0)[0] = 77;
    TRasterIO io(nullptr);
    io.AttachBitmap(&bitmap);
    io.ReadParamsOnlyFromFile(file);
    EXPECT_EQ(io.Params().FileType, c.kind);
    EXPECT_EQ(io.Params().FileName, file);
    EXPECT_EQ(io.Params().Width, 23);
    EXPECT_EQ(io.Params().Height, 17);
    EXPECT_EQ(bitmap.Width(), 3);
    EXPECT_EQ(bitmap.ScanLine(0)[0], 77);
  }
}

TEST_F(RasterIOHeaderOnly, UnreadableHeadersGiveKindNoneAndRaiseNothing) {
  const std::string tiff = Make("b.tif", "-compress none");
  TMemoryStream block;  // a block header is not skipped
  // The length is given because the block contains zero bytes: 4 letters and 8 zeros make 12. A
  // readable TIFF follows at offset 12, so the result None shows that the reader does not look
  // past the block.
  block.WriteBuffer("TIFF\0\0\0\0\0\0\0\0", 12);
  TMemoryStream file;
  file.LoadFromFile(tiff);
  block.CopyFrom(file, 0);
  TMemoryStream broken;
  // The eight signature bytes are enough to be detected as PNG, so this failure arises in reading
  // the header and not in recognising the format.
  broken.WriteBuffer("\x89PNG\r\n\x1A\n but no header chunk", 28);
  TMemoryStream text;
  text.WriteBuffer("plain text, no image", 20);
  for (TMemoryStream* s : {&block, &broken, &text}) {
    s->SetPosition(0);
    TRasterIO io(nullptr);
    // Preset to a real kind, so that None afterwards proves the failed read has reset the field.
    io.Params().FileType = FileKind::BMP;
    EXPECT_NO_THROW(io.ReadParamsOnly(*s));
    EXPECT_EQ(io.Params().FileType, FileKind::None);
  }
  // Without a bitmap the header is read all the same.
  file.SetPosition(0);
  TRasterIO bare(nullptr);
  bare.ReadParamsOnly(file);
  EXPECT_EQ(bare.Params().FileType, FileKind::TIFF);
  EXPECT_EQ(bare.Params().Width, 23);
}

}  // namespace
