/*
 * Writes a bitmap as a BMP image at the stream's current position. TBmpWriter settles depth,
 * header kind and compression in its constructor, and Write then runs in two passes. The first
 * puts out placeholder headers, the colour table and the pixels; the second seeks back and
 * overwrites the headers with the sizes now known, so the stream must support seeking. The View
 * functions supply the pixels in the format a depth needs, and for depths up to 8 the colour table
 * written is also left in the caller's parameters.
 */
#include <cstring>
#include <memory>

#include "formats/bmp.h"
#include "formats/bmp_dib.h"
#include "formats/bmp_rle.h"
#include "formats/quantizer.h"
#include "imaging/base/bitmaproutines.h"
#include "imaging/base/rsutils.h"
#include "platform/core/streams.h"
#include "platform/graphics/bitmap.h"

namespace {

enum : uint32_t { kBiRgb = 0, kBiRle8 = 1, kBiRle4 = 2 };
// The extra bytes beyond the fields of TBitmapInfoHeader are written as zeros.
constexpr int kOs2v2HeaderSize = 64;

int BmpDepthFor(const TIOParamsVals& P) {
  // A sample size of 1 or 4 decides alone, whatever SamplesPerPixel says. Otherwise one sample
  // gives 8 bits and any other number gives 24.
  if (P.BitsPerSample == 1 || P.BitsPerSample == 4) return P.BitsPerSample;
  return P.SamplesPerPixel == 1 ? 8 : 24;
}

// The bitmap in 24 bits: itself, or a converted copy held in Scratch.
const TBitmap& View24(const TBitmap& B, TBitmap& Scratch) {
  // The result refers to either B or Scratch, so both must outlive its use.
  if (B.PixelFormat() == pf24bit) return B;
  if (B.PixelFormat() == pf1bit) {
    TFilterProgress none = NullProgress;
    Convert1To24Bit(B, Scratch, none);
  } else {
    Scratch.Assign(B);
    Scratch.SetPixelFormat(pf24bit);
  }
  return Scratch;
}

// The bitmap in 1 bit with its two table colours: a 1-bit bitmap as it is
// (black, white), a two-colour picture with its own colours, anything else
// dithered to black and white.
const TBitmap& View1(const TBitmap& B, std::unique_ptr<TBitmap>& Scratch, std::vector<TRsRGB>& Map) {
  // Set before the early return, so a 1-bit or empty bitmap gets its table too.
  Map = {TRsRGB{0, 0, 0}, TRsRGB{255, 255, 255}};
  if (B.PixelFormat() == pf1bit || B.Empty()) return B;  // an empty picture has no rows to convert
  TBitmap copy24;
  const TBitmap& b24 = View24(B, copy24);
  TRsRGB c0, c1;
  Scratch = MakeBilevelBitmap(b24, c0, c1);
  if (Scratch) {
    Map = {c0, c1};
    return *Scratch;
  }
  Scratch = std::make_unique<TBitmap>();
  // ConvertTo1Bit works in place, so it is given a copy and the caller's bitmap stays as it was.
  CopyBitmap(b24, *Scratch);
  TFilterProgress none = NullProgress;
  ConvertTo1Bit(*Scratch, none);
  return *Scratch;
}

void WriteColorTable(TStream& S, const std::vector<TRsRGB>& Map, bool Core) {
  std::vector<uint8_t> out;
  for (const TRsRGB& c : Map) {
    out.insert(out.end(), {c.b, c.g, c.r});
    // Entries take 3 bytes after a core header and 4 after the others, the last one reserved.
    if (!Core) out.push_back(0);
  }
  S.WriteBuffer(out.data(), static_cast<int64_t>(out.size()));
}

class TBmpWriter {
public:
  TBmpWriter(TStream& S, const TBitmap& B, TIOParamsVals& P, TFilterProgress& G)
      : s_(S), b_(B), p_(P), g_(G), start_(S.Position()), depth_(BmpDepthFor(P)) {
    // An OS/2 1.x header holds 16-bit sizes only.
    core_ = P.BmpHeaderKind == 2 && B.Width() <= 0xFFFF && B.Height() <= 0xFFFF;
    // A picture too large for the 16-bit sizes falls through to the ordinary info header, although
    // kind 2 was asked for.
    infoSize_ = core_ ? TBitmapCoreHeader::kSize : P.BmpHeaderKind == 3 ? kOs2v2HeaderSize : TBitmapInfoHeader::kSize;
    // The core header has no compression field, so it rules out run-length coding.
    rle_ = !core_ && P.BmpRle && (depth_ == 4 || depth_ == 8);
    rowSize_ = DibRowSize(B.Width(), depth_);
  }

