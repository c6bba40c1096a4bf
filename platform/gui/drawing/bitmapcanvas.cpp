// The canvas of a TBitmap: drawing straight on its bottom-up pixel block.

#include "platform/graphics/bitmap.h"
#include "platform/gui/drawing/canvas.h"

namespace {

class TBitmapSurface : public ICanvasTarget {
public:
  explicit TBitmapSurface(TBitmap& Bitmap) : bitmap_(Bitmap) {}

  TSurface CanvasSurface() override {
    TSurfaceFormat format = TSurfaceFormat::Bgr24;
    switch (bitmap_.PixelFormat()) {
      case pf24bit: break;
      case pf32bit: format = TSurfaceFormat::Bgrx32; break;
      case pf1bit: format = TSurfaceFormat::Mono1; break;
      default: bitmap_.SetPixelFormat(pf24bit); break;  // palettes and 16-bit pixels are drawn on as 24-bit
    }
    if (bitmap_.Empty()) return TSurface{nullptr, 0, 0, 0, format};
    return TSurface{bitmap_.ScanLine(0), bitmap_.Pitch(), bitmap_.Width(), bitmap_.Height(), format};
  }

  void CanvasChanged(const TRect&) override { bitmap_.Changed(); }

private:
  TBitmap& bitmap_;
};

// The surface is a base so that it exists before the canvas that refers to it.
struct TBitmapSurfaceHolder {
  explicit TBitmapSurfaceHolder(TBitmap& Bitmap) : Surface(Bitmap) {}
  TBitmapSurface Surface;
};

class TBitmapCanvas : private TBitmapSurfaceHolder, public TCanvas {
public:
  explicit TBitmapCanvas(TBitmap& Bitmap) : TBitmapSurfaceHolder(Bitmap), TCanvas(Surface) {}
};

void DeleteCanvas(TCanvas* Canvas) { delete Canvas; }

}  // namespace

class TBitmapCanvasAccess {
public:
  static TCanvas& Get(TBitmap& Bitmap) {
    if (!Bitmap.canvas_) Bitmap.canvas_ = {new TBitmapCanvas(Bitmap), &DeleteCanvas};
    return *Bitmap.canvas_;
  }
};

TCanvas& TBitmap::Canvas() { return TBitmapCanvasAccess::Get(*this); }
