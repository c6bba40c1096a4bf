#pragma once
// Colour lookups of the GIF library: map a colour to a palette index and give
// back the colour that index stands for.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/graphics/palette.h"

class TColorLookup {
public:
  explicit TColorLookup(int32_t colors) : colors_(colors) {}
  virtual ~TColorLookup() = default;
  // How many indices the lookup can give.
  int32_t Colors() const { return colors_; }
  // The index for (red, green, blue); the arguments become the chosen colour.
  virtual int Match(uint8_t& red, uint8_t& green, uint8_t& blue) = 0;

protected:
  int32_t colors_;
};

// Nearest colour of a palette by the sum of channel differences, answered from
// a 5-5-5 cache. The first colour looked up in a cell decides the cell's index
// for every later colour of that cell: approximate, and fast.
class TFastColorLookup : public TColorLookup {
public:
  explicit TFastColorLookup(const HPALETTE& palette);
  int Match(uint8_t& red, uint8_t& green, uint8_t& blue) override;

private:
  static int Cell(uint8_t red, uint8_t green, uint8_t blue) { return (blue >> 3) * 1024 + (green >> 3) * 32 + (red >> 3); }
  int Nearest(uint8_t red, uint8_t green, uint8_t blue) const;

  std::vector<TPaletteEntry> entries_;
  std::vector<int16_t> cache_;
};

// The 216-colour cube of Cube216Palette.
class TNetscapeColorLookup : public TColorLookup {
public:
  TNetscapeColorLookup() : TColorLookup(216) {}
  int Match(uint8_t& red, uint8_t& green, uint8_t& blue) override;
};

// Luminance as an index of Gray256Palette.
class TGrayScaleLookup : public TColorLookup {
public:
  TGrayScaleLookup() : TColorLookup(256) {}
  int Match(uint8_t& red, uint8_t& green, uint8_t& blue) override;
};

// Black (0) or white (1) by luminance, for BlackWhitePalette.
class TMonochromeLookup : public TColorLookup {
public:
  TMonochromeLookup() : TColorLookup(2) {}
  int Match(uint8_t& red, uint8_t& green, uint8_t& blue) override;
};