  void Write() {
    uint8_t zero[TBitmapFileHeader::kSize] = {'B', 'M'};
    s_.WriteBuffer(zero, sizeof zero);
    // The placeholder has the same length as the final header, so overwriting it later moves
    // neither the table nor the pixels.
    WriteInfoHeader(0, 0);
    bool complete = depth_ == 24 ? WriteTrueColor() : depth_ == 1 ? WriteBilevel() : WriteIndexed();
    // After an abort the placeholders stay in the stream, with a bit count of 0.
    if (!complete) return;
    int64_t end = s_.Position();
    TBitmapFileHeader fh;
    fh.bfSize = static_cast<uint32_t>(end - start_);
    // Offsets count from where the image began, not from the stream's start. A 1-bit image with a
    // 40-byte header gives 14 + 40 + 8 = 62.
    fh.bfOffBits = static_cast<uint32_t>(pixelStart_ - start_);
    uint8_t raw[TBitmapFileHeader::kSize];
    fh.Store(raw);
    s_.Seek(start_, TSeekOrigin::soBeginning);
    s_.WriteBuffer(raw, sizeof raw);
    WriteInfoHeader(static_cast<uint16_t>(depth_), end - pixelStart_);
    // Leaves the stream behind the image, so that a caller can go on writing there.
    s_.Seek(end, TSeekOrigin::soBeginning);
  }

private:
  // First a placeholder without bit count and image size; the final header
  // follows once the pixels are written.
  void WriteInfoHeader(uint16_t Bits, int64_t ImageBytes) {
    std::vector<uint8_t> h(static_cast<size_t>(infoSize_));
    if (core_) {
      TBitmapCoreHeader c;
      c.bcWidth = static_cast<uint16_t>(b_.Width());
      c.bcHeight = static_cast<uint16_t>(b_.Height());
      c.bcBitCount = Bits;
      c.Store(h.data());
    } else {
      TBitmapInfoHeader i;
      i.biSize = static_cast<uint32_t>(infoSize_);
      i.biWidth = b_.Width();
      // A positive height marks the rows as stored bottom-up, the order in which they are written.
      i.biHeight = b_.Height();
      i.biBitCount = Bits;
      i.biCompression = rle_ ? (depth_ == 4 ? kBiRle4 : kBiRle8) : kBiRgb;
      i.biSizeImage = static_cast<uint32_t>(ImageBytes);
      i.biXPelsPerMeter = DpiToPixelsPerMeter(p_.DpiX);
      i.biYPelsPerMeter = DpiToPixelsPerMeter(p_.DpiY);
      i.biClrUsed = depth_ <= 8 ? 1u << depth_ : 0;
      i.biClrImportant = 1u << depth_;
      i.Store(h.data());
    }
    s_.WriteBuffer(h.data(), infoSize_);
  }

  // Progress and abort before the row Y (written bottom-up).
  bool Aborted(int32_t Y) {
    // Turns the row number into the count of rows done: with height 100, row 99 gives 0 and row 0
    // gives 99.
    g_.RowCounter = b_.Height() - 1 - Y;
    return ProgressAborted(g_);
  }

  // To be called after the colour table and before the first row, since the position taken here
  // becomes the pixel offset in the file header.
  void StartPixels() {
    pixelStart_ = s_.Position();
    g_.PercentPerRow = b_.Height() > 0 ? 100.0 / b_.Height() : 0;
  }

  bool WriteRows(const TBitmap& Src, int64_t Bytes) {
    if (Src.Empty()) return true;
    // Zeroed once; only the first Bytes bytes are replaced for each row, so the padding stays
    // zero.
    std::vector<uint8_t> row(static_cast<size_t>(rowSize_));
    for (int32_t y = Src.Height() - 1; y >= 0; --y) {
      if (Aborted(y)) return false;
      std::memcpy(row.data(), Src.ScanLine(y), static_cast<size_t>(Bytes));
      s_.WriteBuffer(row.data(), rowSize_);
    }
    return true;
  }

