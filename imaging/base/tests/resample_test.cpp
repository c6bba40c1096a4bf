/*
 * Checks two bitmap resamplers at three levels: kernel values, the lists of weighted source
 * pixels, and finished images. ReferenceResample builds its model on the same ComputeContributors
 * that the list tests verify, so a fault in the lists has to be caught there and not by the image
 * comparison. Most image tests go through Resample, which sizes the target before the call,
 * because the routines read the wanted size from the target itself. Other tests compare with
 * ImageMagick and return early when RequireTool reports a tool as unavailable.
 */
#include "imaging/base/resample.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "platform/core/exceptions.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/stretch.h"
#include "testsupport/bitmapimages.h"
#include "testsupport/testsupport.h"

namespace {

using fixtures::BitmapToImage;
using testsupport::Image;
using fixtures::ImageToBitmap;
using testsupport::Quote;

constexpr const char* kConvert = "/usr/bin/convert";
constexpr const char* kCompare = "/usr/bin/compare";
constexpr const char* kIdentify = "/usr/bin/identify";

// A bitmap made by ImageMagick from a generator such as "gradient:red-blue".
void MakeWithImageMagick(const testsupport::TempDir& dir, const std::string& arguments, TBitmap& bitmap) {
  std::string file = dir.File("made.ppm");
  testsupport::MustRun(std::string(kConvert) + " " + arguments + " -depth 8 ppm:" + Quote(file));
  ImageToBitmap(testsupport::ReadPnm(file), bitmap);
}

// Flattens a bitmap to bytes with red first, whereas ScanLine gives blue first. Code that fills a
// vector to compare with this one has to swap the channels.
std::vector<uint8_t> Pixels(const TBitmap& bitmap) { return BitmapToImage(bitmap).rgb; }

// The fixed seed makes a failure repeatable. Only width * 3 bytes of each row are filled, so any
// row padding is left alone.
void RandomBitmap(TBitmap& bitmap, int width, int height, unsigned seed) {
  std::mt19937 random(seed);
  bitmap.SetPixelFormat(pf24bit);
  bitmap.SetSize(width, height);
  for (int y = 0; y < height; ++y)
    for (int i = 0; i < width * 3; ++i) bitmap.ScanLine(y)[i] = static_cast<uint8_t>(random());
}

using ResampleRoutine = void (*)(const TBitmap&, TBitmap&, TResampleFilter, TObject*, const TProgressEvent&);
struct Routine {
  const char* name;
  ResampleRoutine run;
};
// Tests that must hold for both routines loop over this table and print the name on failure, since
// the assertion line is the same for both.
const Routine kRoutines[] = {{"ResampleBitmapWithProgress", ResampleBitmapWithProgress},
                             {"ResampleBitmap", ResampleBitmap}};

// The routine takes no size, so format and size must be set on the target first. The null sender
// and empty callback mean that no progress is reported.
void Resample(ResampleRoutine run, const TBitmap& source, TBitmap& target, int width, int height,
              TResampleFilter filter) {
  target.SetPixelFormat(pf24bit);
  target.SetSize(width, height);
  run(source, target, filter, nullptr, nullptr);
}

// Leaves out rfNone, which has no kernel and makes the routines throw.
const TResampleFilter kFilters[] = {rfTriangle, rfHermite, rfBell, rfBSpline, rfLanczos3, rfMitchell};

// ---------------------------------------------------------------------------

TEST(ResampleFilters, KernelsHaveTheirValuesAndSupports) {
  // Support is the distance from the centre at which the kernel has fallen to 0. The values follow
  // from the formulas: for the bell, 0.75 - 0.5 x 0.5 = 0.5 at a half, and 0.5 x (1.5 - 1) squared
  // = 0.125 at one.
  struct Case {
    TResampleFilter filter;
    double support, at0, atHalf, atOne;
  } cases[] = {
      {rfTriangle, 1.0, 1.0, 0.5, 0.0},          {rfHermite, 1.0, 1.0, 0.5, 0.0},
      {rfBell, 1.5, 0.75, 0.5, 0.125},           {rfBSpline, 2.0, 2.0 / 3, 23.0 / 48, 1.0 / 6},
      {rfLanczos3, 3.0, 1.0, 0.6079271018540267, 0.0}, {rfMitchell, 2.0, 8.0 / 9, 0.5347222222222222, 1.0 / 18},
  };
  for (const Case& c : cases) {
    const TResampleFilterEntry& f = ResampleFilterEntry(c.filter);
    EXPECT_EQ(f.Support, c.support) << c.filter;
    EXPECT_NEAR(f.Kernel(0), c.at0, 1e-12) << c.filter;
    // Probing at -0.5 also shows that the kernel accepts the negative side and is symmetric there.
    EXPECT_NEAR(f.Kernel(-0.5), c.atHalf, 1e-12) << c.filter;
    EXPECT_NEAR(f.Kernel(1), c.atOne, 1e-12) << c.filter;
    // The value at the support itself must be exactly 0, without tolerance.
    EXPECT_EQ(f.Kernel(c.support), 0.0) << c.filter;
    EXPECT_EQ(f.Kernel(-c.support - 0.25), 0.0) << c.filter;
  }
  EXPECT_THROW(ResampleFilterEntry(rfNone), EInvalidOperation);
  EXPECT_THROW(ResampleFilterEntry(static_cast<TResampleFilter>(7)), EInvalidOperation);
}

// At equal size the neighbours lie exactly 1 from the centre, where the triangle is 0. Such zero
// weights are dropped from the list, which leaves the pixel itself with weight 1.
TEST(ResampleContributors, SameSizeTriangleHasOneWeightOfOnePerIndex) {
  TContributorLists lists = ComputeContributors(7, 7, ResampleFilterEntry(rfTriangle));
  ASSERT_EQ(lists.Count(), 7);
  for (int i = 0; i < 7; ++i) {
    ASSERT_EQ(lists[i].size(), 1u);
    EXPECT_EQ(lists[i][0].Pixel, i);
    EXPECT_EQ(lists[i][0].Weight, 1.0);
  }
}

TEST(ResampleContributors, BellEnlargingMirrorsTheFirstColumnWithoutNormalising) {
  TContributorLists lists = ComputeContributors(100, 300, ResampleFilterEntry(rfBell));
  // Target index 0 is centred on source 0, and the bell reaches 1.5 to each side, so indices -1, 0
  // and 1 contribute. The mirrored one keeps an entry of its own instead of being merged with the
  // other entry for pixel 1.
  ASSERT_EQ(lists[0].size(), 3u);
  EXPECT_EQ(lists[0][0].Pixel, 1);  // index -1 mirrored
  EXPECT_EQ(lists[0][0].Weight, 0.125);
  EXPECT_EQ(lists[0][1].Pixel, 0);
  EXPECT_EQ(lists[0][1].Weight, 0.75);
  EXPECT_EQ(lists[0][2].Pixel, 1);
  EXPECT_EQ(lists[0][2].Weight, 0.125);
  // The last target index is centred on 299 / 3, with no half-pixel offset;
  // indices 100 and 101 mirror to 99 and 98.
  std::vector<int> last;
  // The centre is 99.67, so 99, 100 and 101 lie within 1.5 while 98 does not. The two ends mirror
  // differently: at the right the last pixel is repeated (100 becomes 99), at the left pixel 0 is
  // not (-1 becomes 1).
  for (const TContributor& c : lists[299]) last.push_back(c.Pixel);
  EXPECT_EQ(last, (std::vector<int>{99, 99, 98}));
}

TEST(ResampleContributors, ShrinkingWidensTheKernelAndScalesItsWeights) {
  TContributorLists lists = ComputeContributors(200, 100, ResampleFilterEntry(rfTriangle));
  // Centre 2 x 10 = 20, width 2: indices 19, 20, 21 with 0.25, 0.5, 0.25.
  ASSERT_EQ(lists[10].size(), 3u);
  // Index 19 is 1 from the centre, which the halved scale turns into 0.5. The triangle gives 0.5
  // there, and multiplying by the scale of 0.5 makes 0.25. Without that factor the three weights
  // would add up to 2 and double the brightness. Indices 18 and 22 fall on the edge of the kernel,
  // weigh 0 and are left out.
  EXPECT_EQ(lists[10][0].Pixel, 19);
  EXPECT_EQ(lists[10][0].Weight, 0.25);
  EXPECT_EQ(lists[10][1].Weight, 0.5);
  EXPECT_EQ(lists[10][2].Pixel, 21);
}

TEST(ResampleContributors, EveryIndexStaysInsideTinyAndOddSources) {
  // Pairs of source and target size. With one or two source pixels a single reflection is not
  // enough: index -2 mirrors to 2, which is still outside a source of one pixel.
  const int cases[][2] = {{1, 9}, {2, 7}, {3, 1}, {5, 2}, {1, 1}, {17, 3}, {3, 17}};
  for (TResampleFilter filter : kFilters) {
    for (const auto& c : cases) {
      TContributorLists lists = ComputeContributors(c[0], c[1], ResampleFilterEntry(filter));
      ASSERT_EQ(lists.Count(), c[1]);
      for (int i = 0; i < lists.Count(); ++i) {
        // An empty list would sum to 0 and paint that row or column black.
        EXPECT_FALSE(lists[i].empty()) << filter << " " << c[0] << "->" << c[1] << " at " << i;
        for (const TContributor& k : lists[i]) {
          EXPECT_GE(k.Pixel, 0);
          EXPECT_LT(k.Pixel, c[0]);
          EXPECT_NE(k.Weight, 0.0);
        }
      }
    }
  }
}

// ---------------------------------------------------------------------------

TEST(Resample, SameSizeTriangleReproducesTheImage) {
  TBitmap source, target;
  RandomBitmap(source, 31, 17, 1);
  for (const Routine& r : kRoutines) {
    // Each list holds a single weight of 1 here, so the pixels must match exactly, with no
    // allowance for rounding.
    Resample(r.run, source, target, 31, 17, rfTriangle);
    EXPECT_EQ(Pixels(target), Pixels(source)) << r.name;
  }
}

// The two passes as stated, in double precision, each sum rounded half to
// even and clamped into the byte: the model the resampler's fixed-point
// weights must stay within 1 of.
std::vector<uint8_t> ReferenceResample(const TBitmap& source, int width, int height, TResampleFilter filter) {
  // nearbyint rounds halves to even in the default rounding mode: 2.5 becomes 2 and 3.5 becomes 4.
  // The range is tested before the cast, because converting an out-of-range double to a byte is
  // undefined.
  auto clamp = [](double sum) { return static_cast<uint8_t>(sum > 255 ? 255 : sum >= 0 ? std::nearbyint(sum) : 0); };
  const TResampleFilterEntry& f = ResampleFilterEntry(filter);
  // One list per target column, naming source columns; the next holds one per target row, naming
  // source rows.
  const TContributorLists across = ComputeContributors(source.Width(), width, f);
  const TContributorLists down = ComputeContributors(source.Height(), height, f);
  // The work image already has the target's width but still the source's height. It holds bytes,
  // so the first pass is rounded and clamped before the second reads it; keeping doubles here
  // would give a different model wherever the first pass overshoots.
  std::vector<uint8_t> work(static_cast<size_t>(width) * source.Height() * 3), out(size_t{3} * width * height);
  for (int y = 0; y < source.Height(); ++y)
    for (int x = 0; x < width; ++x)
      for (int k = 0; k < 3; ++k) {
        double sum = 0;
        for (const TContributor& c : across[x]) sum += c.Weight * source.ScanLine(y)[3 * c.Pixel + k];
        work[(static_cast<size_t>(y) * width + x) * 3 + k] = clamp(sum);
      }
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int k = 0; k < 3; ++k) {
        double sum = 0;
        // Here Pixel selects a row of the work image, not a column, hence the multiplication by
        // width.
        for (const TContributor& c : down[y]) sum += c.Weight * work[(static_cast<size_t>(c.Pixel) * width + x) * 3 + k];
        // Red first, as Pixels() gives them.
        out[(static_cast<size_t>(y) * width + x) * 3 + 2 - k] = clamp(sum);
      }
  return out;
}

