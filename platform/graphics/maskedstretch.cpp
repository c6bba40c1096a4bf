/*
 * Checks formats and mask, clips the destination to the target, then copies the nearest source
 * pixel wherever the mask allows. Source columns are worked out once and reused for every row.
 */
#include "platform/graphics/maskedstretch.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/core/exceptions.h"

void StretchMasked(const TBitmap& Source, const TBitmap* Mask, TBitmap& Target, int DX, int DY, int DW, int DH) {
  const TPixelFormat format = Source.PixelFormat();
  if ((format != pf8bit && format != pf24bit) || Target.PixelFormat() != pf24bit)
    throw EInvalidGraphicOperation("Masked stretching needs an 8-bit or 24-bit source and a 24-bit target");
  // The same source coordinates index both bitmaps, so their sizes must match exactly.
  if (Mask && (Mask->PixelFormat() != pf1bit || Mask->Width() != Source.Width() || Mask->Height() != Source.Height()))
    throw EInvalidGraphicOperation("The mask does not fit the picture");
  const int sw = Source.Width(), sh = Source.Height();
  if (DW <= 0 || DH <= 0 || sw <= 0 || sh <= 0) return;
  // The sum is formed in 64 bits because DX + DW may exceed an int.
  const int x0 = std::max(DX, 0), x1 = static_cast<int>(std::min<int64_t>(int64_t{DX} + DW, Target.Width()));
  const int y0 = std::max(DY, 0), y1 = static_cast<int>(std::min<int64_t>(int64_t{DY} + DH, Target.Height()));
  if (x0 >= x1 || y0 >= y1) return;
  std::vector<int> xs(static_cast<size_t>(x1 - x0));
  // Measured from DX, not from the clipped edge, so clipping does not shift the picture. Widening
  // 4 columns to 8 gives 0, 0, 1, 1, 2, 2, 3, 3.
  for (int x = x0; x < x1; ++x) xs[static_cast<size_t>(x - x0)] = static_cast<int>(int64_t{x - DX} * sw / DW);
  // Always 256 entries, so any byte is a valid index even with a shorter colour table.
  std::vector<TRGBQuad> colors(256);
  if (format == pf8bit) std::copy_n(Source.ColorTable().begin(), std::min<size_t>(256, Source.ColorTable().size()), colors.begin());
  for (int y = y0; y < y1; ++y) {
    const int sy = static_cast<int>(int64_t{y - DY} * sh / DH);
    const uint8_t* src = Source.ScanLine(sy);
    const uint8_t* maskRow = Mask ? Mask->ScanLine(sy) : nullptr;
    uint8_t* dst = Target.ScanLine(y) + 3 * x0;
    for (int sx : xs) {
      // The leftmost pixel is the highest bit: column 10 is tested in byte 1 with 0x20.
      if (!maskRow || !(maskRow[sx >> 3] & (0x80 >> (sx & 7)))) {
        if (format == pf8bit) {
          const TRGBQuad& c = colors[src[sx]];
          dst[0] = c.rgbBlue;
          dst[1] = c.rgbGreen;
          dst[2] = c.rgbRed;
        } else {
          dst[0] = src[3 * sx];
          dst[1] = src[3 * sx + 1];
          dst[2] = src[3 * sx + 2];
        }
      }
      dst += 3;
    }
  }
}
