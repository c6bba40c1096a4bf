/*
 * Maps colours to palette indices, either by searching a given palette or by arithmetic for the
 * fixed colour cube, grey and black-and-white palettes. Each Match also overwrites its arguments
 * with the colour chosen, so a caller that needs the original must keep a copy.
 */
#include "formats/gifpicture/gifcolorlookup.h"

#include <algorithm>
#include <cstdlib>

TFastColorLookup::TFastColorLookup(const HPALETTE& palette) : TColorLookup(0), cache_(32768, -1) {
  if (palette) {
    const size_t n = std::min<size_t>(palette->entries.size(), 256);
    entries_.assign(palette->entries.begin(), palette->entries.begin() + static_cast<ptrdiff_t>(n));
  }
  colors_ = static_cast<int32_t>(entries_.size());
  for (size_t i = 0; i < entries_.size(); ++i) {
    int16_t& cell = cache_[Cell(entries_[i].peRed, entries_[i].peGreen, entries_[i].peBlue)];
    // The first entry in a cell wins: with (0,0,0) before (7,7,7), both colours give the index of
    // the black one.
    if (cell < 0) cell = static_cast<int16_t>(i);
  }
}

int TFastColorLookup::Nearest(uint8_t red, uint8_t green, uint8_t blue) const {
  // The start value lies above the largest possible sum, 3 * 255 = 765, so the first entry is
  // taken; ties keep the lower index.
  int best = 0, bestDistance = 0x30000;
  for (size_t i = 0; i < entries_.size(); ++i) {
    const TPaletteEntry& e = entries_[i];
    int d = std::abs(e.peRed - red) + std::abs(e.peGreen - green) + std::abs(e.peBlue - blue);
    if (d < bestDistance) {
      bestDistance = d;
      best = static_cast<int>(i);
    }
  }
  return best;
}

int TFastColorLookup::Match(uint8_t& red, uint8_t& green, uint8_t& blue) {
  // Without a palette the colour stays unchanged.
  if (entries_.empty()) return 0;
  int16_t& cell = cache_[Cell(red, green, blue)];
  if (cell < 0) cell = static_cast<int16_t>(Nearest(red, green, blue));
  const TPaletteEntry& e = entries_[cell];
  red = e.peRed;
  green = e.peGreen;
  blue = e.peBlue;
  return cell;
}

int TNetscapeColorLookup::Match(uint8_t& red, uint8_t& green, uint8_t& blue) {
  // Channels 48 to 98 give level 1, and 252 to 255 give level 5, so the index ends at 215.
  const int r = (red + 3) / 51, g = (green + 3) / 51, b = (blue + 3) / 51;
  red = static_cast<uint8_t>(51 * r);
  green = static_cast<uint8_t>(51 * g);
  blue = static_cast<uint8_t>(51 * b);
  return 36 * r + 6 * g + b;
}

int TGrayScaleLookup::Match(uint8_t& red, uint8_t& green, uint8_t& blue) {
  // The weights add up to 256, so white stays 255 after the shift.
  const auto grey = static_cast<uint8_t>((29 * blue + 150 * green + 77 * red) >> 8);
  red = green = blue = grey;
  return grey;
}

int TMonochromeLookup::Match(uint8_t& red, uint8_t& green, uint8_t& blue) {
  // 127 * 256 + 1: a grey of 127 and below is black.
  const bool white = 29 * blue + 150 * green + 77 * red >= 32513;
  red = green = blue = white ? 255 : 0;
  return white ? 1 : 0;
}
