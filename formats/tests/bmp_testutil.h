#pragma once
// Helpers of the BMP, ICO and CUR tests: bitmaps as RGB images, pixel
// comparison and the BMP Suite's folders.

#include <cstdint>
#include <limits>
#include <string>

#include "platform/graphics/bitmap.h"
#include "testsupport/bitmapimages.h"
#include "testsupport/testsupport.h"

namespace bmptest {

inline std::string BmpSuite(const std::string& sub) {
  return testsupport::SourceDir() + "/../shared/testdata/bmpsuite/" + sub;
}

// RGB rows top to bottom; a 1-bit bitmap shows 0 black and 1 white.
inline testsupport::Image BitmapImage(const TBitmap& b) { return fixtures::BitmapToImage(b); }

// Pixels that differ; the maximum value when the sizes differ.
inline size_t DifferingPixels(const testsupport::Image& a, const testsupport::Image& b) {
  const int64_t n = fixtures::DifferingPixels(a, b);
  return n < 0 ? std::numeric_limits<size_t>::max() : static_cast<size_t>(n);
}

inline size_t DifferingFromReference(const TBitmap& b, const std::string& file) {
  return DifferingPixels(BitmapImage(b), testsupport::ReferenceDecode(file));
}

}  // namespace bmptest
