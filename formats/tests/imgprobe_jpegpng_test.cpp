/*
 * Checks imgprobe on JPEG and PNG files against ImageMagick, in both directions. Reading compares
 * the printed parameters and the resulting PPM; writing passes options to imgprobe, asks identify
 * what the file contains and decodes it again. Results that lose nothing must match pixel for
 * pixel, while lossy ones only have to stay above a PSNR limit set per case.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/tests/imgprobe_runner.h"
#include "formats/tests/jpegpng_fixtures.h"
#include "testsupport/bitmapimages.h"

using fixtures::DifferingPixels;
using fixtures::Psnr;
using jpegpng::MagickDecode;
using probetest::Imgprobe;
using jpegpng::Output;
using jpegpng::Testdata;
using testsupport::MustRun;
using testsupport::Quote;
using testsupport::ReadPnm;
using testsupport::TempDir;

namespace {

}  // namespace

TEST(ImgprobeJpegPng, ReadsWithTheParametersAndPixelsOfThePeers) {
  struct Case {
    const char* name;
    std::string file;
    std::string make;  // convert arguments that make the file, empty for a suite file
    std::vector<std::string> values;
    double minPsnr;  // 0: no pixel may differ
    // Extra convert arguments for the reference decode. The transparent palette case needs
    // -flatten, because the PPM it is compared with has no alpha channel.
    const char* magickDecode;
  };
  TempDir dir;
  const Case cases[] = {
      {"interlaced 4-bit grey", Testdata("pngsuite/basi0g04.png"), "",
       {"Width=32", "BitsPerSample=4", "SamplesPerPixel=1", "PngInterlaced=1",
        "FormatText=Portable Network Graphics (PNG) Interlaced"},
       0, "-set colorspace sRGB"},
      {"palette with transparency", Testdata("pngsuite/tbyn3p08.png"), "",
       {"BitsPerSample=8", "SamplesPerPixel=1", "ColorMapCount=246", "FormatText=Portable Network Graphics (PNG)"},
       0, "-set colorspace sRGB -flatten"},
      {"rgb png", dir.File("rose.png"), "rose:", {"Width=70", "Height=46", "SamplesPerPixel=3"}, 0, ""},
      {"grey jpeg", dir.File("g.jpg"), "rose: -colorspace gray",
       {"JpegColorSpace=1", "FormatText=JPEG Bitmap (JPG) Gray level"}, 40, ""},
      {"progressive jpeg", dir.File("p.jpg"), "rose: -interlace Plane -density 150 -units PixelsPerInch",
       {"JpegProgressive=1", "DpiX=150", "FormatText=JPEG Bitmap (JPG) YCbCr"}, 40, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Suite files have an empty make and are used as they are; the others are generated just
    // before they are read.
    if (!c.make.empty()) MustRun("/usr/bin/convert " + c.make + " " + Quote(c.file));
    const std::string ppm = dir.File("out.ppm");
    // With a newline on both sides, a search for a whole line also works for the first and last
    // one, and Width=32 cannot match inside a longer key or value.
    const std::string out = "\n" + Output(Imgprobe() + " read " + Quote(c.file) + " " + Quote(ppm)) + "\n";
    for (const std::string& v : c.values) EXPECT_NE(out.find("\n" + v + "\n"), std::string::npos) << v << out;
    const testsupport::Image expected = MagickDecode(c.file, c.magickDecode);
    // JPEG decoders may round differently, so those cases ask for more than 40 dB instead of
    // equality. A limit of 0 selects the exact comparison.
    if (c.minPsnr > 0) {
      EXPECT_GT(Psnr(ReadPnm(ppm), expected), c.minPsnr);
    } else {
      EXPECT_EQ(DifferingPixels(ReadPnm(ppm), expected), 0);
    }
  }
}

TEST(ImgprobeJpegPng, BrokenFilesExitWithTheCodecsMessage) {
  TempDir dir;
  const std::string jpeg = dir.File("bad.jpg");
  // FF D8 is the JPEG start marker, so the file begins like a JPEG, but the 64 letters after it
  // contain no further marker. The expected message ends at the # because the error number is left
  // open.
  testsupport::WriteFile(jpeg, std::string("\xFF\xD8") + std::string(64, 'Z'));
  const std::pair<std::string, std::string> cases[] = {
      {Testdata("pngsuite/xcsn0g01.png"), "Unrecognized PNG"},
      {jpeg, "Unrecognized JPeg - JPEG error #"},
  };
  for (const auto& [file, message] : cases) {
    SCOPED_TRACE(file);
    std::string out;
    EXPECT_EQ(testsupport::Run(Imgprobe() + " read " + Quote(file) + " " + Quote(dir.File("o.ppm")), &out), 1);
    EXPECT_NE(out.find(message), std::string::npos) << out;
  }
}

TEST(ImgprobeJpegPng, WritesWhatTheOptionsAsk) {
  struct Case {
    const char* format;
    const char* options;
    const char* identify;
    const char* expected;
    double minPsnr;  // 0: no pixel may differ
  };
  // The first number identify gives for a PNG is its colour type: 2 is RGB, 3 is palette and 0 is
  // grey. Interlacing and filtering lose nothing, hence the exact match in the first case. One
  // sample per pixel squeezes the picture into a palette, and one bit leaves two levels, hence the
  // low limit of 5.
  const Case cases[] = {
      {"png", "--interlace --filter 1", "%[png:IHDR.color-type-orig] %[interlace]", "2 PNG", 0},
      {"png", "--spp 1", "%[png:IHDR.color-type-orig] %[png:IHDR.bit-depth-orig]", "3 8", 28},
      {"png", "--bps 1", "%[png:IHDR.color-type-orig] %[png:IHDR.bit-depth-orig]", "0 1", 5},
      {"jpg", "--quality 80 --progressive", "%Q %[interlace]", "80 JPEG", 28},
      {"jpg", "--quality 95", "%Q %[interlace]", "95 None", 30},
  };
  TempDir dir;
  const std::string source = dir.File("in.ppm");
  MustRun("/usr/bin/convert rose: -depth 8 ppm:" + Quote(source));
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.format) + " " + c.options);
    // Cases of the same format share one output name, so each write has to replace the file left
    // by the case before.
    const std::string file = dir.File(std::string("out.") + c.format);
    MustRun(Imgprobe() + " write " + c.format + " " + Quote(source) + " " + Quote(file) + " " + c.options);
    EXPECT_EQ(Output("/usr/bin/identify -format '" + std::string(c.identify) + "' " + Quote(file)), c.expected);
    const testsupport::Image back = MagickDecode(file, "");
    if (c.minPsnr > 0) {
      EXPECT_GT(Psnr(back, ReadPnm(source)), c.minPsnr);
    } else {
      EXPECT_EQ(DifferingPixels(back, ReadPnm(source)), 0);
    }
  }
}
