/*
 * Converts packed colours to hue, saturation and value or lightness and back, in whole-number HSV
 * and in floating-point HSL. The largest channel decides which third of the hue circle a colour
 * falls in, and on the way back the hue decides how the channels are ordered. Rounding means that
 * a round trip through HSV may not return the exact colour.
 */
#include "imaging/base/colorspaces.h"

#include <algorithm>
#include <cmath>

#include "imaging/base/pixelmath.h"

namespace {

int32_t RoundInt(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

}  // namespace

void RGBToHSV(uint32_t Packed, int32_t& H, int32_t& S, int32_t& V) {
  const int32_t r = RoundInt(((Packed >> 16) & 0xFF) / 255.0 * 99);
  const int32_t g = RoundInt(((Packed >> 8) & 0xFF) / 255.0 * 99);
  const int32_t b = RoundInt((Packed & 0xFF) / 255.0 * 99);
  const int32_t max = std::max({r, g, b}), min = std::min({r, g, b});
  V = max;
  // With max at most 99, a difference of 1 already gives S of 1 or more, so S is 0 only for greys
  // and delta below is never 0.
  S = max == 0 ? 0 : (max - min) * 99 / max;
  if (S == 0) {
    H = 0;
    return;
  }
  const int32_t delta = max - min;
  if (r == max)
    H = (g - b) * 60 / delta;
  else if (g == max)
    H = (b - r) * 60 / delta + 120;
  else
    H = (r - g) * 60 / delta + 240;
  // Hues between magenta and red come out negative: r 99, g 0, b 50 gives -30, which becomes 330.
  if (H < 0) H += 360;
}

TRsRGB HSVToRGB(int32_t H, int32_t S, int32_t V) {
  H = IntLimit(H, 0, 359), S = IntLimit(S, 0, 99), V = IntLimit(V, 0, 99);
  int32_t r = V, g = V, b = V;
  if (S != 0) {
    const int32_t f = H % 60, sv = S * V;
    // 5940 is 99 x 60, the full range of S times a sector's 60 degrees. H 30, S 99, V 99 gives p 0
    // and t 50, so red 99, green 50, blue 0.
    const int32_t p = V - sv / 99, q = V - sv * f / 5940, t = V - sv * (60 - f) / 5940;
    switch (H / 60) {
      case 0: r = V, g = t, b = p; break;
      case 1: r = q, g = V, b = p; break;
      case 2: r = p, g = V, b = t; break;
      case 3: r = p, g = q, b = V; break;
      case 4: r = t, g = p, b = V; break;
      default: r = V, g = p, b = q; break;
    }
  }
  auto scale = [](int32_t c) { return ClampByte(RoundInt(c / 99.0 * 255)); };
  return TRsRGB{scale(b), scale(g), scale(r)};
}

void RGBToHSL(uint32_t Packed, double& H, double& S, double& L) {
  const double r = ((Packed >> 16) & 0xFF) / 255.0, g = ((Packed >> 8) & 0xFF) / 255.0, b = (Packed & 0xFF) / 255.0;
  const double max = std::max({r, g, b}), min = std::min({r, g, b});
  L = (max + min) / 2;
  if (max == min) {
    S = H = 0;
    return;
  }
  const double delta = max - min;
  S = L < 0.5 ? delta / (max + min) : delta / (2 - max - min);
  if (r == max)
    H = (g - b) / delta;
  else if (g == max)
    H = (b - r) / delta + 2;
  else
    H = (r - g) / delta + 4;
  H /= 6;
  if (H < 0) H += 1;
}

TRsRGB HSLToRGB(double H, double S, double L) {
  H = std::clamp(H, 0.0, 1.0), S = std::clamp(S, 0.0, 1.0), L = std::clamp(L, 0.0, 1.0);
  double r = L, g = L, b = L;
  if (S != 0) {
    const double q = L <= 0.5 ? L * (1 + S) : L + S - L * S;
    const double p = 2 * L - q;
    auto hue = [p, q](double t) {
      if (t < 0) t += 1;
      if (t > 1) t -= 1;
      if (6 * t < 1) return p + (q - p) * 6 * t;
      if (2 * t < 1) return q;
      if (3 * t < 2) return p + (q - p) * (2.0 / 3 - t) * 6;
      return p;
    };
    r = hue(H + 1.0 / 3), g = hue(H), b = hue(H - 1.0 / 3);
  }
  // Truncates where HSVToRGB rounds: 0.5 becomes 127.
  auto scale = [](double c) { return ClampByte(static_cast<int32_t>(std::trunc(c * 255))); };
  return TRsRGB{scale(b), scale(g), scale(r)};
}
