/*
 * Converts bitmaps to Qt images by letting a TCanvas draw into the image's own memory, then
 * derives two variants pixel by pixel: one with a colour made transparent, one engraved for the
 * disabled look. EngravedImage goes by alpha, so it can take what TransparentImage returns.
 */
#include "platform/gui/drawing/bitmapimage.h"

#include "platform/graphics/bitmap.h"
#include "platform/gui/drawing/canvas.h"
#include "platform/gui/drawing/framedraw.h"

namespace {

class TImageSurface : public ICanvasTarget {
public:
  explicit TImageSurface(QImage& Image) : image_(Image) {}
  TSurface CanvasSurface() override {
    return TSurface{image_.bits(), static_cast<ptrdiff_t>(image_.bytesPerLine()), image_.width(), image_.height(),
                    TSurfaceFormat::Bgrx32};
  }
  // Drawing has already changed the image's own pixels, so there is nothing to pass on.
  void CanvasChanged(const TRect&) override {}

private:
  QImage& image_;
};

}  // namespace

QImage BitmapToImage(const TBitmap& Bitmap) {
  if (Bitmap.Empty()) return QImage();
  QImage image(Bitmap.Width(), Bitmap.Height(), QImage::Format_RGB32);
  TImageSurface surface(image);
  TCanvas canvas(surface);
  canvas.Draw(0, 0, Bitmap);
  return image;
}

namespace {

// Pixels light enough to vanish into a button's highlight stay out of the engraving.
bool Dark(QRgb Pixel) { return qGray(Pixel) < 0xC0; }

}  // namespace

QImage EngravedImage(const QImage& Image) {
  QImage engraved(Image.size(), QImage::Format_ARGB32);
  engraved.fill(0);
  const QRgb highlight = QtColor(clBtnHighlight).rgb(), shadow = QtColor(clBtnShadow).rgb();
  // Highlights go first so that shadows win where they meet: dark pixels at (2,2) and (3,3) put a
  // highlight on (3,3), which the second pass replaces with shadow.
  for (int y = 0; y < Image.height(); ++y)
    for (int x = 0; x < Image.width(); ++x)
      if (qAlpha(Image.pixel(x, y)) && Dark(Image.pixel(x, y)) && x + 1 < Image.width() && y + 1 < Image.height())
        engraved.setPixel(x + 1, y + 1, highlight);
  for (int y = 0; y < Image.height(); ++y)
    for (int x = 0; x < Image.width(); ++x)
      if (qAlpha(Image.pixel(x, y)) && Dark(Image.pixel(x, y))) engraved.setPixel(x, y, shadow);
  return engraved;
}

QImage TransparentImage(const TBitmap& Bitmap, TColor Transparent) {
  QImage image = BitmapToImage(Bitmap).convertToFormat(QImage::Format_ARGB32);
  // Alpha is masked off on both sides of the comparison, as the converted pixels carry 0xFF there.
  const QRgb key = QtColor(Transparent).rgb() & 0xFFFFFF;
  for (int y = 0; y < image.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x)
      if ((row[x] & 0xFFFFFF) == key) row[x] = 0;
  }
  return image;
}
