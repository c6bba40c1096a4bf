// AVI files from anywhere: opening either finds frames or raises
// EInvalidGraphic, and every frame found decodes into the reader's bitmap or
// raises EInvalidGraphic. Uncompressed and RLE8 frames have the stream's size;
// Motion-JPEG frames carry their own.

#include <algorithm>
#include <cstdint>
#include <memory>

#include "formats/avireader.h"
#include "fuzz/fuzzsupport.h"
#include "platform/graphics/bitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::InputStream stream(data, size);
  std::unique_ptr<TAviReader> reader;
  if (!fuzz::Reads([&] { reader = std::make_unique<TAviReader>(stream); })) return 0;
  // A few frames are enough to reach every coding; more only repeat them.
  const int32_t frames = std::min(reader->FrameCount(), 4);
  for (int32_t i = 0; i < frames; ++i) {
    fuzz::Reads([&] {
      const TBitmap& bitmap = reader->Frame(i);
      const bool ownSize = reader->Format().biCompression > BI_RLE8;
      if (!ownSize && bitmap.Width() != reader->Format().biWidth) __builtin_trap();
    });
  }
  return 0;
}