// Black and white bars across and down, whose sums often land near a half
// and whose overshoot a second pass can double.
void BarsBitmap(TBitmap& bitmap, int width, int height) {
  bitmap.SetPixelFormat(pf24bit);
  bitmap.SetSize(width, height);
  // Bars are 3 pixels wide and change colour every 5 rows. Byte 10 belongs to pixel 3, thus bar 1:
  // in row 0 the sum is 1 and gives white, in row 5 it is 2 and gives black.
  for (int y = 0; y < height; ++y)
    for (int i = 0; i < width * 3; ++i) bitmap.ScanLine(y)[i] = (i / 3 / 3 + y / 5) % 2 ? 255 : 0;
}

int WorstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  EXPECT_EQ(a.size(), b.size());
  int worst = 0;
  // EXPECT_EQ does not stop the function, so the loop runs to the shorter length to stay inside
  // both vectors. The bytes are promoted to int before subtracting, so 3 - 250 is -247 and counts
  // as 247.
  for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) worst = std::max(worst, std::abs(a[i] - b[i]));
  return worst;
}

// Strong shrinks and enlargements, rows narrower than the 16 bytes the
// column pass takes at once or not a multiple of them, and sources shorter
// than the kernel.
TEST(Resample, EveryFilterStaysWithinOneOfTheDoublePrecisionSums) {
  // Each row holds source width and height, then target width and height.
  const int cases[][4] = {{97, 61, 13, 9},  {97, 61, 40, 200}, {97, 61, 250, 30}, {97, 61, 97, 61},
                          {97, 61, 31, 61}, {97, 61, 5, 3},    {97, 61, 6, 70},   {1, 1, 7, 5},
                          {2, 3, 17, 9},    {300, 8, 11, 2},   {8, 300, 3, 21}};
  TBitmap source, target;
  for (const auto& c : cases) {
    RandomBitmap(source, c[0], c[1], 3);
    for (TResampleFilter filter : kFilters) {
      Resample(ResampleBitmapWithProgress, source, target, c[2], c[3], filter);
      EXPECT_LE(WorstDifference(Pixels(target), ReferenceResample(source, c[2], c[3], filter)), 1)
          << "filter " << filter << " " << c[0] << "x" << c[1] << " to " << c[2] << "x" << c[3];
    }
  }
}

