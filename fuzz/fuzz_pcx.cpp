// PCX files from anywhere: a read decodes or raises EInvalidGraphic, the
// header-only read agrees on the size, and a decoded picture written again
// without loss reads back with the same pixels.

#include <cstdint>
#include <cstring>

#include "formats/pcx.h"
#include "fuzz/fuzzsupport.h"
#include "platform/core/exceptions.h"
#include "platform/core/streams.h"
#include "platform/graphics/bitmap.h"

namespace {

// Reading starts wherever the stream stands, so callers set the position to 0 before reading a
// stream again or after writing to it.
bool Read(TStream& stream, TBitmap& bitmap, TIOParamsVals& params, int64_t size, bool headerOnly) {
  return fuzz::Reads(
      [&](TFilterProgress& progress) { PcxReadStream(stream, bitmap, params, size, progress, headerOnly); });
}

bool SamePixels(const TBitmap& a, const TBitmap& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height() || a.PixelFormat() != b.PixelFormat()) return false;
  // A 1-bit row is rounded up to whole bytes, so a width of 9 compares 2 bytes, the unused bits of
  // the second included.
  const size_t rowBytes = a.PixelFormat() == pf1bit ? (static_cast<size_t>(a.Width()) + 7) / 8
                                                    : static_cast<size_t>(a.Width()) * 3;
  for (int y = 0; y < a.Height(); ++y)
    if (std::memcmp(a.ScanLine(y), b.ScanLine(y), rowBytes) != 0) return false;
  return true;
}

void RoundTrip(const TBitmap& bitmap, bool rle) {
  TIOParamsVals params;
  params.PcxRle = rle;
  params.BitsPerSample = bitmap.PixelFormat() == pf1bit ? 1 : 8;
  params.SamplesPerPixel = bitmap.PixelFormat() == pf1bit ? 1 : 3;
  TMemoryStream out;
  TFilterProgress progress = NullProgress;
  PcxWriteStream(out, bitmap, params, progress);
  out.SetPosition(0);
  TBitmap back;
  TIOParamsVals backParams;
  // Failing to read back what was just written counts as much as a changed pixel.
  if (!Read(out, back, backParams, out.Size(), false) || !SamePixels(bitmap, back)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::InputStream stream(data, size);
  TBitmap bitmap;
  TIOParamsVals params;
  const bool decoded = Read(stream, bitmap, params, static_cast<int64_t>(size), false);

  stream.SetPosition(0);
  // A fresh bitmap and fresh parameters keep the size found by the first read from passing for the
  // header's.
  TBitmap untouched;
  TIOParamsVals header;
  const bool headerRead = Read(stream, untouched, header, static_cast<int64_t>(size), true);
  // The check runs one way: a header may read well though the pixel data behind it does not
  // decode.
  if (decoded && (!headerRead || header.Width != bitmap.Width() || header.Height != bitmap.Height())) __builtin_trap();

  // Up to 262144 pixels, such as 512 x 512, are written again; widening to 64 bits first keeps the
  // product from overflowing. The parity of the input's size picks run-length coding or none.
  if (decoded && int64_t{bitmap.Width()} * bitmap.Height() <= (int64_t{1} << 18)) RoundTrip(bitmap, size % 2 == 0);
  return 0;
}
