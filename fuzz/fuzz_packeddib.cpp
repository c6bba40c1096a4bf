// Packed DIBs from the clipboard or a drop: a block decodes or raises
// EInvalidGraphic, a decoded picture has the header's size and comes back
// unchanged through a packed DIB of its own, and the YUV decoders fill any
// picture their byte count covers.
//
// Input: a byte of flags, two bytes giving where a separate pixel block
// starts (when flag 1 is set), then the block.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>

#include "fuzz/fuzzsupport.h"
#include "imaging/base/bitmaproutines.h"
#include "imaging/base/packeddib.h"
#include "platform/core/byteorder.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/dib.h"

namespace {

// The pixels only: a 1-bit row's bits past its width are no pixels.
bool SamePixels(const TBitmap& a, const TBitmap& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height() || a.PixelFormat() != b.PixelFormat()) return false;
  const size_t bits = static_cast<size_t>(a.Width()) * a.BitsPerPixel(), whole = bits / 8, rest = bits % 8;
  for (int y = 0; y < a.Height(); ++y) {
    if (std::memcmp(a.ScanLine(y), b.ScanLine(y), whole) != 0) return false;
    if (rest && (a.ScanLine(y)[whole] ^ b.ScanLine(y)[whole]) >> (8 - rest)) return false;
  }
  return true;
}

void CheckPackedDib(std::span<const uint8_t> dib, std::span<const uint8_t> pixels) {
  TBitmap bitmap;
  if (!fuzz::Reads([&] { PackedDibToBitmap(dib, bitmap, pixels); })) return;
  const TBitmapInfoHeader header = TBitmapInfoHeader::Load(dib.data());
  if (bitmap.Width() != header.biWidth || bitmap.Height() != std::abs(header.biHeight)) __builtin_trap();
  if (int64_t{bitmap.Width()} * bitmap.Height() > (int64_t{1} << 16)) return;
  TBitmap back;
  PackedDibToBitmap(BitmapToPackedDib(bitmap, 0, 0, -1, -1), back);
  if (!SamePixels(bitmap, back)) __builtin_trap();
}

// A picture of at most 64 x 64 pixels in one of the YUV layouts, straight from the bytes.
void CheckYuv(std::span<const uint8_t> bytes) {
  if (bytes.size() < 6) return;
  const uint32_t fourCC = LoadLE32(bytes.data());
  const int32_t width = bytes[4] % 64 + 1, height = (bytes[5] % 128) - 64;
  const std::span<const uint8_t> pixels = bytes.subspan(6);
  const int64_t needed = YuvDibBytes(fourCC, width, height);
  if (height == 0 || needed < 0 || needed > static_cast<int64_t>(pixels.size())) return;
  TBitmap bitmap;
  bitmap.SetPixelFormat(pf24bit);
  bitmap.SetSize(width, std::abs(height));
  DecodeYuvDib(fourCC, height, pixels, bitmap);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const uint8_t flags = data[0];
  std::span<const uint8_t> dib(data + 3, size - 3), pixels;
  if (flags & 1) {
    const size_t split = std::min<size_t>(LoadLE16(data + 1), dib.size());
    pixels = dib.subspan(split);
    dib = dib.first(split);
  }
  CheckPackedDib(dib, pixels);
  if (flags & 2) CheckYuv(std::span<const uint8_t>(data + 1, size - 1));
  return 0;
}
