// The colour adjustments, the user filter and its file, and the effects:
// against ImageMagick, a Python rendering of the same rules, and the edge
// pictures (one pixel wide or high, 1 bit) every operation must survive.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "imaging/base/bitmaproutines.h"
#include "imaging/base/colorspaces.h"
#include "imaging/processing/rasterproc.h"
#include "imaging/processing/tests/rasterproc_testimages.h"
#include "platform/core/exceptions.h"

using namespace procimages;
using bitmappixels::PixelAt;
using bitmappixels::SetPixel;

namespace {

const TFilterProgress kNone = NullProgress;

// Largest difference of any channel; -1 when the sizes differ.
int MaxDifference(const Image& A, const Image& B) {
  if (A.width != B.width || A.height != B.height) return -1;
  int most = 0;
  for (size_t i = 0; i < A.rgb.size(); ++i) most = std::max(most, std::abs(int(A.rgb[i]) - int(B.rgb[i])));
  return most;
}

// The last column and row, inclusive as the operations expect them.
void Whole(TBitmap& B, int32_t& X2, int32_t& Y2) { X2 = B.Width() - 1, Y2 = B.Height() - 1; }

// Both kernels look the same after a half turn, so it makes no difference whether the reference
// mirrors the kernel as a true convolution does. The weights of the first add up to 0 and blacken
// flat areas; those of the second add up to 1 and keep them.
TEST(RasterProcAdjust, UserFiltersAgreeWithImageMagickConvolve) {
  const struct {
    const char* name;
    TUserFilter filter;
    const char* kernel;
  } cases[] = {
      {"Edges", {{1, 1, 1, 1, -8, 1, 1, 1, 1}, 1}, "1,1,1 1,-8,1 1,1,1"},
      {"High Pass 1", {{0, -1, 0, -1, 5, -1, 0, -1, 0}, 1}, "0,-1,0 -1,5,-1 0,-1,0"},
  };
  const Image plasma = Plasma(80, 60);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto bitmap = ToBitmap(plasma);
    // The rectangle is the whole picture, so the border pixels, whose missing neighbours are
    // repeated from the edge, have to agree too.
    ApplyUserFilter(*bitmap, c.filter, 0, 0, 79, 59, kNone);
    EXPECT_EQ(DifferingPixels(ToImage(*bitmap), MagickOf(*ToBitmap(plasma),
                                                         std::string("-morphology Convolve '3x3: ") + c.kernel + "'")),
              0);
  }
}

TEST(RasterProcAdjust, UserFilterEdgesAndExtremes) {
  auto bitmap = ToBitmap(Plasma(20, 10));
  // All weights 0: black, with a divisor of 0 standing for 1.
  ApplyUserFilter(*bitmap, TUserFilter{}, 2, 3, 5, 4, kNone);
  // Two opposite corners of the inclusive rectangle are checked, then the pixel just right of it,
  // which must keep its colour.
  EXPECT_EQ(PixelAt(*bitmap, 2, 3), (TRsRGB{0, 0, 0}));
  EXPECT_EQ(PixelAt(*bitmap, 5, 4), (TRsRGB{0, 0, 0}));
  EXPECT_NE(PixelAt(*bitmap, 6, 4), (TRsRGB{0, 0, 0}));
  // Weights as large as a file may hold saturate instead of wrapping.
  auto white = bitmappixels::NewBitmap(pf24bit, 3, 3);
  bitmappixels::Fill(*white, TRsRGB{255, 255, 255});
  // Nine products of INT32_MAX and 255 add up to about 4.9 x 10^12, far beyond 32 bits but well
  // within 64.
  TUserFilter huge{{INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX}, 1};
  ApplyUserFilter(*white, huge, 0, 0, 2, 2, kNone);
  EXPECT_EQ(PixelAt(*white, 1, 1), (TRsRGB{255, 255, 255}));
  // The picture is still white after the first call, so the same sum is now divided by -1 and the
  // large negative result must clamp to 0.
  huge.Divisor = -1;
  ApplyUserFilter(*white, huge, 0, 0, 2, 2, kNone);
  EXPECT_EQ(PixelAt(*white, 1, 1), (TRsRGB{0, 0, 0}));
}

