// The common kinds of TIFF that ImageMagick and libtiff's tiffcp write:
// each reads as ImageMagick reads it, or is refused with the reason, never
// as a blank picture.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "formats/tiff.h"
#include "platform/core/exceptions.h"
#include "platform/core/streams.h"
#include "platform/graphics/bitmap.h"
#include "testsupport/bitmapimages.h"
#include "testsupport/magickbatch.h"
#include "testsupport/sharedcorpus.h"
#include "testsupport/testsupport.h"

namespace {

// One row of the table. An aggregate, so a row that gives a refusal must also spell out the
// tolerance before it, although a refused file is never compared.
struct TiffKind {
  std::string name;     // the file is $D/<name>.tif
  // A shell command. "$D" is replaced as text by Corpus, not by the shell, and may stand for
  // several files in one command.
  std::string command;  // $D is the corpus folder
  // Reads: the largest difference of a channel from ImageMagick's decode.
  int tolerance = 0;
  // Refused: what the message says (the picture is not read).
  const char* refusal = nullptr;
};

// Both strings end in a space so that a row can append its options directly. kOdd names odd.ppm,
// which Corpus makes before it runs any row.
const std::string kIm = "MAGICK_THREAD_LIMIT=1 /usr/bin/convert ";
const std::string kOdd = kIm + "$D/odd.ppm ";

// ImageMagick's floating-point files come with an error about a predictor
// tag it does not set, whole all the same: a file written counts.
const std::vector<TiffKind>& Kinds() {
  // Order matters: a tiffcp row reads the output of a row above it, as rgb8-tiled-planar reads
  // rgb8-planar.tif, and would find no input if moved before it. In the floating-point rows ";
  // test -s" makes the exit status depend on a non-empty file instead of on convert's own status.
  static const std::vector<TiffKind> kinds = {
      {"rgb16", kOdd + "-depth 16 -compress None $D/rgb16.tif"},
      {"rgb16-msb", kOdd + "-depth 16 -compress None -define tiff:endian=msb $D/rgb16-msb.tif"},
      {"rgb16-packbits", kOdd + "-depth 16 -compress RLE $D/rgb16-packbits.tif"},
      {"rgba8", kOdd + "-alpha set -channel A -fx 'i/w' +channel -compress None $D/rgba8.tif"},
      {"rgba16", kOdd + "-alpha set -channel A -fx 'j/h' +channel -depth 16 -compress None $D/rgba16.tif"},
      {"greya8", kOdd + "-colorspace Gray -alpha set -channel A -fx 'i/w' +channel -compress None $D/greya8.tif"},
      {"grey16-tiled", kOdd + "-colorspace Gray -depth 16 -define tiff:tile-geometry=32x32 -compress None $D/grey16-tiled.tif", 1},
      {"rgb8-tiled", kOdd + "-define tiff:tile-geometry=32x32 -compress None $D/rgb8-tiled.tif"},
      {"rgb16-tiled-packbits", "/usr/bin/tiffcp -t -w 16 -l 16 -c packbits $D/rgb16.tif $D/rgb16-tiled-packbits.tif"},
      {"rgb8-planar", kOdd + "-interlace Plane -compress None $D/rgb8-planar.tif"},
      {"rgb16-planar", kOdd + "-depth 16 -interlace Plane -compress None $D/rgb16-planar.tif"},
      {"rgba8-planar", "/usr/bin/tiffcp -p separate $D/rgba8.tif $D/rgba8-planar.tif"},
      {"rgb8-tiled-planar", "/usr/bin/tiffcp -t -p separate $D/rgb8-planar.tif $D/rgb8-tiled-planar.tif"},
      {"rgb-float32", kOdd + "-depth 32 -define quantum:format=floating-point -compress None $D/rgb-float32.tif; test -s $D/rgb-float32.tif", 1},
      {"rgb-float16", kOdd + "-depth 16 -define quantum:format=floating-point -compress None $D/rgb-float16.tif; test -s $D/rgb-float16.tif", 1},
      {"rgb-float64", kOdd + "-depth 64 -define quantum:format=floating-point -compress None $D/rgb-float64.tif; test -s $D/rgb-float64.tif", 1},
      {"grey-float32",
       kOdd + "-colorspace Gray -depth 32 -define quantum:format=floating-point -compress None $D/grey-float32.tif; test -s $D/grey-float32.tif", 1},
      {"grey2", kOdd + "-colorspace Gray -depth 2 -compress None $D/grey2.tif"},
      {"palette2", kOdd + "-colors 4 -type Palette -depth 2 -compress None $D/palette2.tif"},
      {"cmyk16", kOdd + "-colorspace CMYK -depth 16 -compress None $D/cmyk16.tif", 2},
      {"grey8-white", kOdd + "-colorspace Gray PGM:- | /usr/bin/pamtotiff -miniswhite > $D/grey8-white.tif"},
      {"rgb16-rows", "/usr/bin/tiffcp -r 1 $D/rgb16.tif $D/rgb16-rows.tif"},
      {"bw-tiled", kOdd + "-threshold 50% PBM:- | /usr/bin/pamtotiff > $D/bw.tif && /usr/bin/tiffcp -t -w 16 -l 16 $D/bw.tif $D/bw-tiled.tif"},
      {"rgb8-lzw", kOdd + "-compress LZW $D/rgb8-lzw.tif", 0, "LZW Decompressor not found"},
      {"rgb8-zip", kOdd + "-compress Zip $D/rgb8-zip.tif", 0, "Deflate"},
      {"rgb8-jpeg", kOdd + "-compress JPEG $D/rgb8-jpeg.tif", 0, "JPEG compression"},
      {"rgb8-ycbcr-jpeg", "/usr/bin/tiffcp -c jpeg $D/rgb8-tiled.tif $D/rgb8-ycbcr-jpeg.tif", 0, "JPEG compression"},
      {"rgb16-signed", kOdd + "-depth 16 -define quantum:format=signed -compress None $D/rgb16-signed.tif", 0, "signed samples"},
      {"lab", kOdd + "-colorspace Lab -compress None $D/lab.tif", 0, "CIE L*a*b*"},
      {"bigtiff", kOdd + "-compress None TIFF64:$D/bigtiff.tif", 0, "BigTIFF"},
  };
  return kinds;
}

// The files and ImageMagick's decodes of those that read, made once per build tree.
std::string Corpus() {
  // Joins each name and command in table order, so the text changes whenever a row is added, moved
  // or given other options.
  std::string recipe;
  for (const TiffKind& k : Kinds()) recipe += k.name + ": " + k.command + "\n";
  return testsupport::SharedCorpus("tiffkinds", recipe, [](const std::string& dir) {
    // Takes a copy and replaces until no "$D" is left. Each search starts again from the front, so
    // dir itself must not contain "$D". The braces make one group of commands joined by ";", "&&"
    // or a pipe.
    auto expand = [&](std::string command) {
      for (size_t at; (at = command.find("$D")) != std::string::npos;) command.replace(at, 2, dir);
      return "{ " + command + "; }";
    };
    // The size fits no tile or byte evenly: 69x45 in 32x32 tiles needs 3 across and 2 down, the
    // last ones holding 5 columns and 13 rows, and a bilevel row fills 8 bytes and 5 bits of a
    // ninth.
    testsupport::MustRun(expand(kIm + "rose: -crop 69x45+0+0 +repage -depth 8 PPM:$D/odd.ppm"));
    std::vector<std::string> read;
    for (const TiffKind& k : Kinds()) {
      testsupport::MustRun(expand(k.command));
      // Refused kinds get no reference picture. The stem is kept without its extension because it
      // names both the .tif and the .ppm.
      if (!k.refusal) read.push_back(dir + "/" + k.name);
    }
    std::vector<std::string> files;
    for (const std::string& stem : read) files.push_back(stem + ".tif");
    // One batch for all files; decodes[i] belongs to read[i]. References have 8 bits a channel,
    // whatever depth the TIFF has.
    const std::vector<testsupport::MagickPpm> decodes = testsupport::MagickConvertAll(files, "-depth 8");
    for (size_t i = 0; i < read.size(); ++i) {
      // A fatal assertion here leaves only the lambda, before this and the later references are
      // written.
      ASSERT_EQ(decodes[i].error, "");
      testsupport::WriteFile(read[i] + ".ppm", decodes[i].bytes);
    }
  });
}

TEST(TiffKinds, EachReadsAsImageMagickReadsItOrIsRefused) {
  for (const char* tool : {"/usr/bin/convert", "/usr/bin/tiffcp"}) ASSERT_TRUE(testsupport::RequireTool(tool));
  const std::string corpus = Corpus();
  for (const TiffKind& k : Kinds()) {
    SCOPED_TRACE(k.name);
    TBitmap bitmap;
    TIOParamsVals params;
    TFilterProgress progress = NullProgress;
    int32_t count = 0;
    try {
      TFileStream s(corpus + "/" + k.name + ".tif", fmOpenRead);
      // The final false asks for pixels too: with the header only, an unsupported layout would not
      // raise.
      TiffReadStream(bitmap, s, count, params, progress, false);
    } catch (const EInvalidGraphic& e) {
      EXPECT_NE(k.refusal, nullptr) << e.Message();
      // The expectation above does not stop the test, so a null refusal must be kept from find.
      if (k.refusal) {
        EXPECT_NE(e.Message().find(k.refusal), std::string::npos) << e.Message();
      }
      continue;
    }
    // A refused kind has no .ppm to compare with. This assertion ends the whole test, so later
    // kinds go unchecked.
    ASSERT_EQ(k.refusal, nullptr) << "read, not refused";
    const testsupport::Image ours = fixtures::BitmapToImage(bitmap),
                             reference = testsupport::ReadPnm(corpus + "/" + k.name + ".ppm");
    // Sizes must agree first, because the loop below indexes the reference by our own length.
    ASSERT_EQ(ours.width, reference.width);
    ASSERT_EQ(ours.height, reference.height);
    int most = 0;
    // Keeps the worst single channel, not a sum: 128 against 130 gives 2, which passes for cmyk16
    // but fails where the tolerance is 1.
    for (size_t i = 0; i < ours.rgb.size(); ++i) most = std::max(most, std::abs(ours.rgb[i] - reference.rgb[i]));
    EXPECT_LE(most, k.tolerance);
  }
}

}  // namespace
