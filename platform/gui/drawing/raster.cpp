/*
 * Every fill goes through ForVisibleRuns, which cuts a row's columns to bounds_ and then to the
 * clip region's spans before a pixel is addressed. PutPixels uses the same path, while Blend tests
 * its single pixel with Visible. The surviving pixels are combined with the surface in its own
 * format, and Touch adds them to touched_, which the canvas reads once drawing is done. Colours
 * travel as 0x00BBGGRR, so red is the low byte, while surface rows hold blue first. Write checks
 * nothing itself and relies on its callers having clipped.
 */
#include "platform/gui/drawing/raster.h"

#include <algorithm>
#include <cstring>

namespace {

// Works on all 32 bits at once, so the inverting modes also set bits above the colour. Write drops
// those by storing three separate bytes, or by masking to one bit on a mono surface.
uint32_t RopApply(TPenMode mode, uint32_t p, uint32_t d) {
  switch (mode) {
    case pmBlack: return 0;
    case pmWhite: return ~0u;
    case pmNop: return d;
    case pmNot: return ~d;
    case pmCopy: return p;
    case pmNotCopy: return ~p;
    case pmMergePenNot: return p | ~d;
    case pmMaskPenNot: return p & ~d;
    case pmMergeNotPen: return ~p | d;
    case pmMaskNotPen: return ~p & d;
    case pmMerge: return p | d;
    case pmNotMerge: return ~(p | d);
    case pmMask: return p & d;
    case pmNotMask: return ~(p & d);
    case pmXor: return p ^ d;
    case pmNotXor: return ~(p ^ d);
  }
  return d;
}

int BytesPerPixel(TSurfaceFormat format) { return format == TSurfaceFormat::Bgr24 ? 3 : 4; }

// The pattern is anchored to the surface's origin, not to the shape, so neighbouring runs and
// separate fills line up. At x = 10 the column is 10 & 7 = 2, which is read from bit 5 of the
// row's byte.
uint32_t InkRgb(const TInk& ink, int x, int y) {
  if (!ink.Hatch) return ink.Rgb;
  return (ink.Hatch[y & 7] >> (7 - (x & 7))) & 1 ? ink.Rgb : ink.GapRgb;
}

}  // namespace

bool MonoWhite(uint32_t Rgb) {
  // The weights add up to 100, so the test compares the luminance with half of 255 without
  // dividing. Pure green gives 2 * 72 * 255 = 36720 against 25500 and is white; pure red gives
  // 10710 and is black.
  uint32_t r = Rgb & 0xFF, g = (Rgb >> 8) & 0xFF, b = (Rgb >> 16) & 0xFF;
  return 2 * (21 * r + 72 * g + 7 * b) >= 100 * 255;
}

TRaster::TRaster(const TSurface& Surface, const TRegion* Clip) : surface_(Surface), clip_(Clip) {
  if (surface_.Top && surface_.Width > 0 && surface_.Height > 0)
    bounds_ = TRect{0, 0, surface_.Width, surface_.Height};
  if (clip_) bounds_ = IntersectRect(bounds_, clip_->Bounds());
}

bool TRaster::Visible(int X, int Y) const {
  return PtInRect(bounds_, TPoint{X, Y}) && (!clip_ || clip_->Contains(X, Y));
}

void TRaster::Touch(int Y, int X0, int X1) { touched_ = UnionRect(touched_, TRect{X0, Y, X1, Y + 1}); }

uint32_t TRaster::Rgb(int X, int Y) const {
  const uint8_t* row = Row(Y);
  // The leftmost of the eight pixels in a byte sits in the top bit.
  if (surface_.Format == TSurfaceFormat::Mono1) return (row[X >> 3] >> (7 - (X & 7))) & 1 ? 0xFFFFFF : 0;
  const uint8_t* p = row + static_cast<ptrdiff_t>(X) * BytesPerPixel(surface_.Format);
  return p[2] | (p[1] << 8) | (uint32_t{p[0]} << 16);
}

void TRaster::GetPixels(uint8_t* Dest, ptrdiff_t DestPitch, const TRect& Area) const {
  for (int y = Area.Top; y < Area.Bottom; ++y) {
    uint8_t* p = Dest + static_cast<ptrdiff_t>(y - Area.Top) * DestPitch;
    // Nothing is padded here: p advances three bytes a pixel, and DestPitch alone decides where
    // the next row starts.
    for (int x = Area.Left; x < Area.Right; ++x, p += 3) {
      uint32_t c = Rgb(x, y);
      p[0] = static_cast<uint8_t>(c >> 16), p[1] = static_cast<uint8_t>(c >> 8), p[2] = static_cast<uint8_t>(c);
    }
  }
}

