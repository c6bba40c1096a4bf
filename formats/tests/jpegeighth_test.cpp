#include "formats/jpegeighth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>

#include "formats/jpegcodec.h"
#include "platform/core/streams.h"
#include "platform/graphics/bitmap.h"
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

// The full codec's decode at an eighth, as thumbnails had it before.
void CodecEighth(const std::string& path, TBitmap& b) {
  TFileStream s(path, fmOpenRead);
  TIOParamsVals p;
  p.JpegScale = 4;
  TFilterProgress g = NullProgress;
  JpegReadStream(s, b, p, g, false);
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

// Sequential Huffman files with chroma whole or halved one way, with and
// without restart markers, read at an eighth exactly as the full codec reads
// them.
TEST_F(JpegEighthTest, SequentialFilesMatchTheCodecAtAnEighth) {
  const std::string source = Source();
  struct Case {
    const char* name;
    std::string command;
  } cases[] = {
      {"4:4:4", "/usr/bin/convert " + source + " -sampling-factor 1x1 -quality 90"},
      {"4:2:2", "/usr/bin/convert " + source + " -sampling-factor 2x1 -quality 85"},
      {"4:4:0", "/usr/bin/convert " + source + " -sampling-factor 1x2 -quality 60"},
      {"restart every MCU row", "/usr/bin/cjpeg -restart 1 -sample 2x1 -outfile"},
      {"restart every 3 MCUs", "/usr/bin/cjpeg -restart 3B -sample 1x1 -optimize -outfile"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = dir.File("picture.jpg");
    if (c.command.rfind("/usr/bin/cjpeg", 0) == 0)
      MustRun(c.command + " " + Quote(file) + " " + Quote(source));
    else
      MustRun(c.command + " " + Quote(file));
    TBitmap ours, codec;
    TFileStream s(file, fmOpenRead);
    ASSERT_TRUE(ReadJpegEighth(s, ours));
    CodecEighth(file, codec);
    ASSERT_EQ(ours.PixelFormat(), pf24bit);
    ASSERT_EQ(ours.Width(), 26);
    ASSERT_EQ(ours.Height(), 17);
    ASSERT_EQ(codec.Width(), 26);
    EXPECT_EQ(LargestGap(ours, codec), 0);
  }
}

// Kinds it leaves to the full codec.
TEST_F(JpegEighthTest, OtherKindsAreLeftToTheCodec) {
  const std::string source = Source();
  const std::string cases[] = {
      "/usr/bin/convert " + source + " -sampling-factor 2x2", // chroma halved both ways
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
  MustRun("/usr/bin/cjpeg -restart 1 -sample 1x1 -outfile " + Quote(file) + " " + Quote(source));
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

}  // namespace
