#pragma once
// Bitmaps as testsupport images and back, and how far two images differ.
// Kept out of namespace testsupport so that argument lookup on Image does
// not pull them in beside a test's own helpers of the same name.

#include <cmath>
#include <cstdint>

#include "platform/graphics/bitmap.h"
#include "testsupport/testsupport.h"

namespace fixtures {

// Into a 24-bit bitmap.
inline void ImageToBitmap(const testsupport::Image& image, TBitmap& bitmap) {
  bitmap.SetPixelFormat(pf24bit);
  bitmap.SetSize(image.width, image.height);
  for (int y = 0; y < image.height; ++y) {
    uint8_t* row = bitmap.ScanLine(y);
    const uint8_t* rgb = &image.rgb[static_cast<size_t>(y) * image.width * 3];
    for (int x = 0; x < image.width; ++x) {
      row[3 * x] = rgb[3 * x + 2];
      row[3 * x + 1] = rgb[3 * x + 1];
      row[3 * x + 2] = rgb[3 * x];
    }
  }
}

// From a 24-bit or 1-bit bitmap; 1-bit comes out black for 0 and white for 1.
inline testsupport::Image BitmapToImage(const TBitmap& bitmap) {
  testsupport::Image image;
  image.width = bitmap.Width();
  image.height = bitmap.Height();
  image.rgb.resize(static_cast<size_t>(image.width) * image.height * 3);
  for (int y = 0; y < image.height; ++y) {
    const uint8_t* row = bitmap.ScanLine(y);
    uint8_t* rgb = &image.rgb[static_cast<size_t>(y) * image.width * 3];
    for (int x = 0; x < image.width; ++x) {
      if (bitmap.PixelFormat() == pf1bit) {
        uint8_t v = ((row[x >> 3] >> (7 - (x & 7))) & 1) ? 255 : 0;
        rgb[3 * x] = rgb[3 * x + 1] = rgb[3 * x + 2] = v;
      } else {
        rgb[3 * x] = row[3 * x + 2];
        rgb[3 * x + 1] = row[3 * x + 1];
        rgb[3 * x + 2] = row[3 * x];
      }
    }
  }
  return image;
}

// Number of pixels whose colour differs; -1 when the sizes differ.
inline int64_t DifferingPixels(const testsupport::Image& a, const testsupport::Image& b) {
  if (a.width != b.width || a.height != b.height) return -1;
  if (a.rgb == b.rgb) return 0;  // one block compare for the usual answer
  int64_t n = 0;
  for (size_t i = 0; i < a.rgb.size(); i += 3)
    if (a.rgb[i] != b.rgb[i] || a.rgb[i + 1] != b.rgb[i + 1] || a.rgb[i + 2] != b.rgb[i + 2]) ++n;
  return n;
}

// Peak signal-to-noise ratio in decibels; 99 for equal images.
inline double Psnr(const testsupport::Image& a, const testsupport::Image& b) {
  double squares = 0;
  for (size_t i = 0; i < a.rgb.size(); ++i) {
    double d = static_cast<double>(a.rgb[i]) - b.rgb[i];
    squares += d * d;
  }
  double mse = squares / static_cast<double>(a.rgb.size());
  return mse == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 / mse);
}

}  // namespace fixtures
