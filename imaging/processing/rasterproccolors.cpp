// Colour reduction, the histogram, the colour count and the average colour.

#include <cmath>
#include <memory>
#include <vector>

#include "formats/quantizer.h"
#include "imaging/base/bitmaproutines.h"
#include "imaging/base/pixelmath.h"
#include "imaging/processing/rasterproc.h"
#include "imaging/processing/rasterprocrows.h"

namespace {

// Reduces a 24-bit bitmap to few colours and gathers its colour statistics. The free functions
// work on a bitmap passed to them and return early for other pixel formats. The TRasterProc
// methods apply them to the current bitmap: reducing saves undo first and reports the change
// afterwards, while counting and the histogram just read the selection's rectangle. Packed colours
// hold blue in the lowest byte.
uint32_t PackedAt(const uint8_t* p) { return p[0] | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16; }

}  // namespace

void QuantizeBitmap(TBitmap& Bitmap, int32_t N, std::vector<TRsRGB>* ColorMap, TObject* Sender,
                    const TProgressEvent& OnProgress) {
  if (Bitmap.PixelFormat() != pf24bit) return;
  std::vector<TRsRGB> own;
  std::vector<TRsRGB>& map = ColorMap ? *ColorMap : own;
  TRsQuantizer quantizer(Bitmap, map, N, -1, 0);
  // Read after the quantizer is built, because a local map starts out empty and gets its entries
  // there.
  const int32_t count = static_cast<int32_t>(map.size());
  const TFilterProgress progress{OnProgress, Sender};
  // Neighbouring pixels often share a colour: ask the quantizer once per run.
  uint32_t lastColor = 0;
  TRsRGB lastEntry{};
  bool haveLast = false;
  for (int32_t y = 0; y < Bitmap.Height(); ++y) {
    uint8_t* p = Bitmap.ScanLine(y);
    for (int32_t x = 0; x < Bitmap.Width(); ++x, p += 3) {
      const uint32_t color = PackedAt(p);
      if (!haveLast || color != lastColor) {
        int32_t index = quantizer.ColorIndex(color);
        // The neural quantizer may answer -1; the nearest entry stands in.
        if (index < 0 || index >= count) index = NearestPaletteIndex(map.data(), count, TRsRGB{p[0], p[1], p[2]});
        // The entry itself is cached, not its index, so a run of equal pixels needs neither the
        // quantizer nor the palette again.
        lastColor = color, lastEntry = map[size_t(index)], haveLast = true;
      }
      p[0] = lastEntry.b, p[1] = lastEntry.g, p[2] = lastEntry.r;
    }
    ReportRow(progress, y + 1, Bitmap.Height());
  }
}

void BitmapHistogram(const TBitmap& Bitmap, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2,
                     THistogramArray& Histogram) {
  if (Bitmap.PixelFormat() != pf24bit) return;
  // Cleared after the format check, so another pixel format leaves the caller's counts as they
  // were, while an empty rectangle gives zeros.
  Histogram.fill(THistogramCounts{});
  const TPixelRect rect = LimitRect(Bitmap, X1, Y1, X2, Y2);
  if (rect.Empty()) return;
  for (int32_t y = rect.Y1; y <= rect.Y2; ++y) {
    const uint8_t* p = Bitmap.ScanLine(y) + 3 * size_t(rect.X1);
    for (int32_t x = rect.X1; x <= rect.X2; ++x, p += 3) {
      ++Histogram[p[2]].r;
      ++Histogram[p[1]].g;
      ++Histogram[p[0]].b;
      // Gray is counted once per pixel like the three channels, so each of the four columns adds
      // up to the number of pixels in the rectangle.
      ++Histogram[Luminance(p[2], p[1], p[0])].gray;
    }
  }
}

