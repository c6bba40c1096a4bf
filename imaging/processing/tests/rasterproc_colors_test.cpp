// Colour reduction, the histogram, the colour count and the average colour,
// against ImageMagick and a few lines of Python over the same pixels.

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <vector>

#include "imaging/processing/tests/rasterproc_testimages.h"
#include "imaging/processing/tests/rasterproc_testview.h"

using namespace procimages;
using procview::ViewedImage;

namespace {

// Compares the processor's colour figures with those of outside programs, passing both sides the
// same pixels through a temporary PPM file. Ask runs a command and returns what it printed; a
// non-zero exit is recorded as a failure, but the test goes on. Results are compared as text, so
// the number format and line ends on both sides must agree exactly. Where no outside figure is
// needed, expected values come from small pictures, from the size of a selection or from
// DistinctColors.
std::string Ask(const std::string& Command) {
  std::string out;
  EXPECT_EQ(testsupport::Run(Command, &out), 0) << Command;
  return out;
}

// Packs each pixel into one integer and lets the set drop repeats, giving a count that does not
// depend on CountColors.
int DistinctColors(const TBitmap& Bitmap) {
  std::set<uint32_t> colors;
  for (int y = 0; y < Bitmap.Height(); ++y)
    for (int x = 0; x < Bitmap.Width(); ++x) colors.insert(PackTriple(bitmappixels::PixelAt(Bitmap, x, y)));
  return int(colors.size());
}

TEST(RasterProcColors, CountAndAverageAgreeWithImageMagick) {
  if (!testsupport::RequireTool("/usr/bin/identify")) return;
  testsupport::TempDir dir;
  const std::string file = dir.File("p.ppm");
  testsupport::WritePpm(file, Plasma(80, 60));
  // The bitmap is read back from the file rather than made directly from Plasma, so both sides
  // start from the same stored bytes.
  auto bitmap = ToBitmap(testsupport::ReadPnm(file));
  ViewedImage viewed(*bitmap);

  EXPECT_EQ(std::to_string(viewed.proc->CountColors()), Ask("/usr/bin/identify -format %k " + file));
  int32_t r = 0, g = 0, b = 0;
  AverageColor(*bitmap, r, g, b);
  std::ostringstream mine;
  mine << r << " " << g << " " << b;
  // ImageMagick's means run from 0 to 1 and are scaled to 0..255, then cut to whole numbers as
  // AverageColor's are. The 1e-9 keeps a mean that is really whole from dropping by one:
  // 127.9999999999 would otherwise become 127 instead of 128.
  EXPECT_EQ(mine.str(), Ask("/usr/bin/convert " + file +
                            " -format '%[fx:int(mean.r*255+1e-9)] %[fx:int(mean.g*255+1e-9)] "
                            "%[fx:int(mean.b*255+1e-9)]' info:"));

  // The count follows the selection's box.
  viewed.view->SelectRect(10, 5, 19, 9);
  // The selection includes both corners: 10 to 19 is 10 columns and 5 to 9 is 5 rows, hence
  // 10x5+10+5. The +repage drops the offset that the crop would keep.
  auto box = ToBitmap(MagickOf(*bitmap, "-crop 10x5+10+5 +repage"));
  EXPECT_EQ(viewed.proc->CountColors(), DistinctColors(*box));
}

// The fill colour is blue 30, green 20, red 10, while AverageColor returns red first, so 10, 20,
// 30 is the same colour.
TEST(RasterProcColors, AverageOfSmallAndEmptyPictures) {
  auto plain = bitmappixels::NewBitmap(pf24bit, 2, 2);
  bitmappixels::Fill(*plain, TRsRGB{30, 20, 10});
  int32_t r = 0, g = 0, b = 0;
  AverageColor(*plain, r, g, b);
  EXPECT_EQ((std::vector<int32_t>{r, g, b}), (std::vector<int32_t>{10, 20, 30}));
  // No pixels means no mean to divide out; the result is middle grey. The variables still hold 10,
  // 20, 30 from the first call, so 128 shows that they are written.
  TBitmap empty;
  empty.SetPixelFormat(pf24bit);
  AverageColor(empty, r, g, b);
  EXPECT_EQ((std::vector<int32_t>{r, g, b}), (std::vector<int32_t>{128, 128, 128}));
}

// Without a bitmap the count is 0. A 1 bit image counts as 2 whatever its pixels are, even when
// only black occurs.
TEST(RasterProcColors, CountOfBilevelAndMissingPictures) {
  TOwnedPtr<TRasterProc> proc(new TRasterProc(nullptr));
  EXPECT_EQ(proc->CountColors(), 0);
  auto black = bitmappixels::NewBitmap(pf1bit, 9, 3);  // all 0: black only
  proc->AttachBitmap(black.get());
  EXPECT_EQ(proc->CountColors(), 2);
}

TEST(RasterProcColors, HistogramMatchesAPythonCount) {
  testsupport::TempDir dir;
  const std::string file = dir.File("p.ppm");
  testsupport::WritePpm(file, Plasma(50, 30));
  auto bitmap = ToBitmap(testsupport::ReadPnm(file));
  TOwnedPtr<TRasterProc> proc(new TRasterProc(nullptr));
  proc->AttachBitmap(bitmap.get());
  THistogramArray histogram;
  proc->ComputeHistogram(histogram);
  std::ostringstream mine;
  // One line for each of the 256 levels, in the same order and spacing as the script prints them.
  for (const THistogramCounts& c : histogram) mine << c.r << " " << c.g << " " << c.b << " " << c.gray << "\n";

  // Splitting at the first three line ends removes the PPM header and leaves later newline bytes
  // in the pixel data alone. Grey is a weighted sum in whole numbers, cut down: red 200 alone
  // gives 21 x 200 / 100 = 42.
  const std::string script =
      "import sys\n"
      "d=open(sys.argv[1],'rb').read().split(b'\\n',3)[3]\n"
      "h=[[0]*4 for _ in range(256)]\n"
      "for i in range(0,len(d),3):\n"
      "  r,g,b=d[i],d[i+1],d[i+2]\n"
      "  h[r][0]+=1;h[g][1]+=1;h[b][2]+=1;h[(21*r+72*g+7*b)//100][3]+=1\n"
      "print(''.join('%d %d %d %d\\n'%tuple(e) for e in h),end='')\n";
  testsupport::WriteFile(dir.File("count.py"), script);
  EXPECT_EQ(mine.str(), Ask("/usr/bin/python3 " + dir.File("count.py") + " " + file));
}

TEST(RasterProcColors, HistogramOfASelectionCountsItsBox) {
  auto bitmap = ToBitmap(Rose(40, 30));
  ViewedImage viewed(*bitmap);
  viewed.view->SelectRect(3, 4, 12, 9);
  THistogramArray histogram;
  viewed.proc->ComputeHistogram(histogram);
  uint64_t gray = 0, red = 0;
  for (const THistogramCounts& c : histogram) gray += c.gray, red += c.r;
  // Columns 3 to 12 and rows 4 to 9 make 10 x 6 = 60 pixels, and each adds one to every channel,
  // so a channel's counts sum to 60.
  EXPECT_EQ(gray, 60u);
  EXPECT_EQ(red, 60u);
}

TEST(RasterProcColors, ReductionKeepsAtMostNColoursAndUndoes) {
  auto bitmap = ToBitmap(Rose(70, 46));
  TOwnedPtr<TRasterProc> proc(new TRasterProc(nullptr));
  proc->AttachBitmap(bitmap.get());
  // The processor changes the attached bitmap in place, so a copy is needed to judge the undo.
  const Image before = ToImage(*bitmap);
  std::vector<int> percents;
  TObject* sender = nullptr;
  proc->OnProgress = [&](TObject* s, int p) { sender = s, percents.push_back(p); };

  std::vector<TRsRGB> map;
  proc->ReduceColorsPalette(16, map);
  EXPECT_EQ(bitmap->PixelFormat(), pf24bit);
  EXPECT_EQ(map.size(), 16u);
  EXPECT_LE(DistinctColors(*bitmap), 16);
  // The lower bound catches a reduction that meets the limit by collapsing the picture to a few
  // colours.
  EXPECT_GT(DistinctColors(*bitmap), 8);
  for (int y = 0; y < bitmap->Height(); ++y)
    for (int x = 0; x < bitmap->Width(); ++x)
      EXPECT_NE(std::find(map.begin(), map.end(), bitmappixels::PixelAt(*bitmap, x, y)), map.end());
  EXPECT_EQ(sender, proc.get());
  // One report for each of the 46 rows.
  ASSERT_EQ(percents.size(), 46u);
  EXPECT_EQ(percents.back(), 98);  // Trunc(46 x 100 / 46.5)

  proc->Undo();
  EXPECT_EQ(DifferingPixels(ToImage(*bitmap), before), 0);

  // Works on the 24 bit picture that Undo brought back. Two colours are a case of their own: the
  // bitmap becomes 1 bit and the palette is plain black and white, not colours taken from the
  // picture.
  proc->ReduceColorsPalette(2, map);
  EXPECT_EQ(bitmap->PixelFormat(), pf1bit);
  EXPECT_EQ(map[0], (TRsRGB{0, 0, 0}));
  EXPECT_EQ(map[1], (TRsRGB{255, 255, 255}));
  proc->ReduceColors(16);  // 1 bit: nothing to do
  EXPECT_EQ(bitmap->PixelFormat(), pf1bit);
}

}  // namespace
