// The AVI reader against files ffmpeg writes and decodes, and against small
// files written here for what ffmpeg does not write (RLE8, no index, frames
// without Huffman tables).

#include <gtest/gtest.h>

#include <cstring>

#include "formats/avireader.h"
#include "formats/imageformats.h"
#include "formats/jpegcodec.h"
#include "formats/jpeghuffman.h"
#include "imaging/base/bitmaproutines.h"
#include "platform/core/byteorder.h"
#include "platform/core/exceptions.h"
#include "platform/core/streams.h"
#include "testsupport/bitmapimages.h"

using fixtures::BitmapToImage;
using fixtures::Psnr;
using testsupport::Image;
using testsupport::MustRun;
using testsupport::Quote;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

constexpr int kFrames = 3;

// ffmpeg's test pattern, 61 x 37 (rows need padding), 15 frames a second.
std::string MakeVideo(const TempDir& Dir, const std::string& Name, const std::string& Codec) {
  const std::string path = Dir.File(Name);
  MustRun("/usr/bin/ffmpeg -v error -y -f lavfi -i testsrc=size=61x37:rate=15 -frames:v " + std::to_string(kFrames) +
          " " + Codec + " " + Quote(path));
  return path;
}

// ffmpeg's own decode of every frame, in RGB.
std::vector<Image> FfmpegFrames(const TempDir& Dir, const std::string& Path, int Width, int Height) {
  const std::string raw = Dir.File("frames.rgb");
  MustRun("/usr/bin/ffmpeg -v error -y -i " + Quote(Path) + " -f rawvideo -pix_fmt rgb24 " + Quote(raw));
  const std::string bytes = ReadFile(raw);
  const size_t frameBytes = static_cast<size_t>(Width) * Height * 3;
  std::vector<Image> frames;
  for (size_t at = 0; at + frameBytes <= bytes.size(); at += frameBytes) {
    Image image{Width, Height, {}};
    image.rgb.assign(bytes.begin() + static_cast<ptrdiff_t>(at), bytes.begin() + static_cast<ptrdiff_t>(at + frameBytes));
    frames.push_back(std::move(image));
  }
  return frames;
}

Image FrameImage(TAviReader& Reader, int Index, int* Bits = nullptr) {
  // 8-bit frames are shown in 24 bits, as the views show them.
  TBitmap bitmap;
  bitmap.Assign(Reader.Frame(Index));
  bitmap.SetPixelFormat(pf24bit);
  if (Bits) *Bits = Reader.FrameBits();
  return BitmapToImage(bitmap);
}

// A file of its own: one video stream of 8-bit frames with a 4-colour palette.
struct TAviBuilder {
  int32_t Width = 4, Height = 3;
  uint32_t Compression = BI_RLE8;
  std::vector<std::pair<std::string, std::string>> Chunks;  // id, data

  static std::string U32(uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; }
  static std::string Chunk(const std::string& Id, const std::string& Data) {
    return Id + U32(static_cast<uint32_t>(Data.size())) + Data + (Data.size() % 2 ? std::string(1, '\0') : "");
  }
  static std::string List(const std::string& Type, const std::string& Data) { return Chunk("LIST", Type + Data); }

  std::string Bytes() const {
    std::string strh = "vids" + std::string(4, '\0') + std::string(12, '\0') + U32(1) + U32(10) + U32(0) +
                       U32(static_cast<uint32_t>(Chunks.size())) + std::string(20, '\0');
    std::string strf = U32(40) + U32(static_cast<uint32_t>(Width)) + U32(static_cast<uint32_t>(Height)) +
                       std::string{1, 0, 8, 0} + U32(Compression) + std::string(20, '\0');
    // Black, red, green, blue (blue, green, red, 0 an entry).
    strf += std::string("\0\0\0\0\0\0\xFF\0\0\xFF\0\0\xFF\0\0\0", 16);
    std::string movie;
    for (const auto& [id, data] : Chunks) movie += Chunk(id, data);
    const std::string body = "AVI " + List("hdrl", Chunk("avih", std::string(56, '\0')) +
                                                       List("strl", Chunk("strh", strh) + Chunk("strf", strf))) +
                             List("movi", movie);
    return "RIFF" + U32(static_cast<uint32_t>(body.size())) + body;
  }
};

TRsRGB Pixel(const Image& I, int X, int Y) {
  const uint8_t* p = &I.rgb[(static_cast<size_t>(Y) * I.width + X) * 3];
  return TRsRGB{p[2], p[1], p[0]};
}
constexpr TRsRGB kBlack{}, kRed{0, 0, 255}, kGreen{0, 255, 0}, kBlue{255, 0, 0};

