#pragma once
// Logical palettes: a small shared, immutable object. Realising is a no-op on
// a true-colour display, so only the entries matter.

#include <cstdint>
#include <memory>
#include <vector>

struct TPaletteEntry {
  uint8_t peRed = 0, peGreen = 0, peBlue = 0, peFlags = 0;
  friend bool operator==(const TPaletteEntry&, const TPaletteEntry&) = default;
};

struct TLogPalette {
  uint16_t palVersion = 0x300;
  std::vector<TPaletteEntry> entries;
};

using HPALETTE = std::shared_ptr<const TLogPalette>;

HPALETTE CreatePalette(const TLogPalette& logPalette);
// Copies up to count entries from start; returns the number copied.
int GetPaletteEntries(const HPALETTE& palette, int start, int count, TPaletteEntry* out);
// The nearest entry by squared distance (first of equals); -1 for an empty palette.
int GetNearestPaletteIndex(const HPALETTE& palette, uint32_t rgbColor);
