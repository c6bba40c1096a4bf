// The effects: bump map, lens and wave.

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "imaging/base/bitmaproutines.h"
#include "imaging/base/pixelmath.h"
#include "imaging/processing/rasterproc.h"
#include "imaging/processing/rasterprocrows.h"

namespace {

// Trunc for values that may be far out of range or NaN (0): the callers
// limit the result to a pixel range anyway.
int32_t TruncLimited(double v) {
  // NaN is the one value unequal to itself. It must be caught here, since clamping would let it
  // through and casting it to an integer is undefined.
  if (!(v == v)) return 0;
  // A billion fits in 32 bits with room to spare, so callers can still add small offsets to the
  // result without overflow.
  return static_cast<int32_t>(std::clamp(std::trunc(v), -1e9, 1e9));
}

using TLightMap = std::vector<uint8_t>;  // 256 x 256, row v, column u

// A round spot, brightest at its centre.
TLightMap MakeLightMap() {
  TLightMap map(256 * 256);
  for (int v = 0; v < 256; ++v)
    for (int u = 0; u < 256; ++u) {
      const double du = (u - 128) / 128.0, dv = (v - 128) / 128.0;
      // Brightness falls off linearly with distance: 256 at the centre, cut to 255 below, 128
      // halfway out, and 0 from a radius of 128 on.
      const double level = 256 * std::max(0.0, 1 - std::sqrt(du * du + dv * dv));
      map[size_t(v) * 256 + size_t(u)] = static_cast<uint8_t>(std::min(255, TruncLimited(level)));
    }
  return map;
}

}  // namespace

void BumpMapEffect(TBitmap& Bitmap, int32_t LightX, int32_t LightY, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2,
                   uint32_t LightColor, int32_t SourcePercent, int32_t LightWidth, int32_t LightHeight,
                   const TFilterProgress& Progress) {
  // The light's width and height are divisors further down, so zero ends the effect here.
  if (Bitmap.PixelFormat() != pf24bit || LightWidth == 0 || LightHeight == 0) return;
  const TPixelRect rect = LimitRect(Bitmap, X1, Y1, X2, Y2);
  if (rect.Empty()) return;
  // Built on the first call that gets this far and kept for later ones, as it depends on no
  // argument.
  static const TLightMap lightMap = MakeLightMap();

  const size_t rw = size_t(rect.Width());
  // Luminance is taken for the whole rectangle up front, because the slopes need neighbours that
  // the loop below has already recoloured.
  std::vector<uint8_t> heights(rw * size_t(rect.Height()));
  for (int32_t y = rect.Y1; y <= rect.Y2; ++y) {
    const uint8_t* p = Bitmap.ScanLine(y) + 3 * size_t(rect.X1);
    for (size_t x = 0; x < rw; ++x, p += 3) heights[size_t(y - rect.Y1) * rw + x] = Luminance(p[2], p[1], p[0]);
  }
  auto height = [&](int32_t x, int32_t y) { return int32_t(heights[size_t(y - rect.Y1) * rw + size_t(x - rect.X1)]); };

  const double s = SourcePercent / 100.0, t = (100 - SourcePercent) / 100.0;
  const double light[3] = {double(LightColor & 0xFF), double((LightColor >> 8) & 0xFF),
                           double((LightColor >> 16) & 0xFF)};
  ForEachRectRow(Bitmap, rect, Progress, [&](int32_t y, uint8_t* p) {
    const int32_t lightV = TruncLimited((y - LightY) / double(LightHeight) * 128);
    for (int32_t x = rect.X1; x <= rect.X2; ++x, p += 3) {
      // The slope is the difference between the two neighbours. At the rectangle's edge the pixel
      // itself stands in for the missing one, so heights is not read outside its bounds.
      const int32_t dx = height(std::min(x + 1, rect.X2), y) - height(std::max(x - 1, rect.X1), y);
      const int32_t dy = height(x, std::min(y + 1, rect.Y2)) - height(x, std::max(y - 1, rect.Y1));
      const int32_t lightU = TruncLimited((x - LightX) / double(LightWidth) * 128);
      // A flat pixel right at the light reads the map's centre at 128, 128. A slope of 40 there
      // moves u to 168 and lowers the light from 255 to 176.
      const uint8_t u = ClampByte(IntLimit(dx - lightU + 128, -1, 256));
      const uint8_t v = ClampByte(IntLimit(dy - lightV + 128, -1, 256));
      // t is the light's share and s the picture's. At SourcePercent 50 with map level 176, m is
      // 88, so a channel of 100 under full light becomes 50 + 88 = 138.
      const double m = lightMap[size_t(v) * 256 + u] * t;
      for (int c = 0; c < 3; ++c)
        p[c] = ClampByte(IntLimit(static_cast<int32_t>(std::nearbyint(p[c] * s + m * light[c] / 255)), -1, 256));
    }
  });
}

