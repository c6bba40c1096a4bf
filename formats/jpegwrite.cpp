/*
 * Compresses a bitmap into a JPEG stream. The picture is first brought to 24 bits, then the
 * library is configured and started in one guarded call, and the rows follow singly from top to
 * bottom. The target colour space decides the input format: BGR rows are passed directly, while
 * CMYK and YCCK targets go through a one-row work buffer.
 */
#include <algorithm>
#include <vector>

#include "formats/jpegcodec.h"
#include "formats/jpegglue.h"
#include "imaging/base/bitmaproutines.h"
#include "platform/graphics/bitmap.h"

namespace {

// The picture as 24-bit rows: the caller's bitmap itself when it already is.
const TBitmap& Picture24(const TBitmap& B, TBitmap& converted) {
  // The result refers to one of the two arguments, so both must outlive its use.
  if (B.PixelFormat() == pf24bit) return B;
  TFilterProgress none = NullProgress;
  Convert1To24Bit(B, converted, none);
  return converted;
}

// Inverted (Adobe) CMYK: the strongest channel becomes K, the others are scaled up to it.
void BgrToCmyk(const uint8_t* bgr, JSAMPLE* cmyk, int width) {
  for (int x = 0; x < width; ++x, bgr += 3, cmyk += 4) {
    const unsigned b = bgr[0], g = bgr[1], r = bgr[2];
    const unsigned mx = std::max({r, g, b});
    // Black has no strongest channel; dividing by 1 then gives four zeros. Otherwise red 100,
    // green 50, blue 0 becomes 255, 127, 0 with K 100.
    const unsigned div = mx ? mx : 1;
    cmyk[0] = static_cast<JSAMPLE>(r * 255 / div);
    cmyk[1] = static_cast<JSAMPLE>(g * 255 / div);
    cmyk[2] = static_cast<JSAMPLE>(b * 255 / div);
    cmyk[3] = static_cast<JSAMPLE>(mx);
  }
}

J_COLOR_SPACE TargetColorSpace(uint8_t code) {
  switch (code) {
    case 1: return JCS_GRAYSCALE;
    case 2: return JCS_YCbCr;
    case 3: return JCS_CMYK;
    case 4: return JCS_YCCK;
    default: return JCS_RGB;
  }
}

// Dots per inch when both are known; otherwise only the (square) aspect ratio.
void SetDensity(jpeg_compress_struct& c, int32_t dpiX, int32_t dpiY) {
  if (dpiX > 0 && dpiY > 0) {
    c.density_unit = 1;
    // The field has 16 bits: without the limit 80000 would wrap to 14464.
    c.X_density = static_cast<UINT16>(std::min(dpiX, 65535));
    c.Y_density = static_cast<UINT16>(std::min(dpiY, 65535));
  } else {
    c.density_unit = 0;
    c.X_density = c.Y_density = 1;
  }
}

}  // namespace

void JpegWriteStream(TStream& S, const TBitmap& B, TIOParamsVals& P, TFilterProgress& G) {
  TBitmap converted;
  const TBitmap& picture = Picture24(B, converted);
  const int width = picture.Width(), height = picture.Height();
  const J_COLOR_SPACE target = TargetColorSpace(P.JpegColorSpace);
  const bool cmyk = target == JCS_CMYK || target == JCS_YCCK;

  JpegCompressor d(S);
  jpeg_compress_struct& c = d.cinfo;
  c.image_width = static_cast<JDIMENSION>(width);
  c.image_height = static_cast<JDIMENSION>(height);
  // The input format must be set before jpeg_set_defaults, which derives its choices from it.
  c.input_components = cmyk ? 4 : 3;
  c.in_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGR;
  d.Run([&] {
    // The defaults come first because they would overwrite the settings after them. The
    // progression script depends on the colour space, so it follows that, and starting comes last,
    // when the parameters are final.
    jpeg_set_defaults(&c);
    jpeg_set_colorspace(&c, target);
    SetDensity(c, P.DpiX, P.DpiY);
    if (P.JpegDctMethod <= JDCT_FLOAT) c.dct_method = static_cast<J_DCT_METHOD>(P.JpegDctMethod);
    c.optimize_coding = P.JpegOptimalHuffman;
    c.smoothing_factor = std::clamp(P.JpegSmoothing, 0, 100);
    jpeg_set_quality(&c, P.JpegQuality, TRUE);
    if (P.JpegProgressive) jpeg_simple_progression(&c);
    jpeg_start_compress(&c, TRUE);
  });

  std::vector<JSAMPLE> work(cmyk ? static_cast<size_t>(width) * 4 : 0);
  // An empty picture must not divide by zero here.
  G.PercentPerRow = height > 0 ? 100.0 / height : 0;
  for (int y = 0; y < height; ++y) {
    G.RowCounter = y;
    // An abort leaves the stream unfinished.
    if (ProgressAborted(G)) return;
    // The library only reads the rows it is given.
    JSAMPROW row = const_cast<JSAMPLE*>(picture.ScanLine(y));
    if (cmyk) {
      BgrToCmyk(row, work.data(), width);
      row = work.data();
    }
    d.Run([&] { jpeg_write_scanlines(&c, &row, 1); });
  }
  // Needed for a complete file: with optimal Huffman tables or progressive mode the library holds
  // the coefficients back and writes the image data only now.
  d.Run([&] { jpeg_finish_compress(&c); });
}

void SaveBitmapToJpegStream(const TBitmap& B, TStream& S) {
  TIOParamsVals params;
  TFilterProgress progress = NullProgress;
  JpegWriteStream(S, B, params, progress);
}