std::string JpegWithoutHuffmanTables(const std::string& Jpeg) {
  std::string out = Jpeg.substr(0, 2);
  for (size_t at = 2; at + 4 <= Jpeg.size();) {
    const uint8_t marker = static_cast<uint8_t>(Jpeg[at + 1]);
    if (marker == 0xDA) return out + Jpeg.substr(at);
    const size_t length = static_cast<size_t>(static_cast<uint8_t>(Jpeg[at + 2])) << 8 | static_cast<uint8_t>(Jpeg[at + 3]);
    if (marker != 0xC4) out += Jpeg.substr(at, 2 + length);
    at += 2 + length;
  }
  return out;
}

TEST(AviReader, FramesOfFfmpegVideosMatchFfmpegsDecode) {
  TempDir dir;
  const struct {
    const char* name;
    const char* codec;
    int bits;
    bool exact;
  } cases[] = {
      {"bgr.avi", "-c:v rawvideo -pix_fmt bgr24", 24, true},
      {"pal.avi", "-c:v rawvideo -pix_fmt pal8", 8, true},
      {"mjpeg.avi", "-c:v mjpeg -q:v 2", 24, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = MakeVideo(dir, c.name, c.codec);
    TFileStream stream(path, fmOpenRead);
    TAviReader reader(stream);
    ASSERT_EQ(reader.FrameCount(), kFrames);
    EXPECT_EQ(reader.FrameTime(), 66);
    const std::vector<Image> expected = FfmpegFrames(dir, path, 61, 37);
    ASSERT_EQ(expected.size(), size_t{kFrames});
    for (int i = 0; i < kFrames; ++i) {
      int bits = 0;
      const Image frame = FrameImage(reader, i, &bits);
      EXPECT_EQ(bits, c.bits);
      if (c.exact)
        EXPECT_EQ(fixtures::DifferingPixels(frame, expected[i]), 0) << "frame " << i;
      else
        EXPECT_GE(Psnr(frame, expected[i]), 40.0) << "frame " << i;
    }
    // The format table knows the file by its name and its first bytes, and counts its frames.
    const TImageFormat* format = ImageFormatOfFile(path);
    ASSERT_NE(format, nullptr);
    EXPECT_EQ(format->CountImages(path), kFrames);
    stream.SetPosition(0);
    EXPECT_EQ(DetectImageFormat(stream), format);
  }
}

// Without its index the frames are found by walking the movie list; an
// index cut short or pointing nowhere is not trusted; frames cut off by the
// file's end are left out; broken headers and foreign codecs raise.
TEST(AviReader, DamagedFilesGiveFewerFramesOrAnErrorNeverACrash) {
  TempDir dir;
  const std::string whole = ReadFile(MakeVideo(dir, "v.avi", "-c:v rawvideo -pix_fmt bgr24"));
  const size_t index = whole.rfind("idx1");
  ASSERT_NE(index, std::string::npos);
  std::string badIndex = whole;
  badIndex[index + 8 + 8] ^= 0x55;  // the first entry's offset
  const size_t frameBytes = 64 * 37 * 3;  // padded rows
  const struct {
    const char* name;
    std::string bytes;
    int frames;  // -1: raises
  } cases[] = {
      {"no index", whole.substr(0, index), kFrames},
      {"index pointing nowhere", badIndex, kFrames},
      {"cut in the last frame", whole.substr(0, index - frameBytes / 2), kFrames - 1},
      {"cut in the headers", whole.substr(0, 100), -1},
      {"not RIFF", "RIFX" + whole.substr(4), -1},
      {"empty", "", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TMemoryStream stream;
    stream.WriteBuffer(c.bytes.data(), static_cast<int64_t>(c.bytes.size()));
    if (c.frames < 0) {
      EXPECT_THROW(TAviReader reader(stream), EInvalidGraphic);
      continue;
    }
    TAviReader reader(stream);
    EXPECT_EQ(reader.FrameCount(), c.frames);
    for (int i = 0; i < reader.FrameCount(); ++i) EXPECT_EQ(FrameImage(reader, i).width, 61);
  }

  TFileStream mpeg4(MakeVideo(dir, "m.avi", "-c:v mpeg4"), fmOpenRead);
  try {
    TAviReader reader(mpeg4);
    ADD_FAILURE() << "an MPEG-4 stream was opened";
  } catch (const EInvalidGraphic& e) {
    EXPECT_STREQ(e.what(), "unable to open AVI stream");
  }
}

// RLE8 codes changes over the frame before: skipped pixels keep their
// colour; a palette change recolours the frames after it.
TEST(AviReader, Rle8FramesBuildOnTheFrameBeforeAndFollowPaletteChanges) {
  TAviBuilder avi;
  // Frame 0, bottom row first: a run of red, a literal stretch, then blue.
  avi.Chunks.push_back({"00dc", std::string("\x04\x01\x00\x00" "\x00\x03\x02\x03\x02\x00" "\x00\x00" "\x04\x03"
                                            "\x00\x01", 16)});
  // Frame 1: skip to (1, 1), one green pixel, end.
  avi.Chunks.push_back({"00dc", std::string("\x00\x02\x01\x01" "\x01\x02" "\x00\x01", 8)});
  // Then entry 1 turns white, and frame 2 changes nothing.
  avi.Chunks.push_back({"00pc", std::string("\x01\x01\x00\x00\xFF\xFF\xFF\x00", 8)});
  avi.Chunks.push_back({"00dc", ""});
  TMemoryStream stream;
  const std::string bytes = avi.Bytes();
  stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  TAviReader reader(stream);
  ASSERT_EQ(reader.FrameCount(), 3);
  EXPECT_EQ(reader.FrameTime(), 100);

  int bits = 0;
  const Image f0 = FrameImage(reader, 0, &bits);
  EXPECT_EQ(bits, 8);
  // Image rows from the top: the third coded row, the second, the first.
  const TRsRGB want0[3][4] = {{kBlue, kBlue, kBlue, kBlue}, {kGreen, kBlue, kGreen, kBlack}, {kRed, kRed, kRed, kRed}};
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(Pixel(f0, x, y), want0[y][x]) << x << "," << y;
  const Image f1 = FrameImage(reader, 1);
  EXPECT_EQ(Pixel(f1, 1, 1), kGreen);
  EXPECT_EQ(Pixel(f1, 0, 1), kGreen);
  EXPECT_EQ(Pixel(f1, 0, 2), kRed);
  const Image f2 = FrameImage(reader, 2);
  EXPECT_EQ(Pixel(f2, 0, 2), (TRsRGB{255, 255, 255}));
  EXPECT_EQ(Pixel(f2, 1, 1), kGreen);
  // Decoding again from the start gives the same frame.
  EXPECT_EQ(fixtures::DifferingPixels(FrameImage(reader, 0), f0), 0);
}

// A header of a few bytes may claim any frame size: what ffmpeg refuses (2^28
// pixels with a margin of 128 on each side) is refused at the start.
TEST(AviReader, FrameSizesFfmpegRefusesAreRefused) {
  const struct {
    int32_t width, height;
    bool opens;
  } cases[] = {{1, 134217729, false}, {16384, 16384, false}, {1, 2000000, true}, {16000, 16000, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    TAviBuilder avi;
    avi.Width = c.width;
    avi.Height = c.height;
    avi.Chunks.push_back({"00dc", std::string("\x00\x01", 2)});
    TMemoryStream stream;
    const std::string bytes = avi.Bytes();
    stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    if (c.opens)
      EXPECT_EQ(TAviReader(stream).FrameCount(), 1);
    else
      EXPECT_THROW(TAviReader reader(stream), EInvalidGraphic);
  }
}

TEST(AviReader, MotionJpegFramesWithoutHuffmanTablesGetTheStandardOnes) {
  TempDir dir;
  const std::string jpegPath = dir.File("f.jpg");
  MustRun("/usr/bin/ffmpeg -v error -y -f lavfi -i testsrc=size=48x32 -frames:v 1 -c:v mjpeg -huffman default " +
          Quote(jpegPath));
  const std::string jpeg = ReadFile(jpegPath);
  const std::string bare = JpegWithoutHuffmanTables(jpeg);
  auto bytes = [](const std::string& s) { return std::span(reinterpret_cast<const uint8_t*>(s.data()), s.size()); };
  ASSERT_TRUE(JpegHasHuffmanTables(bytes(jpeg)));
  ASSERT_FALSE(JpegHasHuffmanTables(bytes(bare)));
  EXPECT_TRUE(JpegHasHuffmanTables(WithStandardHuffmanTables(bytes(bare))));

  TAviBuilder avi;
  avi.Width = 48;
  avi.Height = 32;
  avi.Compression = 'M' | 'J' << 8 | 'P' << 16 | 'G' << 24;
  avi.Chunks.push_back({"00dc", bare});
  TMemoryStream stream;
  const std::string file = avi.Bytes();
  stream.WriteBuffer(file.data(), static_cast<int64_t>(file.size()));
  TAviReader reader(stream);
  TMemoryStream original;
  original.WriteBuffer(jpeg.data(), static_cast<int64_t>(jpeg.size()));
  original.SetPosition(0);
  TBitmap expected;
  TIOParamsVals params;
  TFilterProgress progress = NullProgress;
  JpegReadStream(original, expected, params, progress, false);
  EXPECT_EQ(fixtures::DifferingPixels(FrameImage(reader, 0), BitmapToImage(expected)), 0);
}

}  // namespace
