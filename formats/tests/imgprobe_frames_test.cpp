// imgprobe's frame verbs from outside: count, and read --index of a GIF
// frame, a TIFF page and an AVI frame against the peers' decodes.

#include <gtest/gtest.h>

#include "formats/tests/imgprobe_runner.h"
#include "testsupport/bitmapimages.h"

using probetest::Imgprobe;
using probetest::Make;
using testsupport::ReadPnm;

using testsupport::TempDir;

namespace {

// Frame indexes count from 0: of the AVI's 3 frames the test reads number 2 and then expects
// number 3 to be refused. The GIF frames differ in colour, so a reader that ignored --index would
// fail the pixel comparison.
TEST(ImgprobeFrames, CountsAndReadsTheFrameAskedFor) {
  TempDir dir;
  Make(dir, "/usr/bin/convert -size 12x9 xc:red gradient:lime-blue -depth 8 $D/a.gif");
  // The two pages have different sizes, 20x10 and 7x5, so page 1 matches its reference only if it
  // is read with its own dimensions.
  Make(dir, "/usr/bin/convert -size 20x10 gradient:red-blue -depth 8 $D/p.tif && /usr/bin/convert -size 7x5 "
            "xc:navy -depth 8 $D/q.tif && /usr/bin/tiffcp -c packbits $D/p.tif $D/q.tif $D/pq.tif");
  // The select filter of ffmpeg also numbers frames from 0, so n=2 is the third and last frame,
  // the one the probe is asked for.
  Make(dir, "/usr/bin/ffmpeg -v error -f lavfi -i testsrc=size=32x24:rate=10 -frames:v 3 -c:v rawvideo "
            "-pix_fmt bgr24 $D/v.avi && /usr/bin/ffmpeg -v error -i $D/v.avi -vf 'select=eq(n\\,2)' -frames:v 1 "
            "$D/v2.ppm");
  const struct {
    const char* file;
    int count, index;
    const char* reference;  // a command writing $D/ref.ppm
  } cases[] = {
      {"a.gif", 2, 1, "/usr/bin/convert '$D/a.gif[1]' $D/ref.ppm"},
      {"pq.tif", 2, 1, "/usr/bin/convert '$D/pq.tif[1]' $D/ref.ppm"},
      {"v.avi", 3, 2, "cp $D/v2.ppm $D/ref.ppm"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string file = dir.File(c.file);
    std::string out;
    ASSERT_EQ(testsupport::Run(Imgprobe() + " count " + file + " 2>/dev/null", &out), 0);
    // stoi throws unless the output starts with a number, so the count has to come first.
    EXPECT_EQ(std::stoi(out), c.count);
    ASSERT_EQ(testsupport::Run(Imgprobe() + " read " + file + " " + dir.File("out.ppm") + " --index " + std::to_string(c.index) +
                      " 2>/dev/null",
                  &out),
              0);
    EXPECT_NE(out.find("ImageCount=" + std::to_string(c.count)), std::string::npos) << out;
    Make(dir, c.reference);
    EXPECT_EQ(fixtures::DifferingPixels(ReadPnm(dir.File("out.ppm")), ReadPnm(dir.File("ref.ppm"))), 0);
    // One past the last frame is refused.
    EXPECT_NE(testsupport::Run(Imgprobe() + " read " + file + " " + dir.File("out.ppm") + " --index " +
                  std::to_string(c.count) + " 2>/dev/null"),
              0);
  }
}

}  // namespace
