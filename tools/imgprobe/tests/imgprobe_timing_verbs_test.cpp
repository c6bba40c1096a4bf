// imgprobe decode and resample, the verbs that time our decoders and the
// resampler from outside beside the command-line peers.

#include <gtest/gtest.h>

#include <string>

#include "testsupport/testsupport.h"

namespace {

using testsupport::Quote;
using testsupport::TempDir;

std::string Imgprobe() { return testsupport::BinDir() + "/imgprobe"; }

TEST(ImgprobeDecode, DecodesRealFilesAndFailsOnBrokenOnes) {
  TempDir dir;
  for (const char* ext : {"bmp", "pcx", "gif", "jpg", "png", "tif"}) {
    SCOPED_TRACE(ext);
    const std::string file = dir.File(std::string("rose.") + ext);
    testsupport::MustRun("/usr/bin/convert rose: " + Quote(file));
    std::string output;
    EXPECT_EQ(testsupport::Run(Imgprobe() + " decode " + Quote(file), &output), 0) << output;
    testsupport::WriteFile(file, "not a picture at all");
    EXPECT_EQ(testsupport::Run(Imgprobe() + " decode " + Quote(file), &output), 1) << output;
  }
}

TEST(ImgprobeResample, EveryFilterByNameOrNumberGivesThePictureOfTheSize) {
  TempDir dir;
  const std::string in = dir.File("in.ppm"), out = dir.File("out.ppm");
  testsupport::MustRun("/usr/bin/convert rose: -depth 8 " + Quote(in));
  for (const char* filter : {"none", "Triangle", "hermite", "bell", "bspline", "LANCZOS3", "mitchell", "5"}) {
    SCOPED_TRACE(filter);
    std::string output;
    ASSERT_EQ(testsupport::Run(Imgprobe() + " resample " + Quote(in) + " " + Quote(out) + " 33 21 " + filter, &output),
              0)
        << output;
    const testsupport::Image image = testsupport::ReadPnm(out);
    EXPECT_EQ(image.width, 33);
    EXPECT_EQ(image.height, 21);
  }
  std::string output;
  EXPECT_EQ(testsupport::Run(Imgprobe() + " resample " + Quote(in) + " " + Quote(out) + " 33 21 sinc", &output), 1);
  EXPECT_EQ(testsupport::Run(Imgprobe() + " resample " + Quote(in) + " " + Quote(out) + " 0 21 bell", &output), 1);
}

}  // namespace
