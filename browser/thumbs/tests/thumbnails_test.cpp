#include "browser/thumbs/thumbnails.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <utility>

#include "formats/imageformats.h"
#include "formats/registration.h"
#include "platform/graphics/bitmap.h"
#include "testsupport/testsupport.h"

namespace {

using testsupport::Quote;
using testsupport::TempDir;

TEST(ThumbnailCodes, ByLowerCasedExtension) {
  struct Case {
    const char* name;
    uint8_t code;
  } cases[] = {{"a.gif", itGIF},  {"/x/A.JPEG", itJPEG}, {".jpg", itJPEG}, {"b.Bmp", itBMP},
               {"c.png", itPNG},  {"d.ico", itICO},      {"e.CUR", itCUR}, {"f.pcx", itPCX},
               {"g.avi", itNone}, {"h.tif", itNone},     {"noext", itNone}, {"dir.png/file", itNone}};
  for (const auto& c : cases) EXPECT_EQ(ImageTypeOfFile(c.name), c.code) << c.name;
}

// The grid makes thumbnails of, and the browser lists, exactly the formats
// the table marks, by every extension of theirs.
TEST(ThumbnailCodes, FollowTheFormatTable) {
  std::set<std::string> masked;
  std::stringstream mask(ThumbnailFileMask());
  for (std::string part; std::getline(mask, part, ';');) masked.insert(part);
  std::set<std::string> marked;
  for (const TImageFormat& format : ImageFormats())
    for (const char* ext : format.Extensions) {
      EXPECT_EQ(ImageTypeOfFile(std::string("a") + ext) != itNone, format.Thumbnails) << ext;
      if (format.Thumbnails) marked.insert(std::string("*") + ext);
    }
  EXPECT_EQ(masked, marked);
  EXPECT_TRUE(marked.count("*.jpeg") && marked.count("*.pcx") && !marked.count("*.tif"));
}

TEST(ThumbnailFit, ExactWholePercent) {
  struct Case {
    int w, h, box, percent, fw, fh;
  } cases[] = {
      {400, 300, 81, 20, 80, 60}, {1000, 100, 81, 8, 80, 8}, {100, 100, 29, 29, 29, 29},
      {58, 58, 29, 50, 29, 29},   {3000, 2000, 81, 2, 60, 40}, {100000, 1, 81, 0, 0, 0},
  };
  for (const auto& c : cases) {
    TSize fitted{};
    EXPECT_EQ(ThumbFitPercent({c.w, c.h}, {c.box, c.box}, fitted), c.percent) << c.w << "x" << c.h;
    EXPECT_EQ(fitted.cx, c.fw) << c.w << "x" << c.h;
    EXPECT_EQ(fitted.cy, c.fh) << c.w << "x" << c.h;
  }
}

// Whole percent as a rule; a picture so long that it would leave an axis
// empty fits the square exactly, at least one pixel thick.
TEST(ThumbnailFit, TooLongForAWholePercentFitsTheSquareExactly) {
  struct Case {
    int w, h, fw, fh;
  } cases[] = {
      {400, 300, 80, 60}, {1000, 100, 80, 8},   {120, 120, 80, 80},  {9000, 50, 80, 1},
      {50, 9000, 1, 80},  {9000, 5000, 80, 44}, {50, 8100, 1, 80},  {100000, 1, 80, 1},
  };
  for (const auto& c : cases) EXPECT_EQ(ThumbFittedSize({c.w, c.h}, 80), (TSize{c.fw, c.fh})) << c.w << "x" << c.h;
}

// The largest difference of one channel between two pf24bit bitmaps of one size.
int LargestGap(const TBitmap& a, const TBitmap& b) {
  int largest = 0;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < 3 * a.Width(); ++x) largest = std::max(largest, std::abs(a.ScanLine(y)[x] - b.ScanLine(y)[x]));
  return largest;
}

bool IsWhite(const TBitmap& b, int x, int y) {
  const uint8_t* p = b.ScanLine(y) + 3 * x;
  return p[0] == 255 && p[1] == 255 && p[2] == 255;
}

// A large JPEG is decoded at a reduced scale for its thumbnail: the square's
// geometry is the full picture's and its pixels stay close to a full decode,
// whatever the chroma layout; a broken or missing file gives none.
TEST(ThumbnailPicture, LargeJpegThumbnailMatchesFullDecode) {
  RegisterImageFormats();
  TempDir dir;
  const std::string file = dir.File("big.jpg");
  struct Case {
    const char* size;
    const char* sampling;
    int fittedWidth, fittedHeight;
  } cases[] = {{"1600x1200", "1x1", 80, 60}, {"1600x1200", "2x2", 80, 60}, {"2001x150", "2x1", 80, 6},
               {"170x90", "2x2", 80, 42}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.size) + " " + c.sampling);
    testsupport::MustRun(std::string("/usr/bin/convert -size ") + c.size + " gradient:red-blue -sampling-factor " +
                         c.sampling + " -quality 95 " + Quote(file));
    TBitmap full, scaled, work, fromFull, fromScaled;
    ASSERT_TRUE(LoadImageToBitmap(file, full, itJPEG));
    TSize fullSize{};
    ASSERT_TRUE(LoadThumbnailPicture(file, itJPEG, 80, scaled, fullSize));
    EXPECT_EQ(fullSize.cx, full.Width());
    EXPECT_EQ(fullSize.cy, full.Height());
    MakeThumbnail(full, work, fromFull, 80);
    MakeThumbnail(scaled, fullSize, work, fromScaled, 80);
    const int top = (80 - c.fittedHeight) / 2, left = (80 - c.fittedWidth) / 2;
    EXPECT_EQ(IsWhite(fromScaled, left, std::max(top - 1, 0)), top > 0);
    EXPECT_LE(LargestGap(fromScaled, fromFull), 12);
  }
  TBitmap picture;
  TSize fullSize{};
  testsupport::WriteFile(dir.File("cut.jpg"), "\xFF\xD8\xFF\xE0 not a picture");
  EXPECT_FALSE(LoadThumbnailPicture(dir.File("cut.jpg"), itJPEG, 80, picture, fullSize));
  EXPECT_FALSE(LoadThumbnailPicture(dir.File("missing.jpg"), itJPEG, 80, picture, fullSize));
}

// Transparent pixels of icons and of PNG images without a background of
// their own show the square's white, not black.
TEST(ThumbnailPicture, TransparentPixelsShowTheSquaresWhite) {
  using testsupport::CirclePicture;
  RegisterImageFormats();
  TempDir dir;
  const std::pair<const char*, CirclePicture> cases[] = {{"alpha.ico", CirclePicture::AlphaIcon},
                                                         {"masked.ico", CirclePicture::MaskedIcon},
                                                         {"cursor.cur", CirclePicture::Cursor},
                                                         {"alpha.png", CirclePicture::AlphaPng}};
  for (const auto& [name, kind] : cases) {
    SCOPED_TRACE(name);
    const std::string file = dir.File(name);
    testsupport::MakeCirclePicture(file, kind);
    TThumbnailScratch scratch;
    TBitmap thumb;
    ASSERT_TRUE(MakeFileThumbnail(file, 80, scratch, thumb));
    // The 32x32 picture lies unscaled in the middle of the square.
    EXPECT_TRUE(IsWhite(thumb, 24, 24)) << "its corner";
    const uint8_t* middle = thumb.ScanLine(40) + 3 * 40;
    EXPECT_EQ(middle[2], 255);
    EXPECT_EQ(middle[1], 0) << "the circle";
  }
}

}  // namespace
