/*
 * Turns decompressed rows into bitmap rows of 1 or 24 bits a pixel. The constructor settles the
 * method once: ChooseKind goes through the tags and either picks a conversion or records a
 * refusal, setting the colour count, the planes and the predictor on the way. Convert relies on
 * those choices for each row: it undoes the predictor, then fetches values through Sample, which
 * scales to 8 bits, or Index, which leaves them raw. Callers have to look at Refusal first, since
 * a refused layout leaves the target row untouched.
 */
#include "formats/tiffrowconvert.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "platform/core/byteorder.h"
#include "platform/core/exceptions.h"

namespace {

// A 24-bit pixel is stored in the order blue, green, red.
void Put(uint8_t* target, int64_t x, uint8_t r, uint8_t g, uint8_t b) {
  target[3 * x] = b;
  target[3 * x + 1] = g;
  target[3 * x + 2] = r;
}

uint8_t FloatTo8(double v) {
  if (!(v > 0)) return 0;  // NaN too
  // Rounds to nearest: 0.5 gives 127.5 and so 128. Values of 1 and above, infinity included, stop
  // at 255.
  return v >= 1 ? 255 : static_cast<uint8_t>(std::lround(v * 255));
}

// An IEEE half-precision value.
double HalfToDouble(uint16_t h) {
  // One sign bit, five of exponent, ten of mantissa. 0x3C00 has exponent 15 and mantissa 0, so it
  // gives 1024 x 2^-10 = 1. Exponent 0 marks the subnormals, which lack the implied 1024.
  const int exponent = (h >> 10) & 0x1F, mantissa = h & 0x3FF;
  const double sign = h & 0x8000 ? -1 : 1;
  if (exponent == 0) return sign * std::ldexp(mantissa, -24);
  if (exponent == 31) return mantissa ? NAN : sign * INFINITY;
  return sign * std::ldexp(mantissa + 1024, exponent - 25);
}

// A name a user knows for the codings the reader does not decode.
std::string CompressionName(uint16_t Compression) {
  switch (Compression) {
    case kTiffOldJpeg: return "old-style JPEG compression";
    case kTiffJpeg: return "JPEG compression";
    case 8:
    case 32946: return "Deflate (Zip) compression";
    case 34925: return "LZMA compression";
    case 50000: return "Zstandard compression";
    case 50001: return "WebP compression";
    default: return "compression " + std::to_string(Compression);
  }
}

std::string PhotometricName(uint16_t Photometric) {
  switch (Photometric) {
    case 4: return "transparency mask";
    case 6: return "YCbCr colours";
    case kTiffCieLab: return "CIE L*a*b* colours";
    default: return "photometric interpretation " + std::to_string(Photometric);
  }
}

}  // namespace

TTiffRowConverter::TTiffRowConverter(const TTiffVars& V)
    : bits_(V.BitsPerSample),
      samples_(static_cast<int>(std::clamp<uint32_t>(V.SamplesPerPixel, 1, 64))),
      float_(V.SampleFormat == kTiffFloatSamples),
      whiteIsZero_(V.Photometric == kTiffWhiteIsZero),
      bigEndian_(V.BigEndian) {
  // ChooseKind reads samples_, float_ and whiteIsZero_, so the initialiser list has to set them
  // first.
  kind_ = ChooseKind(V);
  // A two-colour map recognised as black and white is Bilevel by now and needs no table. Otherwise
  // 4-bit indices, for example, need at least 16 entries.
  if (kind_ == Kind::Palette) {
    // The map must cover every index.
    if (V.ColorMap.size() < (size_t{1} << bits_)) throw EInvalidGraphic("Invalid TIFF stream");
    std::copy(V.ColorMap.begin(), V.ColorMap.end(), table_.begin());
  }
  format_ = kind_ == Kind::Bilevel || kind_ == Kind::InvertedBilevel ? pf1bit : pf24bit;
}

