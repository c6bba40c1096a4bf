// Loads through TRasterIO, compared with ImageMagick's decode of the same
// files, made by the reference tools at test time.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "imaging/base/bitmaproutines.h"
#include "imaging/io/rasterio.h"
#include "imaging/views/rasterview.h"
#include "imaging/io/tests/rasterio_testutil.h"
#include "testsupport/magickbatch.h"

namespace {

using namespace rasteriotest;
using testsupport::MustRun;
using testsupport::ReferenceDecode;
using testsupport::TempDir;

// Makes image files with command line tools, loads them through TRasterIO and compares the pixels
// with the reference decode of the same files. One temporary directory and one source picture are
// shared by the whole suite, and Make derives further files from that source. Loads go into bare
// bitmaps, a recording view and the real TRasterView, so that pixels, Params and notifications are
// covered. Later tests deal with image indexes, unknown extensions, background colours, progress
// and abort.
class RasterIOLoad : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    RegisterFormatsOnce();
    dir_ = new TempDir;
    source_ = MakeSource(*dir_);
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  // Runs a shell command with S set to the source picture and D to the directory. The returned
  // path is built from the name alone, so the command must write exactly $D/name; nothing here
  // checks that it did.
  static std::string Make(const std::string& name, const std::string& command) {
    const std::string file = dir_->File(name);
    MustRun("S=" + Quote(source_) + " D=" + Quote(dir_->Path()) + "; { " + command + "; }");
    return file;
  }

  // A pointer, so that the directory is created when the suite starts and removed when it ends,
  // instead of living as long as the program's statics.
  static TempDir* dir_;
  static std::string source_;
};
TempDir* RasterIOLoad::dir_ = nullptr;
std::string RasterIOLoad::source_;

// An icon file turned into a cursor: type 2 in the directory, the hot spot
// where an icon keeps planes and bit count.
void IconToCursor(const std::string& icon, const std::string& cursor) {
  std::string bytes = testsupport::ReadFile(icon);
  // 22 bytes are the 6 byte directory header and one 16 byte entry, the part patched below. A
  // failed ASSERT returns from this helper only, and the calling test goes on.
  ASSERT_GT(bytes.size(), 22u);
  bytes[2] = 2;
  // Offsets 10 to 13 hold two little-endian 16 bit values in the first entry, so these bytes read
  // as the hot spot (3, 5).
  bytes[6 + 4] = 3, bytes[6 + 5] = 0;  // hot spot x
  bytes[6 + 6] = 5, bytes[6 + 7] = 0;  // hot spot y
  testsupport::WriteFile(cursor, bytes);
}

struct LoadCase {
  std::string name;     // the extension picks the format
  std::string command;  // makes $D/name from the source $S
  FileKind kind;
  // JPEG decoders may differ slightly in rounding, so those rows ask for more than 40 dB instead
  // of equal pixels.
  double minPsnr;       // 0: every pixel as ImageMagick decodes it
};