  bool WriteTrueColor() {
    TBitmap scratch;
    const TBitmap& b24 = View24(b_, scratch);
    StartPixels();
    return WriteRows(b24, int64_t{b24.Width()} * 3);
  }

  bool WriteBilevel() {
    std::unique_ptr<TBitmap> scratch;
    const TBitmap& b1 = View1(b_, scratch, p_.ColorMap);
    WriteColorTable(s_, p_.ColorMap, core_);
    StartPixels();
    // Rounds up to whole bytes: a width of 10 takes 2. Widening first keeps the + 7 from
    // overflowing.
    return WriteRows(b1, (int64_t{b1.Width()} + 7) / 8);
  }

  bool WriteIndexed() {
    TBitmap scratch;
    const TBitmap& b24 = View24(b_, scratch);
    const int32_t colors = 1 << depth_;
    std::unique_ptr<TRsQuantizer> quantizer;
    // An empty picture gives the quantizer nothing to work on, but the header still announces a
    // table of this many entries.
    if (b24.Empty()) p_.ColorMap.assign(static_cast<size_t>(colors), TRsRGB{});
    else quantizer = std::make_unique<TRsQuantizer>(b24, p_.ColorMap, colors);
    WriteColorTable(s_, p_.ColorMap, core_);
    StartPixels();
    const int32_t w = b24.Width();
    // A picture without rows needs no row, however wide it claims to be.
    std::vector<uint8_t> indices(quantizer ? static_cast<size_t>(w) : 0);
    std::vector<uint8_t> out;
    // An empty picture has no rows to code, however many it claims.
    for (int32_t y = quantizer ? b24.Height() - 1 : -1; y >= 0; --y) {
      if (Aborted(y)) return false;
      const uint8_t* src = b24.ScanLine(y);
      for (int32_t x = 0; x < w; ++x, src += 3)
        indices[x] = static_cast<uint8_t>(quantizer->ColorIndex(src[0] | src[1] << 8 | src[2] << 16));
      // Keeps the capacity, so later rows can reuse the memory.
      out.clear();
      if (rle_ && depth_ == 8) EncodeRle8Row(indices, out);
      else if (rle_) EncodeRle4Row(indices, out);
      else PackRow(indices, out);
      s_.WriteBuffer(out.data(), static_cast<int64_t>(out.size()));
    }
    // Each coded row ends with an end-of-line code; this pair is the end-of-bitmap code at which
    // DecodeBmpRle stops.
    if (rle_) {
      const uint8_t endOfBitmap[2] = {0, 1};
      s_.WriteBuffer(endOfBitmap, sizeof endOfBitmap);
    }
    return true;
  }

  void PackRow(const std::vector<uint8_t>& Indices, std::vector<uint8_t>& Out) const {
    // The zeros serve as row padding and are needed by the |= below.
    Out.assign(static_cast<size_t>(rowSize_), 0);
    for (size_t x = 0; x < Indices.size(); ++x) {
      // At 4 bits the even pixel takes the high nibble: indices 3, 10, 5 become 0x3A, 0x50.
      // Indices must be below 16, or they would spill into the neighbouring pixel.
      if (depth_ == 8) Out[x] = Indices[x];
      else Out[x / 2] |= static_cast<uint8_t>((x & 1) ? Indices[x] : Indices[x] << 4);
    }
  }

  TStream& s_;
  const TBitmap& b_;
  TIOParamsVals& p_;
  TFilterProgress& g_;
  const int64_t start_;
  const int depth_;
  bool core_ = false, rle_ = false;
  int infoSize_ = TBitmapInfoHeader::kSize;
  int64_t rowSize_ = 0;
  // Still 0 while the placeholder headers are written; StartPixels sets it.
  int64_t pixelStart_ = 0;
};

}  // namespace

void BmpWriteStream(TStream& S, const TBitmap& B, TIOParamsVals& P, TFilterProgress& G) {
  TBmpWriter(S, B, P, G).Write();
}
