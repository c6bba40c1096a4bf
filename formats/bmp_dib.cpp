/*
 * Turns the stored pieces of a DIB (colour table, bit masks, rows) into pixels of a TBitmap with
 * 24 bits or 1 bit. A TDibRowDecoder is built once per image and fixes there how its rows convert.
 * SizeDibBitmap must run before ReadDibRows, which takes width and height from the bitmap, reads
 * the stream in blocks and hands each row to Decode.
 */
#include "formats/bmp_dib.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "formats/decodedrows.h"
#include "formats/decodelimits.h"
#include "imaging/base/rsutils.h"
#include "platform/core/exceptions.h"
#include "platform/core/streams.h"

// A short read gives a shorter map, and a partly read last entry is dropped by the division. Any
// fourth byte of an entry is ignored.
std::vector<TRsRGB> ReadDibColorTable(TStream& S, int64_t Count, int EntrySize) {
  int64_t kept = std::clamp<int64_t>(Count, 0, 256);
  std::vector<uint8_t> raw(static_cast<size_t>(kept * EntrySize));
  int64_t got = S.Read(raw.data(), static_cast<int64_t>(raw.size()));
  std::vector<TRsRGB> map(static_cast<size_t>(std::max<int64_t>(got, 0) / EntrySize));
  for (size_t i = 0; i < map.size(); ++i) {
    const uint8_t* e = raw.data() + i * EntrySize;
    map[i] = TRsRGB{e[0], e[1], e[2]};
  }
  // Entries past 256 are skipped so the stream ends up behind the declared table: 300 entries of 4
  // bytes keep 256 and skip 176 bytes.
  if (Count > kept) S.Seek((Count - kept) * EntrySize, TSeekOrigin::soCurrent);
  return map;
}

// Entries the map lacks stay zero, so a pixel index beyond a short palette still finds a colour.
TDibTable MakeDibTable(const std::vector<TRsRGB>& ColorMap) {
  TDibTable table{};
  std::copy_n(ColorMap.begin(), std::min<size_t>(ColorMap.size(), table.size()), table.begin());
  return table;
}

// 2835 pixels per metre are 28.35 per cm, times 2.54 gives 72 dpi; values below 1 count as unknown
// and give 0.
int32_t PixelsPerMeterToDpi(int32_t Value) {
  if (Value < 1) return 0;
  return static_cast<int32_t>(std::nearbyint(Value / 100.0 * 2.54));
}

int32_t DpiToPixelsPerMeter(int32_t Dpi) {
  if (Dpi < 1) return 0;
  // Compared as a double first, since converting a value beyond the int32 range would be
  // undefined.
  double v = std::nearbyint(Dpi / 2.54 * 100);
  return v >= std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max() : static_cast<int32_t>(v);
}

// Five bits a channel for 16-bit pixels, eight for the rest.
TDibMasks DefaultDibMasks(int Bits) {
  if (Bits == 16) return {0x7C00, 0x03E0, 0x001F};
  return {0xFF0000, 0x00FF00, 0x0000FF};
}

namespace {
const TRsRGB kBlack{0, 0, 0};
const TRsRGB kWhite{255, 255, 255};
}  // namespace

TDibRowDecoder::Channel TDibRowDecoder::MakeChannel(uint32_t Mask) {
  Channel c;
  c.mask = Mask;
  c.shift = Mask ? std::countr_zero(Mask) : 0;
  c.width = MaskBitCount(Mask);
  // Short fields repeat their bits downwards, so the largest value is 255.
  if (c.width > 0 && c.width <= 8) {
    for (uint32_t v = 0; v < (1u << c.width); ++v) {
      uint32_t out = 0;
      // With width 5 the value 16 is placed at shift 3 (128), then its top bits at shift -2 (4),
      // giving 132; 31 gives 248 | 7 = 255.
      for (int pos = 8 - c.width;; pos -= c.width) {
        out |= pos >= 0 ? v << pos : v >> -pos;
        if (pos <= 0) break;
      }
      c.scale[v] = static_cast<uint8_t>(out);
    }
  }
  return c;
}

uint8_t TDibRowDecoder::Channel::Value(uint32_t Pixel) const {
  if (width == 0) return 0;
  uint32_t v = (Pixel & mask) >> shift;
  // Wide fields have no table and keep their top eight bits: 1023 of a 10-bit field becomes 255.
  if (width > 8) return static_cast<uint8_t>(v >> (width - 8));
  // The masking keeps the index inside the table even when the channel's mask has gaps.
  return scale[v & ((1u << width) - 1)];
}

TDibRowDecoder::TDibRowDecoder(int Bits, const std::vector<TRsRGB>& ColorMap, const TDibMasks& Masks)
    : bits_(Bits), table_(MakeDibTable(ColorMap)), palette_(table_) {
  if (Bits == 1) {
    // Black/white stays 1 bit (white/black with the bits inverted); any
    // other pair keeps its colours in 24 bits.
    if (table_[0] == kBlack && table_[1] == kWhite) target_ = pf1bit;
    if (table_[0] == kWhite && table_[1] == kBlack) target_ = pf1bit, invert_ = true;
  }
  if (Bits == 16 || Bits == 32) {
    red_ = MakeChannel(Masks.Red);
    green_ = MakeChannel(Masks.Green);
    blue_ = MakeChannel(Masks.Blue);
  }
}

// Decode leaves the target untouched for other depths, so this is the test to make beforehand.
bool TDibRowDecoder::Supports(int Bits) {
  return Bits == 1 || Bits == 4 || Bits == 8 || Bits == 16 || Bits == 24 || Bits == 32;
}

