/*
 * Reads a BMP image from the stream's current position into a bitmap and its parameters.
 * BmpReadStream checks the file header and lets one of two header readers fill TBmpLayout, P and
 * the colour table. It then moves to the pixel data, sizes the bitmap and hands the stream to the
 * run-length decoder or the plain row reader. The header readers depend on the stream standing at
 * the info header's size field, and both leave it after the colour table.
 */
#include <algorithm>
#include <cstdlib>
#include <limits>

#include "formats/bmp.h"
#include "formats/bmp_dib.h"
#include "formats/bmp_rle.h"
#include "platform/core/byteorder.h"
#include "platform/core/exceptions.h"
#include "platform/core/streams.h"
#include "platform/graphics/bitmap.h"

namespace {

const char* const kUnrecognized = "unrecognized BMP";

enum : int32_t { kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3 };

// What the headers say about the pixels.
struct TBmpLayout {
  int32_t Width = 0, Height = 0;
  bool TopDown = false;  // a negative height in the file: rows stored top row first
  int Bits = 0;
  int32_t Compression = kRgb;
  // Used for the data size when neither the caller nor the file header gives a block size.
  int64_t ImageSize = 0;
  TDibMasks Masks;
  bool HasMasks = false;  // bit-field masks found for a 16- or 32-bit image
  bool Alpha = false;     // an alpha mask beside them
};

void SetResolution(TIOParamsVals& P, int32_t XPelsPerMeter, int32_t YPelsPerMeter) {
  int32_t x = PixelsPerMeterToDpi(XPelsPerMeter), y = PixelsPerMeterToDpi(YPelsPerMeter);
  // A resolution the file leaves unknown comes back as 0 and is replaced by the screen's, each
  // axis on its own.
  P.DpiX = x > 0 ? x : ScreenDpiX();
  P.DpiY = y > 0 ? y : ScreenDpiY();
}

void ReadCoreHeader(TStream& S, TIOParamsVals& P, TBmpLayout& L) {
  // Zeroed first, so fields that a short stream does not reach read as 0.
  uint8_t h[TBitmapCoreHeader::kSize] = {};
  S.Read(h, sizeof h);
  P.BmpHeaderKind = 2;
  // The sizes are unsigned 16-bit here, so no height is negative and TopDown stays false.
  L.Width = LoadLE16(h + 4);
  L.Height = LoadLE16(h + 6);
  L.Bits = LoadLE16(h + 10);
  P.DpiX = ScreenDpiX();
  P.DpiY = ScreenDpiY();
  // This header has no colour count, so the table is taken as full: 4 bits give 16 entries of 3
  // bytes, 48 bytes in all.
  if (L.Bits <= 8) P.ColorMap = ReadDibColorTable(S, int64_t{1} << L.Bits, 3);
}

// Windows headers of 40 bytes and more, OS/2 2.x headers of up to 64 bytes.
void ReadInfoHeader(TStream& S, uint32_t HeaderSize, TIOParamsVals& P, TBmpLayout& L) {
  uint8_t h[64] = {};
  // At least the size field is consumed and at most the buffer is filled. The rest of a longer
  // header is skipped, so the stream ends up behind it: for 124 bytes, 64 are read and 60 skipped.
  S.Read(h, std::clamp<uint32_t>(HeaderSize, 4, 64));
  if (HeaderSize > 64) S.Seek(int64_t{HeaderSize} - 64, TSeekOrigin::soCurrent);
  P.BmpHeaderKind = HeaderSize == 64 ? 3 : HeaderSize == 40 ? 1 : 0;
  L.Width = static_cast<int32_t>(LoadLE32(h + 4));
  int32_t height = static_cast<int32_t>(LoadLE32(h + 8));
  // The smallest 32-bit value has no positive counterpart, so std::abs below could not represent
  // it.
  if (L.Width < 0 || height == std::numeric_limits<int32_t>::min()) throw EInvalidGraphic(kUnrecognized);
  L.TopDown = height < 0;
  L.Height = std::abs(height);
  L.Bits = LoadLE16(h + 14);
  L.Compression = static_cast<int32_t>(LoadLE32(h + 16));
  // Taken as signed: a size of 2^31 or more turns negative, and BmpReadStream then uses the rest
  // of the stream where no block size is known.
  L.ImageSize = static_cast<int32_t>(LoadLE32(h + 20));
  SetResolution(P, static_cast<int32_t>(LoadLE32(h + 24)), static_cast<int32_t>(LoadLE32(h + 28)));
  uint32_t colorsUsed = LoadLE32(h + 32);

  if (L.Compression == kBitFields) {
    // A 40-byte header is followed by the masks; later Windows headers hold
    // them. In a 64-byte OS/2 header the value means Huffman coding instead.
    uint8_t m[12] = {};
    // Stays null when no masks are found; HasMasks is then false and IsPlainRows rejects the
    // image.
    const uint8_t* masks = nullptr;
    if (HeaderSize == 40) {
      // This read also moves the stream past the masks to the colour table.
      if (S.Read(m, sizeof m) == sizeof m) masks = m;
    } else if (HeaderSize >= 52 && HeaderSize != 64) {
      masks = h + 40;
    }
    if (masks && (L.Bits == 16 || L.Bits == 32)) {
      L.Masks = {LoadLE32(masks), LoadLE32(masks + 4), LoadLE32(masks + 8)};
      L.HasMasks = true;
    }
  }
  // Windows headers of 56 bytes and more hold an alpha mask after the colour masks.
  L.Alpha = HeaderSize >= 56 && HeaderSize != 64 && (L.Bits == 16 || L.Bits == 32) && LoadLE32(h + 52) != 0;
  // A count of 0 means a full table for indexed depths, such as 256 entries for 8 bits.
  if (colorsUsed == 0 && L.Bits <= 8) colorsUsed = 1u << L.Bits;
  if (colorsUsed != 0) P.ColorMap = ReadDibColorTable(S, colorsUsed, 4);
}

// The compression must fit the depth: an RLE8 code on a 4-bit image passes neither this test nor
// IsPlainRows.
bool IsRle(const TBmpLayout& L) {
  return (L.Bits == 8 && L.Compression == kRle8) || (L.Bits == 4 && L.Compression == kRle4);
}

bool IsPlainRows(const TBmpLayout& L) {
  if (!TDibRowDecoder::Supports(L.Bits)) return false;
  if (L.Compression == kRgb) return true;
  return L.Compression == kBitFields && L.HasMasks;
}

}  // namespace