TEST(RasterProcAdjust, FilterFilesRoundTripAndBadFilesAreRefused) {
  testsupport::TempDir dir;
  const std::string py = dir.File("python.flt");
  // Python writes the file independently of SaveFilter, so an error shared by saving and loading
  // cannot hide. The format '<10i' is ten little-endian 4-byte integers without padding. The -1
  // tests the sign, and 1000000 (0x0F4240) needs three bytes, which shows up a wrong byte order.
  testsupport::MustRun("/usr/bin/python3 -c \"import struct,sys; open(sys.argv[1],'wb').write(bytes([1,3,3]) + "
                       "struct.pack('<10i', -1, 0, 1, -1, 1, 1, -1, 0, 1000000, 7))\" " + testsupport::Quote(py));
  TUserFilter filter;
  LoadFilter(py, filter);
  EXPECT_EQ(filter.Weights, (std::array<int32_t, 9>{-1, 0, 1, -1, 1, 1, -1, 0, 1000000}));
  EXPECT_EQ(filter.Divisor, 7);
  SaveFilter(dir.File("saved.flt"), filter);
  EXPECT_EQ(testsupport::ReadFile(dir.File("saved.flt")), testsupport::ReadFile(py));

  const std::string good = testsupport::ReadFile(py);
  std::string zeroDivisor = good;
  // Offset 39 follows the 3 header bytes and nine 4-byte weights, so only the divisor changes.
  zeroDivisor.replace(39, 4, std::string(4, '\0'));
  // In order: a wrong third header byte, a file cut to 30 bytes, one of 44 bytes, a divisor of 0
  // and an empty file.
  const std::string bad[] = {std::string("\x01\x03\x05", 3) + good.substr(3), good.substr(0, 30), good + "x",
                             zeroDivisor, ""};
  for (const std::string& bytes : bad) {
    testsupport::WriteFile(dir.File("bad.flt"), bytes);
    // Starts as a valid filter, so the comparison after the failed load shows whether LoadFilter
    // wrote any weight before it refused the file.
    TUserFilter kept = filter;
    try {
      LoadFilter(dir.File("bad.flt"), kept);
      ADD_FAILURE() << "loaded " << bytes.size() << " bytes";
    } catch (const EFilterInvalid& e) {
      EXPECT_STREQ(e.what(), "unrecognized filter");
    }
    EXPECT_EQ(kept.Weights, filter.Weights);
  }
  // The divisor 0 of the "None" filter is stored as the 1 it stands for, so it loads again.
  SaveFilter(dir.File("none.flt"), TUserFilter{{0, 0, 0, 0, 1, 0, 0, 0, 0}, 0});
  LoadFilter(dir.File("none.flt"), filter);
  EXPECT_EQ(filter.Divisor, 1);
  // A file that cannot be opened raises the stream's own exception and not EFilterInvalid, so
  // callers can tell the two cases apart.
  EXPECT_THROW(LoadFilter(dir.File("missing.flt"), filter), EFOpenError);
}

