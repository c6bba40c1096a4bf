// PNG files from anywhere: the reader decodes them or raises EInvalidGraphic,
// a decoded bitmap is 1-bit or 24-bit of the size the parameters report, and
// the probe leaves the stream where it was. In the fuzz build the reader
// passes over checksums, so that changed files reach the decoding.

#include <cstdint>

#include "formats/pngcodec.h"
#include "fuzz/fuzzsupport.h"
#include "platform/core/exceptions.h"
#include "platform/core/streams.h"
#include "platform/graphics/bitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::InputStream stream(data, size);
  PngProbe(stream);
  if (stream.Position() != 0) __builtin_trap();
  TBitmap bitmap;
  TIOParamsVals params;
  params.PngBackgroundColor = TRsRGB{30, 200, 10};
  if (!fuzz::Reads([&](TFilterProgress& progress) { PngReadStream(stream, bitmap, params, progress, false); }))
    return 0;
  if (bitmap.Width() != params.Width || bitmap.Height() != params.Height) __builtin_trap();
  const bool oneBit = bitmap.PixelFormat() == pf1bit;
  if ((oneBit && params.BitsPerSample != 1) || (!oneBit && bitmap.PixelFormat() != pf24bit)) __builtin_trap();
  return 0;
}
