/*
 * Checks imgprobe on PCX files in both directions. Files from ImageMagick and ppmtopcx are read,
 * and their parameters and pixels compared with the reference decode; then a small picture is
 * written with several depths and codings and decoded by ImageMagick. Both tests return early when
 * a tool they need is not available.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/tests/imgprobe_runner.h"
#include "testsupport/testsupport.h"

namespace {

using probetest::Imgprobe;
using probetest::Make;
using testsupport::Quote;

TEST(ImgprobePcxTest, ReadsLikeImageMagick) {
  if (!testsupport::RequireTool("/usr/bin/convert") || !testsupport::RequireTool("/usr/bin/ppmtopcx")) return;
  testsupport::TempDir dir;
  Make(dir, "/usr/bin/convert rose: -depth 8 PPM:$D/rose.ppm");
  struct Case {
    const char* make;
    std::vector<std::string> lines;
  };
  // All cases write the same f.pcx, so each must be read before the next is made. In the last one
  // the map counts 256 entries although the picture was reduced to 200 colours, and the expected
  // DpiX and DpiY equal the picture's width and height, 70 and 46.
  const Case cases[] = {
      {"/usr/bin/convert $D/rose.ppm PCX:$D/f.pcx",
       {"Width=70", "Height=46", "BitsPerSample=8", "SamplesPerPixel=3", "PcxRle=1", "FileType=4",
        "FormatText=PaintBrush (PCX)", "ColorMapCount=0"}},
      {"/usr/bin/convert $D/rose.ppm -compress None PCX:$D/f.pcx",
       {"PcxRle=0", "FormatText=PaintBrush (PCX) Uncompressed"}},
      {"/usr/bin/pnmquant 16 $D/rose.ppm | /usr/bin/ppmtopcx -packed > $D/f.pcx",
       {"BitsPerSample=4", "SamplesPerPixel=1", "ColorMapCount=16", "PcxVersion=5"}},
      {"/usr/bin/pnmquant 200 $D/rose.ppm | /usr/bin/ppmtopcx -8bit > $D/f.pcx",
       {"BitsPerSample=8", "SamplesPerPixel=1", "ColorMapCount=256", "DpiX=70", "DpiY=46"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.make);
    Make(dir, c.make);
    std::string output;
    ASSERT_EQ(testsupport::Run(Imgprobe() + " read " + Quote(dir.File("f.pcx")) + " " + Quote(dir.File("out.ppm")), &output),
              0)
        << output;
    for (const std::string& line : c.lines) EXPECT_NE(output.find(line + "\n"), std::string::npos) << line;
    const testsupport::Image ours = testsupport::ReadPnm(dir.File("out.ppm"));
    const testsupport::Image theirs = testsupport::ReferenceDecode(dir.File("f.pcx"));
    EXPECT_TRUE(ours.width == theirs.width && ours.height == theirs.height && ours.rgb == theirs.rgb);
  }

  // Without -packed, ppmtopcx stores 16 colours as separate bit planes. The reader is expected to
  // refuse that layout with exit code 1, whereas the packed form above is read.
  Make(dir, "/usr/bin/pnmquant 16 $D/rose.ppm | /usr/bin/ppmtopcx > $D/planes.pcx");
  std::string output;
  EXPECT_EQ(testsupport::Run(Imgprobe() + " read " + Quote(dir.File("planes.pcx")) + " " + Quote(dir.File("out.ppm")), &output),
            1);
  EXPECT_NE(output.find("unrecognized PCX"), std::string::npos) << output;
}

TEST(ImgprobePcxTest, WritesWhatImageMagickReads) {
  if (!testsupport::RequireTool("/usr/bin/convert")) return;
  testsupport::TempDir dir;
  // Four colours in distinct 5-bit cells, white among them, at an odd width.
  testsupport::Image source{7, 5, {}};
  // Dropping the low three bits shows the cells: 200, 30, 90 becomes 25, 3, 11 and 20, 160, 240
  // becomes 2, 20, 30. No two colours can merge when the writer reduces to a palette by such
  // cells.
  const uint8_t colours[4][3] = {{255, 255, 255}, {0, 0, 0}, {200, 30, 90}, {20, 160, 240}};
  // 35 is 7 * 5 pixels. As 7 is not a multiple of 4, each row starts with a different colour from
  // the row above, so a row shifted or repeated by mistake would show.
  for (int i = 0; i < 35; ++i) source.rgb.insert(source.rgb.end(), colours[i % 4], colours[i % 4] + 3);
  testsupport::WritePpm(dir.File("in.ppm"), source);
  struct Case { const char* options; int bits, planes; };
  for (Case c : {Case{"--bps 4 --spp 1", 4, 1}, Case{"--bps 8 --spp 1 --compress none", 8, 1},
                 Case{"--bps 8 --spp 3 --compress rle", 8, 3}, Case{"--bps 8 --spp 3 --compress none", 8, 3}}) {
    SCOPED_TRACE(c.options);
    std::string output;
    ASSERT_EQ(testsupport::Run(Imgprobe() + " write pcx " + Quote(dir.File("in.ppm")) + " " + Quote(dir.File("w.pcx")) +
                                   " " + c.options,
                               &output),
              0)
        << output;
    // In the PCX header, byte 3 holds the bits per pixel of a plane and byte 65 the number of
    // planes, so RGB is 8 and 3.
    const std::string file = testsupport::ReadFile(dir.File("w.pcx"));
    EXPECT_EQ(file.at(3), c.bits);
    EXPECT_EQ(file.at(65), c.planes);
    const testsupport::Image back = testsupport::ReferenceDecode(dir.File("w.pcx"));
    // Equality is required even for the palette cases, since four colours fit into 16 entries as
    // well as 256. At width 7 a row takes 3.5 bytes at 4 bits, so padding that leaked into the
    // picture would be noticed.
    EXPECT_TRUE(back.width == source.width && back.height == source.height && back.rgb == source.rgb);
  }
}

}  // namespace
