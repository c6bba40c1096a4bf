// The format table: its lookups, and that every record's writer, signature
// tests and reader agree with each other.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "formats/imageformats.h"
#include "formats/registration.h"
#include "platform/core/streams.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/graphic.h"
#include "testsupport/testsupport.h"

namespace {

class ImageFormatTable : public ::testing::Test {
protected:
  void SetUp() override {
    savedDecode_ = GifLzwDecodeHook;
    savedEncode_ = GifLzwEncodeHook;
    RegisterImageFormats();
  }
  void TearDown() override {
    GifLzwDecodeHook = savedDecode_;
    GifLzwEncodeHook = savedEncode_;
  }
  TGifLzwDecodeProc savedDecode_ = nullptr;
  TGifLzwEncodeProc savedEncode_ = nullptr;
};

FileKind KindOfFile(const std::string& name) {
  const TImageFormat* format = ImageFormatOfFile(name);
  return format ? format->Kind : FileKind::None;
}

TEST_F(ImageFormatTable, EachKindHasOneRecordAndEachExtensionOneKind) {
  EXPECT_EQ(ImageFormatOfKind(FileKind::None), nullptr);
  for (int code = 1; code <= static_cast<int>(FileKind::EMF); ++code) {
    const TImageFormat* format = ImageFormatOfKind(static_cast<FileKind>(code));
    ASSERT_NE(format, nullptr) << code;
    EXPECT_EQ(static_cast<int>(format->Kind), code);
  }
  std::set<std::string> extensions;
  std::set<int> probeOrders;
  for (const TImageFormat& format : ImageFormats()) {
    for (const char* ext : format.Extensions) EXPECT_TRUE(extensions.insert(ext).second) << ext;
    for (const TSignature& signature : format.Signatures)
      EXPECT_TRUE(probeOrders.insert(signature.Order).second) << "detection order " << int{signature.Order};
  }

  const struct {
    const char* name;
    FileKind kind;
  } cases[] = {
      {"/photos/a.JPG", FileKind::JPEG}, {".jpeg", FileKind::JPEG},     {"scan.Tiff", FileKind::TIFF},
      {"a.tif", FileKind::TIFF},         {"x.gif", FileKind::GIF},      {"x.pcx", FileKind::PCX},
      {"x.bmp", FileKind::BMP},          {"x.ico", FileKind::ICO},      {"x.cur", FileKind::CUR},
      {"x.png", FileKind::PNG},          {"clip.WMF", FileKind::WMF},   {"clip.emf", FileKind::EMF},
      {"x.jpe", FileKind::None},         {"x.png.bak", FileKind::None}, {"dir.gif/name", FileKind::None},
      {"gif", FileKind::None},           {"", FileKind::None},
  };
  for (const auto& c : cases) EXPECT_EQ(KindOfFile(c.name), c.kind) << c.name;
}

// Whatever a record writes, detection gives back that record and its reader
// reads the header and the pixels.
TEST_F(ImageFormatTable, WhatEachWriterWritesIsDetectedAndReadBackAsItself) {
  TBitmap source;
  source.SetPixelFormat(pf24bit);
  source.SetSize(23, 11);
  for (int y = 0; y < source.Height(); ++y)
    for (int x = 0; x < source.Width(); ++x) source.ScanLine(y)[3 * x + 2] = static_cast<uint8_t>(x * 10);
  int writers = 0;
  for (const TImageFormat& format : ImageFormats()) {
    if (!format.Write) continue;
    ++writers;
    SCOPED_TRACE(format.Extensions[0]);
    TIOParamsVals written;
    TFilterProgress progress = NullProgress;
    TMemoryStream stream;
    format.Write(stream, source, written, progress);
    stream.SetPosition(0);
    EXPECT_EQ(DetectImageFormat(stream), &format);
    EXPECT_EQ(stream.Position(), 0);

    TIOParamsVals header;
    TBitmap untouched;
    format.Read(stream, untouched, header, progress, true);
    EXPECT_EQ(header.Width, 23);
    EXPECT_EQ(header.Height, 11);
    EXPECT_TRUE(untouched.Empty());

    stream.SetPosition(0);
    TIOParamsVals read;
    TBitmap back;
    format.Read(stream, back, read, progress, false);
    EXPECT_EQ(back.Width(), 23);
    EXPECT_EQ(back.Height(), 11);
  }
  EXPECT_EQ(writers, 6) << "TIFF, GIF, JPEG, PCX, BMP and PNG are written";
}

// Probes judge the size of the whole stream but read from its position; the
// first probe that finds too few bytes there ends detection.
TEST_F(ImageFormatTable, DetectionStopsAtTheFirstProbeThatLacksBytes) {
  const struct {
    std::string before, bytes;
    FileKind kind;
  } cases[] = {
      {std::string(200, 'x'), "BM", FileKind::None},  // the JPEG probe, first, wants 3
      {std::string(8, 'x'), "II", FileKind::None},     // "PCX" and its zero byte: 4
      {std::string(6, 'x'), std::string("II*\0", 4), FileKind::TIFF},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    TMemoryStream stream;
    stream.WriteBuffer(c.before.data(), static_cast<int64_t>(c.before.size()));
    stream.WriteBuffer(c.bytes.data(), static_cast<int64_t>(c.bytes.size()));
    stream.SetPosition(static_cast<int64_t>(c.before.size()));
    const TImageFormat* format = DetectImageFormat(stream);
    EXPECT_EQ(format ? format->Kind : FileKind::None, c.kind);
    EXPECT_EQ(stream.Position(), static_cast<int64_t>(c.before.size()));
  }
}

// A save over a file keeps it whole only where the file's own reader finds
// nothing its writer leaves out; files made by ImageMagick.
TEST_F(ImageFormatTable, ASaveKeepsAFileOnlyWhenTheWriterPutsBackAllItHolds) {
  testsupport::TempDir dir;
  const struct {
    const char* name;
    std::string arguments;  // for convert; empty: the bytes "not a picture"
    bool keeps;
  } cases[] = {
      {"plain.png", "-size 30x20 plasma:fractal -seed 3 -depth 8", true},
      {"palette.png", "-size 30x20 xc:red -fill blue -draw 'point 1,1' PNG8:", true},
      {"alpha.png", "-size 30x20 xc:none -fill red -draw 'circle 15,10 15,3' PNG32:", false},
      {"keyed.png", "-size 30x20 xc:red -fill blue -draw 'point 1,1' -transparent blue PNG8:", false},
      {"deep.png", "-size 30x20 gradient:red-blue -depth 16 PNG48:", false},
      {"grey16.png", "-size 30x20 gradient: -depth 16 -colorspace gray", false},
      {"photo.jpg", "-size 30x20 plasma:fractal -seed 3", true},
      {"one.gif", "-size 30x20 xc:red", true},
      {"frames.gif", "-size 30x20 xc:red xc:blue", false},
      {"page.tif", "-size 30x20 xc:red -depth 8", true},
      {"pages.tif", "-size 30x20 xc:red xc:blue -depth 8", false},
      {"alpha.tif", "-size 30x20 xc:none -fill red -draw 'circle 15,10 15,3' -depth 8", false},
      {"deep.tif", "-size 30x20 gradient:red-blue -depth 16", false},
      {"plain.bmp", "-size 30x20 xc:red -fill blue -draw 'point 1,1' -type truecolor", true},
      {"alpha.bmp", "-size 30x20 xc:none -fill red -draw 'circle 15,10 15,3' -type truecoloralpha", false},
      {"icon.ico", "-size 16x16 xc:red", false},  // not written: a save makes BMP
      {"broken.png", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.File(c.name);
    if (c.arguments.empty()) {
      testsupport::WriteFile(path, "not a picture");
    } else {
      // An output prefix (PNG8:) goes before the name.
      const size_t prefix = c.arguments.find_last_of(' ') + 1;
      const bool hasPrefix = c.arguments.back() == ':';
      testsupport::MustRun("/usr/bin/convert " + (hasPrefix ? c.arguments.substr(0, prefix) : c.arguments + " ") +
                           testsupport::Quote((hasPrefix ? c.arguments.substr(prefix) : "") + path));
    }
    EXPECT_EQ(SaveKeepsFile(path), c.keeps);
  }
  EXPECT_FALSE(SaveKeepsFile(dir.File("missing.png")));
}

TEST_F(ImageFormatTable, PictureClassesAreRegisteredUnderEveryExtensionOfTheirFormat) {
  for (const TImageFormat& format : ImageFormats()) {
    if (!format.Picture.Create) continue;
    for (const char* ext : format.Extensions) EXPECT_TRUE(TPicture::SupportsExtension(ext + 1)) << ext;
  }
  EXPECT_TRUE(TPicture::SupportsExtension("jpeg"));
}

}  // namespace

namespace {

// What the programs derive from the records: the files the viewer walks
// (every format with a kind, the videos not) and the types they associate,
// in the order the association components work on them.
TEST(ImageFormatLists, PictureMaskAndAssociatedExtensionsComeFromTheRecords) {
  EXPECT_EQ(PictureFileMask(), "*.tif;*.tiff;*.gif;*.jpg;*.jpeg;*.pcx;*.bmp;*.ico;*.cur;*.png;*.wmf;*.emf");
  EXPECT_EQ(AssociatedExtensions(), (std::vector<std::string>{".bmp", ".gif", ".jpg", ".jpeg", ".pcx", ".png"}));
  for (const std::string& ext : AssociatedExtensions()) EXPECT_NE(ImageFormatOfFile(ext)->Write, nullptr) << ext;
}

}  // namespace
