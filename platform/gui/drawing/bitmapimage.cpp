#include "platform/gui/drawing/bitmapimage.h"

#include "platform/graphics/bitmap.h"
#include "platform/gui/drawing/canvas.h"

namespace {

class TImageSurface : public ICanvasTarget {
public:
  explicit TImageSurface(QImage& Image) : image_(Image) {}
  TSurface CanvasSurface() override {
    return TSurface{image_.bits(), static_cast<ptrdiff_t>(image_.bytesPerLine()), image_.width(), image_.height(),
                    TSurfaceFormat::Bgrx32};
  }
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
