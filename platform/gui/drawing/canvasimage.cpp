// Bitmaps onto a canvas: plain and stretched drawing, and copies between canvases.

#include "platform/core/exceptions.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/stretch.h"
#include "platform/gui/drawing/canvas.h"
#include "platform/gui/drawing/raster.h"

namespace {

// A rectangle's sides are usable when positive and within 32 bits.
bool DrawableSize(const TRect& r) {
  int64_t w = int64_t{r.Right} - r.Left, h = int64_t{r.Bottom} - r.Top;
  return w > 0 && h > 0 && w <= INT32_MAX && h <= INT32_MAX;
}

// Source's rectangle (SX, SY, SW, SH) stretched onto Dest: the visible part
// is made in a bitmap of its own and then written through the clipping.
// When the source rectangle reaches outside Source, the pixels it does not
// cover keep what the surface holds.
void StretchOnto(TRaster& raster, const TBitmap& Source, int SX, int SY, int SW, int SH, const TRect& Dest,
                 bool halftone) {
  TRect window = IntersectRect(Dest, raster.Bounds());
  if (window.IsEmpty()) return;
  TBitmap part;
  part.SetSize(window.Width(), window.Height());
  const bool inside = SX >= 0 && SY >= 0 && int64_t{SX} + SW <= Source.Width() && int64_t{SY} + SH <= Source.Height();
  if (!inside) raster.GetPixels(part.ScanLine(0), part.Pitch(), window);
  // Dest lies partly left of and above the window, never by more than its own size.
  const int dx = -(window.Left - Dest.Left), dy = -(window.Top - Dest.Top);
  if (halftone) StretchHalftone(Source, SX, SY, SW, SH, part, dx, dy, Dest.Width(), Dest.Height());
  else StretchNearest(Source, SX, SY, SW, SH, part, dx, dy, Dest.Width(), Dest.Height());
  raster.PutPixels(part.ScanLine(0), part.Pitch(), 3, window);
}

}  // namespace

void TCanvas::Draw(int X, int Y, const TGraphic& Graphic) {
  StretchDraw(TRect{X, Y, static_cast<int32_t>(int64_t{X} + Graphic.Width()),
                    static_cast<int32_t>(int64_t{Y} + Graphic.Height())},
              Graphic);
}

void TCanvas::StretchDraw(const TRect& Rect, const TGraphic& Graphic) {
  if (Graphic.Empty() || !DrawableSize(Rect)) return;
  Graphic.Draw(*this, Rect);
}

void TCanvas::StretchDrawBitmap(const TRect& Rect, const TBitmap& Bitmap) {
  if (Bitmap.Empty() || !DrawableSize(Rect)) return;
  const TBitmap* bitmap = &Bitmap;
  TBitmap converted;
  if (bitmap->PixelFormat() != pf24bit && bitmap->PixelFormat() != pf1bit) {
    converted.Assign(*bitmap);
    converted.SetPixelFormat(pf24bit);
    bitmap = &converted;
  }
  TRaster raster = TCanvasAccess::Open(*this);
  StretchOnto(raster, *bitmap, 0, 0, bitmap->Width(), bitmap->Height(), Rect, stretchMode_ == HALFTONE);
  TCanvasAccess::Finish(*this, raster);
}

void TCanvas::CopyRect(const TRect& Dest, TCanvas& Source, const TRect& SourceRect) {
  if (!DrawableSize(Dest) || !DrawableSize(SourceRect)) return;
  // The source's clipping does not apply to reading.
  TRaster from(Source.target_.CanvasSurface(), nullptr);
  TRect box = IntersectRect(SourceRect, from.Bounds());
  if (box.IsEmpty()) return;
  TBitmap part;  // read first: Source may be this canvas
  part.SetSize(box.Width(), box.Height());
  from.GetPixels(part.ScanLine(0), part.Pitch(), box);
  TRaster raster = TCanvasAccess::Open(*this);
  StretchOnto(raster, part, SourceRect.Left - box.Left, SourceRect.Top - box.Top, SourceRect.Width(),
              SourceRect.Height(), Dest, stretchMode_ == HALFTONE);
  TCanvasAccess::Finish(*this, raster);
}
