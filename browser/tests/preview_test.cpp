#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QWidget>
#include <filesystem>
#include <utility>

#include "browser/preview.h"
#include "browser/thumbnail.h"
#include "formats/gifpicture/gifpicture.h"
#include "formats/registration.h"
#include "platform/core/exceptions.h"
#include "platform/core/paths.h"
#include "platform/graphics/bitmap.h"
#include "platform/gui/drawing/canvas.h"
#include "platform/gui/tests/controltestutil.h"
#include "testsupport/testsupport.h"

namespace {

using testsupport::Quote;

class PreviewTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { RegisterImageFormats(); }
  void SetUp() override {
    ASSERT_TRUE(testsupport::RequireTool("/usr/bin/convert"));
    panel.SetBounds(0, 0, 192, 192);
  }
  std::string Make(const std::string& args, const std::string& name) {
    testsupport::MustRun("/usr/bin/convert " + args + " " + Quote(dir.File(name)));
    return dir.File(name);
  }
  size_t TempFiles() {
    size_t n = 0;
    for (const auto& e : std::filesystem::directory_iterator(tmp.Path())) n += e.path().extension() == ".bmp";
    return n;
  }
  testsupport::TempDir dir, tmp;
  testsupport::ScopedEnv tmpdir{"TMPDIR", tmp.Path().c_str()};
  TThumbNail panel{nullptr};
};

TEST_F(PreviewTest, SmallPictureStaysAndLargeOneIsShrunkToThePanel) {
  ASSERT_TRUE(PreviewFile(panel, Make("-size 50x50 xc:red", "small.bmp")));
  EXPECT_EQ(panel.Image().Picture().Width(), 50);
  EXPECT_FALSE(panel.Image().Modified());
  EXPECT_EQ(panel.Title(), "small.bmp");
  EXPECT_EQ(panel.FileSize(), static_cast<int32_t>(std::filesystem::file_size(dir.File("small.bmp"))));
  EXPECT_NE(panel.FileChanged(), "");

  ASSERT_TRUE(PreviewFile(panel, Make("-size 1000x800 xc:blue", "large.JPEG")));
  TPicture& picture = panel.Image().Picture();
  EXPECT_TRUE(panel.Image().Modified());
  ASSERT_NE(dynamic_cast<TBitmap*>(picture.Graphic()), nullptr);
  EXPECT_EQ(picture.Bitmap().PixelFormat(), pf24bit);
  EXPECT_LE(picture.Width(), 192);
  EXPECT_LE(picture.Height(), 192);
  EXPECT_EQ(picture.Width() * 800, picture.Height() * 1000);  // 19 percent: 190x152
  EXPECT_EQ(panel.Title(), "large.JPEG");
}

// Pictures a hundred times the panel or more: whole percent would give them
// no size at all; they fit the room exactly instead.
TEST_F(PreviewTest, PicturesTooLongForAWholePercentStillShow) {
  ASSERT_TRUE(testsupport::RequireTool("/usr/bin/ppmmake"));
  Make("-size 50x9000 xc:red", "tall.bmp");
  // Wider than ImageMagick's default limits allow.
  testsupport::MustRun("/usr/bin/ppmmake red 30000 50 | /usr/bin/pnmtopng > " + Quote(dir.File("wide.png")));
  struct Case {
    const char* name;
    bool wide;
  } cases[] = {{"tall.bmp", false}, {"wide.png", true}};
  for (const Case& c : cases) {
    ASSERT_TRUE(PreviewFile(panel, dir.File(c.name))) << c.name;
    TThumbImage& image = panel.Image();
    EXPECT_GE(image.Width(), 1) << c.name;
    EXPECT_GE(image.Height(), 1) << c.name;
    // The long side spans the room the panel gives it.
    EXPECT_EQ(c.wide ? image.Width() : image.Height(), c.wide ? panel.ClientWidth() : panel.ClientHeight()) << c.name;
    EXPECT_LE(image.Left() + image.Width(), panel.Width()) << c.name;
    EXPECT_LE(image.Top() + image.Height(), panel.Height()) << c.name;
    TPicture& picture = panel.Image().Picture();
    EXPECT_LE(picture.Width(), 192) << "kept small: " << c.name;
    EXPECT_LE(picture.Height(), 192) << "kept small: " << c.name;
    EXPECT_EQ(picture.Bitmap().Canvas().Pixels(picture.Width() / 2, picture.Height() / 2), clRed) << c.name;
  }
}

// The type comes from the name's own extension: a name without a dot has
// none, whatever a folder above it is called; the title is the name alone.
TEST_F(PreviewTest, TheTypeComesFromTheNameAlone) {
  ASSERT_TRUE(PreviewFile(panel, Make("-size 40x30 xc:lime", "shown.png")));
  std::filesystem::create_directory(dir.File("a.gif"));
  std::filesystem::create_directory(dir.File("b.c"));
  for (const char* name : {"noext", "a.gif/file", "b.c/file"}) {
    testsupport::MustRun("/usr/bin/convert -size 10x10 xc:red " + Quote("BMP3:" + dir.File(name)));
    ASSERT_TRUE(PreviewFile(panel, dir.File(name))) << name;
    EXPECT_EQ(panel.Image().Picture().Graphic(), nullptr) << "no picture type: " << name;
    EXPECT_EQ(panel.Title(), ExtractFileName(name)) << name;
  }
  ASSERT_TRUE(PreviewFile(panel, Make("-size 20x10 xc:blue", "b.c/pic.gif")));
  EXPECT_EQ(panel.Image().Picture().Width(), 20);
  EXPECT_EQ(panel.Title(), "pic.gif");
}

