// GIF files from anywhere into the GIF picture library: a load keeps what it
// read or raises, the first frame becomes a bitmap, and what loaded saves
// and loads again with as many frames.

#include <cstdint>

#include "formats/gifpicture/gifpicture.h"
#include "fuzz/fuzzsupport.h"
#include "platform/core/exceptions.h"
#include "platform/core/streams.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::InputStream stream(data, size);
  TGIFPicture gif;
  const bool loaded = fuzz::Reads<Exception>([&] { gif.LoadFromStream(stream); });
  if (!loaded && stream.Position() != 0) __builtin_trap();  // a failed load goes back to the start
  fuzz::Reads<Exception>([&] { gif.GetBitmap(); });
  TMemoryStream saved;
  if (!fuzz::Reads<Exception>([&] { gif.SaveToStream(saved); })) return 0;
  saved.SetPosition(0);
  TGIFPicture again;
  again.LoadFromStream(saved);
  int images = 0, imagesAgain = 0;
  for (const auto& f : gif.Frames) images += !f->IsEmpty();
  for (const auto& f : again.Frames) imagesAgain += !f->IsEmpty();
  if (images != imagesAgain) __builtin_trap();
  return 0;
}