TTiffRowConverter::Kind TTiffRowConverter::ChooseKind(const TTiffVars& V) {
  // Records the reason and yields Kind::None in one step, so each check can return it directly.
  auto refuse = [&](std::string why) {
    refusal_ = std::move(why);
    return Kind::None;
  };
  const uint32_t spp = V.SamplesPerPixel;
  const int bps = V.BitsPerSample;
  // Checked before the rest, so that the later cast of spp to int and samples_, clamped to 1 to
  // 64, both agree with the tag.
  if (spp == 0 || spp > 64) return refuse(std::to_string(spp) + " samples a pixel");
  switch (V.Compression) {
    case kTiffNoCompression:
    case kTiffModifiedHuffman:
    case kTiffGroup3:
    case kTiffGroup4:
    case kTiffLzw:
    case kTiffPackBits: break;
    default: return refuse(CompressionName(V.Compression));
  }
  switch (V.Photometric) {
    case kTiffWhiteIsZero:
    case kTiffBlackIsZero:
    case kTiffPalette: colours_ = 1; break;
    case kTiffRgb: colours_ = 3; break;
    case kTiffSeparated:
      if (V.InkSet != kTiffInkSetCmyk) return refuse("inks other than CMYK");
      colours_ = 4;
      break;
    default: return refuse(PhotometricName(V.Photometric));
  }
  if (static_cast<int>(spp) < colours_)
    return refuse(std::to_string(spp) + " samples a pixel for " + (colours_ == 3 ? "RGB" : "CMYK") + " colours");
  // With one sample a pixel both configurations lay the samples out alike.
  const uint32_t planar = spp == 1 ? 1 : V.Planar;
  if (planar != 1 && planar != 2) return refuse("planar configuration " + std::to_string(planar));
  // Counts all samples, extra ones included, because each has its own plane in the file;
  // UsedPlanes narrows this to the colours.
  planes_ = planar == 2 ? samples_ : 1;

  if (V.SampleFormat == kTiffSignedSamples) return refuse("signed samples");
  if (float_) {
    if (bps != 16 && bps != 32 && bps != 64) return refuse(std::to_string(bps) + "-bit floating-point samples");
    if (V.Photometric == kTiffPalette) return refuse("floating-point palette indices");
  } else if (V.SampleFormat != kTiffUnsignedSamples && V.SampleFormat != 4) {  // 4: undefined, read as unsigned
    return refuse("sample format " + std::to_string(V.SampleFormat));
  } else if (bps != 1 && bps != 2 && bps != 4 && bps != 8 && bps != 16) {
    return refuse(std::to_string(bps) + "-bit samples");
  }
  // The lookup table has 256 entries, as many as 8 bits can index.
  if (V.Photometric == kTiffPalette && bps > 8) return refuse(std::to_string(bps) + "-bit palette indices");
  // The fax codings give bilevel rows only.
  if (IsTiffFaxCompression(V.Compression) && !(bps == 1 && spp == 1 && V.Photometric <= kTiffBlackIsZero))
    return refuse("fax coding of a picture that is not black and white");
  if (V.Predictor == kTiffHorizontalPredictor) {
    // UndoPredictor only adds whole 8-bit or 16-bit integers.
    if (float_ || (bps != 8 && bps != 16)) return refuse("differencing predictor on " + std::to_string(bps) + "-bit samples");
    predictor_ = true;
  } else if (V.Predictor != 1) {
    return refuse(V.Predictor == 3 ? std::string("floating-point predictor") : "predictor " + std::to_string(V.Predictor));
  }

  // A single tile tag is enough to treat the image as tiled, and then the size and the offsets
  // must all be there.
  const bool tiled = V.TileWidth > 0 || V.TileLength > 0 || !V.TileOffsets.empty();
  if (tiled && (V.TileWidth == 0 || V.TileLength == 0 || V.TileOffsets.empty()))
    return refuse("tiles without their size or data");
  // A picture without columns or rows may lack data, as nothing is decoded for it.
  if (V.Width > 0 && V.Length > 0 && !tiled && V.StripOffsets.empty()) return refuse("no image data");

  const bool bilevel = bps == 1 && spp == 1;
  Kind kind = Kind::None;
  switch (V.Photometric) {
    case kTiffRgb: kind = Kind::Rgb; break;
    case kTiffSeparated: kind = Kind::Cmyk; break;
    case kTiffPalette:
      kind = Kind::Palette;
      // An exact black and white pair can stay a 1-bit bitmap; any other pair of colours goes
      // through the table at 24 bits.
      if (bilevel && V.ColorMap.size() >= 2) {
        const TRsRGB black{0, 0, 0}, white{255, 255, 255};
        if (V.ColorMap[0] == black && V.ColorMap[1] == white) kind = Kind::Bilevel;
        if (V.ColorMap[0] == white && V.ColorMap[1] == black) kind = Kind::InvertedBilevel;
      }
      break;
    default:
      if (!bilevel) {
        kind = Kind::Grey;
      } else {
        // The fax decoders give 1 for code white, which is pixel value 0.
        const bool inverted = IsTiffFaxCompression(V.Compression) ? !whiteIsZero_ : whiteIsZero_;
        // With white as zero, a fax image is therefore copied as it is, while an uncompressed one
        // is flipped.
        kind = inverted ? Kind::InvertedBilevel : Kind::Bilevel;
      }
  }
  // Bit rows land in the bitmap a byte at a time.
  if ((kind == Kind::Bilevel || kind == Kind::InvertedBilevel) && tiled && V.TileWidth % 8)
    return refuse("black and white tiles " + std::to_string(V.TileWidth) + " pixels wide");
  return kind;
}

