#pragma once
// The pixel work behind TCanvas: one drawing operation's view of a surface
// and its clipping, writing runs and pixels in the surface's own format and
// remembering the area it touched. Internal to the canvas code.

#include <algorithm>
#include <cstdint>

#include "platform/graphics/geometry.h"
#include "platform/graphics/region.h"
#include "platform/gui/drawing/canvas.h"

// What a pixel becomes: a colour (0x00BBGGRR) combined with the surface by
// Mode; with a hatch, pattern bits that are set take Rgb and the others GapRgb.
struct TInk {
  uint32_t Rgb = 0;
  TPenMode Mode = pmCopy;
  const uint8_t* Hatch = nullptr;  // 8 rows of 8 bits, the left column in the top bit
  uint32_t GapRgb = 0;
};

// Black or white, whichever is nearer by luminance (21 R + 72 G + 7 B).
bool MonoWhite(uint32_t Rgb);

class TRaster {
public:
  // Clip: nullptr for the whole surface; it must outlive the raster.
  TRaster(const TSurface& Surface, const TRegion* Clip);

  const TSurface& Surface() const { return surface_; }
  // The bounding box of the visible pixels.
  TRect Bounds() const { return bounds_; }
  bool Visible(int X, int Y) const;
  // Calls F(Left, Right) for each visible run of row Y within columns [X0, X1).
  template <class F>
  void ForVisibleRuns(int64_t Y, int64_t X0, int64_t X1, F&& f) const;

  void FillRun(int64_t Y, int64_t X0, int64_t X1, const TInk& Ink);
  void FillRegion(const TRegion& Region, const TInk& Ink);
  void Plot(int64_t X, int64_t Y, const TInk& Ink);
  // Mixes Rgb into a visible pixel by Alpha / 255 (text edges).
  void Blend(int X, int Y, uint32_t Rgb, uint8_t Alpha);
  // Pixels of Area from rows of blue, green, red (and a fourth byte when
  // BytesPerPixel is 4): row r of Area starts at Src + r * SrcPitch. Only the
  // visible ones are written.
  void PutPixels(const uint8_t* Src, ptrdiff_t SrcPitch, int BytesPerPixel, const TRect& Area);

  // The surface's pixel, whatever the clipping; X and Y must lie inside.
  uint32_t Rgb(int X, int Y) const;
  // The surface's pixels of Area (inside the surface) as rows of blue, green, red.
  void GetPixels(uint8_t* Dest, ptrdiff_t DestPitch, const TRect& Area) const;
  const TRect& Touched() const { return touched_; }

private:
  uint8_t* Row(int Y) const { return surface_.Top + static_cast<ptrdiff_t>(Y) * surface_.Pitch; }
  void Touch(int Y, int X0, int X1);
  void Write(int X, int Y, uint32_t Rgb, TPenMode Mode);

  TSurface surface_;
  const TRegion* clip_;
  TRect bounds_;
  TRect touched_;
};

// The canvas's side of a drawing operation, for the platform's drawing code.
struct TCanvasAccess {
  static TRaster Open(TCanvas& Canvas);
  // Tells the canvas's target what the raster touched.
  static void Finish(TCanvas& Canvas, const TRaster& Raster);
};

template <class F>
void TRaster::ForVisibleRuns(int64_t Y, int64_t X0, int64_t X1, F&& f) const {
  if (Y < bounds_.Top || Y >= bounds_.Bottom) return;
  int64_t lo = std::max<int64_t>(X0, bounds_.Left), hi = std::min<int64_t>(X1, bounds_.Right);
  if (lo >= hi) return;
  if (!clip_) {
    f(static_cast<int>(lo), static_cast<int>(hi));
    return;
  }
  for (const TSpan& s : clip_->RowSpans(static_cast<int32_t>(Y))) {
    int64_t l = std::max<int64_t>(lo, s.Left), r = std::min<int64_t>(hi, s.Right);
    if (l < r) f(static_cast<int>(l), static_cast<int>(r));
  }
}