// Where a first-pass sum is off by one, the second pass can weigh it by more
// than 1 (Lanczos 3 and Mitchell lobes): the first pass has to be exact.
TEST(Resample, EnlargedBarsStayWithinOneOfTheDoublePrecisionSums) {
  TBitmap source, target;
  BarsBitmap(source, 64, 48);
  for (TResampleFilter filter : {rfLanczos3, rfMitchell}) {
    Resample(ResampleBitmapWithProgress, source, target, 150, 113, filter);
    EXPECT_LE(WorstDifference(Pixels(target), ReferenceResample(source, 150, 113, filter)), 1) << "filter " << filter;
  }
}

TEST(Resample, FlatImageStaysExactlyFlatWhenEnlarged) {
  if (!testsupport::RequireTool(kConvert) || !testsupport::RequireTool(kIdentify)) return;
  testsupport::TempDir dir;
  TBitmap source, target;
  MakeWithImageMagick(dir, "-size 50x40 xc:\"rgb(200,100,50)\"", source);
  for (const Routine& r : kRoutines) {
    // Lanczos 3 is left out: its weights do not add up to exactly 1 at every position between
    // pixels and the lists are not normalised, so a flat colour may shift a little. The five
    // kernels used here do add up to 1 when enlarging.
    for (TResampleFilter filter : {rfTriangle, rfHermite, rfBell, rfBSpline, rfMitchell}) {
      Resample(r.run, source, target, 150, 120, filter);
      std::string file = dir.File("flat.ppm");
      testsupport::WritePpm(file, BitmapToImage(target));
      std::string out;
      // The format prints the size, the number of distinct colours and the first pixel. One colour
      // together with the right first pixel proves the whole image.
      ASSERT_EQ(testsupport::Run(std::string(kIdentify) + " -format '%wx%h %k %[pixel:p{0,0}]' " + Quote(file), &out), 0);
      EXPECT_EQ(out, "150x120 1 srgb(200,100,50)") << r.name << " filter " << filter;
    }
  }
}

