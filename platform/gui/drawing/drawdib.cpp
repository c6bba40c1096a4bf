/*
 * Stretches part of an uncompressed image onto a canvas, one destination row at a time.
 * DrawDibDraw checks the handle and header, cuts the source rectangle to the image and the
 * destination to the raster's bounds, then loads each source row it needs into a one-row bitmap,
 * stretches that across and writes the result. The handle carries no state between calls, but
 * drawing refuses a null one.
 */
#include "platform/gui/drawing/drawdib.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/graphics/bitmap.h"
#include "platform/graphics/stretch.h"
#include "platform/gui/drawing/canvas.h"
#include "platform/gui/drawing/raster.h"

// Nothing to keep between draws: the handle only has to exist.
struct TDrawDibContext {};

HDRAWDIB DrawDibOpen() { return new TDrawDibContext; }

bool DrawDibClose(HDRAWDIB Hdd) {
  delete Hdd;
  return Hdd != nullptr;
}

unsigned DrawDibRealize(HDRAWDIB, TCanvas&, bool) { return 0; }

namespace {

struct Span {
  int64_t first, count;
};

// The part of [Start, Start + Length) inside [0, Size).
Span CutToImage(int64_t Start, int64_t Length, int64_t Size) {
  // The sum is 64-bit, so int arguments cannot overflow it. Start -3 and Length 10 on Size 5 give
  // first 0 and count 5; a range wholly outside gives count 0.
  int64_t first = std::max<int64_t>(Start, 0), last = std::min(Start + Length, Size);
  return Span{first, std::max<int64_t>(last - first, 0)};
}

}  // namespace

bool DrawDibDraw(HDRAWDIB Hdd, TCanvas& Target, int DX, int DY, int DW, int DH, const TBitmapInfoHeader& Header,
                 const uint8_t* Bits, int SX, int SY, int SW, int SH) {
  const int bits = Header.biBitCount;
  if (!Hdd || !Bits || Header.biCompression != BI_RGB || (bits != 1 && bits != 24 && bits != 32) ||
      Header.biWidth <= 0 || Header.biHeight == 0)
    return false;
  const int64_t width = Header.biWidth;
  // Widened before the negation, because the lowest 32-bit value has no positive 32-bit
  // counterpart.
  const int64_t height = Header.biHeight < 0 ? -int64_t{Header.biHeight} : Header.biHeight;
  // Rounds the row up to whole 32-bit units: 5 pixels of 24 bits are 120 bits, hence 16 bytes.
  const int64_t rowBytes = (width * bits + 31) / 32 * 4;
  const Span xs = CutToImage(SX, SW, width), ys = CutToImage(SY, SH, height);
  if (xs.count <= 0 || ys.count <= 0 || DW <= 0 || DH <= 0) return true;

  TRaster raster = TCanvasAccess::Open(Target);
  const TRect bounds = raster.Bounds();
  const int64_t left = std::max<int64_t>(DX, bounds.Left), right = std::min<int64_t>(int64_t{DX} + DW, bounds.Right);
  const int64_t top = std::max<int64_t>(DY, bounds.Top), bottom = std::min<int64_t>(int64_t{DY} + DH, bounds.Bottom);
  if (left >= right || top >= bottom) return true;

  // One source row at a time in a one-row bitmap, stretched across by the
  // shared nearest-neighbour code; rows are picked by the same rule.
  // A 1-bit row keeps its bit position within the first byte it needs.
  const int rowX = bits == 1 ? static_cast<int>(xs.first % 8) : 0;
  TBitmap row;
  row.SetPixelFormat(bits == 1 ? pf1bit : pf24bit);
  row.SetSize(static_cast<int>(rowX + xs.count), 1);
  std::vector<uint8_t> line(static_cast<size_t>(right - left) * 4);
  int64_t loaded = -1;
  for (int64_t y = top; y < bottom; ++y) {
    // Since y - DY stays within 0..DH - 1, sy stays inside the cut source. Two source rows over DH
    // 5 are picked as 0, 0, 0, 1, 1, and repeats reuse the loaded row.
    const int64_t sy = ys.first + (y - DY) * ys.count / DH;
    if (sy != loaded) {
      const int64_t stored = Header.biHeight < 0 ? sy : height - 1 - sy;
      const uint8_t* src = Bits + stored * rowBytes;
      uint8_t* dst = row.ScanLine(0);
      if (bits == 1) {
        // With xs.first 13 the copy starts at byte 1 and rowX is 5; the byte count includes those
        // 5 leading bits.
        std::memcpy(dst, src + xs.first / 8, static_cast<size_t>((rowX + xs.count + 7) / 8));
      } else if (bits == 24) {
        std::memcpy(dst, src + xs.first * 3, static_cast<size_t>(xs.count) * 3);
      } else {
        // Keeps the first three bytes of each 4-byte pixel and drops the fourth, to fit the 24-bit
        // row.
        for (int64_t x = 0; x < xs.count; ++x) std::memcpy(dst + x * 3, src + (xs.first + x) * 4, 3);
      }
      loaded = sy;
    }
    const ptrdiff_t pitch = static_cast<ptrdiff_t>(line.size());
    // DX - left is zero or negative: the columns cut off on the left, so clipping does not shift
    // the scaling.
    StretchNearest(row, rowX, 0, static_cast<int>(xs.count), 1, line.data(), pitch, static_cast<int>(right - left), 1,
                   static_cast<int>(DX - left), 0, DW, 1);
    raster.PutPixels(line.data(), pitch, 4, TRect{static_cast<int32_t>(left), static_cast<int32_t>(y),
                                              static_cast<int32_t>(right), static_cast<int32_t>(y + 1)});
  }
  TCanvasAccess::Finish(Target, raster);
  return true;
}
