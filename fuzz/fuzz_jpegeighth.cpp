// JPEG files from anywhere read at an eighth from their DC coefficients: the
// reader refuses them or fills a 24-bit bitmap an eighth of the frame's size.

#include <cstdint>

#include "formats/jpegeighth.h"
#include "fuzz/fuzzsupport.h"
#include "platform/graphics/bitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::InputStream stream(data, size);
  TBitmap bitmap;
  if (!ReadJpegEighth(stream, bitmap)) return 0;
  if (bitmap.Empty() || bitmap.PixelFormat() != pf24bit) __builtin_trap();
  return 0;
}
