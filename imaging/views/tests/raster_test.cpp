// TRaster: its owned components work on its own bitmap, settings reach both
// of them, Assign takes parameters before the image, and NColors always ends
// at 24 bits.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "formats/registration.h"
#include "formats/tests/bmp_testutil.h"
#include "imaging/views/raster.h"
#include "testsupport/testsupport.h"

namespace {

using bmptest::BitmapImage;
using testsupport::MustRun;
using testsupport::Quote;
using testsupport::TempDir;

class RasterTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    // The function-local static registers the formats once per process, even when the suite is set
    // up again in a repeated run.
    static const bool registered = (RegisterImageFormats(), true);
    (void)registered;
  }
  // Each test gets its own raster and directory, so no setting, undo state or file carries over.
  TOwnedPtr<TRaster> raster{new TRaster(nullptr)};
  TempDir dir;
};

TEST_F(RasterTest, OwnsAProcessorAndAnIOComponentAttachedToItself) {
  EXPECT_EQ(raster->Proc().AttachedRaster(), raster.get());
  EXPECT_EQ(raster->IO().AttachedRaster(), raster.get());
  EXPECT_EQ(raster->Proc().Owner(), raster.get());
  EXPECT_EQ(raster->IO().Owner(), raster.get());
  EXPECT_TRUE(raster->AutoUndo());
  EXPECT_EQ(raster->NColors(), nc24bit);
  EXPECT_TRUE(raster->StreamHeaders());
}

TEST_F(RasterTest, LoadsEditsUndoesAndSavesItsOwnBitmap) {
  const std::string png = dir.File("g.png"), bmp = dir.File("out.bmp");
  MustRun("/usr/bin/convert -size 30x20 gradient:red-blue " + Quote(png));
  raster->LoadFromFile(png);
  ASSERT_EQ(raster->Bitmap().Width(), 30);
  EXPECT_EQ(raster->Params().FileType, FileKind::PNG);
  // The pixels before the edit, kept as the reference for Undo.
  const testsupport::Image loaded = BitmapImage(raster->Bitmap());

  // A quarter turn swaps the sides, so the 30 x 20 image must become 20 wide. A square image could
  // not show this.
  raster->Rotate(90, false);
  EXPECT_EQ(raster->Bitmap().Width(), 20);
  ASSERT_TRUE(raster->CanUndo());  // AutoUndo saved the image first
  raster->Undo();
  EXPECT_EQ(bmptest::DifferingPixels(BitmapImage(raster->Bitmap()), loaded), 0u);

  raster->SaveToFile(bmp);
  EXPECT_EQ(bmptest::DifferingFromReference(raster->Bitmap(), bmp), 0u);
}

TEST_F(RasterTest, OnProgressReachesLoadsAndProcessing) {
  const std::string png = dir.File("g.png");
  MustRun("/usr/bin/convert -size 64x500 gradient: " + Quote(png));
  std::vector<int> seen;
  raster->SetOnProgress([&](TObject*, int percent) { seen.push_back(percent); });
  raster->LoadFromFile(png);
  // Marks where the load's reports end and those of Negative begin. The percentages start over at
  // that point, so each part is checked for order on its own; the whole sequence need not be
  // sorted.
  const size_t afterLoad = seen.size();
  EXPECT_GT(afterLoad, 1u);
  raster->Negative();
  EXPECT_GT(seen.size(), afterLoad + 1);
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.begin() + static_cast<ptrdiff_t>(afterLoad)));
  EXPECT_TRUE(std::is_sorted(seen.begin() + static_cast<ptrdiff_t>(afterLoad), seen.end()));
}

TEST_F(RasterTest, SettingsWrittenToBothComponents) {
  raster->SetMsgLanguage(msGerman);
  EXPECT_EQ(raster->Proc().MsgLanguage(), msGerman);
  EXPECT_EQ(raster->IO().MsgLanguage, msGerman);

  TFontData font;
  font.Name = "Courier";
  raster->SetPreviewFont(font);
  EXPECT_EQ(raster->Proc().PreviewFont().Name, "Courier");
  EXPECT_EQ(raster->PreviewFont().Name, "Courier");

  // The two preview settings are separate: writing the processing one must leave the IO one at 0.
  raster->SetProcPreviewsParams(prppDefaultLockPreview);
  EXPECT_EQ(raster->Proc().PreviewsParams(), prppDefaultLockPreview);
  EXPECT_EQ(raster->IOPreviewsParams(), 0);
  raster->SetIOPreviewsParams(ioppDefaultLockPreview);
  EXPECT_EQ(raster->IO().PreviewsParams, ioppDefaultLockPreview);
}

TEST_F(RasterTest, AssignFromAnIOComponentTakesOnlyItsParameters) {
  // A size of its own, so that the checks below would notice if Assign replaced or emptied the
  // image.
  raster->Bitmap().SetSize(7, 5);
  TOwnedPtr<TRasterIO> io{new TRasterIO(nullptr)};
  io->Params().JpegQuality = 90;
  raster->Assign(*io);
  EXPECT_EQ(raster->Params().JpegQuality, 90);
  EXPECT_EQ(raster->Bitmap().Width(), 7);
  EXPECT_EQ(raster->Bitmap().Height(), 5);
}

TEST_F(RasterTest, AssignFromAnotherRasterTakesParametersAndImage) {
  TOwnedPtr<TRaster> source{new TRaster(nullptr)};
  // The target's bitmap is never sized here, so 9 x 4 can only have come from the source.
  source->Bitmap().SetSize(9, 4);
  source->Params().JpegQuality = 33;
  raster->Assign(*source);
  EXPECT_EQ(raster->Params().JpegQuality, 33);
  EXPECT_EQ(raster->Bitmap().Width(), 9);
  EXPECT_EQ(raster->Bitmap().Height(), 4);
}

TEST_F(RasterTest, NColorsAlwaysEndsAt24BitsAndConvertsA1BitImage) {
  const std::string bmp = dir.File("mono.bmp");
  // A width of 23 is not a multiple of 8: each row fills two bytes and 7 bits of a third, so the
  // conversion must also handle a partly used byte.
  MustRun("/usr/bin/convert -size 23x11 pattern:checkerboard -monochrome -type bilevel BMP3:" + Quote(bmp));
  raster->LoadFromFile(bmp);
  // Stops here unless the file really loaded as 1 bit, since the conversion below would otherwise
  // prove nothing.
  ASSERT_EQ(raster->Bitmap().PixelFormat(), pf1bit);
  const testsupport::Image before = BitmapImage(raster->Bitmap());

  // The request is for 8 bits, yet both the property and the bitmap must end at 24, with every
  // pixel keeping its colour.
  raster->SetNColors(nc8bit);
  EXPECT_EQ(raster->NColors(), nc24bit);
  EXPECT_EQ(raster->Bitmap().PixelFormat(), pf24bit);
  EXPECT_EQ(bmptest::DifferingPixels(BitmapImage(raster->Bitmap()), before), 0u);
}

}  // namespace