// Each file is loaded twice: into a bare bitmap, which is compared with the reference, and through
// a view, which is compared with the bare bitmap and also counts its notifications.
TEST_F(RasterIOLoad, EveryFormatLoadsAsImageMagickDecodesIt) {
  const LoadCase cases[] = {
      {"a.png", "cp $S $D/a.png", FileKind::PNG, 0},
      {"a.jpg", "/usr/bin/convert $S -quality 90 $D/a.jpg", FileKind::JPEG, 40},
      {"b.JPG", "/usr/bin/convert $S -quality 80 jpg:$D/b.JPG", FileKind::JPEG, 40},
      {"c.jpeg", "/usr/bin/convert $S -colorspace Gray jpg:$D/c.jpeg", FileKind::JPEG, 40},
      {"a.tif", "/usr/bin/convert $S -compress none $D/a.tif", FileKind::TIFF, 0},
      {"b.tiff", "/usr/bin/tiffcp -c packbits $D/a.tif $D/b.tiff", FileKind::TIFF, 0},
      {"g4.tif", "/usr/bin/convert $S -monochrome -compress group4 $D/g4.tif", FileKind::TIFF, 0},
      {"a.pcx", "/usr/bin/convert $S $D/a.pcx", FileKind::PCX, 0},
      {"a.gif", "/usr/bin/convert $S -colors 200 $D/a.gif", FileKind::GIF, 0},
      {"a.bmp", "/usr/bin/convert $S BMP3:$D/a.bmp", FileKind::BMP, 0},
      {"n.bmp", "/usr/bin/pngtopnm $S | /usr/bin/pnmquant 200 | /usr/bin/ppmtobmp -bpp 8 > $D/n.bmp", FileKind::BMP, 0},
      {"m.bmp", "/usr/bin/convert $S -monochrome BMP3:$D/m.bmp", FileKind::BMP, 0},
      {"a.ico", "/usr/bin/convert $S $D/a.ico", FileKind::ICO, 0},
  };
  std::vector<std::string> files;
  // The order of the rows matters: b.tiff is made from a.tif, so that row has to come first. The
  // files all exist before the references are decoded together, and references[i] belongs to
  // cases[i].
  for (const LoadCase& c : cases) files.push_back(Make(c.name, c.command));
  const std::vector<testsupport::Image> references = testsupport::ReferenceDecodeAll(files);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const LoadCase& c = cases[i];
    SCOPED_TRACE(c.name);
    const std::string& file = files[i];
    const testsupport::Image& expected = references[i];

    TBitmap bare;
    testsupport::Image lastNotified;
    // Takes a copy of the pixels at each change. If the copy from the last call equals the final
    // bitmap, no pixel was altered after the last notification.
    bare.OnChange = [&](TObject*) { lastNotified = BitmapImage(bare); };
    TRasterIO io(nullptr);
    io.AttachBitmap(&bare);
    io.LoadFromFile(file);
    EXPECT_EQ(io.Params().FileType, c.kind);
    EXPECT_EQ(io.Params().FileName, file);
    EXPECT_EQ(io.Params().Width, 97);
    EXPECT_EQ(io.Params().Height, 61);
    EXPECT_EQ(DifferingPixels(lastNotified, BitmapImage(bare)), 0u) << "a bare bitmap reports the whole image";
    if (c.minPsnr > 0)
      EXPECT_GT(Psnr(BitmapImage(bare), expected), c.minPsnr);
    else
      EXPECT_EQ(DifferingPixels(BitmapImage(bare), expected), 0u);

    TRecordingView view;
    TRasterIO viewIO(nullptr);
    viewIO.SetAttachedRaster(&view);
    viewIO.LoadFromFile(file);
    EXPECT_EQ(DifferingPixels(BitmapImage(*view.GetBitmap()), BitmapImage(bare)), 0u);
    // One load gives the view exactly one update, one image change and one resolution, however
    // many rows the reader delivered.
    EXPECT_EQ(view.updates, 1);
    EXPECT_EQ(view.imageChanges, 1);
    EXPECT_EQ(view.dpiCalls, 1);
    EXPECT_EQ(view.DpiX(), viewIO.Params().DpiX);
    EXPECT_EQ(view.DpiY(), viewIO.Params().DpiY);
  }
}

// The same path with the real view in place of the recording one, checked against the reference
// decode directly.
TEST_F(RasterIOLoad, TheImageViewShowsWhatWasLoadedAndReportsIt) {
  const std::string file = Make("v.bmp", "/usr/bin/convert $S BMP3:$D/v.bmp");
  TRasterView view(nullptr);
  int imageChanges = 0;
  view.OnImageChange = [&](TObject*) { ++imageChanges; };
  TRasterIO io(nullptr);
  io.SetAttachedRaster(&view);
  io.LoadFromFile(file);
  EXPECT_EQ(imageChanges, 1);
  EXPECT_EQ(view.DpiX(), io.Params().DpiX);
  EXPECT_EQ(DifferingPixels(BitmapImage(*view.GetBitmap()), ReferenceDecode(file)), 0u);
}

