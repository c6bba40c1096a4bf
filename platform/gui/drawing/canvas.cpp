/*
 * Holds the canvas's state and the small operations on it: pen position, single pixels, clipping
 * and locking. A pixel write opens a raster over the target's current surface and clipping, plots,
 * and lets Finish report the touched area to the target. The clipping is an optional region that
 * calls narrow or replace until ResetClip drops it.
 */
#include "platform/graphics/graphic.h"
#include "platform/gui/drawing/canvas.h"

#include <limits>

#include "platform/graphics/bitmap.h"
#include "platform/graphics/colors.h"
#include "platform/gui/drawing/raster.h"

namespace {
// The clipping before any is set: wider than any surface, so exclusions
// stay right when the surface grows.
const TRect kEverywhere{std::numeric_limits<int32_t>::min() / 2, std::numeric_limits<int32_t>::min() / 2,
                        std::numeric_limits<int32_t>::max() / 2, std::numeric_limits<int32_t>::max() / 2};
}  // namespace

TRaster TCanvasAccess::Open(TCanvas& Canvas) {
  return TRaster(Canvas.target_.CanvasSurface(), Canvas.clip_ ? &*Canvas.clip_ : nullptr);
}

void TCanvasAccess::Finish(TCanvas& Canvas, const TRaster& Raster) {
  // A drawing that was clipped away entirely reports nothing to the target.
  if (!Raster.Touched().IsEmpty()) Canvas.target_.CanvasChanged(Raster.Touched());
}

TCanvas::TCanvas(ICanvasTarget& Target) : target_(Target) {
  // Graphics reach canvas drawing through these two functions; each new canvas sets the same ones
  // again, so they are in place before a canvas can be used.
  TGraphic::SetBitmapDrawer(
      [](TCanvas& canvas, const TRect& rect, const TBitmap& bitmap) { canvas.StretchDrawBitmap(rect, bitmap); });
  TGraphic::SetCanvasReader([](TCanvas& canvas, const TRect& rect, TBitmap& bitmap) {
    bitmap.Canvas().CopyRect(Rect(0, 0, bitmap.Width(), bitmap.Height()), canvas, rect);
  });
}

TCanvas::~TCanvas() = default;

void TCanvas::MoveTo(int X, int Y) { penPos_ = TPoint{X, Y}; }

TColor TCanvas::Pixels(int X, int Y) {
  TRaster raster = TCanvasAccess::Open(*this);
  if (!raster.Visible(X, Y)) return -1;
  return static_cast<TColor>(raster.Rgb(X, Y));
}

void TCanvas::SetPixels(int X, int Y, TColor Color) {
  TRaster raster = TCanvasAccess::Open(*this);
  raster.Plot(X, Y, TInk{ColorToRGB(Color), pmCopy});
  TCanvasAccess::Finish(*this, raster);
}

TRect TCanvas::ClipRect() {
  TRect surface = TCanvasAccess::Open(*this).Bounds();
  // On a 100 by 50 surface with the left 10 columns excluded this is 10, 0, 100, 50; a hole in the
  // middle would not show.
  return clip_ ? clip_->Intersect(TRegion(surface)).Bounds() : surface;
}

void TCanvas::ExcludeClipRect(const TRect& Rect) {
  clip_ = (clip_ ? *clip_ : TRegion(kEverywhere)).Subtract(TRegion(Rect));
}

void TCanvas::IntersectClipRect(const TRect& Rect) {
  clip_ = (clip_ ? *clip_ : TRegion(kEverywhere)).Intersect(TRegion(Rect));
}

void TCanvas::SelectClipPolygon(std::span<const TPoint> Points) {
  // Converted over the surface as it is now: a polygon's rows are visited one by one.
  TSurface surface = target_.CanvasSurface();
  clip_ = TRegion::FromPolygon(Points, TRect{0, 0, surface.Width, surface.Height});
}

void TCanvas::ResetClip() { clip_.reset(); }

void TCanvas::Lock() {
  // The count changes while the mutex is held: raised after locking, lowered before unlocking.
  lock_.lock();
  ++lockCount_;
}

void TCanvas::Unlock() {
  if (lockCount_ <= 0) return;
  --lockCount_;
  lock_.unlock();
}

int TCanvas::LockCount() const { return lockCount_; }
