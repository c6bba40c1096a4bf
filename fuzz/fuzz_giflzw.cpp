// LZW image data from anywhere: decoding raises EInvalidGraphic or fills the
// buffer, and whatever it filled encodes and decodes back to the same indices.
// Input: a flags byte (bit 0 interlaced), width and height bytes, the data.

#include <cstdint>
#include <vector>

#include "formats/giflzw.h"
#include "fuzz/fuzzsupport.h"
#include "platform/core/exceptions.h"
#include "platform/core/streams.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const bool interlaced = data[0] & 1;
  const int width = data[1] % 64 + 1, height = data[2] % 64 + 1;
  std::vector<uint8_t> pixels(static_cast<size_t>(width * height));
  fuzz::InputStream input(data + 3, size - 3);
  if (!fuzz::Reads([&] { GifLzwDecode(input, height, width, interlaced, pixels.data()); })) return 0;
  TMemoryStream coded;
  GifLzwEncode(coded, height, width, interlaced, pixels.data(), 8);
  coded.SetPosition(0);
  std::vector<uint8_t> again(pixels.size());
  GifLzwDecode(coded, height, width, interlaced, again.data());
  if (again != pixels) __builtin_trap();
  return 0;
}