int64_t TTiffRowConverter::RowBytes(int64_t Width) const {
  const int64_t samplesPerRow = planes_ > 1 ? 1 : samples_;
  // Rows end on a whole byte: five pixels of three 4-bit samples are 60 bits, so 8 bytes.
  return (samplesPerRow * Width * bits_ + 7) / 8;
}

uint8_t TTiffRowConverter::Sample(const uint8_t* Row, int64_t I) const {
  switch (bits_) {
    case 8: return Row[I];
    case 16: {
      const uint16_t v = bigEndian_ ? LoadBE16(Row + 2 * I) : LoadLE16(Row + 2 * I);
      // Scaled as v x 255 / 65535, as ImageMagick does, which keeps 257 x c at c.
      return float_ ? FloatTo8(HalfToDouble(v)) : static_cast<uint8_t>(v / 257);
    }
    case 32: {
      const uint32_t v = bigEndian_ ? LoadBE32(Row + 4 * I) : LoadLE32(Row + 4 * I);
      return FloatTo8(std::bit_cast<float>(v));
    }
    case 64: {
      const uint8_t* p = Row + 8 * I;
      // The value is put together from two 32-bit halves; the byte order decides which half comes
      // first.
      const uint64_t high = bigEndian_ ? LoadBE32(p) : LoadLE32(p + 4), low = bigEndian_ ? LoadBE32(p + 4) : LoadLE32(p);
      return FloatTo8(std::bit_cast<double>(high << 32 | low));
    }
    default: {
      // The largest raw value maps to 255: with 2 bits, 2 becomes 2 x 255 / 3 = 170.
      const uint32_t most = (1u << bits_) - 1;
      return static_cast<uint8_t>(Index(Row, I) * 255 / most);
    }
  }
}

uint32_t TTiffRowConverter::Index(const uint8_t* Row, int64_t I) const {
  if (bits_ == 8) return Row[I];
  // Samples are packed from the high bit down. With 4 bits, sample 3 starts at bit 12, which is
  // byte 1 with a shift of 0, its low half. Widths of 1, 2 and 4 never cross a byte border.
  const int64_t bit = I * bits_;
  return (Row[bit >> 3] >> (8 - bits_ - (bit & 7))) & ((1u << bits_) - 1);
}

