#include "formats/jpegeighth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>

#include "platform/core/streams.h"
#include "platform/graphics/bitmap.h"
#include "testsupport/bitmapimages.h"
#include "testsupport/testsupport.h"

using testsupport::MustRun;
using testsupport::Quote;
using testsupport::ReadFile;
using testsupport::TempDir;

namespace {

bool ReadBytes(const std::string& bytes, TBitmap& b) {
  TMemoryStream s;
  s.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
  s.SetPosition(0);
  return ReadJpegEighth(s, b);
}

// libjpeg-turbo's own program decoding at an eighth, as 24-bit rows.
void DjpegEighth(const std::string& jpeg, const std::string& ppm, TBitmap& b) {
  MustRun("/usr/bin/djpeg -scale 1/8 -ppm -outfile " + Quote(ppm) + " " + Quote(jpeg));
  fixtures::ImageToBitmap(testsupport::ReadPnm(ppm), b);
}

int LargestGap(const TBitmap& a, const TBitmap& b) {
  int largest = 0;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < 3 * a.Width(); ++x) largest = std::max(largest, std::abs(a.ScanLine(y)[x] - b.ScanLine(y)[x]));
  return largest;
}

class JpegEighthTest : public ::testing::Test {
protected:
  TempDir dir;
  // A photo-like picture whose sides are no multiple of a block.
  std::string Source() {
    const std::string ppm = dir.File("source.ppm");
    MustRun("/usr/bin/convert -size 203x131 -seed 5 plasma:fractal -blur 0x1 " + Quote(ppm));
    return ppm;
  }
};

// Sequential Huffman files of every chroma layout cameras and tools write,
// from cjpeg and from ImageMagick, with and without restart markers, on a
// smooth photo and on noise (whose chroma blocks are full of the terms a
// 2 x 2 transform reads), read at an eighth exactly as libjpeg-turbo's djpeg
// reads them.
TEST_F(JpegEighthTest, SequentialFilesMatchTheCodecAtAnEighth) {
  const std::string photo = Source(), noise = dir.File("noise.ppm");
  MustRun("/usr/bin/convert -size 157x98 -seed 3 xc: +noise Random " + Quote(noise));
  const std::string file = dir.File("picture.jpg"), plain = dir.File("plain.jpg"), ppm = dir.File("djpeg.ppm");
  struct Layout {
    const char* name;
    const char* sampling;
  } layouts[] = {{"4:2:0", "2x2"}, {"4:2:2", "2x1"}, {"4:4:4", "1x1"}, {"4:1:1", "4x1"}, {"4:4:0", "1x2"}};
  // How each file is written, given the sampling, the source and the file.
  struct Writer {
    const char* name;
    std::string (*command)(const std::string& sampling, const std::string& source, const std::string& out,
                           const std::string& plain);
  } writers[] = {
      {"cjpeg",
       [](const std::string& s, const std::string& in, const std::string& out, const std::string&) {
         return "/usr/bin/cjpeg -sample " + s + " -quality 85 -outfile " + Quote(out) + " " + Quote(in);
       }},
      {"cjpeg, restart every MCU row",
       [](const std::string& s, const std::string& in, const std::string& out, const std::string&) {
         return "/usr/bin/cjpeg -sample " + s + " -quality 60 -restart 1 -outfile " + Quote(out) + " " + Quote(in);
       }},
      {"cjpeg, restart every 3 MCUs, optimised tables",
       [](const std::string& s, const std::string& in, const std::string& out, const std::string&) {
         return "/usr/bin/cjpeg -sample " + s + " -quality 95 -restart 3B -optimize -outfile " + Quote(out) + " " +
                Quote(in);
       }},
      {"ImageMagick",
       [](const std::string& s, const std::string& in, const std::string& out, const std::string&) {
         return "/usr/bin/convert " + Quote(in) + " -sampling-factor " + s + " -quality 90 " + Quote(out);
       }},
      {"ImageMagick, restart markers put in by jpegtran",
       [](const std::string& s, const std::string& in, const std::string& out, const std::string& first) {
         return "/usr/bin/convert " + Quote(in) + " -sampling-factor " + s + " -quality 75 " + Quote(first) +
                " && /usr/bin/jpegtran -restart 2 -outfile " + Quote(out) + " " + Quote(first);
       }},
  };
  for (const std::string& source : {photo, noise})
    for (const Layout& layout : layouts)
      for (const Writer& writer : writers) {
        SCOPED_TRACE(source + " " + layout.name + " by " + writer.name);
        MustRun(writer.command(layout.sampling, source, file, plain));
        TBitmap ours, codec;
        TFileStream s(file, fmOpenRead);
        ASSERT_TRUE(ReadJpegEighth(s, ours));
        DjpegEighth(file, ppm, codec);
        ASSERT_EQ(ours.PixelFormat(), pf24bit);
        ASSERT_EQ(ours.Width(), codec.Width());
        ASSERT_EQ(ours.Height(), codec.Height());
        EXPECT_EQ(LargestGap(ours, codec), 0);
      }
}

// Kinds it leaves to the full codec.
TEST_F(JpegEighthTest, OtherKindsAreLeftToTheCodec) {
  const std::string source = Source();
  const std::string cases[] = {
      "/usr/bin/convert " + source + " -interlace Plane",    // progressive
      "/usr/bin/convert " + source + " -colorspace Gray",    // one channel
      "/usr/bin/convert " + source + " -colorspace CMYK",    // four channels
      "/usr/bin/cjpeg -arithmetic -outfile",                 // arithmetic coding
      "/usr/bin/cjpeg -rgb -outfile",                        // RGB channels
  };
  for (const std::string& command : cases) {
    SCOPED_TRACE(command);
    const std::string file = dir.File("other.jpg");
    if (command.rfind("/usr/bin/cjpeg", 0) == 0)
      MustRun(command + " " + Quote(file) + " " + Quote(source));
    else
      MustRun(command + " " + Quote(file));
    TBitmap b;
    TFileStream s(file, fmOpenRead);
    EXPECT_FALSE(ReadJpegEighth(s, b));
  }
}

// Cut or damaged data is refused, or read into a whole picture where the
// damage still decodes: every cut, a wrong restart marker, bytes changed at
// random.
TEST_F(JpegEighthTest, BrokenDataIsRefusedSafely) {
  const std::string source = Source();
  const std::string file = dir.File("picture.jpg");
  for (const char* sampling : {"1x1", "2x2"}) {
    SCOPED_TRACE(sampling);
    MustRun(std::string("/usr/bin/cjpeg -restart 1 -sample ") + sampling + " -outfile " + Quote(file) + " " +
            Quote(source));
    const std::string whole = ReadFile(file);
    TBitmap b;
    ASSERT_TRUE(ReadBytes(whole, b));
    for (size_t cut = 0; cut + 2 < whole.size(); cut += 7)
      EXPECT_FALSE(ReadBytes(whole.substr(0, cut), b)) << "cut at " << cut;

    std::string wrongRestart = whole;
    const size_t rst = wrongRestart.find("\xFF\xD0");
    ASSERT_NE(rst, std::string::npos);
    wrongRestart[rst + 1] = '\xD1';
    EXPECT_FALSE(ReadBytes(wrongRestart, b));

    std::mt19937 random(11);
    for (int trial = 0; trial < 300; ++trial) {
      std::string damaged = whole;
      for (int n = 0; n < 4; ++n)
        damaged[random() % damaged.size()] = static_cast<char>(random() & 0xFF);
      if (ReadBytes(damaged, b)) {
        EXPECT_FALSE(b.Empty());
      }
    }
  }
}

}  // namespace