TEST(RasterProcAdjust, LevelsAgreeWithImageMagickLevel) {
  // The gradient runs from white at the top to black at the bottom; turned clockwise, column x
  // holds grey x. That lets the checks below use a grey level as a column number.
  const Image ramp = Magick("-size 1x256 gradient: -rotate 90");
  ASSERT_EQ(ramp.width, 256);
  // The percentages are the same limits as parts of 255: 100 / 255 = 39.2157% and 150 / 255 =
  // 58.8235%.
  const struct {
    uint8_t low, high;
    std::string level;
  } cases[] = {{100, 150, "39.2157%,58.8235%"}, {0, 200, "0%,78.4314%"}, {60, 255, "23.5294%,100%"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    auto bitmap = ToBitmap(ramp);
    StretchLevels(*bitmap, 0, 0, 255, 0, PackTriple({c.low, c.low, c.low}), PackTriple({c.high, c.high, c.high}),
                  kNone);
    // The two programs may round differently by one step in between, but the limits themselves
    // must map to exactly 0 and 255.
    EXPECT_LE(MaxDifference(ToImage(*bitmap), MagickOf(*ToBitmap(ramp), "-level " + c.level)), 1);
    EXPECT_EQ(PixelAt(*bitmap, c.low, 0).r, 0);
    EXPECT_EQ(PixelAt(*bitmap, c.high, 0).r, 255);
  }
}

// The script gives each grey level a range lo..hi of output levels and moves on by one for each T
// = 1200 // 256 = 4 pixels passed. If the first level met holds 10 pixels, s drops from 10 to 6 to
// 2, so lo = 0 and hi = 2, and the 2 left over carry into the next level. The grey of the 3x3 mean
// then decides whether a pixel takes the low end, the high end or the mean itself.
TEST(RasterProcAdjust, EqualisationAgreesWithAPythonRendering) {
  testsupport::TempDir dir;
  const Image plasma = Plasma(40, 30);
  testsupport::WritePpm(dir.File("in.ppm"), plasma);
  // Box 5..30 x 4..20; grey histogram of the whole picture, 3x3 means.
  const std::string script =
      "import sys\n"
      "raw=open(sys.argv[1],'rb').read().split(b'\\n',3)[3]; W,H=40,30\n"
      "px=lambda x,y: raw[3*(y*W+x):3*(y*W+x)+3]\n"
      "lum=lambda p:(21*p[0]+72*p[1]+7*p[2])//100\n"
      "cnt=[0]*256\n"
      "for y in range(H):\n"
      "  for x in range(W): cnt[lum(px(x,y))]+=1\n"
      "T=W*H//256; lo=[0]*256; hi=[0]*256; s=0; i=0\n"
      "for k in range(256):\n"
      "  lo[k]=min(i,255); s+=cnt[k]\n"
      "  while s>T: s-=T; i+=1\n"
      "  hi[k]=min(i,255)\n"
      "out=bytearray(raw)\n"
      "for y in range(4,21):\n"
      "  for x in range(5,31):\n"
      "    p=px(x,y); m=[0,0,0]\n"
      "    for yy in (max(y-1,0),y,min(y+1,H-1)):\n"
      "      for xx in (max(x-1,0),x,min(x+1,W-1)):\n"
      "        q=px(xx,yy); m=[m[c]+q[c] for c in range(3)]\n"
      "    m=[v//9 for v in m]; L=lum(p); Lm=lum(m)\n"
      "    if lo[L]==hi[L] or Lm<lo[L]: n=[lo[c] for c in p]\n"
      "    elif Lm>hi[L]: n=[hi[c] for c in p]\n"
      "    else: n=m\n"
      "    out[3*(y*W+x):3*(y*W+x)+3]=bytes(n)\n"
      "open(sys.argv[2],'wb').write(b'P6\\n40 30\\n255\\n'+bytes(out))\n";
  testsupport::WriteFile(dir.File("eq.py"), script);
  testsupport::MustRun("/usr/bin/python3 " + dir.File("eq.py") + " " + dir.File("in.ppm") + " " + dir.File("out.ppm"));
  auto bitmap = ToBitmap(plasma);
  // The inclusive corners 5, 4, 30, 20 match range(5,31) and range(4,21) in the script.
  EqualizeHistogram(*bitmap, 5, 4, 30, 20, kNone);
  // The whole pictures are compared, so the pixels outside the box must be unchanged as well.
  EXPECT_EQ(DifferingPixels(ToImage(*bitmap), testsupport::ReadPnm(dir.File("out.ppm"))), 0);
  // Guards against an operation that does nothing on both sides; the box holds 26 x 17 = 442
  // pixels.
  EXPECT_GT(DifferingPixels(ToImage(*bitmap), plasma), 100);

  // Fewer than 256 pixels: nothing to spread, nothing changes.
  auto small = ToBitmap(Plasma(15, 15));
  const Image before = ToImage(*small);
  EqualizeHistogram(*small, 0, 0, 14, 14, kNone);
  EXPECT_EQ(DifferingPixels(ToImage(*small), before), 0);
}

TEST(RasterProcAdjust, ContrastKeepsZeroAndCollapsesAtMinus100) {
  const Image plasma = Plasma(30, 20);
  auto bitmap = ToBitmap(plasma);
  // The three numbers after the amount are the centre as red, green and blue. At amount 0 the
  // centre must not matter.
  AdjustContrast(*bitmap, 0, 0, 29, 19, 0, 100, 50, 10, kNone);
  EXPECT_EQ(DifferingPixels(ToImage(*bitmap), plasma), 0);
  // At -100 each channel lands on its centre. TRsRGB lists blue first, so the centre 100, 50, 10
  // reads {10, 50, 100} below.
  AdjustContrast(*bitmap, 0, 0, 29, 19, -100, 100, 50, 10, kNone);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 30; ++x) ASSERT_EQ(PixelAt(*bitmap, x, y), (TRsRGB{10, 50, 100}));
  // +40 spreads the channels away from the centre, clamped.
  auto spread = bitmappixels::NewBitmap(pf24bit, 2, 1);
  SetPixel(*spread, 0, 0, TRsRGB{120, 130, 140});
  // Covers both ends and the centre: 0 would go to -512 and clamps to 0, 250 would go to 738 and
  // clamps to 255, and 128 stays put.
  SetPixel(*spread, 1, 0, TRsRGB{0, 250, 128});
  AdjustContrast(*spread, 0, 0, 1, 0, 40, 128, 128, 128, kNone);
  EXPECT_EQ(PixelAt(*spread, 0, 0), (TRsRGB{88, 138, 188}));  // 128 + Trunc((v - 128) x 5)
  EXPECT_EQ(PixelAt(*spread, 1, 0), (TRsRGB{0, 255, 128}));
}

