#pragma once
// What the BMP, ICO and CUR readers share: colour tables, resolution,
// the target bitmap and the decoding of uncompressed DIB rows.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "formats/ioparams.h"
#include "formats/palettedrow.h"
#include "platform/graphics/bitmap.h"

class TStream;

// Every index decodes through 256 entries; those the file does not give stay black.
using TDibTable = std::array<TRsRGB, 256>;

// Reads Count entries of EntrySize bytes (3: blue, green, red; 4: plus a
// reserved byte). At most 256 are kept; the rest are skipped. A short file
// gives the entries that are there.
std::vector<TRsRGB> ReadDibColorTable(TStream& S, int64_t Count, int EntrySize);
TDibTable MakeDibTable(const std::vector<TRsRGB>& ColorMap);

// Pixels per metre to dots per inch; 0 (as the file's "unknown") when the value is below 1.
int32_t PixelsPerMeterToDpi(int32_t Value);
int32_t DpiToPixelsPerMeter(int32_t Dpi);

// Red, green and blue masks of a 16- or 32-bit pixel.
struct TDibMasks {
  uint32_t Red = 0, Green = 0, Blue = 0;
};
TDibMasks DefaultDibMasks(int Bits);  // 5-5-5 for 16 bits, blue-green-red bytes for 32

// Decodes uncompressed rows of 1, 4, 8, 16, 24 or 32 bits per pixel into a
// 1-bit bitmap (a black/white or white/black two-colour table) or a 24-bit one.
class TDibRowDecoder {
public:
  TDibRowDecoder(int Bits, const std::vector<TRsRGB>& ColorMap, const TDibMasks& Masks);
  static bool Supports(int Bits);
  TPixelFormat TargetFormat() const { return target_; }
  // Target must be a row of a bitmap in TargetFormat(); Row holds the file's row.
  void Decode(const uint8_t* Row, uint8_t* Target, int32_t Width) const;

private:
  struct Channel {
    uint32_t mask = 0;
    int shift = 0, width = 0;
    std::array<uint8_t, 256> scale{};  // field values of up to 8 bits to 0..255
    uint8_t Value(uint32_t Pixel) const;
  };
  static Channel MakeChannel(uint32_t Mask);
  void DecodeMasked(const uint8_t* Row, uint8_t* Target, int32_t Width) const;

  int bits_;
  TDibTable table_;
  TPaletteRow palette_;
  TPixelFormat target_ = pf24bit;
  bool invert_ = false;  // a white/black table: the bits are stored inverted
  Channel red_, green_, blue_;
};

// Reads the rows of an uncompressed image into B (sized in the decoder's
// target format), bottom row first unless TopDown, with progress and abort
// before every row. A short stream leaves the rows it holds.
void ReadDibRows(TStream& S, TBitmap& B, const TDibRowDecoder& D, int Bits, bool TopDown, TFilterProgress& G);

// BitsPerSample and SamplesPerPixel of a depth the decoder supports; false
// (and P unchanged) for any other depth.
bool SetDibSampleLayout(TIOParamsVals& P, int Bits);

// Makes the bitmap Width x Height in the format. Sizes that the stream cannot
// back (StreamBytes available from the image's start) and sizes the bitmap
// cannot hold raise EInvalidGraphic with Message. Uncleared leaves the pixels
// for ReadDibRows to write (it clears the rows a short stream leaves).
void SizeDibBitmap(TBitmap& B, TPixelFormat Format, int32_t Width, int32_t Height, int64_t StreamBytes,
                   const std::string& Message, bool Uncleared = false);
