// Icon and cursor files from anywhere: the probes keep the stream position,
// reading raises EInvalidGraphic or fills the bitmap, and never more.

#include <cstdint>

#include "formats/ico.h"
#include "fuzz/fuzzsupport.h"
#include "platform/core/exceptions.h"
#include "platform/core/streams.h"
#include "platform/graphics/bitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::InputStream stream(data, size);
  for (bool cursor : {false, true}) {
    stream.SetPosition(0);
    if (cursor ? CurProbe(stream) : IcoProbe(stream), stream.Position() != 0) __builtin_trap();
    TBitmap bitmap;
    TIOParamsVals params;
    params.IcoImageIndex = params.CurImageIndex = static_cast<int32_t>(size % 3);
    fuzz::Reads<Exception>([&] {
      if (cursor) CurReadStream(stream, bitmap, params, size % 5 == 0);
      else IcoReadStream(stream, bitmap, params, size % 5 == 0);
    });
  }
  return 0;
}