// Hue is in degrees, while saturation and value run from 0 to 99, so full red is (0, 99, 99).
TEST(RasterProcAdjust, ColourSpaceConversions) {
  EXPECT_EQ(HSVToRGB(0, 99, 99), (TRsRGB{0, 0, 255}));
  EXPECT_EQ(HSVToRGB(120, 99, 99), (TRsRGB{0, 255, 0}));
  // Arguments out of range are clamped: a hue of 400 counts as 359 and does not wrap to 40.
  EXPECT_EQ(HSVToRGB(400, -5, 200), HSVToRGB(359, 0, 99));
  int32_t h, s, v;
  // The packed colour has red in the high byte and blue in the low one, so 0x0000FF is blue with
  // hue 240.
  RGBToHSV(0x0000FF, h, s, v);
  EXPECT_EQ((std::vector<int32_t>{h, s, v}), (std::vector<int32_t>{240, 99, 99}));
  RGBToHSV(0xFF00FF, h, s, v);
  EXPECT_EQ(h, 300);
  // HSL both ways over a 16-level grid, within the one step Trunc may lose.
  for (int r = 0; r < 256; r += 17)
    for (int g = 0; g < 256; g += 17)
      for (int b = 0; b < 256; b += 17) {
        double H, S, L;
        RGBToHSL(uint32_t(r << 16 | g << 8 | b), H, S, L);
        const TRsRGB back = HSLToRGB(H, S, L);
        // The three channel differences are added up, so the limit of 3 allows one step for each
        // channel.
        ASSERT_LE(std::abs(back.r - r) + std::abs(back.g - g) + std::abs(back.b - b), 3) << r << " " << g << " " << b;
      }
  double H, S, L;
  // Unlike HSV above, the HSL values are fractions of 1: green's 120 degrees come out as 1/3.
  RGBToHSL(0x00FF00, H, S, L);
  EXPECT_DOUBLE_EQ(H, 1.0 / 3);
  EXPECT_DOUBLE_EQ(S, 1);
  EXPECT_DOUBLE_EQ(L, 0.5);
}

