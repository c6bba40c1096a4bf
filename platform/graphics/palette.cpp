/*
 * Creates shared palettes by copying the caller's entries, then serves reads and nearest-colour
 * searches on them.
 */
#include "platform/graphics/palette.h"

#include <algorithm>

#include "platform/graphics/colors.h"

HPALETTE CreatePalette(const TLogPalette& logPalette) { return std::make_shared<const TLogPalette>(logPalette); }

int GetPaletteEntries(const HPALETTE& palette, int start, int count, TPaletteEntry* out) {
  if (!palette || start < 0) return 0;
  int size = static_cast<int>(palette->entries.size());
  // Clamped at 0 so that a start past the end or a negative count copies nothing.
  int n = std::max(0, std::min(count, size - start));
  std::copy_n(palette->entries.begin() + start, n, out);
  return n;
}

int GetNearestPaletteIndex(const HPALETTE& palette, uint32_t rgbColor) {
  if (!palette || palette->entries.empty()) return -1;
  int best = 0;
  // -1 means no candidate yet, so the first entry is accepted whatever its distance; the strict
  // comparison then keeps the earlier of two equals.
  long bestDist = -1;
  for (size_t i = 0; i < palette->entries.size(); ++i) {
    const auto& e = palette->entries[i];
    long dr = e.peRed - GetRValue(rgbColor), dg = e.peGreen - GetGValue(rgbColor), db = e.peBlue - GetBValue(rgbColor);
    long d = dr * dr + dg * dg + db * db;
    if (bestDist < 0 || d < bestDist) {
      bestDist = d;
      best = static_cast<int>(i);
    }
  }
  return best;
}
