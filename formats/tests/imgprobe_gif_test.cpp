/*
 * Checks imgprobe on GIF files from outside, with other GIF tools as the judges. Files made by
 * ImageMagick and pamtogif are read back and compared with ImageMagick's decode of the same frame.
 * In the other direction, a GIF written by imgprobe must be decoded alike by giftopnm, ImageMagick
 * and imgprobe itself. A file with a wrong signature must end in exit code 1 and a message.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "formats/tests/imgprobe_runner.h"
#include "testsupport/testsupport.h"

using probetest::Imgprobe;
using testsupport::MustRun;
using testsupport::Quote;

namespace {

// The sizes are compared too, because equal rgb data alone would not tell a 2x3 picture from a 3x2
// one.
bool SamePixels(const testsupport::Image& a, const testsupport::Image& b) {
  return a.width == b.width && a.height == b.height && a.rgb == b.rgb;
}

class ImgprobeGif : public ::testing::Test {
protected:
  // A fatal failure here makes googletest skip the test body, so no test of this fixture runs
  // without convert and pamtogif.
  void SetUp() override {
    ASSERT_TRUE(testsupport::RequireTool("/usr/bin/convert"));
    ASSERT_TRUE(testsupport::RequireTool("/usr/bin/pamtogif"));
    rose_ = dir_.File("rose.ppm");
    MustRun("/usr/bin/convert rose: " + Quote(rose_));
  }
  testsupport::TempDir dir_;
  std::string rose_;
};

TEST_F(ImgprobeGif, ReadsFramesLikeImageMagick) {
  struct Case {
    const char* name;
    std::string make;  // shell command writing $OUT
    int index;
    std::vector<std::string> lines;  // expected key=value lines
  };
  const std::string rose = Quote(rose_);
  const std::vector<Case> cases = {
      {"g8.gif", "/usr/bin/convert " + rose + " -colors 256 $OUT", 0,
       {"GifFrameCount=1", "Width=70", "Height=46", "BitsPerSample=8", "SamplesPerPixel=1", "GifVersion=GIF89a"}},
      {"pi.gif", "/usr/bin/pnmquant 16 " + rose + " 2>/dev/null | /usr/bin/pamtogif -interlace > $OUT", 0,
       {"GifInterlaced=1", "BitsPerSample=4", "GifVersion=GIF87a"}},
      {"nc.gif", "/usr/bin/pnmquant 256 " + rose + " 2>/dev/null | /usr/bin/pamtogif -noclear > $OUT", 0,
       {"GifInterlaced=0", "ColorMapCount=256"}},
      {"anim.gif",
       "/usr/bin/convert -delay 10 " + rose + " \\( " + rose + " -flip \\) -delay 40 \\( " + rose +
           " -negate \\) $OUT",
       2, {"GifFrameCount=3", "GifPictureIndex=2", "GifDelay=40"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string gif = dir_.File(c.name), ppm = dir_.File("out.ppm");
    std::string make = c.make;
    // Each command contains $OUT once, and only the first occurrence is replaced. In a command
    // without it, find would return npos and replace would throw.
    make.replace(make.find("$OUT"), 4, Quote(gif));
    MustRun("/bin/sh -c " + Quote(make));
    std::string output;
    ASSERT_EQ(testsupport::Run(Imgprobe() + " read " + Quote(gif) + " " + Quote(ppm) + " --index " + std::to_string(c.index),
                  &output),
              0)
        << output;
    // The newline closes the value, so GifFrameCount=1 is not found in a line that says
    // GifFrameCount=10.
    for (const std::string& line : c.lines) EXPECT_NE(output.find(line + "\n"), std::string::npos) << line;
    // ImageMagick picks a frame by a suffix. The last case becomes anim.gif[2], the negated
    // picture, which was read after -delay 40 and so carries that delay.
    const std::string reference = gif + "[" + std::to_string(c.index) + "]";
    EXPECT_TRUE(SamePixels(testsupport::ReadPnm(ppm), testsupport::ReferenceDecode(reference)));
  }
}

TEST_F(ImgprobeGif, WritesWhatGiftopnmAndImageMagickRead) {
  ASSERT_TRUE(testsupport::RequireTool("/usr/bin/giftopnm"));
  const std::string gif = dir_.File("w.gif"), ppm = dir_.File("w.ppm"), back = dir_.File("back.ppm");
  std::string output;
  ASSERT_EQ(testsupport::Run(Imgprobe() + " write gif " + Quote(rose_) + " " + Quote(gif) +
                    " --bps 4 --interlace --transparent 000000",
                &output),
            0)
      << output;
  std::string log;
  // The order of the redirections matters: stderr is first pointed at the captured output, then
  // stdout at the PPM file. The log therefore holds only what giftopnm complains about.
  ASSERT_EQ(testsupport::Run("/usr/bin/giftopnm " + Quote(gif) + " 2>&1 >" + Quote(ppm), &log), 0);
  EXPECT_EQ(log, "");
  ASSERT_EQ(testsupport::Run(Imgprobe() + " read " + Quote(gif) + " " + Quote(back), &output), 0) << output;
  for (const char* line : {"BitsPerSample=4", "GifInterlaced=1", "GifHasTransparent=1", "ColorMapCount=16"})
    EXPECT_NE(output.find(std::string(line) + "\n"), std::string::npos) << line;
  // The decodes are compared with each other and not with the source, since 4 bits leave at most
  // 16 colours of the rose.
  const testsupport::Image ours = testsupport::ReadPnm(back);
  EXPECT_TRUE(SamePixels(ours, testsupport::ReadPnm(ppm)));
  EXPECT_TRUE(SamePixels(ours, testsupport::ReferenceDecode(gif)));
}

TEST_F(ImgprobeGif, FailuresExitWithTheMessage) {
  const std::string bad = dir_.File("bad.gif"), out = dir_.File("o.ppm");
  testsupport::WriteFile(bad, "GIX89a and then some bytes");
  std::string output;
  EXPECT_EQ(testsupport::Run(Imgprobe() + " read " + Quote(bad) + " " + Quote(out), &output), 1);
  EXPECT_NE(output.find("unrecognized GIF"), std::string::npos) << output;
}

}  // namespace
