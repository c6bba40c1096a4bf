#include "widgets/transparentdraw.h"

#include "platform/graphics/bitmap.h"
#include "platform/gui/drawing/bitmapimage.h"
#include "platform/gui/drawing/canvas.h"

void DrawTransparent(TCanvas& Canvas, const TRect& Dest, const TBitmap& Source) {
  const int w = Dest.Width(), h = Dest.Height();
  if (Source.Empty() || w <= 0 || h <= 0) return;
  const QImage source = BitmapToImage(Source);
  const QRgb key = source.pixel(0, source.height() - 1);
  for (int y = 0; y < h; ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(source.constScanLine(static_cast<int>(int64_t{y} * source.height() / h)));
    for (int x = 0; x < w; ++x) {
      const QRgb p = row[int64_t{x} * source.width() / w];
      if (p != key) Canvas.SetPixels(Dest.Left + x, Dest.Top + y, RGB(qRed(p), qGreen(p), qBlue(p)));
    }
  }
}

QImage TransparentImage(const TBitmap& Bitmap) {
  QImage image = BitmapToImage(Bitmap);
  if (image.isNull()) return image;
  image = image.convertToFormat(QImage::Format_ARGB32);
  const QRgb key = image.pixel(0, image.height() - 1);
  for (int y = 0; y < image.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x)
      if (row[x] == key) row[x] = 0;
  }
  return image;
}
