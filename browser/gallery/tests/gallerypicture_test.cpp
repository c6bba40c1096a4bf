// Thumbnails of large JPEGs decoded at a reduced scale: the size the fitting
// rule gives, pixels within a few levels of those shrunk from the whole
// picture, and the picture's own size on the page. Photos by ImageMagick.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "browser/gallery/gallerygenerator.h"
#include "browser/gallery/gallerypicture.h"
#include "formats/registration.h"
#include "imaging/views/raster.h"
#include "platform/core/sysutils.h"
#include "platform/graphics/bitmap.h"
#include "platform/gui/window/application.h"
#include "testsupport/testsupport.h"

namespace {

using testsupport::MustRun;
using testsupport::Quote;

struct Difference {
  double mean = 0;
  int largest = 0;
};

Difference Compare(const TBitmap& A, const TBitmap& B) {
  Difference d;
  int64_t sum = 0;
  for (int y = 0; y < A.Height(); ++y)
    for (int x = 0; x < 3 * A.Width(); ++x) {
      const int delta = std::abs(A.ScanLine(y)[x] - B.ScanLine(y)[x]);
      sum += delta;
      d.largest = std::max(d.largest, delta);
    }
  d.mean = static_cast<double>(sum) / (3.0 * A.Width() * A.Height());
  return d;
}

class GalleryPictureTest : public ::testing::Test {
protected:
  GalleryPictureTest() {
    static const bool registered = (RegisterImageFormats(), true);
    (void)registered;
  }
  // A plasma photo with chroma halved both ways, as cameras write; made once
  // per test program for each size, as the tests only read it.
  static std::string Photo(int Width, int Height) {
    static const testsupport::TempDir photos;
    const std::string path = photos.File(Format("photo %dx%d.jpg", Width, Height));
    if (!std::filesystem::exists(path))
      MustRun(Format("/usr/bin/convert -seed 7 -size %dx%d plasma:fractal -quality 90 -sampling-factor 2x2 ", Width,
                     Height) +
              Quote(path));
    return path;
  }

  TApplication app;
  TRaster raster{nullptr};
  testsupport::TempDir dir;
};

TEST_F(GalleryPictureTest, ReducedDecodesGiveTheWholePicturesThumbnail) {
  struct Case {
    int width, height, boxWidth, boxHeight;
    int loadedWidth;  // an eighth, a quarter or the whole picture, rounded up
    int thumbWidth, thumbHeight;
  };
  for (const Case& c : {Case{1641, 1233, 100, 100, 206, 98, 73}, Case{1641, 1233, 60, 200, 206, 49, 36},
                        Case{901, 703, 100, 100, 226, 99, 77}, Case{701, 499, 100, 100, 701, 98, 69},
                        Case{3203, 150, 100, 100, 401, 96, 4}}) {
    SCOPED_TRACE(Format("%dx%d into %dx%d", c.width, c.height, c.boxWidth, c.boxHeight));
    const std::string path = Photo(c.width, c.height);
    const TSize full = LoadGalleryPicture(raster, path, c.boxWidth, c.boxHeight);
    EXPECT_EQ(full, (TSize{c.width, c.height}));
    EXPECT_EQ(raster.Bitmap().Width(), c.loadedWidth);
    EXPECT_EQ(raster.Params().JpegScale, 1) << "the raster's own scale is back";
    FitThumbnail(raster.Bitmap(), full, c.boxWidth, c.boxHeight);
    TBitmap reduced;
    reduced.Assign(raster.Bitmap());

    raster.LoadFromFile(path);
    FitThumbnail(raster.Bitmap(), full, c.boxWidth, c.boxHeight);
    ASSERT_EQ(reduced.Width(), c.thumbWidth);
    ASSERT_EQ(reduced.Height(), c.thumbHeight);
    ASSERT_EQ(raster.Bitmap().Width(), c.thumbWidth);
    ASSERT_EQ(raster.Bitmap().Height(), c.thumbHeight);
    ASSERT_EQ(reduced.PixelFormat(), pf24bit);
    const Difference d = Compare(reduced, raster.Bitmap());
    // Plasma's fine grain is the hard case: about 2 levels on average, 12 at most.
    EXPECT_LE(d.mean, 3.0);
    EXPECT_LE(d.largest, 20);
  }
}

TEST_F(GalleryPictureTest, ThePageTellsTheWholeSizeOfAReducedPhoto) {
  const std::string path = Photo(1641, 1233);
  TGallerySettings settings;
  settings.OnePage = settings.ShowDimensions = true;
  settings.OutputFolder = dir.File("out");
  MustRun("mkdir " + Quote(settings.OutputFolder));
  GenerateGallery(raster, {path}, settings, {});
  const std::string page = testsupport::ReadFile(settings.OutputFolder + "/page.html");
  EXPECT_NE(page.find("<br>1641 x 1233"), std::string::npos) << page;
  std::string size;
  ASSERT_EQ(testsupport::Run("/usr/bin/identify -format '%wx%h' " +
                                 Quote(settings.OutputFolder + "/tn_photo 1641x1233.jpg"),
                             &size),
            0);
  EXPECT_EQ(size, "98x73");
}

}  // namespace