// Horizontal differencing undone: each sample adds the one a pixel before it.
void TTiffRowConverter::UndoPredictor(uint8_t* Row, int64_t Width) const {
  // In a separate plane the pixel before is one sample back, in interleaved rows samples_ back.
  // The first pixel is stored whole, so the loops start at stride, and they run left to right
  // because each sum needs its restored predecessor.
  const int64_t stride = planes_ > 1 ? 1 : samples_, count = stride * Width;
  if (bits_ == 8) {
    // Sums wrap at 8 bits: 200 + 100 gives 44.
    for (int64_t i = stride; i < count; ++i) Row[i] = static_cast<uint8_t>(Row[i] + Row[i - stride]);
    return;
  }
  for (int64_t i = stride; i < count; ++i) {
    uint8_t* p = Row + 2 * i;
    const uint8_t* before = p - 2 * stride;
    // Added as numbers in the file's byte order and stored back the same way, since Sample loads
    // them again.
    const auto sum = static_cast<uint16_t>((bigEndian_ ? LoadBE16(p) + LoadBE16(before) : LoadLE16(p) + LoadLE16(before)));
    bigEndian_ ? StoreBE16(p, sum) : StoreLE16(p, sum);
  }
}

// Each decoded row may be passed only once when a predictor is set, as a second pass would add the
// differences again. Width can be less than the block's width at the right edge of the picture.
void TTiffRowConverter::Convert(std::span<uint8_t* const> Rows, int64_t Width, uint8_t* Target) const {
  if (predictor_)
    for (uint8_t* plane : Rows) UndoPredictor(plane, Width);
  const uint8_t* row = Rows[0];
  const bool planar = planes_ > 1;
  // Sample C of pixel X, wherever the layout keeps it.
  auto sample = [&](int64_t x, int c) { return planar ? Sample(Rows[c], x) : Sample(row, x * samples_ + c); };
  const bool plain8 = bits_ == 8 && !planar;
  switch (kind_) {
    case Kind::None: break;
    case Kind::Rgb:
      // Interleaved 8-bit samples need no scaling, so they are copied without a call to Sample for
      // each.
      if (plain8) {
        for (int64_t x = 0; x < Width; ++x) {
          const uint8_t* p = row + x * samples_;
          Put(Target, x, p[0], p[1], p[2]);
        }
      } else {
        for (int64_t x = 0; x < Width; ++x) Put(Target, x, sample(x, 0), sample(x, 1), sample(x, 2));
      }
      break;
    case Kind::Palette:
      for (int64_t x = 0; x < Width; ++x) {
        // Only the first sample of a pixel is the index; further ones are stepped over.
        const TRsRGB c = table_[Index(row, planar ? x : x * samples_)];
        Put(Target, x, c.r, c.g, c.b);
      }
      break;
    case Kind::Grey:
      for (int64_t x = 0; x < Width; ++x) {
        const uint8_t g = sample(x, 0);
        const uint8_t shown = whiteIsZero_ ? static_cast<uint8_t>(255 - g) : g;
        Put(Target, x, shown, shown, shown);
      }
      break;
    case Kind::Bilevel:
    case Kind::InvertedBilevel: {
      const auto bytes = static_cast<size_t>((Width + 7) / 8);
      const uint8_t flip = kind_ == Kind::InvertedBilevel ? 0xFF : 0x00;
      for (size_t i = 0; i < bytes; ++i) Target[i] = row[i] ^ flip;
      // Clears the bits past the last pixel, which the flip may have set: a width of 10 keeps the
      // top 2 bits, mask 0xC0.
      if (Width % 8) Target[bytes - 1] &= static_cast<uint8_t>(0xFF << (8 - Width % 8));
      break;
    }
    case Kind::Cmyk:
      for (int64_t x = 0; x < Width; ++x) {
        // k is the light that black ink lets through, and it scales each colour: cyan 155 with
        // black 51 gives red 100 x 204 / 255 = 80.
        const int k = 255 - sample(x, 3);
        Put(Target, x, static_cast<uint8_t>((255 - sample(x, 0)) * k / 255),
            static_cast<uint8_t>((255 - sample(x, 1)) * k / 255), static_cast<uint8_t>((255 - sample(x, 2)) * k / 255));
      }
      break;
  }
}
