/*
 * Checks imgprobe's frames verb, which writes one numbered PPM per GIF frame and prints each
 * frame's delay, disposal and transparent index, then the loop count. The animated case is built
 * in two steps, by convert and then gifsicle, and the composed frames are compared with
 * ImageMagick's. A still picture and a truncated file cover the ends of the range.
 */
#include <gtest/gtest.h>

#include <string>

#include "formats/tests/imgprobe_runner.h"
#include "testsupport/testsupport.h"

using probetest::Imgprobe;
using probetest::Make;
using testsupport::Quote;

namespace {

// The colour of the screen's background entry, as #RRGGBB.
std::string BackgroundOf(const std::string& gif) {
  const std::string bytes = testsupport::ReadFile(gif);
  // The signature and the screen descriptor take 13 bytes, the global colour table follows with 3
  // bytes per entry, and byte 11 is the background index: index 2 gives 13 + 3 * 2 = 19. The cast
  // keeps an index above 127 from turning negative where char is signed.
  const auto at = static_cast<size_t>(13 + 3 * static_cast<uint8_t>(bytes.at(11)));
  char hex[8];
  std::snprintf(hex, sizeof hex, "#%02X%02X%02X", static_cast<uint8_t>(bytes.at(at)), static_cast<uint8_t>(bytes.at(at + 1)),
                static_cast<uint8_t>(bytes.at(at + 2)));
  return hex;
}

}  // namespace

TEST(ImgprobeGifFrames, WritesComposedFramesAndTheirTiming) {
  for (const char* tool : {"/usr/bin/convert", "/usr/bin/gifsicle"}) ASSERT_TRUE(testsupport::RequireTool(tool));
  testsupport::TempDir dir;
  Make(dir, "/usr/bin/convert -delay 10 -dispose previous -size 40x40 xc:white -page +5+5 -size 10x10 xc:red "
            "-dispose background -delay 25 -page +15+15 \\( -size 10x10 xc:blue -fill yellow -draw 'rectangle 0,0 4,9' \\) "
            "$D/a.gif");
  // The options after '#0-1' apply to frame 2 alone: it gets blue as its transparent colour and
  // delay 7 in place of 25. The other frames keep delay 10 and have no transparent index, printed
  // as -1.
  Make(dir, "/usr/bin/gifsicle --loopcount=3 $D/a.gif '#0-1' --transparent '#0000FF' -d 7 '#2' > $D/b.gif");
  const std::string gif = dir.File("b.gif");
  std::string info;
  testsupport::Run("/usr/bin/gifsicle --info " + Quote(gif), &info);
  // gifsicle decides which index blue gets, so the test asks for it instead of fixing a number.
  // The 12 skips the length of the search text.
  const size_t at = info.find("transparent ");
  ASSERT_NE(at, std::string::npos) << info;
  const int transparent = std::stoi(info.substr(at + 12));
  std::string output;
  ASSERT_EQ(testsupport::Run(Imgprobe() + " frames " + Quote(gif) + " " + Quote(dir.File("f")) + " 2>/dev/null", &output), 0)
      << output;
  EXPECT_EQ(output,
            "frame 0 delay 10 disposal 3 transparent -1\n"
            "frame 1 delay 10 disposal 3 transparent -1\n"
            "frame 2 delay 7 disposal 2 transparent " + std::to_string(transparent) + "\n"
            "loop 3\n");
  // Coalescing turns each frame into the full 40x40 screen. Pixels still transparent are then
  // filled with the GIF's background entry, because a PPM has no alpha and imgprobe's frames are
  // expected to show that colour there.
  Make(dir, "/usr/bin/convert " + Quote(gif) + " -coalesce -background '" + BackgroundOf(gif) +
                "' -alpha remove -alpha off +adjoin $D/im-%d.ppm");
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const auto ours = testsupport::ReadPnm(dir.File("f-00" + std::to_string(i) + ".ppm"));
    const auto theirs = testsupport::ReadPnm(dir.File("im-" + std::to_string(i) + ".ppm"));
    EXPECT_EQ(ours.width, 40);
    EXPECT_EQ(ours.rgb, theirs.rgb);
  }
}

TEST(ImgprobeGifFrames, StillPictureWithoutLoopAndABrokenFile) {
  ASSERT_TRUE(testsupport::RequireTool("/usr/bin/convert"));
  testsupport::TempDir dir;
  // The bad file is only the six signature bytes, with no screen descriptor after them.
  Make(dir, "/usr/bin/convert -size 3x2 xc:navy $D/s.gif && printf 'GIF89a' > $D/bad.gif");
  std::string output;
  ASSERT_EQ(testsupport::Run(Imgprobe() + " frames " + Quote(dir.File("s.gif")) + " " + Quote(dir.File("s")), &output), 0);
  EXPECT_EQ(output, "frame 0 delay 0 disposal 0 transparent -1\nloop -1\n");
  EXPECT_EQ(testsupport::ReadPnm(dir.File("s-000.ppm")).width, 3);
  EXPECT_NE(testsupport::Run(Imgprobe() + " frames " + Quote(dir.File("bad.gif")) + " " + Quote(dir.File("x")), &output), 0);
}
