// imgprobe proc and stats, called as the outside checks call them, against
// ImageMagick's answers for the same picture.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "testsupport/testsupport.h"

namespace {

using testsupport::Quote;

std::string Imgprobe() { return testsupport::BinDir() + "/imgprobe"; }

// A failing command is recorded together with its output, and the text is still returned.
std::string Output(const std::string& Command) {
  std::string out;
  EXPECT_EQ(testsupport::Run(Command, &out), 0) << Command << "\n" << out;
  return out;
}

// Pixels of two PPM files that differ by more than Tolerance in any channel; -1 for other sizes.
long Differing(const std::string& A, const std::string& B, int Tolerance = 0) {
  const testsupport::Image a = testsupport::ReadPnm(A), b = testsupport::ReadPnm(B);
  if (a.width != b.width || a.height != b.height) return -1;
  long count = 0;
  for (size_t i = 0; i < a.rgb.size(); i += 3)
    for (size_t c = 0; c < 3; ++c)
      if (std::abs(int(a.rgb[i + c]) - int(b.rgb[i + c])) > Tolerance) {
        ++count;
        // One channel beyond the tolerance is enough; leaving the loop keeps a pixel from being
        // counted up to three times.
        break;
      }
  return count;
}

struct Plasma {
  Plasma() {
    // The fixed seed gives the same plasma on every run, so a failure can be repeated.
    testsupport::MustRun("/usr/bin/convert -seed 3 -size 80x60 plasma:fractal -depth 8 " + Quote(in));
  }
  // Results go to one fixed name, replaced by each call. Proc uses another name, so the two can be
  // arguments of one comparison in either order of evaluation.
  std::string Magick(const std::string& Options) {
    const std::string out = dir.File("magick.ppm");
    testsupport::MustRun("/usr/bin/convert " + Quote(in) + " " + Options + " -depth 8 " + Quote(out));
    return out;
  }
  std::string Proc(const std::string& Operation) {
    const std::string out = dir.File("ours.ppm");
    Output(Imgprobe() + " proc " + Operation + " " + Quote(in) + " " + Quote(out));
    return out;
  }
  // Must stay declared before the path below, which is built from it; members are initialised in
  // the order of declaration.
  testsupport::TempDir dir;
  std::string in = dir.File("p.ppm");
};

TEST(ImgprobeProc, StatsAgreeWithImageMagick) {
  if (!testsupport::RequireTool("/usr/bin/identify")) return;
  Plasma p;
  std::istringstream stats(Output(Imgprobe() + " stats " + Quote(p.in)));
  std::string word;
  long colors = 0, r = 0, g = 0, b = 0;
  stats >> word >> colors;
  EXPECT_EQ(word, "colors");
  EXPECT_EQ(std::to_string(colors), Output("/usr/bin/identify -format %k " + Quote(p.in)));
  stats >> word >> r >> g >> b;
  EXPECT_EQ(word, "average");
  // The averages are expected rounded down. The 1e-9 keeps a mean of exactly 127 that is computed
  // as 126.9999999999 from being cut to 126.
  EXPECT_EQ(std::to_string(r) + " " + std::to_string(g) + " " + std::to_string(b),
            Output("/usr/bin/convert " + Quote(p.in) +
                   " -format '%[fx:int(mean.r*255+1e-9)] %[fx:int(mean.g*255+1e-9)] %[fx:int(mean.b*255+1e-9)]' info:"));
  long level = 0, red = 0, green = 0, blue = 0, grey = 0, lines = 0, sum[4] = {0, 0, 0, 0};
  while (stats >> level >> red >> green >> blue >> grey) {
    // Levels must come in order from 0 without gaps, which with the count of 256 below pins the
    // whole table.
    EXPECT_EQ(level, lines++);
    sum[0] += red, sum[1] += green, sum[2] += blue, sum[3] += grey;
  }
  EXPECT_EQ(lines, 256);
  // Every pixel falls into one level of each channel and of grey, so each column adds up to 4800.
  for (long s : sum) EXPECT_EQ(s, 80 * 60);
}

TEST(ImgprobeProc, OperationsAgreeWithImageMagick) {
  Plasma p;
  EXPECT_EQ(Differing(p.Proc("negative"), p.Magick("-negate")), 0);
  // The same limits as percentages: 100 / 255 is 39.2157% and 150 / 255 is 58.8235%. A difference
  // of 1 is allowed for rounding.
  EXPECT_EQ(Differing(p.Proc("levels 100 150"), p.Magick("-level 39.2157%,58.8235%"), 1), 0);
  const std::string flt = p.dir.File("edges.flt");
  // Writes three bytes and ten little-endian 32-bit integers: the nine weights also given to
  // ImageMagick below, then a 1. The weights add up to 0, so even areas turn black and edges
  // remain.
  testsupport::MustRun("/usr/bin/python3 -c \"import struct,sys; open(sys.argv[1],'wb').write(bytes([1,3,3]) + "
                       "struct.pack('<10i', 1,1,1, 1,-8,1, 1,1,1, 1))\" " + Quote(flt));
  EXPECT_EQ(Differing(p.Proc("filter " + Quote(flt)), p.Magick("-morphology Convolve '3x3: 1,1,1 1,-8,1 1,1,1'")), 0);
  EXPECT_LE(std::stol(Output("/usr/bin/identify -format %k " + Quote(p.Proc("reduce 16")))), 16);
  // The lowest contrast must flatten the picture to a single colour.
  EXPECT_EQ(Output("/usr/bin/identify -format %k " + Quote(p.Proc("contrast -100"))), "1");
}

TEST(ImgprobeProc, BadCallsFailWithAMessage) {
  Plasma p;
  const std::string out = Quote(p.dir.File("out.ppm"));
  const std::string flt = p.dir.File("bad.flt");
  // As long as the good filter above, 3 + 40 bytes, so it is not refused for being short.
  testsupport::WriteFile(flt, std::string("\x01\x03\x05", 3) + std::string(40, '\0'));
  const struct {
    std::string arguments, message;
  } cases[] = {{"proc sharpen " + Quote(p.in) + " " + out, "No operation sharpen"},
               {"proc hsv 1 2 " + Quote(p.in) + " " + out, "hsv takes"},
               {"proc filter " + Quote(flt) + " " + Quote(p.in) + " " + out, "unrecognized filter"},
               {"proc wave 1 2 x " + Quote(p.in) + " " + out, "not a valid integer"}};
  for (const auto& c : cases) {
    std::string output;
    // Error output is joined to the normal output, as the message may come on either.
    EXPECT_NE(testsupport::Run(Imgprobe() + " " + c.arguments + " 2>&1", &output), 0) << c.arguments;
    EXPECT_NE(output.find(c.message), std::string::npos) << output;
  }
}

}  // namespace
