// GIF files from anywhere through the frame counter (the copy without a
// frame): it counts or raises EInvalidGraphic; dropping the first or the
// last frame copies one frame fewer, dropping one past the last copies them
// all (a file without frames copies none), and what it copies reads back
// with as many frames as it counted, or one fewer where the last descriptor
// was cut.

#include <cstdint>

#include "formats/gifcodec.h"
#include "fuzz/fuzzsupport.h"
#include "platform/core/streams.h"

namespace {

int32_t CopyWithout(const uint8_t* data, size_t size, int32_t index, TMemoryStream& copy) {
  fuzz::InputStream stream(data, size);
  int32_t kept = -1;
  if (!fuzz::Reads([&] { kept = GifCopyWithoutFrame(stream, copy, index); })) return -1;
  return kept;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TMemoryStream all;
  const int32_t count = CopyWithout(data, size, -1, all);
  if (count < 0) return 0;
  for (const int32_t dropped : {0, count - 1, count}) {
    if (dropped < 0) continue;
    TMemoryStream copy;
    if (CopyWithout(data, size, dropped, copy) != (dropped < count ? count - 1 : count)) __builtin_trap();
  }
  all.SetPosition(0);
  const int32_t read = TGifFrameReader(all).Count();
  if (read != count && read != count - 1) __builtin_trap();
  return 0;
}