// Peak signal-to-noise ratio of our file against ImageMagick's, in dB.
double Psnr(const std::string& ours, const std::string& theirs) {
  std::string out;
  // The exit status is not checked, because compare also reports a difference between the images
  // through it. If no number is printed, atof yields 0 and the callers' check against 30 fails.
  testsupport::Run(std::string(kCompare) + " -metric PSNR " + Quote(ours) + " " + Quote(theirs) + " null:", &out);
  return std::atof(out.c_str());
}

// Our filters beside ImageMagick's of the same kernel. The pixel grids are
// aligned differently (no half-pixel offset here), so only closeness counts.
TEST(Resample, EveryFilterComesCloseToImageMagicksSameFilter) {
  if (!testsupport::RequireTool(kConvert) || !testsupport::RequireTool(kCompare)) return;
  testsupport::TempDir dir;
  std::string input = dir.File("in.ppm");
  // The seed fixes the random plasma. The blur softens fine detail, where the differing grid
  // alignment would cost the most.
  testsupport::MustRun(std::string(kConvert) + " -size 160x120 -seed 7 plasma:fractal -blur 0x1.5 -depth 8 ppm:" +
                       Quote(input));
  TBitmap source, target;
  ImageToBitmap(testsupport::ReadPnm(input), source);
  // Some kernels go by another name in ImageMagick: the bell is its Quadratic, the cubic B-spline
  // its Spline.
  const struct {
    TResampleFilter filter;
    const char* imageMagickName;
  } filters[] = {{rfTriangle, "Triangle"}, {rfHermite, "Hermite"},  {rfBell, "Quadratic"},
                 {rfBSpline, "Spline"},    {rfLanczos3, "Lanczos"}, {rfMitchell, "Mitchell"}};
  // An even shrink, one that changes the proportions, and an enlargement.
  const int sizes[][2] = {{80, 60}, {100, 45}, {400, 300}};
  for (const auto& f : filters) {
    for (const auto& size : sizes) {
      Resample(ResampleBitmapWithProgress, source, target, size[0], size[1], f.filter);
      std::string ours = dir.File("ours.ppm"), theirs = dir.File("theirs.ppm");
      testsupport::WritePpm(ours, BitmapToImage(target));
      // The exclamation mark after the size forces it exactly. Without it 100x45 would keep the
      // proportions of 160x120 and come out as 60x45, which could not be compared.
      testsupport::MustRun(std::string(kConvert) + " " + Quote(input) + " -filter " + f.imageMagickName +
                           " -resize " + std::to_string(size[0]) + "x" + std::to_string(size[1]) +
                           "! -depth 8 ppm:" + Quote(theirs));
      // 30 dB corresponds to a root mean square error of about 8 levels out of 255.
      EXPECT_GT(Psnr(ours, theirs), 30.0) << f.imageMagickName << " to " << size[0] << "x" << size[1];
    }
  }
}