void TRaster::Write(int X, int Y, uint32_t Rgb, TPenMode Mode) {
  uint8_t* row = Row(Y);
  if (surface_.Format == TSurfaceFormat::Mono1) {
    uint8_t& byte = row[X >> 3];
    const int shift = 7 - (X & 7);
    // The final mask is needed because inverting modes set the upper bits: pmNot on a set pixel
    // gives 0xFFFFFFFE, which must become 0.
    uint32_t bit = RopApply(Mode, MonoWhite(Rgb) ? 1 : 0, (byte >> shift) & 1) & 1;
    byte = static_cast<uint8_t>((byte & ~(1 << shift)) | (bit << shift));
    return;
  }
  uint8_t* p = row + static_cast<ptrdiff_t>(X) * BytesPerPixel(surface_.Format);
  // Only modes other than pmCopy need the old pixel, so a plain copy skips reading it.
  if (Mode != pmCopy) Rgb = RopApply(Mode, Rgb, p[2] | (p[1] << 8) | (uint32_t{p[0]} << 16));
  p[0] = static_cast<uint8_t>(Rgb >> 16), p[1] = static_cast<uint8_t>(Rgb >> 8), p[2] = static_cast<uint8_t>(Rgb);
  // The fourth byte is forced to 0xFF whatever the mode, so it never takes part in the raster
  // operation.
  if (surface_.Format == TSurfaceFormat::Bgrx32) p[3] = 0xFF;
}

void TRaster::FillRun(int64_t Y, int64_t X0, int64_t X1, const TInk& Ink) {
  // Mono surfaces are excluded because eight pixels share a byte there and cannot be copied as
  // whole bytes.
  const bool plainCopy = Ink.Mode == pmCopy && !Ink.Hatch && surface_.Format != TSurfaceFormat::Mono1;
  const int bytes = BytesPerPixel(surface_.Format);
  const uint8_t pixel[4] = {static_cast<uint8_t>(Ink.Rgb >> 16), static_cast<uint8_t>(Ink.Rgb >> 8),
                            static_cast<uint8_t>(Ink.Rgb), 0xFF};
  // Y is narrowed only inside the callback, which runs after the row was found to lie within
  // bounds_, so the cast loses nothing.
  ForVisibleRuns(Y, X0, X1, [&](int l, int r) {
    const int y = static_cast<int>(Y);
    if (plainCopy) {  // the common background fill, without a raster operation per pixel
      uint8_t* p = Row(y) + static_cast<ptrdiff_t>(l) * bytes;
      for (int x = l; x < r; ++x, p += bytes) std::memcpy(p, pixel, bytes);
    } else {
      for (int x = l; x < r; ++x) Write(x, y, InkRgb(Ink, x, y), Ink.Mode);
    }
    Touch(y, l, r);
  });
}

void TRaster::FillRegion(const TRegion& Region, const TInk& Ink) {
  // Cutting the box first keeps the loop to rows that can show; the columns of each span are cut
  // later by FillRun.
  TRect box = IntersectRect(Region.Bounds(), bounds_);
  for (int y = box.Top; y < box.Bottom; ++y)
    for (const TSpan& s : Region.RowSpans(y)) FillRun(y, s.Left, s.Right, Ink);
}

// With 64-bit coordinates, X + 1 cannot wrap even for the largest int.
void TRaster::Plot(int64_t X, int64_t Y, const TInk& Ink) { FillRun(Y, X, X + 1, Ink); }

void TRaster::Blend(int X, int Y, uint32_t Rgb, uint8_t Alpha) {
  if (Alpha == 0 || !Visible(X, Y)) return;
  // Full alpha takes neither branch and is written directly, as is a mono pixel with alpha of 128
  // or more.
  if (Alpha != 255 && surface_.Format != TSurfaceFormat::Mono1) {
    uint32_t d = this->Rgb(X, Y), mixed = 0;
    for (int shift = 0; shift < 24; shift += 8) {
      // Each channel is mixed on its own, and 127 is added so the division rounds to nearest. With
      // f = 200, b = 100 and Alpha = 64 the sum is 12800 + 19100 + 127 = 32027, which gives 125.
      uint32_t f = (Rgb >> shift) & 0xFF, b = (d >> shift) & 0xFF;
      mixed |= ((f * Alpha + b * (255u - Alpha) + 127) / 255) << shift;
    }
    Rgb = mixed;
  } else if (Alpha < 128) {
    return;  // a one-bit surface takes the text colour where the glyph covers most of the pixel
  }
  Write(X, Y, Rgb, pmCopy);
  Touch(Y, X, X + 1);
}

void TRaster::PutPixels(const uint8_t* Src, ptrdiff_t SrcPitch, int BytesPerPixel, const TRect& Area) {
  TRect box = IntersectRect(Area, bounds_);
  for (int y = box.Top; y < box.Bottom; ++y) {
    // Source positions count from Area, not from the cut box, so clipping skips source pixels
    // instead of shifting the picture. With Area.Left = -3, column 0 reads source pixel 3.
    const uint8_t* row = Src + static_cast<ptrdiff_t>(y - Area.Top) * SrcPitch;
    ForVisibleRuns(y, box.Left, box.Right, [&](int l, int r) {
      for (int x = l; x < r; ++x) {
        const uint8_t* p = row + static_cast<ptrdiff_t>(x - Area.Left) * BytesPerPixel;
        Write(x, y, p[2] | (p[1] << 8) | (uint32_t{p[0]} << 16), pmCopy);
      }
      Touch(y, l, r);
    });
  }
}