void BmpReadStream(TStream& S, TBitmap& B, int64_t BlockSize, TIOParamsVals& P, TFilterProgress& G, bool H) {
  const int64_t start = S.Position();
  uint8_t fh[TBitmapFileHeader::kSize + 4] = {};
  // The 4 extra bytes are the info header's size, which selects the header reader. 0x4D42 is "BM"
  // read as a little-endian word.
  if (S.Read(fh, sizeof fh) != static_cast<int64_t>(sizeof fh) || LoadLE16(fh) != 0x4D42)
    throw EInvalidGraphic(kUnrecognized);
  uint32_t fileSize = LoadLE32(fh + 2), dataOffset = LoadLE32(fh + 10), headerSize = LoadLE32(fh + 14);
  if (BlockSize < 1 && fileSize != 0) BlockSize = fileSize;
  // Steps back over the size field, because the header readers count their offsets from it.
  S.Seek(-4, TSeekOrigin::soCurrent);
  P.ColorMap.clear();

  TBmpLayout L;
  if (headerSize == TBitmapCoreHeader::kSize) ReadCoreHeader(S, P, L);
  else ReadInfoHeader(S, headerSize, P, L);
  if (L.Compression == kRgb || L.Compression == kBitFields) P.BmpRle = false;
  if (L.Compression == kRle8 || L.Compression == kRle4) P.BmpRle = true;

  // An offset of 0 leaves the stream where the headers and the colour table ended.
  if (dataOffset != 0) S.Seek(start + dataOffset, TSeekOrigin::soBeginning);
  const int64_t remaining = std::max<int64_t>(S.Size() - S.Position(), 0);
  // The block counts from the file header, so the bytes before the pixels come off: a block of
  // 1000 with pixels at offset 54 leaves 946. The clamp below keeps the result within the stream.
  int64_t dataSize = BlockSize > 0 ? BlockSize - (S.Position() - start) : L.ImageSize;
  if (BlockSize < 1 && dataSize <= 0) dataSize = remaining;
  dataSize = std::clamp<int64_t>(dataSize, 0, remaining);

  P.Width = L.Width;
  P.Height = L.Height;
  P.BmpAlpha = L.Alpha;
  SetDibSampleLayout(P, L.Bits);
  // With H set, the parameters are filled and B is left untouched.
  if (H) return;

  TDibRowDecoder decoder(L.Bits, P.ColorMap, L.HasMasks ? L.Masks : DefaultDibMasks(L.Bits));
  // The run-length decoder writes three bytes a pixel, so even a black and white table needs a
  // 24-bit target here.
  TPixelFormat format = IsRle(L) ? pf24bit : decoder.TargetFormat();
  // Only plain rows may skip clearing: run-length codes can jump over pixels, which would
  // otherwise keep undefined content.
  SizeDibBitmap(B, format, L.Width, L.Height, std::max<int64_t>(S.Size() - start, 0), kUnrecognized,
                IsPlainRows(L) && !IsRle(L));
  if (IsRle(L)) {
    // The stream is left after the whole block, wherever the codes ended.
    const int64_t dataEnd = S.Position() + dataSize;
    DecodeBmpRle(S, dataSize, L.Bits, MakeDibTable(P.ColorMap), L.TopDown, B, G);
    S.Seek(dataEnd, TSeekOrigin::soBeginning);
  } else if (IsPlainRows(L)) {
    ReadDibRows(S, B, decoder, L.Bits, L.TopDown, G);
  }
}