TEST(Resample, GradientHalvedWithLanczosMatchesImageMagick) {
  if (!testsupport::RequireTool(kConvert) || !testsupport::RequireTool(kCompare)) return;
  testsupport::TempDir dir;
  std::string input = dir.File("g.ppm"), ours = dir.File("ours.ppm"), theirs = dir.File("theirs.ppm");
  // The gradient runs from top to bottom over 300 rows, so the half-row difference in alignment
  // moves a colour by less than one level.
  testsupport::MustRun(std::string(kConvert) + " -size 400x300 gradient:red-blue -depth 8 ppm:" + Quote(input));
  TBitmap source, target;
  ImageToBitmap(testsupport::ReadPnm(input), source);
  Resample(ResampleBitmapWithProgress, source, target, 200, 150, rfLanczos3);
  testsupport::WritePpm(ours, BitmapToImage(target));
  testsupport::MustRun(std::string(kConvert) + " " + Quote(input) + " -filter Lanczos -resize 200x150! ppm:" +
                       Quote(theirs));
  EXPECT_GT(Psnr(ours, theirs), 30.0);
}

// A black and white checkerboard makes Lanczos overshoot both ways: the sums
// must be clamped, never wrapped.
TEST(Resample, LanczosOvershootIsClampedNeverWrapped) {
  if (!testsupport::RequireTool(kConvert)) return;
  testsupport::TempDir dir;
  TBitmap source, target;
  // The threshold turns the pattern's two greys into pure black and white, which gives the largest
  // overshoot.
  MakeWithImageMagick(dir, "-size 60x60 pattern:checkerboard -threshold 50%", source);
  // The loop below relies on this layout for its expected colours, so it is confirmed first.
  ASSERT_EQ(source.ScanLine(7)[3 * 7], 255) << "squares of 15 pixels, the first white";
  for (const Routine& r : kRoutines) {
    Resample(r.run, source, target, 180, 180, rfLanczos3);
    for (int y = 0; y < 180; ++y) {
      for (int x = 0; x < 180; ++x) {
        // Source position x / 3; at least one source pixel away from an edge
        // the colour of the square must hold (a wrapped sum would flip it).
        double sx = x / 3.0, sy = y / 3.0;
        // Distance to the nearest square border along x: source position 16 is 1 past the border
        // at 15, so ex is 1. The outer edges of the image count as borders too.
        double ex = std::min(std::fmod(sx, 15.0), 15.0 - std::fmod(sx, 15.0));
        double ey = std::min(std::fmod(sy, 15.0), 15.0 - std::fmod(sy, 15.0));
        if (ex < 1.5 || ey < 1.5) continue;
        bool white = (static_cast<int>(sx / 15) + static_cast<int>(sy / 15)) % 2 == 0;
        // One channel is enough, since black and white have three equal bytes.
        uint8_t v = target.ScanLine(y)[3 * x];
        if (white) {
          ASSERT_GE(v, 235) << r.name << " at " << x << "," << y;
        } else {
          ASSERT_LE(v, 20) << r.name << " at " << x << "," << y;
        }
        // On source pixels inside a square only the centre weight is not 0.
        if (ex >= 3 && ey >= 3 && x % 3 == 0 && y % 3 == 0) {
          ASSERT_EQ(v, white ? 255 : 0) << r.name << " at " << x << "," << y;
        }
      }
    }
  }
}