TEST(RasterProcAdjust, HueOffsetsWrapRoundTheCircle) {
  auto bitmap = bitmappixels::NewBitmap(pf24bit, 2, 1);
  SetPixel(*bitmap, 0, 0, TRsRGB{255, 0, 255});  // magenta, hue 300
  SetPixel(*bitmap, 1, 0, TRsRGB{0, 0, 255});    // red, hue 0
  // 300 + 90 = 390 must wrap to 30, while 0 + 90 stays 90.
  AdjustHSV(*bitmap, 0, 0, 1, 0, 90, 0, 0, kNone);
  int32_t h, s, v;
  RGBToHSV(PackTriple(PixelAt(*bitmap, 0, 0)), h, s, v);
  EXPECT_EQ(h, 30);
  RGBToHSV(PackTriple(PixelAt(*bitmap, 1, 0)), h, s, v);
  EXPECT_EQ(h, 90);
  // This runs on the result above: 30 - 180 = -150 must wrap upwards to 210.
  AdjustHSL(*bitmap, 0, 0, 1, 0, -180, 0, 0, kNone);
  double H, S, L;
  RGBToHSL(PackTriple(PixelAt(*bitmap, 0, 0)), H, S, L);
  // One degree of tolerance, because the hue has been through 8-bit channels twice.
  EXPECT_NEAR(H * 360, 210, 1);
  // No offsets: the picture stays exactly as it is.
  auto plasma = ToBitmap(Plasma(20, 10));
  const Image before = ToImage(*plasma);
  AdjustHSV(*plasma, 0, 0, 19, 9, 0, 0, 0, kNone);
  EXPECT_EQ(DifferingPixels(ToImage(*plasma), before), 0);
  AdjustHSL(*plasma, 0, 0, 19, 9, 0, 0, 0, kNone);
  EXPECT_EQ(DifferingPixels(ToImage(*plasma), before), 0);
}

TEST(RasterProcAdjust, ThresholdAndRgbOffsets) {
  auto bitmap = bitmappixels::NewBitmap(pf24bit, 3, 1);
  SetPixel(*bitmap, 0, 0, TRsRGB{10, 100, 200});
  SetPixel(*bitmap, 1, 0, TRsRGB{50, 150, 250});
  SetPixel(*bitmap, 2, 0, TRsRGB{90, 120, 30});
  const Image before = ToImage(*bitmap);
  // With thresholds 0 and 255 nothing may change: no channel here is 0, and none can exceed 255.
  // The two replacement colours must therefore not show up.
  ApplyThreshold(*bitmap, 0, 0, 2, 0, 0x000000, 0xFFFFFF, 0x123456, 0x654321, kNone);
  EXPECT_EQ(DifferingPixels(ToImage(*bitmap), before), 0);
  // Blue: <= 50 becomes 0x11, then > 200 becomes 0xEE; red and green alike.
  ApplyThreshold(*bitmap, 0, 0, 2, 0, 0x646432, 0xC8C8C8, 0x000011, 0xEEEEEE, kNone);
  EXPECT_EQ(PixelAt(*bitmap, 0, 0), (TRsRGB{0x11, 0x00, 200}));  // 200 is not above 200
  // The lower threshold is inclusive: blue 50 becomes 0x11, as does 10 in the first pixel, whose
  // green 100 becomes 0. Green 150 lies between the thresholds and stays.
  EXPECT_EQ(PixelAt(*bitmap, 1, 0), (TRsRGB{0x11, 150, 0xEE}));
  EXPECT_EQ(PixelAt(*bitmap, 2, 0), (TRsRGB{90, 120, 0x00}));
  // Columns 1..5 of a picture 3 wide are cut to 1..2, so pixel 0 must stay as it was. In pixel 1
  // red 0xEE + 300 clamps to 255, green 150 - 20 gives 130 and blue 0x11 + 5 gives 0x16.
  AdjustRGB(*bitmap, 1, 0, 5, 0, 300, -20, 5, kNone);
  EXPECT_EQ(PixelAt(*bitmap, 1, 0), (TRsRGB{0x16, 130, 255}));
  EXPECT_EQ(PixelAt(*bitmap, 0, 0), (TRsRGB{0x11, 0x00, 200}));
}

