// imgprobe decode, resample and thumbs, the verbs that time our decoders, the
// resampler and the thumbnail grid's build from outside beside the
// command-line peers.

#include <gtest/gtest.h>

#include <filesystem>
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
    // The broken text takes the same name, so the extension still selects the same decoder and the
    // failure has to come from the content.
    testsupport::WriteFile(file, "not a picture at all");
    EXPECT_EQ(testsupport::Run(Imgprobe() + " decode " + Quote(file), &output), 1) << output;
  }
}

// Only the size of the result is checked here, not its pixels.
TEST(ImgprobeResample, EveryFilterByNameOrNumberGivesThePictureOfTheSize) {
  TempDir dir;
  const std::string in = dir.File("in.ppm"), out = dir.File("out.ppm");
  testsupport::MustRun("/usr/bin/convert rose: -depth 8 " + Quote(in));
  // The mixed spellings check that case does not matter in a name; "5" picks a filter by number.
  for (const char* filter : {"none", "Triangle", "hermite", "bell", "bspline", "LANCZOS3", "mitchell", "5"}) {
    SCOPED_TRACE(filter);
    std::string output;
    // Stops the test on failure, so that a result that was not written is never read.
    ASSERT_EQ(testsupport::Run(Imgprobe() + " resample " + Quote(in) + " " + Quote(out) + " 33 21 " + filter, &output),
              0)
        << output;
    const testsupport::Image image = testsupport::ReadPnm(out);
    EXPECT_EQ(image.width, 33);
    EXPECT_EQ(image.height, 21);
  }
  std::string output;
  // An unknown filter name and a width of 0 must both end with status 1, not with a picture.
  EXPECT_EQ(testsupport::Run(Imgprobe() + " resample " + Quote(in) + " " + Quote(out) + " 33 21 sinc", &output), 1);
  EXPECT_EQ(testsupport::Run(Imgprobe() + " resample " + Quote(in) + " " + Quote(out) + " 0 21 bell", &output), 1);
}

// Every picture of the folder the grid would show gets its square, broken
// files and others none; subfolders are not entered. A missing folder is an error.
TEST(ImgprobeThumbs, CountsThePicturesTheGridWouldShow) {
  TempDir dir;
  const std::string folder = dir.File("photos");
  std::filesystem::create_directories(folder + "/inner");
  // Far larger than the 70x46 rose pictures, so the folder also holds a JPEG that must be scaled
  // down a long way.
  testsupport::MustRun("/usr/bin/convert -size 1700x1300 plasma: -sampling-factor 2x2 " + Quote(folder + "/a.jpg"));
  testsupport::MustRun("/usr/bin/convert rose: " + Quote(folder + "/b.png"));
  testsupport::MustRun("/usr/bin/convert rose: " + Quote(folder + "/C.BMP"));
  testsupport::MustRun("/usr/bin/convert rose: " + Quote(folder + "/inner/d.png"));
  testsupport::MustRun("/usr/bin/convert rose: " + Quote(folder + "/e.tif"));
  // Begins with the bytes of a real JPEG, so a look at the extension or the first bytes alone
  // would accept it.
  testsupport::WriteFile(folder + "/broken.jpg", "\xFF\xD8\xFF\xE0 not a picture");
  testsupport::WriteFile(folder + "/notes.txt", "hello");
  std::string output;
  ASSERT_EQ(testsupport::Run(Imgprobe() + " thumbs " + Quote(folder), &output), 0) << output;
  // The three are a.jpg, b.png and C.BMP, whose extension in capitals counts too. The TIFF, the
  // broken file, the text and the picture in the subfolder do not. The line end in the search
  // keeps 3 from matching 30.
  EXPECT_NE(output.find("thumbnails: 3\n"), std::string::npos) << output;
  const size_t memory = output.find("peak memory: ");
  // Must hold before the next line, which skips the 13 characters of the label to reach the
  // number.
  ASSERT_NE(memory, std::string::npos) << output;
  // The amount varies from run to run, so it is only required to be above zero.
  EXPECT_GT(std::stod(output.substr(memory + 13)), 0.0) << output;

  EXPECT_EQ(testsupport::Run(Imgprobe() + " thumbs " + Quote(dir.File("missing")), &output), 1) << output;
}

}  // namespace
