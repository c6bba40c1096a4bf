/*
 * Runs the imgprobe program from the shell and holds its TIFF reading and writing against
 * libtiff's tools and ImageMagick. Both tests work in a temporary folder: the shared source
 * pictures are built first, then the rows of a case table overwrite one working TIFF and run
 * imgprobe on it. Where imgprobe succeeds, its pixels must equal those of an independent decode
 * exactly, which works because the pictures are stored without loss.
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

// The sides are compared as well as the samples, since pictures of different shape can hold
// equally long data: 2 x 6 and 3 x 4 both take 36 bytes.
bool SameImage(const testsupport::Image& a, const testsupport::Image& b) {
  return a.width == b.width && a.height == b.height && a.rgb == b.rgb;
}

TEST(ImgprobeTiffTest, ReadsLikeImageMagick) {
  for (const char* tool : {"/usr/bin/convert", "/usr/bin/tiffcp"})
    if (!testsupport::RequireTool(tool)) return;
  testsupport::TempDir dir;
  Make(dir, "/usr/bin/convert rose: -depth 8 PPM:$D/rose.ppm");
  Make(dir, "/usr/bin/convert $D/rose.ppm -threshold 50% PBM:$D/bw.pbm");
  Make(dir, "/usr/bin/convert $D/bw.pbm -compress None $D/bw.tif");
  Make(dir, "/usr/bin/convert $D/rose.ppm -compress None $D/rgb.tif");
  struct Case {
    const char* make;  // makes $D/f.tif
    const char* options;
    const char* reference;  // what ImageMagick decodes
    // Expected in imgprobe's printed output, in no particular order.
    std::vector<std::string> lines;
  };
  // The rows vary byte order, strips, palette, sample depth and page count. With -r 9 the 46 rows
  // fall into six strips, the last holding a single row. The final row joins three pictures, and
  // index 1, counted from zero, is the middle one: its BitsPerSample=1 tells it from its 8-bit
  // neighbours.
  const Case cases[] = {
      {"/usr/bin/tiffcp -c g4 $D/bw.tif $D/f.tif",
       "",
       "f.tif",
       {"Width=70", "Height=46", "BitsPerSample=1", "SamplesPerPixel=1", "FileType=1",
        "FormatText=TIFF Bitmap (TIF) Group 4 Fax", "TiffCompression=4", "TiffImageCount=1"}},
      {"/usr/bin/tiffcp -B -c packbits -r 9 $D/rgb.tif $D/f.tif",
       "",
       "f.tif",
       {"BitsPerSample=8", "SamplesPerPixel=3", "FormatText=TIFF Bitmap (TIF) PackBits RLE", "TiffPhotometric=2"}},
      {"/usr/bin/convert $D/rose.ppm -colors 16 -type Palette -compress None $D/f.tif",
       "",
       "f.tif",
       {"BitsPerSample=4", "SamplesPerPixel=1", "TiffPhotometric=3", "ColorMapCount=16"}},
      {"/usr/bin/convert $D/rose.ppm -colorspace Gray -depth 16 -define tiff:endian=msb $D/f.tif",
       "",
       "f.tif",
       {"BitsPerSample=16", "TiffPhotometric=1", "TiffPageCount=1"}},
      {"/usr/bin/tiffcp $D/rgb.tif $D/bw.tif $D/rgb.tif $D/f.tif",
       "--index 1",
       "f.tif[1]",
       {"TiffImageCount=3", "TiffImageIndex=1", "BitsPerSample=1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.make);
    Make(dir, c.make);
    std::string output;
    ASSERT_EQ(testsupport::Run(
                  Imgprobe() + " read " + Quote(dir.File("f.tif")) + " " + Quote(dir.File("out.ppm")) + " " + c.options,
                  &output),
              0)
        << output;
    // The newline closes the value, so "BitsPerSample=1" is not satisfied by "BitsPerSample=16".
    for (const std::string& line : c.lines) EXPECT_NE(output.find(line + "\n"), std::string::npos) << line;
    EXPECT_TRUE(
        SameImage(testsupport::ReadPnm(dir.File("out.ppm")), testsupport::ReferenceDecode(dir.File(c.reference))));
  }

  // Files the reader must turn down, with a part of the message it gives. The second is a PPM
  // under a .tif name, so the content has to decide, not the extension.
  const std::pair<const char*, const char*> failures[] = {
      {"/usr/bin/convert $D/rose.ppm -compress LZW $D/f.tif", "LZW Decompressor not found"},
      {"/usr/bin/cp $D/rose.ppm $D/f.tif", "unrecognized TIFF"},
  };
  for (auto [make, message] : failures) {
    SCOPED_TRACE(make);
    Make(dir, make);
    std::string output;
    // The exit status must be exactly 1, so a crash with another status does not pass as a
    // refusal. 2>&1 brings the error stream into the searched output.
    EXPECT_EQ(
        testsupport::Run(Imgprobe() + " read " + Quote(dir.File("f.tif")) + " " + Quote(dir.File("out.ppm")) + " 2>&1",
                         &output),
        1);
    EXPECT_NE(output.find(message), std::string::npos) << output;
  }
}

TEST(ImgprobeTiffTest, WritesWhatLibtiffAndImageMagickRead) {
  for (const char* tool : {"/usr/bin/convert", "/usr/bin/tiffinfo"})
    if (!testsupport::RequireTool(tool)) return;
  testsupport::TempDir dir;
  Make(dir, "/usr/bin/convert rose: -depth 8 PPM:$D/rose.ppm");
  // Thresholding leaves pure black and white, though stored at 8 bits. One bit per sample
  // therefore loses nothing, and the exact comparison below also holds for the fax codings.
  Make(dir, "/usr/bin/convert $D/rose.ppm -threshold 50% -depth 8 PPM:$D/bw.ppm");
  struct Case {
    const char* source;
    const char* options;
    const char* scheme;  // tiffinfo's name of the compression
  };
  const Case cases[] = {
      {"rose.ppm", "--compress none", "None"},
      {"rose.ppm", "--compress packbits", "PackBits"},
      {"rose.ppm", "--compress lzw", "None"},  // no LZW coder: written uncompressed
      {"bw.ppm", "--bps 1 --spp 1 --compress huffman", "CCITT RLE"},
      {"bw.ppm", "--bps 1 --spp 1 --compress g3", "CCITT Group 3"},
      {"bw.ppm", "--bps 1 --spp 1 --compress g3-2d", "CCITT Group 3"},
      {"bw.ppm", "--bps 1 --spp 1 --compress g4", "CCITT Group 4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.source) + " " + c.options);
    std::string output;
    ASSERT_EQ(testsupport::Run(Imgprobe() + " write tif " + Quote(dir.File(c.source)) + " " + Quote(dir.File("w.tif")) +
                                   " " + c.options,
                               &output),
              0)
        << output;
    std::string info;
    // libtiff sends its warnings to the error stream; without 2>&1 the search for "Warning" below
    // would have nothing to find.
    ASSERT_EQ(testsupport::Run("/usr/bin/tiffinfo " + Quote(dir.File("w.tif")) + " 2>&1", &info), 0);
    // The newline ends the name, so that "CCITT RLE" does not also accept a longer name starting
    // the same way.
    EXPECT_NE(info.find(std::string("Compression Scheme: ") + c.scheme + "\n"), std::string::npos) << info;
    EXPECT_EQ(info.find("Warning"), std::string::npos) << info;
    EXPECT_TRUE(SameImage(testsupport::ReferenceDecode(dir.File("w.tif")), testsupport::ReadPnm(dir.File(c.source))));
  }
}

}  // namespace
