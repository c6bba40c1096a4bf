/*
 * Runs the imgprobe program as a separate process and checks how it reads BMP, icon and cursor
 * files and how it writes BMP files. Reading is judged by the key=value lines it prints and by
 * comparing the PPM it writes with a reference decode, pixel by pixel. Writing is judged by what
 * identify reports, by the header size in the raw bytes and by decoding the result again. The
 * inputs are built with command line tools in a temporary directory or come from a BMP suite.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/tests/bmp_testutil.h"
#include "formats/tests/imgprobe_runner.h"
#include "platform/core/byteorder.h"
#include "testsupport/testsupport.h"

namespace {

using bmptest::BmpSuite;
using probetest::Imgprobe;
using testsupport::MustRun;
using testsupport::Quote;
using testsupport::ReadPnm;
using testsupport::TempDir;

// Runs imgprobe; returns its output with a newline before and after, so
// "\nKey=Value\n" finds whole lines.
std::string Probe(const std::string& args, int expectedExit = 0) {
  // ASSERT_EQ cannot be used in a function that returns a value. After a wrong exit code the
  // output still goes back, and the caller's own checks run on it.
  std::string out;
  EXPECT_EQ(testsupport::Run(Imgprobe() + " " + args, &out), expectedExit) << args << "\n" << out;
  return "\n" + out + "\n";
}

TEST(ImgprobeBmp, ReadsBmpIconAndCursorFilesAsImageMagickDoes) {
  TempDir dir;
  MustRun("/usr/bin/convert rose: -resize 32x32! " + Quote(dir.File("r.ppm")));
  MustRun("(/usr/bin/pnmquant 16 " + Quote(dir.File("r.ppm")) + " > " + Quote(dir.File("r16.ppm")) + ")");
  MustRun("(/usr/bin/ppmtowinicon " + Quote(dir.File("r16.ppm")) + " > " + Quote(dir.File("r.ico")) + ")");
  std::string cur = testsupport::ReadFile(dir.File("r.ico"));
  auto* c = reinterpret_cast<uint8_t*>(cur.data());
  // The cursor is the icon with three 16-bit fields changed. The type at offset 2 becomes 2, and
  // the fields at 10 and 12, inside the first directory entry that starts at 6, hold the hot spot
  // in a cursor. They get different values, 5 and 7, so that swapped coordinates would show.
  StoreLE16(c + 2, 2);
  StoreLE16(c + 10, 5);
  StoreLE16(c + 12, 7);
  testsupport::WriteFile(dir.File("r.cur"), cur);
  MustRun("/usr/bin/convert rose: -colors 64 -compress RLE BMP3:" + Quote(dir.File("rle.bmp")));
  struct Case {
    std::string file;
    std::vector<std::string> values;
  } cases[] = {
      {BmpSuite("g/pal8os2.bmp"),
       {"Width=127", "Height=64", "BitsPerSample=8", "SamplesPerPixel=1", "BmpHeaderKind=2", "ColorMapCount=256",
        "FormatText=Windows Bitmap (BMP) OS/2 v.1"}},
      {BmpSuite("g/rgb16-565.bmp"), {"BitsPerSample=5", "SamplesPerPixel=3", "BmpHeaderKind=1", "DpiX=72"}},
      {dir.File("rle.bmp"), {"BmpRle=1", "BmpHeaderKind=1", "FormatText=Windows Bitmap (BMP) ver.3"}},
      {dir.File("r.ico"), {"Width=32", "BitsPerSample=4", "ColorMapCount=16", "FormatText=Windows Icon (ICO)"}},
      {dir.File("r.cur"), {"CurHotSpotX=5", "CurHotSpotY=7", "FormatText=Windows Cursor (CUR)"}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.file);
    std::string ppm = dir.File("out.ppm");
    std::string out = Probe("read " + Quote(k.file) + " " + Quote(ppm));
    for (const auto& v : k.values) EXPECT_NE(out.find("\n" + v + "\n"), std::string::npos) << v << out;
    EXPECT_EQ(bmptest::DifferingPixels(ReadPnm(ppm), testsupport::ReferenceDecode(k.file)), 0u);
  }
}

TEST(ImgprobeBmp, BrokenFilesExitWithTheCodecsMessage) {
  TempDir dir;
  testsupport::WriteFile(dir.File("bad.bmp"), "BA this is no bitmap");
  std::string out = Probe("read " + Quote(dir.File("bad.bmp")) + " " + Quote(dir.File("o.ppm")), 1);
  EXPECT_NE(out.find("unrecognized BMP"), std::string::npos) << out;
}

TEST(ImgprobeBmp, WritesTheDepthHeaderAndCodingAsked) {
  TempDir dir;
  const std::string in = dir.File("in.ppm");
  MustRun("/usr/bin/convert rose: -colors 16 -depth 8 " + Quote(in));
  struct Case {
    std::string options, identify;  // identify: channel depth, compression, class
    uint32_t headerSize;
  } cases[] = {
      {"", "8 None DirectClass", 40},
      {"--bps 4 --compress rle", "4 RLE PseudoClass", 40},
      {"--bps 8 --spp 1 --compress rle", "8 RLE PseudoClass", 40},
      {"--bps 8 --spp 1 --os2", "8 None PseudoClass", 12},
      {"--bmp-header 3", "8 None DirectClass", 64},
      {"--bps 1", "1 None PseudoClass", 40},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options);
    const std::string out = dir.File("out.bmp");
    Probe("write bmp " + Quote(in) + " " + Quote(out) + " " + c.options);
    std::string text;
    testsupport::Run("/usr/bin/identify -format '%z %C %r' " + Quote(out), &text);
    // Searching backwards from position 0 can only match at the start, so this is a prefix test.
    EXPECT_EQ(text.rfind(c.identify, 0), 0u) << text;
    const std::string bytes = testsupport::ReadFile(out);
    // The file header takes 14 bytes and the size of the next header is the 32-bit value after it,
    // so 14 + 4 = 18 bytes must exist before the load.
    ASSERT_GE(bytes.size(), 18u);
    EXPECT_EQ(LoadLE32(reinterpret_cast<const uint8_t*>(bytes.data()) + 14), c.headerSize);
    // Sixteen colours survive every depth but one bit; that one is dithered.
    if (c.options != "--bps 1") {
      EXPECT_EQ(bmptest::DifferingPixels(testsupport::ReferenceDecode(out), testsupport::ReferenceDecode(in)), 0u);
    }
  }
}

}  // namespace
