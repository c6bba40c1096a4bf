#pragma once
// How the decompressed rows of a TIFF image become bitmap rows.

#include <array>
#include <cstdint>
#include <span>

#include "formats/tiffvars.h"
#include "platform/graphics/bitmap.h"

class TTiffRowConverter {
public:
  // Raises EInvalidGraphic "Invalid TIFF stream" for a palette image whose
  // colour map is missing or too short for its indices.
  explicit TTiffRowConverter(const TTiffVars& V);

  // False for the kinds of image that give no pixels.
  bool Decodes() const { return kind_ != Kind::None; }
  TPixelFormat Format() const { return format_; }
  // Rows a strip holds side by side: 3 for separate red, green and blue planes.
  int Planes() const { return kind_ == Kind::PlanarRgb ? 3 : 1; }
  // Bytes of one decompressed row of one plane.
  int64_t RowBytes() const { return rowBytes_; }

  // Rows holds one row of each plane; it is changed in place where a
  // predictor is undone.
  void Convert(std::span<uint8_t* const> Rows, uint8_t* Target) const;

private:
  enum class Kind { None, Rgb, PlanarRgb, Palette, Grey, Grey16, Bilevel, InvertedBilevel, Cmyk };
  Kind ChooseKind(const TTiffVars& V) const;

  Kind kind_ = Kind::None;
  TPixelFormat format_ = pf24bit;
  int32_t width_;
  int bits_;
  int samples_;
  bool whiteIsZero_;
  bool bigEndian_;
  bool predictor_;
  int64_t rowBytes_ = 0;
  std::array<TRsRGB, 256> table_{};  // the colour map, zero beyond its entries
};
