// TIFF files from anywhere: a read decodes or raises EInvalidGraphic, the
// chain has the same length however it is walked, and a decoded picture
// written again reads back with the same pixels.

#include <cstdint>
#include <cstring>

#include "formats/tiff.h"
#include "fuzz/fuzzsupport.h"
#include "platform/core/exceptions.h"
#include "platform/core/streams.h"
#include "platform/graphics/bitmap.h"

namespace {

bool Read(TStream& stream, TBitmap& bitmap, TIOParamsVals& params, int32_t& count, bool headerOnly) {
  return fuzz::Reads([&](TFilterProgress& progress) {
    stream.SetPosition(0);
    TiffReadStream(bitmap, stream, count, params, progress, headerOnly);
  });
}

bool SamePixels(const TBitmap& a, const TBitmap& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height() || a.PixelFormat() != b.PixelFormat()) return false;
  const size_t bits = a.PixelFormat() == pf1bit ? 1 : 24;
  // A 1-bit row 10 pixels wide has one whole byte and 2 bits left over; a 24-bit row never has a
  // rest.
  const size_t whole = static_cast<size_t>(a.Width()) * bits / 8, rest = static_cast<size_t>(a.Width()) * bits % 8;
  for (int y = 0; y < a.Height(); ++y) {
    if (std::memcmp(a.ScanLine(y), b.ScanLine(y), whole) != 0) return false;
    // The XOR marks differing bits and the shift drops those past the width: with a rest of 2,
    // only the top two bits count. Testing the rest first avoids touching a byte beyond the row's
    // pixels.
    if (rest && (a.ScanLine(y)[whole] ^ b.ScanLine(y)[whole]) >> (8 - rest)) return false;
  }
  return true;
}

// 1-bit pictures through one of the fax codings, others as RGB.
void RoundTrip(const TBitmap& bitmap, uint8_t selector) {
  TIOParamsVals params;
  const bool bilevel = bitmap.PixelFormat() == pf1bit;
  params.BitsPerSample = bilevel ? 1 : 8;
  params.SamplesPerPixel = bilevel ? 1 : 3;
  static const uint8_t kCodings[] = {0, 1, 2, 3, 4, 8};
  // For a 1-bit picture a selector of 11 gives index 5, hence coding 8; for others, odd selectors
  // give 8 and even ones 0.
  params.TiffCompression = bilevel ? kCodings[selector % 6] : (selector % 2 ? 8 : 0);
  TMemoryStream out;
  TFilterProgress progress = NullProgress;
  TiffWriteStream(out, false, bitmap, params, progress);
  TBitmap back;
  TIOParamsVals backParams;
  int32_t count = 0;
  // One picture was written, so the chain read back must hold exactly one.
  if (!Read(out, back, backParams, count, false) || count != 1 || !SamePixels(bitmap, back)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::InputStream stream(data, size);
  TBitmap bitmap;
  TIOParamsVals params;
  // The last byte asks for picture 0, 1 or 2, so that pictures behind the first are decoded too.
  params.TiffImageIndex = size > 0 ? data[size - 1] % 3 : 0;
  int32_t count = 0;
  const bool decoded = Read(stream, bitmap, params, count, false);

  stream.SetPosition(0);
  const int32_t images = TiffImageCount(stream);
  // The two counts are compared only after a successful read, as a failed one may not have set its
  // count.
  if (decoded && images != count) __builtin_trap();

  // An empty bitmap would pass the pixel bound with a product of 0, so it is excluded by itself.
  // The coding comes from the last byte but one, apart from the byte that chose the picture.
  if (decoded && !bitmap.Empty() && int64_t{bitmap.Width()} * bitmap.Height() <= (int64_t{1} << 18))
    RoundTrip(bitmap, size > 1 ? data[size - 2] : 0);
  return 0;
}
