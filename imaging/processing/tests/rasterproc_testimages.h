#pragma once
// Pictures for the processing tests: made by ImageMagick at test time,
// turned into bitmaps and back, and compared pixel by pixel.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "imaging/base/tests/bitmappixels.h"
#include "platform/graphics/bitmap.h"
#include "testsupport/testsupport.h"

namespace procimages {

using testsupport::Image;

// What ImageMagick makes of Args (input and operations), as RGB.
inline Image Magick(const std::string& Args) {
  testsupport::TempDir dir;
  testsupport::MustRun("/usr/bin/convert " + Args + " -depth 8 ppm:" + testsupport::Quote(dir.File("out.ppm")));
  return testsupport::ReadPnm(dir.File("out.ppm"));
}

// The rose of ImageMagick at an odd size, so rows need padding.
inline Image Rose(int Width, int Height) {
  return Magick("rose: -resize " + std::to_string(Width) + "x" + std::to_string(Height) + "!");
}

// The rose in black and white (Floyd-Steinberg, so both colours mix everywhere).
inline Image BilevelRose(int Width, int Height) {
  return Magick("rose: -resize " + std::to_string(Width) + "x" + std::to_string(Height) + "! -monochrome");
}

// A fractal plasma, the same for the same size: colours in every mix.
inline Image Plasma(int Width, int Height) {
  return Magick("-seed 3 -size " + std::to_string(Width) + "x" + std::to_string(Height) + " plasma:fractal");
}

// A 24-bit bitmap, or a 1-bit one (white where the red channel is set).
inline std::unique_ptr<TBitmap> ToBitmap(const Image& Picture, TPixelFormat Format = pf24bit) {
  auto bitmap = bitmappixels::NewBitmap(Format, Picture.width, Picture.height);
  for (int y = 0; y < Picture.height; ++y)
    for (int x = 0; x < Picture.width; ++x) {
      const uint8_t* p = &Picture.rgb[(size_t(y) * Picture.width + x) * 3];
      if (Format == pf1bit)
        bitmappixels::SetBit(*bitmap, x, y, p[0] >= 128);
      else
        bitmappixels::SetPixel(*bitmap, x, y, TRsRGB{p[2], p[1], p[0]});
    }
  return bitmap;
}

inline Image ToImage(const TBitmap& Bitmap) {
  Image picture{Bitmap.Width(), Bitmap.Height(), {}};
  picture.rgb.reserve(size_t(Bitmap.Width()) * Bitmap.Height() * 3);
  for (int y = 0; y < Bitmap.Height(); ++y)
    for (int x = 0; x < Bitmap.Width(); ++x) {
      TRsRGB c = bitmappixels::PixelAt(Bitmap, x, y);
      picture.rgb.insert(picture.rgb.end(), {c.r, c.g, c.b});
    }
  return picture;
}

// What ImageMagick makes of the bitmap with Operations.
inline Image MagickOf(const TBitmap& Bitmap, const std::string& Operations) {
  testsupport::TempDir dir;
  testsupport::WritePpm(dir.File("in.ppm"), ToImage(Bitmap));
  return Magick(testsupport::Quote(dir.File("in.ppm")) + " " + Operations);
}

// Pixels that differ; -1 when the sizes differ.
inline int64_t DifferingPixels(const Image& A, const Image& B) {
  if (A.width != B.width || A.height != B.height) return -1;
  int64_t count = 0;
  for (size_t i = 0; i < A.rgb.size(); i += 3)
    if (A.rgb[i] != B.rgb[i] || A.rgb[i + 1] != B.rgb[i + 1] || A.rgb[i + 2] != B.rgb[i + 2]) ++count;
  return count;
}

// Peak signal to noise ratio over the Width x Height area centred in both.
inline double CentredPsnr(const Image& A, const Image& B, int Width, int Height) {
  const int ax = (A.width - Width) / 2, ay = (A.height - Height) / 2;
  const int bx = (B.width - Width) / 2, by = (B.height - Height) / 2;
  double sum = 0;
  for (int y = 0; y < Height; ++y)
    for (int x = 0; x < Width; ++x)
      for (int k = 0; k < 3; ++k) {
        const double d = double(A.rgb[(size_t(y + ay) * A.width + x + ax) * 3 + k]) -
                         B.rgb[(size_t(y + by) * B.width + x + bx) * 3 + k];
        sum += d * d;
      }
  const double mse = sum / (double(Width) * Height * 3);
  return mse == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mse);
}

}  // namespace procimages