void TDibRowDecoder::DecodeMasked(const uint8_t* Row, uint8_t* Target, int32_t Width) const {
  int step = bits_ / 8;
  for (int32_t x = 0; x < Width; ++x, Row += step, Target += 3) {
    uint32_t v = step == 2 ? LoadLE16(Row) : LoadLE32(Row);
    Target[0] = blue_.Value(v);
    Target[1] = green_.Value(v);
    Target[2] = red_.Value(v);
  }
}

void TDibRowDecoder::Decode(const uint8_t* Row, uint8_t* Target, int32_t Width) const {
  switch (bits_) {
    case 1:
      if (target_ == pf1bit) {
        // Whole bytes are copied, padding bits included: 10 pixels take 2 bytes.
        int64_t n = (int64_t{Width} + 7) / 8;
        for (int64_t i = 0; i < n; ++i) Target[i] = invert_ ? static_cast<uint8_t>(~Row[i]) : Row[i];
      } else {
        // The leftmost pixel is the highest bit: x = 10 reads byte 1, shifted by 5.
        for (int32_t x = 0; x < Width; ++x) PutTriple(Target + 3 * x, table_[(Row[x >> 3] >> (7 - (x & 7))) & 1]);
      }
      break;
    case 4:
      for (int32_t x = 0; x < Width; ++x) {
        uint8_t b = Row[x >> 1];
        // Even pixels sit in the high half of the byte.
        PutTriple(Target + 3 * x, table_[(x & 1) ? (b & 0x0F) : (b >> 4)]);
      }
      break;
    case 8:
      palette_.Expand(Row, Target, Width);
      break;
    case 24:
      std::copy_n(Row, int64_t{Width} * 3, Target);
      break;
    case 16:
    case 32:
      DecodeMasked(Row, Target, Width);
      break;
    default:
      break;
  }
}

void SizeDibBitmap(TBitmap& B, TPixelFormat Format, int32_t Width, int32_t Height, int64_t StreamBytes,
                   const std::string& Message, bool Uncleared) {
  // Small images always; larger ones only when the stream could fill them at
  // the best run-length ratio, so a forged header cannot claim a gigabyte.
  constexpr int64_t kAlwaysAllowed = int64_t{32} << 20;
  constexpr int64_t kBytesPerStreamByte = 1024;
  // The product is checked itself: a forged size could wrap it past the guard.
  int64_t bytes = 0;
  if (__builtin_mul_overflow(DibRowSize(Width, StorageBits(Format)), int64_t{Height}, &bytes) ||
      (bytes > kAlwaysAllowed && bytes / kBytesPerStreamByte > StreamBytes))
    throw EInvalidGraphic(Message);
  CheckDecodedSize(Width, Height, StorageBits(Format));
  // Emptied first, so no old pixels are converted or kept.
  B.SetSize(0, 0);
  B.SetPixelFormat(Format);
  try {
    if (Uncleared) B.SetSizeForWriting(Width, Height);
    else B.SetSize(Width, Height);
  } catch (const EOutOfResources&) {
    // Running out of memory is reported like any other unusable size.
    throw EInvalidGraphic(Message);
  }
}

void ReadDibRows(TStream& S, TBitmap& B, const TDibRowDecoder& D, int Bits, bool TopDown, TFilterProgress& G) {
  const int32_t width = B.Width(), height = B.Height();
  if (width == 0 || height == 0) return;
  const int64_t rowSize = DibRowSize(width, Bits);
  // Rows are read many at a time: a call into the stream per row costs more
  // than decoding a narrow one.
  constexpr int64_t kReadBytes = 256 * 1024;
  const int64_t rowsPerRead = std::clamp<int64_t>(kReadBytes / rowSize, 1, height);
  std::vector<uint8_t> block(static_cast<size_t>(rowsPerRead * rowSize));
  int64_t held = 0, used = 0;  // bytes in the block, bytes of it decoded
  DecodedRows written(B, !TopDown);
  G.PercentPerRow = 100.0 / height;
  for (int32_t i = 0; i < height; ++i) {
    G.RowCounter = i;
    if (ProgressAborted(G)) {
      // The block was read ahead, so the step is backwards: with 120 bytes held and 48 decoded it
      // is -72.
      S.Seek(used - held, TSeekOrigin::soCurrent);  // left where the next row starts
      return;
    }
    if (used == held) {
      // Never asks for more than the rows still due, so data behind the image stays unread.
      held = std::max<int64_t>(S.Read(block.data(), std::min<int64_t>(rowsPerRead, height - i) * rowSize), 0);
      used = 0;
      if (held == 0) return;
    }
    uint8_t* row = block.data() + used;
    const int64_t got = std::min(rowSize, held - used);
    // A row cut off by the end of the stream is filled up with zeros and still decoded; the check
    // after it then ends the loop without an error.
    std::fill(row + got, row + rowSize, 0);
    D.Decode(row, B.ScanLine(TopDown ? i : height - 1 - i), width);
    // Counted in file order and only after decoding, whichever way up the rows are stored.
    written.SetWritten(i + 1);
    used += got;
    if (got < rowSize) return;
  }
}

// 16-bit images report 5 bits a sample whatever their masks say; an unknown depth leaves P
// unchanged.
bool SetDibSampleLayout(TIOParamsVals& P, int Bits) {
  switch (Bits) {
    case 1: case 4: case 8: P.BitsPerSample = Bits, P.SamplesPerPixel = 1; return true;
    case 16: P.BitsPerSample = 5, P.SamplesPerPixel = 3; return true;
    case 24: case 32: P.BitsPerSample = 8, P.SamplesPerPixel = 3; return true;
    default: return false;
  }
}
