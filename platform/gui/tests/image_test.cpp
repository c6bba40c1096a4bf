/*
 * Shows a TImage with a small bitmap and reads the control's painted surface back pixel by pixel.
 * Changing the picture or an option leads to a later repaint, so ShownImage::Shows pumps until a
 * pixel has the wanted colour; after that other pixels can be read directly.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/graphics/bitmap.h"
#include "platform/gui/controls/image.h"
#include "platform/gui/tests/controltestutil.h"

using controltest::Host;
using controltest::PumpUntil;
using controltest::Rgb;

namespace {

void Fill(TBitmap& bitmap, int w, int h, TColor color) {
  bitmap.SetSize(w, h);
  bitmap.Canvas().Brush().SetColor(color);
  bitmap.Canvas().FillRect(Rect(0, 0, w, h));
}

// An image control shown at (10, 10) with a 40x30 red picture.
struct ShownImage {
  ShownImage() {
    image.SetBounds(10, 10, 100, 80);
    image.SetParentWidget(&host.widget);
    Fill(image.Picture().Bitmap(), 40, 30, clRed);
  }
  // Pumps until the surface's pixel at (x, y) has the colour.
  bool Shows(int x, int y, TColor color) {
    return PumpUntil([&] {
      QImage s = image.SurfaceImage();
      // The range is checked first because the surface may still be smaller than the point asked
      // for.
      return s.rect().contains(x, y) && s.pixel(x, y) == Rgb(color);
    });
  }
  // Declared before image so that it is destroyed after it, while the image still sits in this
  // host's widget.
  Host host;
  TImage image{nullptr};
};

}  // namespace

TEST(Image, DrawsThePictureAtItsSizeCentredOrStretched) {
  ShownImage s;
  ASSERT_TRUE(s.Shows(39, 29, clRed));
  EXPECT_EQ(s.image.SurfaceImage().pixel(40, 29), Rgb(clBtnFace)) << "the background around it";
  EXPECT_EQ(s.image.SurfaceImage().pixel(39, 30), Rgb(clBtnFace));

  s.image.SetCenter(true);
  // This corner was red before centring, so its change to the background marks the new paint.
  ASSERT_TRUE(s.Shows(0, 0, clBtnFace));
  QImage centred = s.image.SurfaceImage();
  // (100 - 40) / 2 = 30 and (80 - 30) / 2 = 25, so the picture covers x 30 to 69 and y 25 to 54.
  EXPECT_EQ(centred.pixel(30, 25), Rgb(clRed));
  EXPECT_EQ(centred.pixel(69, 54), Rgb(clRed));
  EXPECT_EQ(centred.pixel(29, 25), Rgb(clBtnFace));
  EXPECT_EQ(centred.pixel(70, 55), Rgb(clBtnFace));

  s.image.SetStretch(true);
  ASSERT_TRUE(s.Shows(0, 0, clRed));
  EXPECT_EQ(s.image.SurfaceImage().pixel(99, 79), Rgb(clRed));
}

TEST(Image, AutoSizeTakesThePicturesSize) {
  ShownImage s;
  s.image.SetAutoSize(true);
  EXPECT_EQ(s.image.BoundsRect(), Rect(10, 10, 50, 40));
  Fill(s.image.Picture().Bitmap(), 64, 8, clBlue);
  // Rect takes right and bottom edges: 10 + 64 = 74 and 10 + 8 = 18. On the GUI thread the new
  // size applies without pumping.
  EXPECT_EQ(s.image.BoundsRect(), Rect(10, 10, 74, 18));
  EXPECT_TRUE(s.Shows(63, 7, clBlue));
}

TEST(Image, AChangeOnAnotherThreadRepaintsOnTheGuiThread) {
  ShownImage s;
  s.image.SetAutoSize(true);
  ASSERT_TRUE(s.Shows(39, 29, clRed));
  TBitmap& bitmap = s.image.Picture().Bitmap();
  std::thread painter([&] { Fill(bitmap, 50, 20, clBlue); });
  // Joining first means the two threads never use the bitmap at once, and as the loop does not run
  // meanwhile, the width is still the old one.
  painter.join();
  EXPECT_EQ(s.image.Width(), 40) << "nothing happens off the GUI thread";
  EXPECT_TRUE(PumpUntil([&] { return s.image.Width() == 50 && s.image.Height() == 20; }));
  EXPECT_TRUE(s.Shows(49, 19, clBlue));
}