// Formats the panel does not read itself pass through a temporary BMP that is
// gone afterwards.
TEST_F(PreviewTest, OtherFormatsPassThroughATemporaryBmp) {
  for (const char* name : {"p.png", "i.ico", "x.pcx"}) {
    std::string path = Make("-size 40x30 xc:lime", name);
    ASSERT_TRUE(PreviewFile(panel, path)) << name;
    EXPECT_EQ(panel.Image().Picture().Width(), 40) << name;
    EXPECT_EQ(panel.Image().Picture().Bitmap().Canvas().Pixels(20, 15), clLime) << name;
    EXPECT_EQ(panel.Title(), name);
    EXPECT_EQ(TempFiles(), 0u) << name;
  }
  EXPECT_FALSE(PreviewFile(panel, dir.File("missing.png")));
}

// A file that fails to load leaves the panel empty under its name, never the
// picture before under the new name; a failed conversion also raises.
TEST_F(PreviewTest, AFailedLoadShowsNoPictureUnderTheNewName) {
  testsupport::MustRun("head -c 100 " + Quote(Make("-size 64x64 xc:red", "whole.jpg")) + " > " +
                       Quote(dir.File("broken.jpg")));
  testsupport::WriteFile(dir.File("bad.png"), "not a png");
  const std::string shown = Make("-size 40x30 xc:lime", "shown.bmp");
  for (const char* name : {"broken.jpg", "bad.png"}) {
    ASSERT_TRUE(PreviewFile(panel, shown));
    ASSERT_NE(panel.Image().Picture().Graphic(), nullptr);
    if (std::string(name) == "bad.png") EXPECT_THROW(PreviewFile(panel, dir.File(name)), Exception);
    else EXPECT_TRUE(PreviewFile(panel, dir.File(name)));
    EXPECT_EQ(panel.Image().Picture().Graphic(), nullptr) << name;
    EXPECT_EQ(panel.Title(), name);
    EXPECT_FALSE(panel.ImageReady()) << name;
  }
  EXPECT_EQ(TempFiles(), 0u);
}

// An animated GIF that fits the panel plays there, frame after frame.
TEST_F(PreviewTest, AnAnimatedGifThatFitsThePanelPlays) {
  ASSERT_TRUE(PreviewFile(panel, Make("-delay 5 -size 40x30 xc:red xc:lime xc:blue -loop 0", "anim.gif")));
  panel.Show();
  TThumbImage& image = panel.Image();
  ASSERT_NE(dynamic_cast<TGIFPicture*>(image.Picture().Graphic()), nullptr);
  EXPECT_FALSE(image.Modified());
  auto shown = [&] { return image.Widget()->grab().toImage().pixelColor(image.Width() / 2, image.Height() / 2); };
  for (QColor colour : {QColor(0, 255, 0), QColor(0, 0, 255), QColor(255, 0, 0)})
    EXPECT_TRUE(controltest::PumpUntil([&] { return shown() == colour; }, 5000)) << colour.name().toStdString();
}

// GIF files load as GIF pictures, shown by their first frame on the screen,
// a transparent one with the background colour through it.
TEST_F(PreviewTest, GifFilesLoadAsGifPictures) {
  std::string path = Make("-size 40x30 xc:lime -fill red -draw 'rectangle 0,0 9,29' -transparent red", "c.gif");
  ASSERT_TRUE(PreviewFile(panel, path));
  auto* gif = dynamic_cast<TGIFPicture*>(panel.Image().Picture().Graphic());
  ASSERT_NE(gif, nullptr);
  EXPECT_EQ(gif->Width(), 40);
  const TBitmap* pixels = gif->DrawingBitmap();
  ASSERT_NE(pixels, nullptr);
  const uint32_t background = ColorToRGB(gif->ScreenBackground());
  const uint8_t* row = pixels->ScanLine(15);
  EXPECT_EQ(RGB(row[2], row[1], row[0]), static_cast<TColor>(background)) << "transparent part";
  EXPECT_EQ(RGB(row[3 * 20 + 2], row[3 * 20 + 1], row[3 * 20]), clLime);
  EXPECT_EQ(TempFiles(), 0u);
}

// Transparent pixels of an icon show the panel's colour, as a PNG's do.
TEST_F(PreviewTest, TransparentIconPixelsShowThePanelsColour) {
  using testsupport::CirclePicture;
  const TColor face = static_cast<TColor>(ColorToRGB(panel.Color()));
  const std::pair<const char*, CirclePicture> cases[] = {{"alpha.ico", CirclePicture::AlphaIcon},
                                                         {"masked.ico", CirclePicture::MaskedIcon},
                                                         {"alpha.png", CirclePicture::AlphaPng}};
  for (const auto& [name, kind] : cases) {
    SCOPED_TRACE(name);
    testsupport::MakeCirclePicture(dir.File(name), kind);
    ASSERT_TRUE(PreviewFile(panel, dir.File(name)));
    const auto* shown = dynamic_cast<const TBitmap*>(panel.Image().Picture().Graphic());
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(shown->Width(), 32);
    const uint8_t* corner = shown->ScanLine(0);
    EXPECT_EQ(RGB(corner[2], corner[1], corner[0]), face);
    const uint8_t* middle = shown->ScanLine(16) + 3 * 16;
    EXPECT_EQ(RGB(middle[2], middle[1], middle[0]), clRed);
  }
  EXPECT_EQ(TempFiles(), 0u);
}

}  // namespace
