// GIF files from anywhere: a frame decodes or raises EInvalidGraphic, and the
// header-only read agrees on the frame count.

#include <cstdint>

#include "formats/gifcodec.h"
#include "formats/giflzw.h"
#include "fuzz/fuzzsupport.h"
#include "platform/core/exceptions.h"
#include "platform/core/streams.h"
#include "platform/graphics/bitmap.h"

namespace {
// Gives the frame count GifReadStream stores, or -1 when the read raised, so callers must test the
// sign before using it.
int32_t ReadFrame(const uint8_t* data, size_t size, int32_t index, bool headerOnly) {
  fuzz::InputStream stream(data, size);
  TBitmap bitmap;
  TIOParamsVals params;
  params.GifLzwDecoder = GifLzwDecode;
  params.GifPictureIndex = index;
  int32_t count = -1;
  if (!fuzz::Reads<Exception>(
          [&](TFilterProgress& progress) { GifReadStream(stream, bitmap, count, params, progress, headerOnly); }))
    return -1;
  // The width is compared only for a full read of a frame that exists: with index 2 and a count of
  // 2 the check is skipped.
  if (!headerOnly && bitmap.Width() != params.Width && index < count) __builtin_trap();
  return count;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The input's length picks the frame, 0 to 2, so 301 bytes ask for frame 1.
  const int32_t count = ReadFrame(data, size, static_cast<int32_t>(size % 3), false);
  const int32_t headerCount = ReadFrame(data, size, 0, true);
  // Either read may raise without the other, so a -1 on one side is no mismatch.
  if (count >= 0 && headerCount >= 0 && count != headerCount) __builtin_trap();
  return 0;
}