int32_t BitmapColorCount(const TBitmap& Bitmap, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
  if (Bitmap.PixelFormat() != pf24bit) return 0;
  const TPixelRect rect = LimitRect(Bitmap, X1, Y1, X2, Y2);
  if (rect.Empty()) return 0;
  // One bit per packed colour: 2 MB, and a single pass however many colours a photo holds.
  std::vector<uint64_t> seen(size_t{1} << 18);
  int32_t count = 0;
  for (int32_t y = rect.Y1; y <= rect.Y2; ++y) {
    const uint8_t* p = Bitmap.ScanLine(y) + 3 * size_t(rect.X1);
    for (int32_t x = rect.X1; x <= rect.X2; ++x, p += 3) {
      const uint32_t color = PackedAt(p);
      // The upper 18 bits of the colour choose the word and the lower 6 the bit: colour 69 is bit
      // 5 of word 1.
      uint64_t& word = seen[color >> 6];
      const uint64_t bit = uint64_t{1} << (color & 63);
      // Adds one on the first sight of a colour; it has to run before the bit is set below.
      count += (word & bit) == 0;
      word |= bit;
    }
  }
  return count;
}

void AverageColor(const TBitmap& Bitmap, int32_t& R, int32_t& G, int32_t& B) {
  if (Bitmap.PixelFormat() != pf24bit) return;
  const int64_t pixels = int64_t(Bitmap.Width()) * Bitmap.Height();
  if (pixels == 0) {
    R = G = B = 128;
    return;
  }
  // 64-bit sums, as a channel of about 8.4 million white pixels would already overflow a signed
  // 32-bit one.
  int64_t sum[3] = {0, 0, 0};
  for (int32_t y = 0; y < Bitmap.Height(); ++y) {
    const uint8_t* p = Bitmap.ScanLine(y);
    for (int32_t x = 0; x < Bitmap.Width(); ++x, p += 3) sum[0] += p[0], sum[1] += p[1], sum[2] += p[2];
  }
  B = static_cast<int32_t>(sum[0] / pixels);
  G = static_cast<int32_t>(sum[1] / pixels);
  R = static_cast<int32_t>(sum[2] / pixels);
}

// --- the processor's operations

TFilterProgress TRasterProc::OwnProgress() { return TFilterProgress{OnProgress, this}; }

void TRasterProc::ReduceColors(int32_t N) {
  std::vector<TRsRGB> unused;
  ReduceColorsPalette(N, unused);
}

void TRasterProc::ReduceColorsPalette(int32_t N, std::vector<TRsRGB>& ColorMap) {
  TBitmap* bitmap = CurrentBitmap();
  if (!bitmap || bitmap->PixelFormat() != pf24bit) return;
  SaveUndoIfAuto();
  // A request for two colours or fewer, zero and negative numbers included, becomes black and
  // white instead of going to the quantizer.
  if (N > 2) {
    QuantizeBitmap(*bitmap, N, &ColorMap, this, OnProgress);
  } else {
    TFilterProgress progress = OwnProgress();
    ConvertTo1Bit(*bitmap, progress);
    // Grows a short palette but does not cut a long one: entries past the second stay as the
    // caller left them.
    if (ColorMap.size() < 2) ColorMap.resize(2);
    ColorMap[0] = TRsRGB{0, 0, 0};
    ColorMap[1] = TRsRGB{255, 255, 255};
  }
  ImageChanged();
}

int32_t TRasterProc::CountColors() const {
  const TBitmap* bitmap = CurrentBitmap();
  if (!bitmap) return 0;
  // A bilevel bitmap is reported as 2 without looking at its pixels or the selection.
  if (bitmap->PixelFormat() == pf1bit) return 2;
  int32_t x1, y1, x2, y2;
  std::vector<TPoint> polygon;
  // GetSelection also delivers a polygon, but the count covers the rectangle alone, including
  // pixels inside it that lie outside the polygon.
  GetSelection(x1, y1, x2, y2, polygon);
  return BitmapColorCount(*bitmap, x1, y1, x2, y2);
}

void TRasterProc::ComputeHistogram(THistogramArray& Histogram) const {
  const TBitmap* bitmap = CurrentBitmap();
  if (!bitmap || bitmap->PixelFormat() != pf24bit) return;
  int32_t x1, y1, x2, y2;
  std::vector<TPoint> polygon;
  GetSelection(x1, y1, x2, y2, polygon);
  BitmapHistogram(*bitmap, x1, y1, x2, y2, Histogram);
}
