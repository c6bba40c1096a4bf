/*
 * Drives a thumbnail panel inside a host window and a rotatable image on its own, checking layout,
 * rotation, mouse handling, painting and file loading. Many tests go through Shown, which puts a
 * solid bitmap into the panel's image and then reads back either the image's bounds or a grab of
 * the widget's pixels. Painting and posted messages need the message loop, so a test pumps before
 * it reads their results. The fixture near the end makes its input files with ImageMagick's
 * convert and registers the image formats once for its suite.
 */
#include "browser/thumbnail.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>
#include <vector>

#include "formats/gifpicture/gifpicture.h"
#include "formats/registration.h"
#include "platform/core/threads.h"
#include "platform/graphics/bitmap.h"
#include "platform/gui/drawing/canvas.h"
#include "platform/gui/tests/controltestutil.h"
#include "platform/gui/window/messageloop.h"
#include "testsupport/testsupport.h"

using controltest::Host;

namespace {

// System colours such as clBtnFace have no components of their own, so ColorToRGB resolves them
// first. The result is repacked with qRgb, which also sets alpha to 255, as pixels of a
// Format_RGB32 image have.
QRgb Rgb(TColor c) {
  const uint32_t v = ColorToRGB(c);
  return qRgb(GetRValue(v), GetGValue(v), GetBValue(v));
}

// The size is set before the fill, so the brush covers pixels that exist.
void Solid(TBitmap& Bitmap, int W, int H, TColor Color = clRed) {
  Bitmap.SetPixelFormat(pf24bit);
  Bitmap.SetSize(W, H);
  Bitmap.Canvas().Brush().SetColor(Color);
  Bitmap.Canvas().FillRect(TRect{0, 0, W, H});
}

// A panel shown in a window, its picture set directly.
struct Shown {
  // A new panel starts at (10, 10), so the bounds are set explicitly to put it in the host's
  // corner.
  Shown(int W = 120, int H = 120) {
    panel.SetParentWidget(&host.widget);
    panel.SetBounds(0, 0, W, H);
  }
  // Writes straight into the image's bitmap, which does not move the image by itself; LayoutImage
  // has to follow, or Placed() would return the old rectangle.
  void Picture(int W, int H) {
    Solid(panel.Image().Picture().Bitmap(), W, H);
    panel.LayoutImage();
  }
  TRect Placed() { return panel.Image().BoundsRect(); }
  // Pumps first so that pending paints run; some state, such as the title, is filled in only by a
  // paint. RGB32 makes the pixels opaque and comparable with Rgb().
  QImage Pixels() {
    controltest::PumpFor(20);
    return panel.Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  }
  // Follows Qt's convention: a move names no button as its cause, while Buttons tells which are
  // held during the event. A release therefore passes NoButton in Buttons.
  void Mouse(QEvent::Type Type, QPoint At, Qt::MouseButtons Buttons) {
    host.Mouse(*panel.Widget(), Type, At, Type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, Buttons);
  }
  // Declared before the panel, so it is destroyed after it and the parent widget outlives its
  // child.
  Host host{300, 300};
  TThumbNail panel{nullptr};
};

TEST(ThumbNail, CreatedAsAHatchedPanelWithATitle) {
  Shown s;
  EXPECT_EQ(s.panel.BoundsRect(), (TRect{0, 0, 120, 120}));
  EXPECT_TRUE(s.panel.MinimizeMemory());
  EXPECT_FALSE(s.panel.Asbutton());
  EXPECT_EQ(s.panel.TitleColor(), clBtnFace);
  TThumbNail fresh(nullptr);
  EXPECT_EQ(fresh.BoundsRect(), (TRect{10, 10, 130, 130}));
  // Below the title, back-diagonal hatching over the whole panel.
  const QImage image = s.Pixels();
  // Diagonal lines cross every row, so one row of 80 pixels through the middle is enough to find
  // both line pixels and the wider gaps between them.
  int hatch = 0, gaps = 0;
  for (int x = 20; x < 100; ++x) {
    const QRgb p = image.pixel(x, 60);
    hatch += p == Rgb(clInactiveCaptionText);
    gaps += p != Rgb(clInactiveCaptionText);
  }
  EXPECT_GT(hatch, 5);
  EXPECT_GT(gaps, hatch);
}

// The expected rectangles leave 4 pixels at the left, right and bottom and 19 at the top: 120 - 8
// = 112 and 120 - 23 = 97. The smaller whole percent of both directions wins: 200x100 gives 56 by
// width and 97 by height, so 112x56, placed at 19 + (97 - 56) div 2 = 39 from the top.
TEST(ThumbNail, LayoutFitsThePictureByWholePercentExactly) {
  struct Case {
    int panelW, panelH, picW, picH;
    TRect placed;
  };
  const std::vector<Case> cases = {
      // Room 112x97: 56 percent.
      {120, 120, 200, 100, {4, 39, 116, 95}},
      // Small pictures stay as they are, centred below the title.
      {120, 120, 50, 50, {35, 42, 85, 92}},
      // Room 29 wide: 58 pixels at exactly 50 percent give 29, not 28.
      {37, 200, 58, 58, {4, 93, 33, 122}},
      {37, 200, 100, 100, {4, 93, 33, 122}},
      // Narrower than the insets: the 16-bit room wraps and nothing shrinks.
      {6, 6, 50, 50, {-22, -15, 28, 35}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.picW << "x" << c.picH << " in " << c.panelW << "x" << c.panelH);
    Shown s(c.panelW, c.panelH);
    s.Picture(c.picW, c.picH);
    EXPECT_EQ(s.Placed(), c.placed);
  }
  // 6 - 8 = -2 and 6 - 23 = -17, which read as unsigned 16-bit numbers are 65534 and 65519.
  Shown tiny(6, 6);
  EXPECT_EQ(tiny.panel.ClientWidth(), 65534);
  EXPECT_EQ(tiny.panel.ClientHeight(), 65519);
}

TEST(ThumbNail, UserMessageLaysOutAgain) {
  Shown s;
  s.Picture(50, 50);
  Solid(s.panel.Image().Picture().Bitmap(), 200, 100);
  EXPECT_EQ(s.Placed().Width(), 50);
  // The new bitmap leaves the image 50 wide until this message is handled. It is only queued here,
  // so the test has to pump until the width becomes 112, which is 56 percent of 200.
  PostMessage(s.panel.Handle(), WM_USER + 1, 0, 0);
  controltest::PumpUntil([&] { return s.Placed().Width() == 112; });
  EXPECT_EQ(s.Placed(), (TRect{4, 39, 116, 95}));
}

// A 3x2 picture with a colour of its own in every pixel.
void Numbered(TBitmap& Bitmap) {
  Bitmap.SetPixelFormat(pf24bit);
  Bitmap.SetSize(3, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) Bitmap.Canvas().SetPixels(x, y, RGB(static_cast<uint8_t>(10 * x), static_cast<uint8_t>(100 * y), 7));
}

// Must use the same formula as Numbered, since it gives the expected colour of a source pixel: (2,
// 1) is red 20, green 100, blue 7.
TColor NumberedAt(int X, int Y) { return RGB(static_cast<uint8_t>(10 * X), static_cast<uint8_t>(100 * Y), 7); }

TEST(ThumbImage, TurnsPixelByPixel) {
  struct Case {
    const char* name;
    bool (TThumbImage::*turn)();
    int w, h;
    // The source pixel that lands at target (x, y).
    TPoint (*from)(int x, int y);
  };
  // Quarter turns swap the sides, so 3x2 becomes 2x3. Target (0, 0) comes from the source's top
  // right (2, 0) when turning left, from its bottom left (0, 1) when turning right, and from (2,
  // 1) in a half turn.
  const std::vector<Case> cases = {
      {"left", &TThumbImage::RotateLeft90, 2, 3, [](int x, int y) { return TPoint{2 - y, x}; }},
      {"right", &TThumbImage::RotateRight90, 2, 3, [](int x, int y) { return TPoint{y, 1 - x}; }},
      {"half", &TThumbImage::Rotate180, 3, 2, [](int x, int y) { return TPoint{2 - x, 1 - y}; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TThumbImage image(nullptr);
    Numbered(image.Picture().Bitmap());
    ASSERT_TRUE((image.*c.turn)());
    // Fetched again after the turn, so the check does not rely on the turn keeping the same bitmap
    // object.
    TBitmap& turned = image.Picture().Bitmap();
    ASSERT_EQ(turned.Width(), c.w);
    ASSERT_EQ(turned.Height(), c.h);
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x) {
        const TPoint p = c.from(x, y);
        EXPECT_EQ(turned.Canvas().Pixels(x, y), NumberedAt(p.X, p.Y)) << x << "," << y;
      }
  }
}

TEST(ThumbImage, PalettesStayAndProgressCanBreakOff) {
  TThumbImage image(nullptr);
  TBitmap& bitmap = image.Picture().Bitmap();
  bitmap.SetPixelFormat(pf4bit);
  bitmap.SetSize(3, 1);
  // Two pixels share a byte, the left one in the upper four bits. After the turn each row is one
  // pixel wide, so its index is read with a shift by 4.
  bitmap.ScanLine(0)[0] = 0x12;  // indices 1, 2, then 0
  const std::vector<TRGBQuad> table = bitmap.ColorTable();
  std::vector<int> progress;
  image.OnRotate = [&](TObject*, uint8_t percent, bool&) { progress.push_back(percent); };
  ASSERT_TRUE(image.RotateRight90());
  TBitmap& turned = image.Picture().Bitmap();
  EXPECT_EQ(turned.PixelFormat(), pf4bit);
  EXPECT_EQ(turned.ColorTable().size(), table.size());
  EXPECT_EQ(turned.ScanLine(0)[0] >> 4, 1);
  EXPECT_EQ(turned.ScanLine(1)[0] >> 4, 2);
  EXPECT_EQ(turned.ScanLine(2)[0] >> 4, 0);
  EXPECT_EQ(progress.size(), 3u) << "after every pixel";

  Numbered(image.Picture().Bitmap());
  // The handler asks to stop at its first call. The turn must then report false and leave the
  // picture alone: had it been turned, (0, 0) would hold the colour of (2, 1).
  image.OnRotate = [](TObject*, uint8_t, bool& stop) { stop = true; };
  EXPECT_FALSE(image.Rotate180());
  EXPECT_EQ(image.Picture().Bitmap().Canvas().Pixels(0, 0), NumberedAt(0, 0)) << "unchanged";
}

TEST(ThumbImage, AngleTurnsOnceAndThePanelLaysOutAgain) {
  Shown s;
  TThumbImage& image = s.panel.Image();
  // With an empty picture the turn fails, and the angle must stay at AT0 instead of recording a
  // turn that did not happen.
  image.SetAngle(AT90);
  EXPECT_EQ(image.Angle(), AT0) << "nothing to turn";
  s.Picture(200, 100);
  image.SetAngle(AT90);
  EXPECT_EQ(image.Angle(), AT90);
  EXPECT_TRUE(image.Modified());
  EXPECT_EQ(image.Picture().Width(), 100);
  EXPECT_EQ(s.Placed().Height(), 96) << "laid out as a tall picture: 48 percent";
  // Angles are absolute, so only the difference of 180 degrees is turned and the width stays 100.
  // Adding 270 degrees to the 90 already made would bring it back to 200.
  image.SetAngle(AT270);
  EXPECT_EQ(image.Picture().Width(), 100) << "a half turn";
  image.SetAngle(AT0);
  EXPECT_EQ(image.Picture().Width(), 200);
  EXPECT_FALSE(image.Modified());
  EXPECT_EQ(s.Placed(), (TRect{4, 39, 116, 95}));
}

// The bevel follows the pointer only while the left button is held and Asbutton is set; clicks are
// counted with or without Asbutton.
TEST(ThumbNail, AsAButtonThePanelSinksWhileHeld) {
  Shown s;
  s.Picture(50, 50);
  int clicks = 0;
  s.panel.OnClick = [&](TObject*) { ++clicks; };
  Host::Pause();
  // Press on the hatched background; the picture and the title pass clicks too.
  s.Mouse(QEvent::MouseButtonPress, {10, 100}, Qt::LeftButton);
  EXPECT_EQ(s.panel.BevelOuter(), bvRaised) << "not a button yet";
  s.Mouse(QEvent::MouseButtonRelease, {10, 100}, Qt::NoButton);
  EXPECT_EQ(clicks, 1);
  s.panel.SetAsbutton(true);
  Host::Pause();
  s.Mouse(QEvent::MouseButtonPress, {10, 100}, Qt::LeftButton);
  EXPECT_EQ(s.panel.BevelOuter(), bvLowered);
  // x = 200 is outside the 120 pixel wide panel. The button is still held, so the panel rises here
  // and sinks again when the pointer returns.
  s.Mouse(QEvent::MouseMove, {200, 100}, Qt::LeftButton);
  EXPECT_EQ(s.panel.BevelOuter(), bvRaised);
  s.Mouse(QEvent::MouseMove, {60, 60}, Qt::LeftButton);
  EXPECT_EQ(s.panel.BevelOuter(), bvLowered);
  s.Mouse(QEvent::MouseButtonRelease, {60, 60}, Qt::NoButton);
  EXPECT_EQ(s.panel.BevelOuter(), bvRaised);
  EXPECT_EQ(clicks, 2);
  // (60, 60) lies on the picture, which covers 35 to 85 by 42 to 92, and (60, 8) on the title
  // strip. Each must pass its click to the panel, taking the count from 2 to 4.
  for (QPoint part : {QPoint(60, 60), QPoint(60, 8)}) {
    Host::Pause();
    s.Mouse(QEvent::MouseButtonPress, part, Qt::LeftButton);
    s.Mouse(QEvent::MouseButtonRelease, part, Qt::NoButton);
  }
  EXPECT_EQ(clicks, 4);
}

class ThumbNailFiles : public ::testing::Test {
protected:
  static void SetUpTestSuite() { RegisterImageFormats(); }
  void SetUp() override { ASSERT_TRUE(testsupport::RequireTool("/usr/bin/convert")); }
  // Args goes to the shell as written so that it can hold several options; only the output path is
  // quoted.
  std::string Make(const std::string& Args, const std::string& Name) {
    testsupport::MustRun("/usr/bin/convert " + Args + " " + testsupport::Quote(dir.File(Name)));
    return dir.File(Name);
  }
  testsupport::TempDir dir;
};

TEST_F(ThumbNailFiles, TitleComesAtTheFirstPaintInTheTitleFont) {
  const std::string path = Make("-size 40x30 xc:blue", "blue.bmp");
  {
    Shown s;
    s.panel.SetFilename(path);
    EXPECT_EQ(s.panel.Title(), "");
    s.Pixels();
    EXPECT_EQ(s.panel.Title(), "blue.bmp");
  }
  Shown s;
  // The handler receives the full path and keeps its last 8 characters, the length of "blue.bmp".
  // A shorter name would make substr throw.
  s.panel.OnGetTitle = [](TObject*, const std::string& name, std::string& title) { title = "[" + name.substr(name.size() - 8) + "]"; };
  s.panel.SetFilename(path);
  s.panel.TitleFont().SetColor(clRed);
  const QImage image = s.Pixels();
  EXPECT_EQ(s.panel.Title(), "[blue.bmp]");
  bool red = false;
  // The picture is blue, so red in the top 16 rows can come only from the title. The thresholds
  // leave room for smoothed letter edges.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 120; ++x) red = red || (qRed(image.pixel(x, y)) > 200 && qGreen(image.pixel(x, y)) < 100);
  EXPECT_TRUE(red) << "the title in the title font's colour";
  s.panel.SetTitle("set");
  s.Pixels();
  EXPECT_EQ(s.panel.Title(), "set");
}

TEST_F(ThumbNailFiles, MinimizeMemoryOffReloadsTheWholePicture) {
  Shown s(192, 192);
  const std::string path = Make("-size 1000x800 xc:blue", "large.bmp");
  s.panel.SetFilename(path);
  EXPECT_LE(s.panel.Image().Picture().Width(), 192);
  // The reduced picture cannot give back 1000 columns, so switching this off has to read the file
  // again.
  s.panel.SetMinimizeMemory(false);
  EXPECT_EQ(s.panel.Image().Picture().Width(), 1000);
  s.panel.SetMinimizeMemory(true);
  EXPECT_LE(s.panel.Image().Picture().Width(), 192);
  const int32_t size = s.panel.FileSize();
  s.panel.SetFilename(dir.File("missing.bmp"));
  EXPECT_EQ(s.panel.FileSize(), size) << "a missing file changes nothing";
  EXPECT_LE(s.panel.Image().Picture().Width(), 192);
}

// The preview plays an animated GIF, drawing its frames without their masks;
// GIF pictures made elsewhere keep theirs, also after a failed load, which
// leaves the panel without a picture.
TEST_F(ThumbNailFiles, AnAnimatedGifPlaysWithoutItsMasks) {
  Shown s;
  s.panel.SetMinimizeMemory(false);
  const std::string path = Make("-delay 5 -size 40x30 xc:red xc:lime -loop 0", "anim.gif");
  s.panel.SetFilename(path);
  auto* gif = dynamic_cast<TGIFPicture*>(s.panel.Image().Picture().Graphic());
  ASSERT_NE(gif, nullptr);
  EXPECT_FALSE(gif->PaintFlags & gpTransparent);
  EXPECT_EQ(DefaultPaintFlags & (gpTransparent | gpLoop), gpTransparent | gpLoop);
  // The file has two frames, so a count of four goes beyond one run through it.
  int frames = 0;
  gif->OnAfterFrame = [&](TObject*) { ++frames; };
  s.Pixels();
  // Without an application object here, the painter's drawing is run by hand.
  EXPECT_TRUE(controltest::PumpUntil([&] { return CheckSynchronize(0), frames >= 4; }, 5000));
  s.panel.SetFilename(Make("-size 4x4 xc:red", "broken.gif") + ".missing");
  EXPECT_TRUE(DefaultPaintFlags & gpTransparent);
  EXPECT_EQ(s.panel.Image().Picture().Graphic(), nullptr) << "not the previous file's picture";
}

}  // namespace
