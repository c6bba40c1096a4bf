// BMP files from anywhere: reading raises EInvalidGraphic or gives a bitmap of
// the size the parameters report, and a small decoded picture survives a
// write and a second read unchanged.

#include <cstdint>
#include <cstring>

#include "formats/bmp.h"
#include "fuzz/fuzzsupport.h"
#include "platform/core/exceptions.h"
#include "platform/core/streams.h"
#include "platform/graphics/bitmap.h"

namespace {

bool Read(TStream& stream, TBitmap& bitmap, TIOParamsVals& params, int64_t blockSize, bool headerOnly) {
  return fuzz::Reads<Exception>(
      [&](TFilterProgress& progress) { BmpReadStream(stream, bitmap, blockSize, params, progress, headerOnly); });
}

bool SamePixels(const TBitmap& a, const TBitmap& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height() || a.PixelFormat() != b.PixelFormat()) return false;
  const size_t bytes = (static_cast<size_t>(a.Width()) * a.BitsPerPixel() + 7) / 8;
  if (bytes == 0) return true;
  for (int y = 0; y < a.Height(); ++y)
    if (std::memcmp(a.ScanLine(y), b.ScanLine(y), bytes) != 0) return false;
  return true;
}

// A lossless re-save: 24 bits, or 1 bit for black/white pictures.
void CheckRoundTrip(const TBitmap& bitmap, bool runLength) {
  TIOParamsVals params;
  params.BitsPerSample = bitmap.PixelFormat() == pf1bit ? 1 : 8;
  TMemoryStream out;
  TFilterProgress progress = NullProgress;
  BmpWriteStream(out, bitmap, params, progress);
  out.SetPosition(0);
  TBitmap back;
  TIOParamsVals backParams;
  if (!Read(out, back, backParams, 0, false) || !SamePixels(bitmap, back)) __builtin_trap();
  // The run-length encoder must give a file the reader takes back at its size
  // (on few inputs: the palette quantizer in front of it is slow).
  if (!runLength) return;
  params.BitsPerSample = 8;
  params.SamplesPerPixel = 1;
  params.BmpRle = true;
  TMemoryStream rle;
  BmpWriteStream(rle, bitmap, params, progress);
  rle.SetPosition(0);
  if (!Read(rle, back, backParams, 0, false) || back.Width() != bitmap.Width()) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::InputStream stream(data, size);
  TBitmap bitmap;
  TIOParamsVals params;
  const int64_t blockSize = (size & 1) ? static_cast<int64_t>(size) : 0;
  if (!Read(stream, bitmap, params, blockSize, false)) return 0;
  if (bitmap.Width() != params.Width || bitmap.Height() != params.Height) __builtin_trap();
  if (int64_t{bitmap.Width()} * bitmap.Height() <= 4096) CheckRoundTrip(bitmap, size % 16 == 2);
  stream.SetPosition(0);
  TBitmap untouched;
  if (!Read(stream, untouched, params, blockSize, true) || !untouched.Empty()) __builtin_trap();
  return 0;
}