TEST_F(RasterIOLoad, CursorsLoadWithTheirHotSpot) {
  // The exclamation mark makes convert ignore the proportions of the 97 x 61 source, so the icon
  // is exactly 32 x 32.
  const std::string icon = Make("c.ico", "/usr/bin/convert $S -resize 32x32! $D/c.ico");
  const std::string cursor = dir_->File("c.cur");
  IconToCursor(icon, cursor);
  TBitmap bitmap;
  TRasterIO io(nullptr);
  io.AttachBitmap(&bitmap);
  io.LoadFromFile(cursor);
  EXPECT_EQ(io.Params().FileType, FileKind::CUR);
  EXPECT_EQ(io.Params().CurHotSpotX, 3);
  EXPECT_EQ(io.Params().CurHotSpotY, 5);
  // Only the type and the hot spot were patched, so the icon's decode serves as the reference for
  // the cursor's pixels.
  EXPECT_EQ(DifferingPixels(BitmapImage(bitmap), ReferenceDecode(icon)), 0u);
}

// Both names hold a proper PNG, so only the extension can be the reason for not loading. In
// x.png/noext the dot belongs to the directory, which must not be taken for the file's extension.
TEST_F(RasterIOLoad, UnknownExtensionsLoadNothingAndRaiseNothing) {
  const std::string png = Make("k.png", "cp $S $D/k.png");
  MustRun("cp " + Quote(png) + " " + Quote(dir_->File("k.jpe")));
  MustRun("mkdir -p $(dirname " + Quote(png) + ")/x.png && cp " + Quote(png) + " " + Quote(dir_->File("x.png/noext")));
  for (const std::string name : {"k.jpe", "x.png/noext"}) {
    SCOPED_TRACE(name);
    TBitmap bitmap;
    TRasterIO io(nullptr);
    io.AttachBitmap(&bitmap);
    // A successful load comes first. The empty name and the kind None afterwards are thus the work
    // of the second call, while the bitmap has to keep the first picture.
    io.LoadFromFile(png);
    ASSERT_EQ(io.Params().FileType, FileKind::PNG);
    EXPECT_NO_THROW(io.LoadFromFile(dir_->File(name)));
    EXPECT_EQ(io.Params().FileType, FileKind::None);
    EXPECT_EQ(io.Params().FileName, "");
    EXPECT_EQ(DifferingPixels(BitmapImage(bitmap), ReferenceDecode(png)), 0u);
  }
}

// With nothing to load into, the calls return before opening the file or touching Params. The
// missing PNG would raise EFOpenError if a bitmap were attached.
TEST_F(RasterIOLoad, WithoutABitmapNothingHappens) {
  TRasterIO io(nullptr);
  io.Params().FileName = "earlier";
  io.LoadFromFile(dir_->File("k.jpe"));
  io.LoadFromFile(dir_->File("missing.png"));
  EXPECT_EQ(io.LoadGIFFile(dir_->File("missing.gif")), 0);
  EXPECT_EQ(io.Params().FileName, "earlier");
}

TEST_F(RasterIOLoad, ImageIndexesPickAnImageAndCountsAreReturned) {
  const std::string first = Make("t1.tif", "/usr/bin/convert $S -compress none $D/t1.tif");
  const std::string second = Make("t2.tif", "/usr/bin/convert $S -flip -compress none $D/t2.tif");
  const std::string multi = Make("multi.tif", "/usr/bin/tiffcp $D/t1.tif $D/t2.tif $D/multi.tif");
  const std::string gif = Make("anim.gif",
                               "/usr/bin/convert -delay 10 $S -colors 64 \\( $S -flop -colors 64 \\) "
                               "\\( $S -flip -colors 64 \\) $D/anim.gif");
  TBitmap bitmap;
  TRasterIO io(nullptr);
  io.AttachBitmap(&bitmap);
  // Indexes count from zero, so 1 picks the second page, the flipped picture. The return value is
  // the number of images in the file, 2 here, and not the index.
  io.Params().TiffImageIndex = 1;
  EXPECT_EQ(io.LoadTIFFFile(multi), 2);
  EXPECT_EQ(DifferingPixels(BitmapImage(bitmap), ReferenceDecode(second)), 0u);
  EXPECT_EQ(TiffFileImageCount(multi), 2);
  EXPECT_EQ(TiffFileImageCount(first), 1);

  // Frame 0 is the source, 1 is mirrored left to right and 2 is upside down, so a wrong frame
  // shows in the pixels. The [2] in the reference name is ImageMagick's selector, also counted
  // from zero.
  io.Params().GifPictureIndex = 2;
  EXPECT_EQ(io.LoadGIFFile(gif), 3);
  EXPECT_EQ(DifferingPixels(BitmapImage(bitmap), ReferenceDecode(gif + "[2]")), 0u);
  EXPECT_EQ(GifFileImageCount(gif), 3);
  EXPECT_EQ(GifFileImageCount(first), 0) << "not a GIF";
}

