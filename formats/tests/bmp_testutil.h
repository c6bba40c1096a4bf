#pragma once
// Helpers of the BMP, ICO and CUR tests: bitmaps as RGB images, pixel
// comparison and the BMP Suite's folders.

#include <cstdint>
#include <limits>
#include <string>

#include "platform/graphics/bitmap.h"
#include "testsupport/testsupport.h"

namespace bmptest {

inline std::string BmpSuite(const std::string& sub) {
  return testsupport::SourceDir() + "/../shared/testdata/bmpsuite/" + sub;
}

// RGB rows top to bottom; a 1-bit bitmap shows 0 black and 1 white.
inline testsupport::Image BitmapImage(const TBitmap& b) {
  testsupport::Image img;
  img.width = b.Width();
  img.height = b.Height();
  img.rgb.reserve(static_cast<size_t>(img.width) * img.height * 3);
  for (int y = 0; y < b.Height(); ++y) {
    const uint8_t* s = b.ScanLine(y);
    for (int x = 0; x < b.Width(); ++x) {
      if (b.PixelFormat() == pf1bit) {
        uint8_t v = ((s[x >> 3] >> (7 - (x & 7))) & 1) ? 255 : 0;
        img.rgb.insert(img.rgb.end(), {v, v, v});
      } else {
        img.rgb.insert(img.rgb.end(), {s[3 * x + 2], s[3 * x + 1], s[3 * x]});
      }
    }
  }
  return img;
}

// Pixels that differ; the maximum value when the sizes differ.
inline size_t DifferingPixels(const testsupport::Image& a, const testsupport::Image& b) {
  if (a.width != b.width || a.height != b.height) return std::numeric_limits<size_t>::max();
  size_t n = 0;
  for (size_t i = 0; i + 2 < a.rgb.size(); i += 3)
    if (a.rgb[i] != b.rgb[i] || a.rgb[i + 1] != b.rgb[i + 1] || a.rgb[i + 2] != b.rgb[i + 2]) ++n;
  return n;
}

inline size_t DifferingFromReference(const TBitmap& b, const std::string& file) {
  return DifferingPixels(BitmapImage(b), testsupport::ReferenceDecode(file));
}

}  // namespace bmptest