void LensEffect(TBitmap& Bitmap, int32_t CenterX, int32_t CenterY, int32_t Width, int32_t Height,
                double Refraction, const TFilterProgress& Progress) {
  if (Bitmap.PixelFormat() != pf24bit || Bitmap.Empty()) return;
  const int32_t W = Bitmap.Width(), H = Bitmap.Height();
  const int32_t left = IntLimit(CenterX - Width / 2, 0, W - 1), right = IntLimit(CenterX + Width / 2, 0, W - 1);
  const int32_t top = IntLimit(CenterY - Height / 2, 0, H - 1), bottom = IntLimit(CenterY + Height / 2, 0, H - 1);
  const int32_t w = right - left, h = bottom - top;  // the box leaves out its right column and bottom row
  if (w < 1 || h < 1) return;
  // With n held at 1 or more, the argument of ArcSin below stays within its domain. At exactly 1
  // the ray is not bent and the lens shows the picture unchanged.
  const double a = h / 2.0, b = w / 2.0, r = FloatMin(a, b), n = std::max(Refraction, 1.0);
  constexpr double halfPi = std::numbers::pi / 2;

  // Where a ray through (c, z) of the lens surface comes from along one axis.
  auto refracted = [&](double c, double z) {
    const double alpha = ArcCos(c / std::sqrt(c * c + z * z));
    const double phi = ArcSin(std::sin(halfPi - alpha) / n);
    return c - Tangent(halfPi - alpha - phi) * z;
  };

  const size_t rowBytes = 3 * size_t(w);
  // Source pixels may lie anywhere in or around the box, so the output is collected here and
  // written back once everything has been read.
  std::vector<uint8_t> result(rowBytes * size_t(h));
  for (int32_t u = 0; u < w; ++u) {
    const double x = u - b + 0.5;
    for (int32_t i = 0; i < h; ++i) {
      // Coordinates are taken at pixel centres from the middle of the box, with y pointing up: for
      // a height of 10 they run from 4.5 down to -4.5.
      const double y = a - i - 0.5;
      int32_t sx = left + u, sy = top + i;
      // Tests whether the pixel is inside the ellipse that fills the box. Outside it, sx and sy
      // keep the pixel's own position and it is copied as it is.
      if (a * a - a * a * x * x / (b * b) > y * y) {
        const double z = std::sqrt((1 - x * x / (b * b) - y * y / (a * a)) * r * r);
        // Adding b turns the centred coordinate back into a column of the box. The offset is
        // limited before left is added and the sum again afterwards, so the result is a valid
        // bitmap column.
        sx = IntLimit(left + IntLimit(TruncLimited(b + refracted(x, z)), 0, W - 1), 0, W - 1);
        sy = IntLimit(top + IntLimit(TruncLimited(a - refracted(y, z)), 0, H - 1), 0, H - 1);
      }
      const uint8_t* from = Bitmap.ScanLine(sy) + 3 * size_t(sx);
      std::copy(from, from + 3, result.data() + rowBytes * size_t(i) + 3 * size_t(u));
    }
    ReportRow(Progress, u + 1, w);
  }
  for (int32_t i = 0; i < h; ++i) {
    const uint8_t* from = result.data() + rowBytes * size_t(i);
    std::copy(from, from + rowBytes, Bitmap.ScanLine(top + i) + 3 * size_t(left));
  }
}