TEST(Resample, ProgressCountsTargetWidthPlusSourceHeightSteps) {
  TBitmap source, target;
  RandomBitmap(source, 9, 5, 2);
  TObject sender;
  // The row pass reports once per source row, 5 here, and the column pass once per target column.
  // An axis that ResampleBitmap stretches instead reports nothing, which explains the 5 and the 0.
  struct Case {
    ResampleRoutine run;
    int width, height, calls;
  } cases[] = {
      {ResampleBitmapWithProgress, 20, 3, 20 + 5},
      {ResampleBitmapWithProgress, 4, 11, 4 + 5},
      {ResampleBitmap, 20, 11, 20 + 5},
      {ResampleBitmap, 20, 3, 5},  // rows filtered, columns halftone-stretched
      {ResampleBitmap, 4, 3, 0},
  };
  for (const Case& c : cases) {
    std::vector<int> percents;
    target.SetSize(c.width, c.height);
    c.run(source, target, rfMitchell, &sender, [&](TObject* s, int percent) {
      EXPECT_EQ(s, &sender);
      percents.push_back(percent);
    });
    ASSERT_EQ(static_cast<int>(percents.size()), c.calls) << c.width << "x" << c.height;
    // The extra half step keeps the last report below 100: with 25 steps, 25 x 100 / 25.5 is 98.
    // The divisor stays the same when the column pass is skipped, so the 20x3 case of
    // ResampleBitmap ends at 19.
    const double perStep = 100 / (c.width + 5 + 0.5);
    for (size_t i = 0; i < percents.size(); ++i)
      EXPECT_EQ(percents[i], static_cast<int>((i + 1) * perStep)) << "step " << i + 1;
  }
}