TEST_F(RasterIOLoad, GifAndPngHandTheirBackgroundToTheView) {
  const std::string gif = Make("t.gif", "/usr/bin/convert $S -colors 32 -fill '#FF00FF' -draw 'rectangle 0,0 9,9' "
                                        "-transparent '#FF00FF' $D/t.gif");
  const std::string screen = Make("s.gif", "/usr/bin/convert $S -colors 32 $D/s.gif");
  TRecordingView view;
  TRasterIO io(nullptr);
  io.SetAttachedRaster(&view);
  io.LoadFromFile(gif);
  // A reference, so after the second load it shows that file's values without being fetched again.
  const TIOParamsVals& p = io.Params();
  ASSERT_TRUE(p.GifHasTransparent);
  // If the two colours were equal, the next check could not tell which of them was handed to the
  // view. The transparent colour wins when there is one; otherwise the background colour is used.
  ASSERT_NE(p.GifTransparentColor, p.GifBackgroundColor);
  EXPECT_EQ(view.Background(), TripleToColor(PackTriple(p.GifTransparentColor)));
  io.LoadFromFile(screen);
  ASSERT_FALSE(p.GifHasTransparent);
  EXPECT_EQ(view.Background(), TripleToColor(PackTriple(p.GifBackgroundColor)));

  // Transparent PNG pixels show the view's background, a system colour
  // resolved first; the view keeps the resolved colour.
  const std::string png = Make("half.png", "/usr/bin/convert -size 20x10 xc:none -fill blue -define png:exclude-chunk=bKGD "
                                           "-draw 'rectangle 0,0 9,9' $D/half.png");
  // The PNG was written without a background chunk, so the colour behind its clear pixels can only
  // come from the view.
  view.SetBackground(clBtnFace);
  io.LoadFromFile(png);
  const TColor face = static_cast<TColor>(ColorToRGB(clBtnFace));
  EXPECT_EQ(view.Background(), face);
  const uint8_t* row = view.GetBitmap()->ScanLine(5);
  // Pixel 15 starts at byte 45 of the row and lies in the clear right half, columns 10 to 19.
  // Pixel 0 lies in the blue half.
  EXPECT_EQ(TripleToColor(PackTriple(TRsRGB{row[3 * 15], row[3 * 15 + 1], row[3 * 15 + 2]})), face);
  EXPECT_EQ(TripleToColor(PackTriple(TRsRGB{row[0], row[1], row[2]})), clBlue);
}

TEST_F(RasterIOLoad, ProgressComesFromTheComponentAndAbortStopsTheReader) {
  const std::string bmp = Make("p.bmp", "/usr/bin/convert $S BMP3:$D/p.bmp");
  TBitmap bitmap;
  TRasterIO io(nullptr);
  io.AttachBitmap(&bitmap);
  std::vector<int> seen;
  io.OnProgress = [&](TObject* sender, int per) {
    EXPECT_EQ(sender, &io);
    seen.push_back(per);
  };
  io.Abort();  // cleared when the load starts
  io.LoadFromFile(bmp);
  ASSERT_FALSE(seen.empty());
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  // The last report need not be 100; reaching 90 is enough here.
  EXPECT_GE(seen.back(), 90);
  // The whole picture arrived, so the Abort called before the load had no effect on it.
  EXPECT_EQ(DifferingPixels(BitmapImage(bitmap), ReferenceDecode(bmp)), 0u);

  seen.clear();
  io.OnProgress = [&](TObject*, int per) {
    seen.push_back(per);
    // Abort is called from inside the third report. Exactly three entries mean that no further row
    // was reported and no closing report followed.
    if (seen.size() == 3) io.Abort();
  };
  io.LoadFromFile(bmp);
  EXPECT_EQ(seen.size(), 3u) << "the reader stops at its next row";
}

}  // namespace
