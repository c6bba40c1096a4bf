// Colour adjustments: contrast, HSV, HSL and RGB offsets, threshold, levels
// and histogram equalisation.

#include <array>
#include <cmath>
#include <vector>

#include "imaging/base/colorspaces.h"
#include "imaging/base/pixelmath.h"
#include "imaging/processing/rasterproc.h"
#include "imaging/processing/rasterprocrows.h"

namespace {

using TLevelMap = std::array<uint8_t, 256>;

// Colour adjustments that rewrite a rectangle of a bitmap in place, with pixel bytes in the order
// blue, green, red and packed colours holding blue in the lowest byte. Contrast, RGB offsets,
// threshold and levels treat each channel on its own, so they precompute three 256-entry tables
// and hand them to MapChannels. HSV and HSL need the whole pixel and go through MapColors instead.
// Equalisation builds a lower and an upper table from the histogram, then picks between them by
// looking at each pixel's surroundings.
uint8_t Channel(uint32_t Packed, int Shift) { return static_cast<uint8_t>(Packed >> Shift); }

// Applies one level map per channel (blue, green, red) over the rectangle.
void MapChannels(TBitmap& Bitmap, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, const TLevelMap (&Maps)[3],
                 const TFilterProgress& Progress) {
  ForEachRectPixel(Bitmap, X1, Y1, X2, Y2, Progress, [&](uint8_t* p) {
    p[0] = Maps[0][p[0]], p[1] = Maps[1][p[1]], p[2] = Maps[2][p[2]];
  });
}

// Runs Convert(packed colour) -> TRsRGB on every pixel, once per run of equal colours.
template <class Convert>
void MapColors(TBitmap& Bitmap, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, const TFilterProgress& Progress,
               Convert convert) {
  // Without this flag a first pixel of colour 0 would match the initial lastColor and take the
  // empty lastResult without being converted.
  bool haveLast = false;
  uint32_t lastColor = 0;
  TRsRGB lastResult{};
  ForEachRectPixel(Bitmap, X1, Y1, X2, Y2, Progress, [&](uint8_t* p) {
    const uint32_t color = p[0] | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
    // The cached result is reused across row ends too, so convert must depend on the colour alone,
    // not on the position.
    if (!haveLast || color != lastColor) lastColor = color, lastResult = convert(color), haveLast = true;
    p[0] = lastResult.b, p[1] = lastResult.g, p[2] = lastResult.r;
  });
}

}  // namespace

void AdjustContrast(TBitmap& Bitmap, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t Contrast,
                    int32_t CenterR, int32_t CenterG, int32_t CenterB, const TFilterProgress& Progress) {
  // The factor by which a level's distance from the centre grows or shrinks: Contrast 10 gives 2,
  // -25 gives 0.5, and -100 gives 0, which flattens the channel to its centre.
  const double k = Contrast >= 0 ? 1 + Contrast / 10.0 : 1 - std::sqrt(double(-Contrast)) / 10;
  const int32_t centres[3] = {CenterB, CenterG, CenterR};
  TLevelMap maps[3];
  for (int c = 0; c < 3; ++c)
    for (int v = 0; v < 256; ++v) {
      const double moved = std::trunc((v - centres[c]) * k);
      // Limiting to -1..256 while still a double keeps the cast within range for huge contrasts.
      // With centre 128 and factor 2, level 200 moves to 128 + 144 = 272, is cut to 256 and ends
      // as 255.
      maps[c][size_t(v)] = ClampByte(static_cast<int32_t>(std::clamp(centres[c] + moved, -1.0, 256.0)));
    }
  MapChannels(Bitmap, X1, Y1, X2, Y2, maps, Progress);
}

void AdjustHSV(TBitmap& Bitmap, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t dHue, int32_t dSat,
               int32_t dVal, const TFilterProgress& Progress) {
  // The 0..99 scale would posterise the picture for nothing.
  if (dHue == 0 && dSat == 0 && dVal == 0) return;
  // The remainder keeps the sign of dHue, so 360 is added before the second one: -30 becomes 330,
  // and h + hueShift is never negative through the shift.
  const int32_t hueShift = (dHue % 360 + 360) % 360;
  MapColors(Bitmap, X1, Y1, X2, Y2, Progress, [&](uint32_t color) {
    int32_t h, s, v;
    RGBToHSV(color, h, s, v);
    return HSVToRGB((h + hueShift) % 360, s + dSat, v + dVal);
  });
}

void AdjustHSL(TBitmap& Bitmap, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t dHue, int32_t dSat,
               int32_t dLum, const TFilterProgress& Progress) {
  // The way back truncates: a round trip would take a level off most pixels.
  if (dHue == 0 && dSat == 0 && dLum == 0) return;
  MapColors(Bitmap, X1, Y1, X2, Y2, Progress, [&](uint32_t color) {
    double h, s, l;
    RGBToHSL(color, h, s, l);
    // Hue is a fraction of a full turn here, while dHue is in degrees: 0.05 with dHue -36 gives
    // -0.05, which the next line turns into 0.95.
    h += dHue / 360.0;
    h -= std::floor(h);  // round the circle, both ways
    return HSLToRGB(h, s + dSat / 100.0, l + dLum / 100.0);
  });
}

