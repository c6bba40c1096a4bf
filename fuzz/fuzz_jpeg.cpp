// JPEG files from anywhere: the reader decodes them (at the scale picked from
// the input) or raises EInvalidGraphic, and a decoded bitmap has the size the
// parameters report.

#include <cstdint>

#include "formats/jpegcodec.h"
#include "platform/core/exceptions.h"
#include "platform/core/streams.h"
#include "platform/graphics/bitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TMemoryStream stream;
  stream.Write(data, static_cast<int64_t>(size));
  stream.SetPosition(0);
  TBitmap bitmap;
  TIOParamsVals params;
  params.JpegScale = static_cast<uint8_t>(size % 5);
  params.JpegDctMethod = static_cast<uint8_t>(size % 3);
  TFilterProgress progress = NullProgress;
  try {
    JpegReadStream(stream, bitmap, params, progress, false);
  } catch (const EInvalidGraphic&) {
    return 0;
  }
  if (bitmap.Width() != params.Width || bitmap.Height() != params.Height || bitmap.PixelFormat() != pf24bit)
    __builtin_trap();
  return 0;
}