TEST(RasterProcAdjust, LensAndBumpMapAtTheirNeutralSettings) {
  const Image plasma = Plasma(41, 31);
  auto bitmap = ToBitmap(plasma);
  LensEffect(*bitmap, 20, 15, 30, 20, 1.0, kNone);  // no refraction: no change
  EXPECT_EQ(DifferingPixels(ToImage(*bitmap), plasma), 0);
  // The first call left the picture unchanged, so this one still works on the original pixels.
  LensEffect(*bitmap, 20, 15, 30, 20, 2.5, kNone);
  const Image lensed = ToImage(*bitmap);
  EXPECT_GT(DifferingPixels(lensed, plasma), 50);
  // Outside the ellipse inside the box, and outside the box, nothing moves.
  for (const TPoint& p : {TPoint{5, 5}, TPoint{34, 24}, TPoint{0, 0}, TPoint{40, 30}, TPoint{36, 15}})
    EXPECT_EQ(PixelAt(*bitmap, p.X, p.Y), PixelAt(*ToBitmap(plasma), p.X, p.Y)) << p.X << "," << p.Y;

  bitmap = ToBitmap(plasma);
  // These calls differ only in the colour and the number after it. White with 100 must give the
  // picture back, black with 0 must blacken it, and white with 0 must light the surroundings of
  // (20,15) and leave the far corner black.
  BumpMapEffect(*bitmap, 20, 15, 0, 0, 40, 30, 0xFFFFFF, 100, 20, 20, kNone);
  EXPECT_EQ(DifferingPixels(ToImage(*bitmap), plasma), 0);
  BumpMapEffect(*bitmap, 20, 15, 0, 0, 40, 30, 0x000000, 0, 20, 20, kNone);
  EXPECT_EQ(PixelAt(*bitmap, 7, 9), (TRsRGB{0, 0, 0}));
  bitmap = ToBitmap(plasma);
  BumpMapEffect(*bitmap, 20, 15, 0, 0, 40, 30, 0xFFFFFF, 0, 20, 20, kNone);
  EXPECT_GT(PixelAt(*bitmap, 20, 15).r, 150);  // the light's centre
  EXPECT_EQ(PixelAt(*bitmap, 0, 0), (TRsRGB{0, 0, 0}));  // beyond its reach
}

TEST(RasterProcAdjust, WaveMovesPixelsAndReportsRows) {
  const Image plasma = Plasma(30, 20);
  auto bitmap = ToBitmap(plasma);
  // With a first number of 0 no pixel moves, whatever the others are.
  WaveEffect(*bitmap, 0, 10, 0, false, kNone);
  EXPECT_EQ(DifferingPixels(ToImage(*bitmap), plasma), 0);
  std::vector<int> percents;
  TFilterProgress progress = NullProgress;
  progress.OnProgress = [&](TObject*, int p) { percents.push_back(p); };
  WaveEffect(*bitmap, 3, 5, 90, false, progress);
  EXPECT_GT(DifferingPixels(ToImage(*bitmap), plasma), 100);
  // One report for each of the 20 rows, counted from 0: the last is 19 x 100 / 20 = 95.
  // ReportRow's rule would give 4 and 97 instead, so this effect follows its own count.
  ASSERT_EQ(percents.size(), 20u);
  EXPECT_EQ(percents.front(), 0);
  EXPECT_EQ(percents.back(), 95);
  bitmap = ToBitmap(plasma);
  WaveEffect(*bitmap, 3, 5, 0, true, kNone);
  EXPECT_GT(DifferingPixels(ToImage(*bitmap), plasma), 100);
}

TEST(RasterProcAdjust, RowProgressOverTheRectangle) {
  auto bitmap = ToBitmap(Plasma(10, 10));
  std::vector<int> percents;
  TObject* sender = nullptr;
  TObject me;
  TFilterProgress progress{[&](TObject* s, int p) { sender = s, percents.push_back(p); }, &me};
  // Rows 2..4 are three rows, and the percentages count those and not the picture's ten: 100 / 3.5
  // = 28.6, 200 / 3.5 = 57.1 and 300 / 3.5 = 85.7, each cut to a whole number. The sender must
  // arrive unchanged with the reports.
  AdjustRGB(*bitmap, 0, 2, 9, 4, 1, 1, 1, progress);
  EXPECT_EQ(percents, (std::vector<int>{28, 57, 85}));
  EXPECT_EQ(sender, &me);
}

