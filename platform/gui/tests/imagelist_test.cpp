// TImageList keeps an opaque image as the part that differs from its border
// colour: whatever the picture's place and ground, the image comes back
// pixel for pixel.

#include <gtest/gtest.h>

#include <string>

#include "platform/graphics/bitmap.h"
#include "platform/gui/controls/imagelist.h"
#include "platform/gui/drawing/canvas.h"

namespace {

struct TPictureOnGround {
  std::string Name;
  TColor Ground;
  TRect Picture;  // filled with a gradient; empty for a plain image
};

void PaintPicture(TBitmap& Image, const TPictureOnGround& Case) {
  Image.SetPixelFormat(pf24bit);
  Image.SetSize(9, 7);
  Image.Canvas().Brush().SetColor(Case.Ground);
  Image.Canvas().FillRect(TRect{0, 0, 9, 7});
  for (int y = Case.Picture.Top; y < Case.Picture.Bottom; ++y)
    for (int x = Case.Picture.Left; x < Case.Picture.Right; ++x)
      Image.Canvas().SetPixels(x, y, RGB(static_cast<uint8_t>(30 * x), static_cast<uint8_t>(40 * y), 7));
}

TEST(ImageList, OpaqueImagesComeBackPixelForPixel) {
  const TPictureOnGround cases[] = {
      {"plain", clWhite, TRect{}},
      {"centred", clWhite, TRect{2, 1, 7, 6}},
      {"edge to edge across", clWhite, TRect{0, 2, 9, 5}},
      {"whole", clWhite, TRect{0, 0, 9, 7}},
      {"corner off the ground", clBlue, TRect{0, 0, 1, 1}},
      {"one pixel at the far corner", clBlack, TRect{8, 6, 9, 7}},
  };
  TImageList list(nullptr);
  list.SetWidth(9);
  list.SetHeight(7);
  for (const TPictureOnGround& c : cases) {
    TBitmap image;
    PaintPicture(image, c);
    const int index = list.Add(image, nullptr);
    const QImage back = list.Image(index);
    ASSERT_EQ(back.size(), QSize(9, 7)) << c.Name;
    for (int y = 0; y < 7; ++y)
      for (int x = 0; x < 9; ++x) {
        const TColor want = image.Canvas().Pixels(x, y);
        const QRgb got = back.pixel(x, y);
        ASSERT_EQ(qAlpha(got), 255) << c.Name;
        ASSERT_EQ(RGB(qRed(got), qGreen(got), qBlue(got)), want) << c.Name << " at " << x << "," << y;
      }
  }
  EXPECT_EQ(list.Count(), 6);
}

}  // namespace
