/*
 * Decodes a PCX image from a stream into a bitmap, or reads only its parameters. PcxReadStream
 * checks the header, builds a colour table, fills the parameters, and then has DecodeRows pull one
 * line per plane from the run-length decoder and pass the set to TPcxRowWriter. The stream
 * position is shared state: the decoder reads on from wherever it stands, so the table step must
 * leave it just after the header. Platform exceptions and failed allocations after the header
 * check surface as EInvalidGraphic.
 */
#include <algorithm>
#include <array>
#include <new>
#include <span>
#include <vector>

#include "formats/decodedrows.h"
#include "formats/decodelimits.h"
#include "formats/palettedrow.h"
#include "formats/pcx.h"
#include "formats/pcxheader.h"
#include "formats/pcxrle.h"
#include "platform/core/exceptions.h"
#include "platform/core/streams.h"
#include "platform/graphics/bitmap.h"

namespace {

constexpr int64_t kEndPaletteSize = 768;
// Pictures larger than this must be expressible by the data the stream holds.

[[noreturn]] void Unrecognized() { throw EInvalidGraphic("unrecognized PCX"); }

using TColorTable = std::array<TRsRGB, 256>;

// Rounds up to whole bytes: 10 pixels at 1 bit give (10 + 7) / 8 = 2.
int64_t RowDataBytes(const TPcxHeader& h) { return (int64_t{h.Width()} * h.BitsPerPixel + 7) / 8; }

// The fields the format fixes, and what decoding needs on top: a positive
// size, plane lines holding a whole row, and three planes of 8 bits each.
bool Decodable(const TPcxHeader& h) {
  if (h.Manufacturer != kPcxManufacturer || h.Encoding > 1 || h.BitsPerPixel == 0 || h.BitsPerPixel > 8) return false;
  if (h.Planes != 1 && !(h.Planes == 3 && h.BitsPerPixel == 8)) return false;
  // The row writer indexes a plane line by pixel without checking its length, so a shorter
  // BytesPerLine would make it read into the next plane or past the buffer.
  return h.Width() > 0 && h.Height() > 0 && h.BytesPerLine >= RowDataBytes(h);
}

// How a 1-bit image reaches the bitmap, from its two header colours.
enum class TBilevel { Raw, Inverted, Coloured };
TBilevel BilevelKind(const TColorTable& table) {
  const TRsRGB black{0, 0, 0}, white{255, 255, 255};
  // Two equal entries would paint the whole picture in one colour, so its bits are kept as plain
  // black and white.
  if (table[0] == table[1] || (table[0] == black && table[1] == white)) return TBilevel::Raw;
  if (table[0] == white && table[1] == black) return TBilevel::Inverted;
  return TBilevel::Coloured;
}

class TPcxRowWriter {
public:
  TPcxRowWriter(const TPcxHeader& h, const TColorTable& table)
      : h_(h), table_(table), palette_(table), width_(h.Width()), bilevel_(BilevelKind(table)) {}

  // Depths without a decoding (2 bits) write nothing into the rows.
  bool WritesPixels() const { return h_.Planes == 3 || h_.BitsPerPixel == 1 || h_.BitsPerPixel == 4 || h_.BitsPerPixel == 8; }

  TPixelFormat Format() const {
    return h_.Planes == 1 && h_.BitsPerPixel == 1 && bilevel_ != TBilevel::Coloured ? pf1bit : pf24bit;
  }

  // Lines holds one line of BytesPerLine bytes per plane.
  void Write(const uint8_t* lines, uint8_t* row) const {
    if (h_.Planes == 3) {
      const uint8_t *red = lines, *green = lines + h_.BytesPerLine, *blue = lines + 2 * h_.BytesPerLine;
      for (int32_t x = 0; x < width_; ++x) Put(row, x, TRsRGB{blue[x], green[x], red[x]});
      return;
    }
    switch (h_.BitsPerPixel) {
      case 8:
        palette_.Expand(lines, row, width_);
        break;
      case 4:
        // The left pixel sits in the high half: byte 0x5A gives entry 5 at even x and entry 10 at
        // odd x.
        for (int32_t x = 0; x < width_; ++x) Put(row, x, table_[(lines[x / 2] >> (x % 2 ? 0 : 4)) & 0x0F]);
        break;
      case 1:
        WriteBilevel(lines, row);
        break;
      default:
        break;  // other depths give no pixels
    }
  }

private:
  static void Put(uint8_t* row, int32_t x, const TRsRGB& c) { PutTriple(row + 3 * static_cast<int64_t>(x), c); }

  void WriteBilevel(const uint8_t* bits, uint8_t* row) const {
    const int32_t bytes = (width_ + 7) / 8;
    switch (bilevel_) {
      case TBilevel::Raw:
        std::copy_n(bits, bytes, row);
        break;
      case TBilevel::Inverted:
        for (int32_t i = 0; i < bytes; ++i) row[i] = static_cast<uint8_t>(~bits[i]);
        break;
      case TBilevel::Coloured:
        // The leftmost pixel is the top bit: x = 10 reads byte 1, shifted right by 7 - 2 = 5.
        for (int32_t x = 0; x < width_; ++x) Put(row, x, table_[(bits[x / 8] >> (7 - x % 8)) & 1]);
        break;
    }
  }