// Every operation on the pictures at the edges of what exists ends cleanly
// and leaves a picture of the same size (the sanitizers watch the reads).
TEST(RasterProcAdjust, EveryOperationSurvivesThinAndBilevelPictures) {
  const TUserFilter blur{{1, 1, 1, 1, 1, 1, 1, 1, 1}, 9};
  // Most rectangles here reach far past the picture, to 1000 or from -5, so the cut to the bitmap
  // is exercised along with the operation itself.
  const std::vector<std::pair<const char*, std::function<void(TBitmap&)>>> operations = {
      {"contrast", [](TBitmap& b) { int32_t x2, y2; Whole(b, x2, y2); AdjustContrast(b, 0, 0, x2, y2, 50, 128, 128, 128, kNone); }},
      {"hsv", [](TBitmap& b) { AdjustHSV(b, 0, 0, 1000, 1000, 30, -10, 5, kNone); }},
      {"hsl", [](TBitmap& b) { AdjustHSL(b, -5, -5, 1000, 1000, 30, -10, 5, kNone); }},
      {"rgb", [](TBitmap& b) { AdjustRGB(b, 0, 0, 1000, 1000, 30, -10, 5, kNone); }},
      {"threshold", [](TBitmap& b) { ApplyThreshold(b, 0, 0, 1000, 1000, 0x404040, 0xC0C0C0, 0, 0xFFFFFF, kNone); }},
      {"levels", [](TBitmap& b) { StretchLevels(b, 0, 0, 1000, 1000, 0x101010, 0xF0F0F0, kNone); }},
      {"equalize", [](TBitmap& b) { EqualizeHistogram(b, 0, 0, 1000, 1000, kNone); }},
      {"filter", [&](TBitmap& b) { ApplyUserFilter(b, blur, 0, 0, 1000, 1000, kNone); }},
      {"bump", [](TBitmap& b) { BumpMapEffect(b, 0, 0, 0, 0, 1000, 1000, 0xFFFFFF, 30, 5, 5, kNone); }},
      {"lens", [](TBitmap& b) { LensEffect(b, 0, 0, 9, 9, 1.7, kNone); }},
      {"lens outside", [](TBitmap& b) { LensEffect(b, -50, 5000, 9, 9, 1.7, kNone); }},
      {"wave", [](TBitmap& b) { WaveEffect(b, 10, 10, 45, false, kNone); }},
      {"wave reflective", [](TBitmap& b) { WaveEffect(b, 10, 10, 45, true, kNone); }},
      {"quantize", [](TBitmap& b) { QuantizeBitmap(b, 4, nullptr, nullptr, {}); }},
      {"count", [](TBitmap& b) { BitmapColorCount(b, 0, 0, 1000, 1000); }},
      {"histogram", [](TBitmap& b) { THistogramArray h{}; BitmapHistogram(b, 0, 0, 1000, 1000, h); }},
      {"processor", [](TBitmap& b) {
         // Two reductions come before the single Undo, so it runs with more than one change behind
         // it.
         TOwnedPtr<TRasterProc> proc(new TRasterProc(nullptr));
         proc->AttachBitmap(&b);
         proc->CountColors();
         THistogramArray h{};
         proc->ComputeHistogram(h);
         proc->ReduceColors(16);
         proc->ReduceColors(2);
         proc->Undo();
       }},
  };
  // Single rows and columns make the neighbours on both sides fall on the pixel itself. The 1-bit
  // picture is 9 wide, so each row spills one pixel into a second byte; ApplyUserFilter, for one,
  // must leave that format alone.
  const struct {
    TPixelFormat format;
    int width, height;
  } pictures[] = {{pf24bit, 1, 1}, {pf24bit, 1, 7}, {pf24bit, 7, 1}, {pf24bit, 2, 2}, {pf1bit, 9, 5}};
  for (const auto& picture : pictures) {
    for (const auto& [name, run] : operations) {
      SCOPED_TRACE(std::string(name) + " " + std::to_string(picture.width) + "x" + std::to_string(picture.height));
      // A new bitmap for each pair keeps one operation's result from reaching the next.
      auto bitmap = bitmappixels::NewBitmap(picture.format, picture.width, picture.height);
      bitmappixels::FillRandom(*bitmap, 7);
      run(*bitmap);
      // Only the size is compared, as the pixels may change freely; the operations' results are
      // checked in the tests above.
      EXPECT_EQ(bitmap->Width(), picture.width);
      EXPECT_EQ(bitmap->Height(), picture.height);
    }
  }
}

}  // namespace