void WaveEffect(TBitmap& Bitmap, int32_t Amplitude, int32_t WaveLength, int32_t Phase, bool Reflective,
                const TFilterProgress& Progress) {
  const int32_t W = Bitmap.Width(), H = Bitmap.Height();
  // Fewer than two columns or rows have no pair of neighbours to blend.
  if (Bitmap.PixelFormat() != pf24bit || Amplitude == 0 || WaveLength == 0 || W < 2 || H < 2) return;
  // Each output pixel may sample any part of the picture, so reading goes to an untouched copy.
  TBitmap source;
  CopyBitmap(Bitmap, source);

  const double cx = (W - 1) / 2.0, cy = (H - 1) / 2.0, hw = W / 2.0, hh = H / 2.0;
  double sx = 1, sy = 1;
  // Stretching the shorter axis makes the rings ellipses with the picture's proportions: at 200 x
  // 100 sy is 2, and a point 50 rows from the centre counts as 100.
  if (hw > hh)
    sy = hw / hh;
  else if (hw < hh)
    sx = hh / hw;
  const double phi = Phase * std::numbers::pi / 180, A = Amplitude, lambda = WaveLength;

  for (int32_t j = 0; j < H; ++j) {
    uint8_t* out = Bitmap.ScanLine(j);
    for (int32_t i = 0; i < W; ++i, out += 3) {
      const double dx = (i - cx) * sx, dy = (j - cy) * sy;
      const double d = std::sqrt(dx * dx + dy * dy);
      // A full period spans twice WaveLength: with 20 the rings repeat every 40 units of distance.
      // Phase was given in degrees.
      const double wave = std::sin(d / (2 * lambda) * 2 * std::numbers::pi + phi);
      double px, py;
      if (Reflective) {
        const double g = std::fabs(wave) * A;
        // Reflective mode scales the distance from the centre by g: 1 samples the pixel itself and
        // 0 the centre. The other mode shifts the sample along both axes by g, divided by the axis
        // scale.
        px = cx + dx * g / sx, py = cy + dy * g / sy;
      } else {
        const double g = wave * A;
        px = (g + dx) / sx + cx, py = (g + dy) / sy + cy;
      }
      const int32_t ix = TruncLimited(px), iy = TruncLimited(py);
      double fx = px - std::trunc(px), fy = py - std::trunc(py);
      if (!(fx == fx)) fx = 0;
      if (!(fy == fy)) fy = 0;
      // Truncation leaves a negative fraction for positions left of or above the picture; adding 1
      // keeps the blending weights between 0 and 1.
      if (fx < 0) fx += 1;
      if (fy < 0) fy += 1;
      // Stopping at W - 2 and H - 2 guarantees that the right neighbour and the row below exist
      // for the blend.
      const int32_t x0 = IntLimit(ix, 0, W - 2), y0 = IntLimit(iy, 0, H - 2);
      const uint8_t* top = source.ScanLine(y0) + 3 * size_t(x0);
      const uint8_t* below = source.ScanLine(y0 + 1) + 3 * size_t(x0);
      for (int c = 0; c < 3; ++c) {
        // Blends the four neighbours, first across and then down: levels 100 and 200 with fx 0.25
        // give 125.
        const double upper = top[c] * (1 - fx) + top[3 + c] * fx;
        const double lower = below[c] * (1 - fx) + below[3 + c] * fx;
        out[c] = ClampByte(static_cast<int32_t>(std::trunc(upper * (1 - fy) + lower * fy)));
      }
    }
    if (Progress.OnProgress) Progress.OnProgress(Progress.ProgressSender, static_cast<int>(int64_t(j) * 100 / H));
  }
}
