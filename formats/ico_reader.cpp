/*
 * Decodes one image of an icon or cursor directory into a bitmap, and probes whether a stream
 * looks like such a directory. The public functions at the end only fix the kind; the work is done
 * on a stream standing at the directory, and offsets count from that position. A read goes from
 * directory header to entry to image data, which is either handed whole to the PNG reader or taken
 * as a DIB: header, colour table, rows, then the blend of transparent pixels. TIOParamsVals brings
 * in the image index and background colour and carries out what was learnt about the picture.
 * Probes restore the stream position; reads do not.
 */
#include <algorithm>
#include <iterator>

#include "formats/bmp_dib.h"
#include "formats/ico.h"
#include "formats/pngcodec.h"
#include "formats/pngcomposite.h"
#include "imaging/base/rsutils.h"
#include "platform/core/byteorder.h"
#include "platform/core/exceptions.h"
#include "platform/core/streams.h"
#include "platform/graphics/bitmap.h"

namespace {

constexpr int kDirectoryHeaderSize = 6;
constexpr int kEntrySize = 16;
constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Transparent pixels show the colour pictures are laid over, as in PNG
// images (PngBackgroundColor): 32-bit rows carry alpha when any pixel uses
// it; otherwise the AND mask behind the rows marks the pixels that let the
// background through. Without either the picture stays as decoded.
void LayOverBackground(TStream& S, TBitmap& B, const TIOParamsVals& P, int Bits, int64_t RowsStart) {
  const int32_t width = B.Width(), height = B.Height();
  if (width <= 0 || height <= 0) return;
  // Rows are padded to four bytes: 17 pixels of 24 bits are 408 bits, so 13 words or 52 bytes.
  const int64_t rowSize = (int64_t{width} * Bits + 31) / 32 * 4;
  // Bottom row first, as the file stores them.
  std::vector<uint8_t> alpha(static_cast<size_t>(width) * static_cast<size_t>(height), 255);
  // In the 32-bit branch this means that some alpha is in use, in the mask branch that some pixel
  // is masked out.
  bool transparent = false;
  if (Bits == 32) {
    std::vector<uint8_t> rows(static_cast<size_t>(rowSize * height));
    S.Seek(RowsStart, TSeekOrigin::soBeginning);
    const int64_t got = std::max<int64_t>(S.Read(rows.data(), static_cast<int64_t>(rows.size())), 0);
    for (int64_t i = 0; i < int64_t{width} * height; ++i) {
      // The fourth byte of each pixel: at width 16, pixel 35 is row 2, column 3, so byte 2 * 64 +
      // 12 + 3 = 143. Bytes a short read did not deliver count as alpha 0.
      const int64_t at = i / width * rowSize + i % width * 4 + 3;
      alpha[static_cast<size_t>(i)] = at < got ? rows[static_cast<size_t>(at)] : 0;
      transparent |= alpha[static_cast<size_t>(i)] != 0;
    }
    // Alpha all zero: an icon of the older kind, masked.
    if (!transparent) std::fill(alpha.begin(), alpha.end(), 255);
  }
  if (!transparent) {
    const int64_t maskRow = (int64_t{width} + 31) / 32 * 4;
    std::vector<uint8_t> mask(static_cast<size_t>(maskRow * height));
    S.Seek(RowsStart + rowSize * height, TSeekOrigin::soBeginning);
    // With a missing or cut-off mask the picture stays as decoded.
    if (S.Read(mask.data(), static_cast<int64_t>(mask.size())) != static_cast<int64_t>(mask.size())) return;
    // The highest bit is the leftmost pixel: x = 10 tests 0x20 in byte 1.
    for (int32_t y = 0; y < height; ++y)
      for (int32_t x = 0; x < width; ++x)
        if (mask[static_cast<size_t>(y * maskRow + x / 8)] & (0x80 >> (x % 8))) {
          alpha[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = 0;
          transparent = true;
        }
  }
  if (!transparent) return;
  // The loop below steps three bytes per pixel, so the rows must be 24-bit before ScanLine is
  // taken.
  if (B.PixelFormat() != pf24bit) B.SetPixelFormat(pf24bit);
  const TRsRGB& c = P.PngBackgroundColor;
  const PngBackdrop under{c.b, c.g, c.r};
  std::vector<uint8_t> bgra(static_cast<size_t>(width) * 4);
  for (int32_t y = 0; y < height; ++y) {
    uint8_t* line = B.ScanLine(y);
    const uint8_t* a = &alpha[static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width)];
    for (int32_t x = 0; x < width; ++x) {
      std::copy_n(line + 3 * x, 3, &bgra[4 * static_cast<size_t>(x)]);
      bgra[4 * static_cast<size_t>(x) + 3] = a[x];
    }
    CompositeRow8(bgra.data(), line, width, under);
  }
}

void ReadDirectoryImage(TStream& S, TBitmap& B, TIOParamsVals& P, bool H, bool Cursor) {
  const char* const unrecognized = Cursor ? "unrecognized CUR" : "unrecognized ICO";
  const int64_t start = S.Position();
  uint8_t dir[kDirectoryHeaderSize] = {};
  // A stream that is no icon directory at all is a failure, not an empty load.
  if (S.Read(dir, sizeof dir) != sizeof dir || LoadLE16(dir) != 0 || (LoadLE16(dir + 2) != 1 && LoadLE16(dir + 2) != 2))
    throw EInvalidGraphic(unrecognized);
  const int32_t index = Cursor ? P.CurImageIndex : P.IcoImageIndex;
  // An index outside the directory returns quietly, with B and P untouched.
  if (index < 0 || index >= LoadLE16(dir + 4)) return;

  uint8_t e[kEntrySize];
  S.Seek(start + kDirectoryHeaderSize + int64_t{kEntrySize} * index, TSeekOrigin::soBeginning);
  if (S.Read(e, sizeof e) != sizeof e) throw EInvalidGraphic(unrecognized);
  // A size byte of 0 stands for 256 pixels.
  const int32_t width = e[0] ? e[0] : 256, height = e[1] ? e[1] : 256;
  const uint8_t colorCount = e[2];
  P.Width = width;
  P.Height = height;
  P.SamplesPerPixel = 1;
  // In cursor entries these two words are the hot spot; in icons the second is the bit depth,
  // hence the Cursor test further down.
  if (Cursor) {
    P.CurHotSpotX = LoadLE16(e + 4);
    P.CurHotSpotY = LoadLE16(e + 6);
  }

  const int64_t imageStart = S.Seek(start + LoadLE32(e + 12), TSeekOrigin::soBeginning);
  uint8_t ih[TBitmapInfoHeader::kSize] = {};
  // The buffer starts zeroed, so fields a short read leaves out count as 0 below.
  S.Read(ih, sizeof ih);
  if (std::equal(std::begin(kPngSignature), std::end(kPngSignature), ih)) {
    // Large icons are stored as whole PNG files.
    S.Seek(imageStart, TSeekOrigin::soBeginning);
    TFilterProgress none = NullProgress;
    PngReadStream(S, B, P, none, H);
    return;
  }
  int32_t dpiX = PixelsPerMeterToDpi(static_cast<int32_t>(LoadLE32(ih + 24)));
  int32_t dpiY = PixelsPerMeterToDpi(static_cast<int32_t>(LoadLE32(ih + 28)));
  P.DpiX = dpiX > 0 ? dpiX : ScreenDpiX();
  P.DpiY = dpiY > 0 ? dpiY : ScreenDpiY();

  // The image header's depth wins over the entry's; the colour count decides only when both are 0.
  int bits = 0;
  if (!Cursor && LoadLE16(e + 6) != 0) bits = LoadLE16(e + 6);
  if (LoadLE16(ih + 14) != 0) bits = LoadLE16(ih + 14);
  if (bits == 0) {
    if (colorCount == 0) throw EInvalidGraphic(unrecognized);
    bits = BitsForColors(colorCount);
  }
  if (!SetDibSampleLayout(P, bits)) P.BitsPerSample = bits;

  // Deeper images carry no colour table.
  int64_t tableSize = bits > 8 ? 0 : colorCount ? colorCount : int64_t{1} << bits;
  // With 4 bits and a colour count of 0 this reads 1 << 4 = 16 entries, or 64 bytes. Header-only
  // reads get the colour map too.
  P.ColorMap = ReadDibColorTable(S, tableSize, 4);
  if (H) return;

  TDibRowDecoder decoder(bits, P.ColorMap, DefaultDibMasks(bits));
  SizeDibBitmap(B, decoder.TargetFormat(), width, height, S.Size() - start, unrecognized);
  // Only plain rows are decoded.
  if (!TDibRowDecoder::Supports(bits) || LoadLE32(ih + 16) != 0) return;
  TFilterProgress none = NullProgress;
  // Taken before the rows are read, because the blend seeks back here for alpha and past the rows
  // for the mask.
  const int64_t rowsStart = S.Position();
  ReadDibRows(S, B, decoder, bits, false, none);
  LayOverBackground(S, B, P, bits, rowsStart);
}

// The directory must describe real images: a zero reserved byte, some data,
// and data that starts behind the entry.
bool ProbeDirectory(TStream& S, uint16_t Type) {
  const int64_t start = S.Position();
  bool ok = false;
  // 22 is the 6-byte header plus one 16-byte entry, so some image data must follow.
  if (S.Size() - start > 22) {
    uint8_t dir[kDirectoryHeaderSize] = {};
    S.Read(dir, sizeof dir);
    const uint16_t count = LoadLE16(dir + 4);
    ok = LoadLE16(dir) == 0 && LoadLE16(dir + 2) == Type && count > 0;
    std::vector<uint8_t> entries(size_t{count} * kEntrySize);
    if (ok) ok = S.Read(entries.data(), static_cast<int64_t>(entries.size())) == static_cast<int64_t>(entries.size());
    for (uint16_t i = 0; ok && i < count; ++i) {
      const uint8_t* e = entries.data() + size_t{i} * kEntrySize;
      // Entry 0 ends at 22 and entry 1 at 38; each entry's data offset is held against its own
      // end.
      const int64_t afterEntry = kDirectoryHeaderSize + int64_t{kEntrySize} * (i + 1);
      ok = e[3] == 0 && LoadLE32(e + 8) != 0 && LoadLE32(e + 12) >= afterEntry;
    }
  }
  S.Seek(start, TSeekOrigin::soBeginning);
  return ok;
}

}  // namespace

void IcoReadStream(TStream& S, TBitmap& B, TIOParamsVals& P, bool H) { ReadDirectoryImage(S, B, P, H, false); }
void CurReadStream(TStream& S, TBitmap& B, TIOParamsVals& P, bool H) { ReadDirectoryImage(S, B, P, H, true); }
// Unlike the reads, which accept type 1 or 2 for either kind, the probes insist on their own type.
bool IcoProbe(TStream& S) { return ProbeDirectory(S, 1); }
bool CurProbe(TStream& S) { return ProbeDirectory(S, 2); }
