#pragma once
// How the decompressed rows of a TIFF image become bitmap rows, and which
// images cannot: every layout is either converted or refused with the
// reason, so that no image reads as a blank picture.

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "formats/tiffvars.h"
#include "platform/graphics/bitmap.h"

class TTiffRowConverter {
public:
  // Raises EInvalidGraphic "Invalid TIFF stream" for a palette image whose
  // colour map is missing or too short for its indices.
  explicit TTiffRowConverter(const TTiffVars& V);

  // Why the image cannot be decoded ("16-bit palette indices"); empty when it can.
  const std::string& Refusal() const { return refusal_; }
  TPixelFormat Format() const { return format_; }
  // Rows a block holds side by side: one a sample in separate planes, else 1.
  int Planes() const { return planes_; }
  // The planes the conversion reads, the first ones: the colour samples
  // (further ones, alpha mostly, are not read).
  int UsedPlanes() const { return planes_ > 1 ? colours_ : 1; }
  // Bytes of one decompressed row of Width pixels of one plane.
  int64_t RowBytes(int64_t Width) const;

  // Converts Width pixels into Target. Rows holds one row of each used plane;
  // they are changed in place where a predictor is undone.
  void Convert(std::span<uint8_t* const> Rows, int64_t Width, uint8_t* Target) const;

private:
  enum class Kind { None, Bilevel, InvertedBilevel, Palette, Grey, Rgb, Cmyk };
  Kind ChooseKind(const TTiffVars& V);
  // Sample I of a row, scaled to 8 bits; Index, the raw value (a palette index).
  uint8_t Sample(const uint8_t* Row, int64_t I) const;
  uint32_t Index(const uint8_t* Row, int64_t I) const;
  void UndoPredictor(uint8_t* Row, int64_t Width) const;

  Kind kind_ = Kind::None;
  std::string refusal_;
  TPixelFormat format_ = pf24bit;
  int bits_;
  int samples_;  // samples a pixel holds
  int colours_ = 1;  // of which the first ones give the colour
  int planes_ = 1;
  bool float_;
  bool whiteIsZero_;
  bool bigEndian_;
  bool predictor_ = false;
  std::array<TRsRGB, 256> table_{};  // the colour map, zero beyond its entries
};
