// JPEG files from anywhere: the reader decodes them (at the scale picked from
// the input) or raises EInvalidGraphic, and a decoded bitmap has the size the
// parameters report.

#include <cstdint>

#include "formats/jpegcodec.h"
#include "fuzz/fuzzsupport.h"
#include "platform/core/exceptions.h"
#include "platform/core/streams.h"
#include "platform/graphics/bitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::InputStream stream(data, size);
  TBitmap bitmap;
  TIOParamsVals params;
  params.JpegScale = static_cast<uint8_t>(size % 5);
  params.JpegDctMethod = static_cast<uint8_t>(size % 3);
  if (!fuzz::Reads([&](TFilterProgress& progress) { JpegReadStream(stream, bitmap, params, progress, false); }))
    return 0;
  if (bitmap.Width() != params.Width || bitmap.Height() != params.Height || bitmap.PixelFormat() != pf24bit)
    __builtin_trap();
  return 0;
}