TEST(Resample, ScreenVariantHalftoneStretchesReducedAxes) {
  TBitmap source, target, expected, work;
  RandomBitmap(source, 12, 10, 3);
  // Both reduced: the halftone stretch alone, one axis after the other.
  Resample(ResampleBitmap, source, target, 5, 4, rfLanczos3);
  // Width is reduced first, into an image of the full source height. The order matters, since the
  // intermediate result is stored as bytes.
  work.SetSize(5, 10);
  StretchHalftone(source, 0, 0, 12, 10, work, 0, 0, 5, 10);
  expected.SetSize(5, 4);
  StretchHalftone(work, 0, 0, 5, 10, expected, 0, 0, 5, 4);
  EXPECT_EQ(Pixels(target), Pixels(expected));
  // Rows enlarged, columns reduced: filter the rows, then stretch the columns.
  Resample(ResampleBitmap, source, target, 30, 4, rfTriangle);
  // With equal heights the triangle gives each row a single weight of 1, so the column pass
  // changes nothing and this yields the row pass alone.
  Resample(ResampleBitmapWithProgress, source, work, 30, 10, rfTriangle);
  expected.SetSize(30, 4);
  StretchHalftone(work, 0, 0, 30, 10, expected, 0, 0, 30, 4);
  EXPECT_EQ(Pixels(target), Pixels(expected));
  // Both enlarged: the same as the filtered resample.
  Resample(ResampleBitmap, source, target, 30, 25, rfBSpline);
  Resample(ResampleBitmapWithProgress, source, expected, 30, 25, rfBSpline);
  EXPECT_EQ(Pixels(target), Pixels(expected));
}

TEST(Resample, TinySourcesStayInsideAndNearTheirColour) {
  for (const Routine& r : kRoutines) {
    for (TResampleFilter filter : kFilters) {
      // Both sizes are smaller than the reach of the wider kernels, so many contributors come from
      // mirrored indices.
      for (int size : {1, 2}) {
        TBitmap source, target;
        source.SetSize(size, size);
        for (int y = 0; y < size; ++y)
          for (int i = 0; i < size * 3; ++i) source.ScanLine(y)[i] = 200;
        Resample(r.run, source, target, 9, 7, filter);
        // The tolerance of 4 leaves room for weights that do not add up to exactly 1, while a
        // value read from outside the flat source would be likely to exceed it.
        for (int y = 0; y < 7; ++y)
          for (int i = 0; i < 27; ++i) ASSERT_NEAR(target.ScanLine(y)[i], 200, 4) << r.name << " " << filter;
      }
    }
  }
}

TEST(Resample, NothingHappensWithoutPixelsToWorkOn) {
  TBitmap source, target;
  source.SetPixelFormat(pf8bit);
  source.SetSize(4, 4);
  target.SetSize(3, 3);
  // A marker byte: if a routine wrote to the target despite having nothing to do, it would
  // probably change.
  target.ScanLine(0)[0] = 77;
  for (const Routine& r : kRoutines) {
    r.run(source, target, rfTriangle, nullptr, nullptr);  // not 24 bit
    EXPECT_EQ(target.ScanLine(0)[0], 77) << r.name;
    TBitmap empty;
    r.run(empty, target, rfTriangle, nullptr, nullptr);
    EXPECT_EQ(target.ScanLine(0)[0], 77) << r.name;
    TBitmap full, zeroWide;
    RandomBitmap(full, 4, 4, 4);
    zeroWide.SetSize(0, 5);
    r.run(full, zeroWide, rfTriangle, nullptr, nullptr);
    EXPECT_EQ(zeroWide.Height(), 5);
    // The filter is refused even by ResampleBitmap, although 4 to 3 shrinks both axes and a
    // stretch needs no kernel. The target must also survive the exception, since the next
    // routine's checks expect the marker again.
    EXPECT_THROW(r.run(full, target, rfNone, nullptr, nullptr), EInvalidOperation) << r.name;
  }
}

TEST(Resample, SourceMayAlsoBeTheTarget) {
  TBitmap image, copy, expected;
  RandomBitmap(image, 8, 6, 5);
  copy.Assign(image);
  Resample(ResampleBitmapWithProgress, copy, expected, 8, 6, rfMitchell);
  // Mitchell changes the pixels even at equal size, with weights of 1/18, 8/9 and 1/18, so leaving
  // the image untouched would not pass. The result must not depend on source pixels that were
  // already overwritten.
  ResampleBitmapWithProgress(image, image, rfMitchell, nullptr, nullptr);
  EXPECT_EQ(Pixels(image), Pixels(expected));
}

}  // namespace
