#include "formats/tiffrowconvert.h"

#include <algorithm>
#include <cstring>

#include "platform/core/byteorder.h"
#include "platform/core/exceptions.h"

namespace {

void Put(uint8_t* target, int32_t x, uint8_t r, uint8_t g, uint8_t b) {
  target[3 * x] = b;
  target[3 * x + 1] = g;
  target[3 * x + 2] = r;
}

// Horizontal differencing undone: each sample adds the one Stride bytes before it.
void UndoPredictor(uint8_t* row, int64_t bytes, int stride) {
  for (int64_t i = stride; i < bytes; ++i) row[i] = static_cast<uint8_t>(row[i] + row[i - stride]);
}

uint8_t Nibble(const uint8_t* row, int32_t x) {
  return static_cast<uint8_t>(x % 2 ? row[x / 2] & 0x0F : row[x / 2] >> 4);
}

}  // namespace

TTiffRowConverter::TTiffRowConverter(const TTiffVars& V)
    : width_(static_cast<int32_t>(V.Width)),
      bits_(V.BitsPerSample),
      samples_(static_cast<int>(std::min<uint32_t>(V.SamplesPerPixel, 4))),
      whiteIsZero_(V.Photometric == kTiffWhiteIsZero),
      bigEndian_(V.BigEndian),
      predictor_(V.Predictor == kTiffHorizontalPredictor && V.BitsPerSample == 8) {
  kind_ = ChooseKind(V);
  if (V.Photometric == kTiffPalette && kind_ != Kind::None) {
    // The map must cover every index (a 1-bit image's two colours also chose the kind).
    if (V.ColorMap.size() < (size_t{1} << bits_)) throw EInvalidGraphic("Invalid TIFF stream");
    std::copy(V.ColorMap.begin(), V.ColorMap.end(), table_.begin());
  }
  format_ = V.BitsPerSample == 1 && V.SamplesPerPixel == 1 && kind_ != Kind::Palette ? pf1bit : pf24bit;
  if (kind_ != Kind::None) {
    const int64_t samplesPerRow = kind_ == Kind::PlanarRgb ? 1 : samples_;
    rowBytes_ = (samplesPerRow * width_ * bits_ + 7) / 8;
  }
}

TTiffRowConverter::Kind TTiffRowConverter::ChooseKind(const TTiffVars& V) const {
  const uint32_t spp = V.SamplesPerPixel;
  const int bps = V.BitsPerSample;
  // With one sample a pixel both configurations lay the samples out alike.
  const uint32_t planar = spp == 1 ? 1 : V.Planar;
  if (planar == 2)
    return V.Photometric == kTiffRgb && spp == 3 && bps == 8 && !IsTiffFaxCompression(V.Compression) ? Kind::PlanarRgb
                                                                                                     : Kind::None;
  if (planar != 1) return Kind::None;
  // The fax codings give bilevel rows only.
  if (IsTiffFaxCompression(V.Compression) && !(bps == 1 && spp == 1 && V.Photometric <= kTiffBlackIsZero))
    return Kind::None;
  switch (V.Photometric) {
    case kTiffRgb: return spp == 3 && bps == 8 ? Kind::Rgb : Kind::None;
    case kTiffSeparated: return spp == 4 && bps == 8 ? Kind::Cmyk : Kind::None;
    case kTiffPalette:
      if (spp != 1 || (bps != 1 && bps != 4 && bps != 8)) return Kind::None;
      if (bps == 1 && V.ColorMap.size() >= 2) {
        const TRsRGB black{0, 0, 0}, white{255, 255, 255};
        if (V.ColorMap[0] == black && V.ColorMap[1] == white) return Kind::Bilevel;
        if (V.ColorMap[0] == white && V.ColorMap[1] == black) return Kind::InvertedBilevel;
      }
      return Kind::Palette;
    case kTiffWhiteIsZero:
    case kTiffBlackIsZero: {
      if (spp != 1) return Kind::None;
      if (bps == 4 || bps == 8) return Kind::Grey;
      if (bps == 16) return Kind::Grey16;
      if (bps != 1) return Kind::None;
      // The fax decoders give 1 for code white, which is pixel value 0.
      const bool inverted = IsTiffFaxCompression(V.Compression) ? !whiteIsZero_ : whiteIsZero_;
      return inverted ? Kind::InvertedBilevel : Kind::Bilevel;
    }
    default: return Kind::None;
  }
}

void TTiffRowConverter::Convert(std::span<uint8_t* const> Rows, uint8_t* Target) const {
  uint8_t* row = Rows[0];
  if (predictor_)
    for (uint8_t* plane : Rows) UndoPredictor(plane, rowBytes_, kind_ == Kind::PlanarRgb ? 1 : samples_);
  switch (kind_) {
    case Kind::None: break;
    case Kind::Rgb:
      for (int32_t x = 0; x < width_; ++x) Put(Target, x, row[3 * x], row[3 * x + 1], row[3 * x + 2]);
      break;
    case Kind::PlanarRgb:
      for (int32_t x = 0; x < width_; ++x) Put(Target, x, Rows[0][x], Rows[1][x], Rows[2][x]);
      break;
    case Kind::Palette:
      for (int32_t x = 0; x < width_; ++x) {
        const uint8_t index = bits_ == 8 ? row[x] : bits_ == 4 ? Nibble(row, x) : (row[x / 8] >> (7 - x % 8)) & 1;
        const TRsRGB c = table_[index];
        Put(Target, x, c.r, c.g, c.b);
      }
      break;
    case Kind::Grey:
      for (int32_t x = 0; x < width_; ++x) {
        const uint8_t g = bits_ == 8 ? row[x] : static_cast<uint8_t>(Nibble(row, x) * 17);
        const uint8_t shown = whiteIsZero_ ? static_cast<uint8_t>(255 - g) : g;
        Put(Target, x, shown, shown, shown);
      }
      break;
    case Kind::Grey16:
      for (int32_t x = 0; x < width_; ++x) {
        const uint16_t v = bigEndian_ ? LoadBE16(row + 2 * x) : LoadLE16(row + 2 * x);
        // Scaled as v x 255 / 65535, which keeps 257 x c at c.
        const uint8_t g = static_cast<uint8_t>((whiteIsZero_ ? 65535 - v : v) / 257);
        Put(Target, x, g, g, g);
      }
      break;
    case Kind::Bilevel:
    case Kind::InvertedBilevel: {
      const size_t bytes = static_cast<size_t>(rowBytes_);
      const uint8_t flip = kind_ == Kind::InvertedBilevel ? 0xFF : 0x00;
      for (size_t i = 0; i < bytes; ++i) Target[i] = row[i] ^ flip;
      if (width_ % 8) Target[bytes - 1] &= static_cast<uint8_t>(0xFF << (8 - width_ % 8));
      break;
    }
    case Kind::Cmyk:
      for (int32_t x = 0; x < width_; ++x) {
        const uint8_t* p = row + 4 * x;
        const int k = 255 - p[3];
        Put(Target, x, static_cast<uint8_t>((255 - p[0]) * k / 255), static_cast<uint8_t>((255 - p[1]) * k / 255),
            static_cast<uint8_t>((255 - p[2]) * k / 255));
      }
      break;
  }
}