void AdjustRGB(TBitmap& Bitmap, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t dR, int32_t dG, int32_t dB,
               const TFilterProgress& Progress) {
  const int32_t offsets[3] = {dB, dG, dR};
  TLevelMap maps[3];
  // An offset of 256 either way already saturates every level, and limiting it first keeps the sum
  // from overflowing.
  for (int c = 0; c < 3; ++c)
    for (int v = 0; v < 256; ++v) maps[c][size_t(v)] = ClampByte(IntLimit(offsets[c], -256, 256) + v);
  MapChannels(Bitmap, X1, Y1, X2, Y2, maps, Progress);
}

void ApplyThreshold(TBitmap& Bitmap, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, uint32_t LowLimit,
                    uint32_t HighLimit, uint32_t LowColor, uint32_t HighColor, const TFilterProgress& Progress) {
  // Limits spanning the full range mean no threshold at all. Without this exit level 0 would still
  // be replaced, because the low test includes its limit.
  if ((LowLimit & 0xFFFFFF) == 0 && (HighLimit & 0xFFFFFF) == 0xFFFFFF) return;
  TLevelMap maps[3];
  for (int c = 0; c < 3; ++c)
    for (int v = 0; v < 256; ++v) {
      uint8_t t = static_cast<uint8_t>(v);
      if (t <= Channel(LowLimit, 8 * c)) t = Channel(LowColor, 8 * c);
      // This test sees the result of the one above. With limits 50 and 200, low colour 220 and
      // high colour 10, level 30 first becomes 220 and then 10.
      if (t > Channel(HighLimit, 8 * c)) t = Channel(HighColor, 8 * c);
      maps[c][size_t(v)] = t;
    }
  MapChannels(Bitmap, X1, Y1, X2, Y2, maps, Progress);
}

void StretchLevels(TBitmap& Bitmap, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, uint32_t Low, uint32_t High,
                   const TFilterProgress& Progress) {
  if ((Low & 0xFFFFFF) == (High & 0xFFFFFF)) return;
  // One map per channel, so the white point holds whatever the black point is.
  TLevelMap maps[3];
  for (int c = 0; c < 3; ++c) {
    // A channel whose high is not above its low keeps its levels, which also avoids dividing by
    // zero. With 50 and 200, level 80 becomes 30 * 255 / 150 = 51, and level 20 falls below zero
    // and is clamped.
    const int32_t low = Channel(Low, 8 * c), high = Channel(High, 8 * c);
    for (int v = 0; v < 256; ++v)
      maps[c][size_t(v)] = high <= low ? static_cast<uint8_t>(v)
                                       : ClampByte(static_cast<int32_t>(std::nearbyint((v - low) * 255.0 / (high - low))));
  }
  MapChannels(Bitmap, X1, Y1, X2, Y2, maps, Progress);
}

void EqualizeHistogram(TBitmap& Bitmap, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2,
                       const TFilterProgress& Progress) {
  if (Bitmap.PixelFormat() != pf24bit) return;
  const int32_t w = Bitmap.Width(), h = Bitmap.Height();
  const int64_t target = int64_t(w) * h / 256;
  // Fewer than 256 pixels give no level a share: nothing to spread.
  if (target == 0) return;
  const TPixelRect rect = LimitRect(Bitmap, X1, Y1, X2, Y2);
  if (rect.Empty()) return;

  THistogramArray histogram;
  // The counts come from the whole bitmap even when a smaller rectangle is rewritten, matching
  // target, which is also based on the full size.
  BitmapHistogram(Bitmap, 0, 0, w - 1, h - 1, histogram);
  TLevelMap low, high;
  int64_t sum = 0, level = 0;
  for (size_t k = 0; k < 256; ++k) {
    // low[k] is the output level reached before the pixels of gray level k are counted, high[k]
    // the one after. With target 1200, a first bin of 3000 pixels gives low 0 and high 2 and
    // carries 600 over. As target is rounded down, level can pass 255, hence the limit.
    low[k] = ClampByte(static_cast<int32_t>(std::min<int64_t>(level, 256)));
    sum += histogram[k].gray;
    while (sum > target) sum -= target, ++level;
    high[k] = ClampByte(static_cast<int32_t>(std::min<int64_t>(level, 256)));
  }

  ForEachNeighbourhood(Bitmap, rect, Progress, [&](const uint8_t* const* rows, const size_t* columns, uint8_t* out) {
    int32_t means[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        for (int c = 0; c < 3; ++c) means[c] += rows[i][columns[j] + size_t(c)];
    for (int32_t& m : means) m /= 9;
    const uint8_t* p = rows[1] + columns[1];
    const uint8_t l = Luminance(p[2], p[1], p[0]);
    const uint8_t lm = Luminance(uint8_t(means[2]), uint8_t(means[1]), uint8_t(means[0]));
    for (int c = 0; c < 3; ++c) {
      // The pixel's own luminance picks the range, so the three channels take the same branch. A
      // range of 100..104 with surroundings at 150 uses the upper table, at 90 the lower one, and
      // at 102 writes the plain neighbourhood mean.
      if (low[l] == high[l])
        out[c] = low[p[c]];
      else if (lm > high[l])
        out[c] = high[p[c]];
      else if (lm < low[l])
        out[c] = low[p[c]];
      else
        out[c] = static_cast<uint8_t>(means[c]);
    }
  });
}
