/*
 * Copies a bitmap to a canvas pixel by pixel, scaled to the target rectangle, and skips the key
 * colour so that what was drawn beneath stays visible.
 */
#include "widgets/transparentdraw.h"

#include "platform/graphics/bitmap.h"
#include "platform/graphics/colors.h"
#include "platform/gui/drawing/canvas.h"

void DrawTransparent(TCanvas& Canvas, const TRect& Dest, const TBitmap& Source) {
  const int w = Dest.Width(), h = Dest.Height();
  if (Source.Empty() || w <= 0 || h <= 0) return;
  // Read as blue, green, red bytes whatever the source's format.
  TBitmap source;
  source.Assign(Source);
  source.SetPixelFormat(pf24bit);
  const int sw = source.Width(), sh = source.Height();
  auto pixel = [&source](int X, int Y) {
    const uint8_t* p = source.ScanLine(Y) + 3 * X;
    return RGB(p[2], p[1], p[0]);
  };
  const TColor key = pixel(0, sh - 1);
  for (int y = 0; y < h; ++y) {
    // The 64-bit product cannot overflow. Stretching 10 rows to 20, row 13 reads source row 6.
    const int sy = static_cast<int>(int64_t{y} * sh / h);
    for (int x = 0; x < w; ++x) {
      const TColor p = pixel(static_cast<int>(int64_t{x} * sw / w), sy);
      if (p != key) Canvas.SetPixels(Dest.Left + x, Dest.Top + y, p);
    }
  }
}
