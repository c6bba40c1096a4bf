/*
 * Lends a QImage's pixels to a canvas as its drawing surface; without a valid 32-bit image the
 * surface is empty and has no pixels.
 */
#include "platform/gui/controls/ownerdraw.h"

TImageDC::TImageDC() : canvas_(*this) {}

TImageDC::TImageDC(QImage* Image) : image_(Image), canvas_(*this) {}

TImageDC::~TImageDC() = default;

TSurface TImageDC::CanvasSurface() {
  if (!image_ || image_->isNull() || image_->depth() != 32) return TSurface{nullptr, 0, 0, 0, TSurfaceFormat::Bgrx32};
  return TSurface{image_->bits(), static_cast<ptrdiff_t>(image_->bytesPerLine()), image_->width(), image_->height(),
                  TSurfaceFormat::Bgrx32};
}