  // Held by reference, like the table, so both must outlive the writer.
  const TPcxHeader& h_;
  const TColorTable& table_;
  TPaletteRow palette_;
  int32_t width_;
  TBilevel bilevel_;
};

// Takes the table from the last 768 bytes of the block, then seeks back to just after the header,
// where the decoder has to start.
void ReadEndPalette(TStream& S, int64_t start, int64_t Size, TColorTable& table) {
  if (Size < kPcxHeaderSize + kEndPaletteSize) Unrecognized();
  uint8_t bytes[kEndPaletteSize];
  S.Seek(start + Size - kEndPaletteSize, TSeekOrigin::soBeginning);
  if (S.Read(bytes, kEndPaletteSize) != kEndPaletteSize) Unrecognized();
  for (size_t i = 0; i < table.size(); ++i) table[i] = TRsRGB{bytes[3 * i + 2], bytes[3 * i + 1], bytes[3 * i]};
  S.Seek(start + kPcxHeaderSize, TSeekOrigin::soBeginning);
}

void SetParams(const TPcxHeader& h, const TColorTable& table, TIOParamsVals& P) {
  P.Width = h.Width();
  P.Height = h.Height();
  P.BitsPerSample = h.BitsPerPixel;
  P.SamplesPerPixel = h.Planes;
  P.PcxVersion = h.Version;
  P.PcxRle = h.Encoding == 1;
  // One missing resolution discards both, so a pair never mixes file and screen values.
  if (h.HDpi == 0 || h.VDpi == 0) {
    P.DpiX = ScreenDpiX();
    P.DpiY = ScreenDpiY();
  } else {
    P.DpiX = h.HDpi;
    P.DpiY = h.VDpi;
  }
  // A true-colour image has no colour map.
  const size_t entries = h.Planes == 1 ? size_t{1} << h.BitsPerPixel : 0;
  // At 4 bits this copies 1 << 4 = 16 entries; the 8-bit limit in Decodable keeps the end within
  // the table's 256.
  P.ColorMap.assign(table.begin(), table.begin() + static_cast<ptrdiff_t>(entries));
}

void DecodeRows(const TPcxHeader& h, const TColorTable& table, TPcxLineDecoder& decoder, TBitmap& B,
                TFilterProgress& G) {
  TPcxRowWriter writer(h, table);
  CheckDecodedSize(h.Width(), h.Height(), writer.Format() == pf1bit ? 1 : 24);
  B.SetPixelFormat(writer.Format());
  if (!writer.WritesPixels()) {
    B.SetSize(h.Width(), h.Height());
    return;
  }
  B.SetSizeForWriting(h.Width(), h.Height());
  DecodedRows written(B);
  std::vector<uint8_t> lines(size_t{h.Planes} * h.BytesPerLine);
  G.PercentPerRow = 100.0 / h.Height();
  for (int32_t y = 0; y < h.Height(); ++y) {
    G.RowCounter = y;
    if (ProgressAborted(G)) return;
    bool complete = true;
    // Decode stands to the left of && so that it runs for every plane even after the data has
    // ended; skipping it would leave the previous row's bytes in the later planes instead of
    // zeros.
    for (size_t plane = 0; plane < h.Planes; ++plane)
      complete = decoder.Decode(std::span(lines).subspan(plane * h.BytesPerLine, h.BytesPerLine)) && complete;
    writer.Write(lines.data(), B.ScanLine(y));
    written.SetWritten(y + 1);
    if (!complete) return;  // a short file shows the rows it holds
  }
}

}  // namespace

void PcxReadStream(TStream& S, TBitmap& B, TIOParamsVals& P, int64_t Size, TFilterProgress& G, bool H) {
  const int64_t start = S.Position();
  std::array<uint8_t, kPcxHeaderSize> headerBytes;
  if (Size < kPcxHeaderSize || S.Read(headerBytes.data(), kPcxHeaderSize) != kPcxHeaderSize) Unrecognized();
  const TPcxHeader h = DecodePcxHeader(headerBytes);
  if (!Decodable(h)) Unrecognized();
  try {
    TColorTable table{};
    if (h.Planes == 1 && h.BitsPerPixel > 4) ReadEndPalette(S, start, Size, table);
    else std::copy(h.Palette.begin(), h.Palette.end(), table.begin());

    const int64_t available = std::max<int64_t>(S.Size() - S.Position(), 0);
    // Size is the caller's claim, so the smaller of it and what the stream has left counts.
    const int64_t dataBytes = std::min(Size - kPcxHeaderSize, available);
    SetParams(h, table, P);
    // A header-only call ends here with P filled and B untouched.
    if (H) return;

    const int64_t codedBytes = int64_t{h.Planes} * h.BytesPerLine * h.Height();
    // A pair of bytes yields at most 63, and the + 1 covers an odd byte: 100 data bytes can
    // express at most 51 * 63 = 3213.
    const int64_t expressible = h.Encoding == 1 ? (dataBytes / 2 + 1) * 63 : dataBytes;
    const int64_t bitmapBytes = int64_t{h.Width()} * h.Height() * 3;
    // Only a bitmap above the limit is refused here for lack of data; a smaller one is decoded and
    // keeps the rows found.
    if (codedBytes > expressible && bitmapBytes > DecodeLimits().UncheckedBitmapBytes) Unrecognized();

    TPcxLineDecoder decoder(S, dataBytes, h.Encoding == 1);
    DecodeRows(h, table, decoder, B, G);
  } catch (const EInvalidGraphic&) {
    throw;
  } catch (const Exception&) {
    Unrecognized();
  } catch (const std::bad_alloc&) {
    Unrecognized();
  }
}

void PcxReadFile(const std::string& Name, TBitmap& B, TIOParamsVals& P, TFilterProgress& G) {
  TFileStream stream(Name, fmOpenRead | fmShareDenyWrite);
  PcxReadStream(stream, B, P, stream.Size(), G, false);
}
