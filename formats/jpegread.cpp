/*
 * Decodes a JPEG stream into a 24-bit bitmap and reports the file's properties in the parameters.
 * The header is read first; colour space and scale are then chosen from it, and the output size is
 * calculated from those, all before decompression starts. A header-only call ends there, with the
 * bitmap untouched. Otherwise the image area is weighed against the bytes available, the bitmap is
 * allocated, and rows arrive in batches, either directly or through a CMYK work buffer. Library
 * calls run under the decompressor's guard, which turns their errors into exceptions.
 */
#include <algorithm>
#include <cstdlib>
#include <new>
#include <optional>
#include <vector>

#include "formats/decodedrows.h"
#include "formats/decodelimits.h"
#include "formats/jpegcodec.h"
#include "formats/jpegglue.h"
#include "platform/core/exceptions.h"
#include "platform/core/streams.h"
#include "platform/graphics/bitmap.h"

#include <jerror.h>

namespace {

// A file that cannot hold one bit for every eighth 8x8 block of its image is
// refused above this area rather than decoded into a huge grey bitmap.
constexpr uint64_t kPixelsPerByte = 8 * 8 * 8 * 8;

// The first of 1, 1/2, 1/4, 1/8 whose area divided by the denominator (not
// by its square) comes nearest the wanted area.
int AutomaticScale(int32_t wantedWidth, int32_t wantedHeight, JDIMENSION width, JDIMENSION height) {
  // Widened to 64 bits before multiplying, as the product of two sides can exceed 32 bits. A zero
  // side means no wanted size, so full scale is used.
  const int64_t wanted = int64_t{wantedWidth} * wantedHeight;
  if (wanted == 0) return 1;
  const int64_t area = int64_t{width} * height;
  int best = 0;
  int64_t bestDiff = 0;
  for (int i = 0; i < 4; ++i) {
    // For a 1000 x 800 image and a wanted 250 x 200, the target is 50000 and the candidates are
    // 800000, 400000, 200000 and 100000; the last is nearest, so the answer is 8. A tie keeps the
    // smaller denominator.
    int64_t diff = std::llabs(wanted - area / (int64_t{1} << i));
    if (i == 0 || diff < bestDiff) {
      best = i;
      bestDiff = diff;
    }
  }
  return 1 << best;
}

int ScaleDenominator(const TIOParamsVals& P, const jpeg_decompress_struct& c) {
  switch (P.JpegScale) {
    case 0: return AutomaticScale(P.Width, P.Height, c.image_width, c.image_height);
    case 2: return 2;
    case 3: return 4;
    case 4: return 8;
    default: return 1;
  }
}

// Unit 0 only gives the aspect ratio; a file without a resolution gets the screen's.
int32_t Resolution(UINT8 unit, UINT16 density, int32_t screen) {
  if (density == 0) return screen;
  if (unit == 1) return density;
  // Dots per centimetre to dots per inch, rounded down: 118 gives 29972 / 100 = 299.
  if (unit == 2) return density * 254 / 100;
  return screen;
}

// Inverted (Adobe) CMYK as the library delivers it, to blue, green, red.
void CmykToBgr(const JSAMPLE* cmyk, uint8_t* bgr, int width) {
  for (int x = 0; x < width; ++x, cmyk += 4, bgr += 3) {
    // Inverted values mean 255 is no ink, so colour and K simply multiply: 200 with K 128 gives
    // 25600 / 255 = 100. The indexes run backwards because the bitmap stores blue first.
    const unsigned k = cmyk[3];
    bgr[0] = static_cast<uint8_t>(cmyk[2] * k / 255);
    bgr[1] = static_cast<uint8_t>(cmyk[1] * k / 255);
    bgr[2] = static_cast<uint8_t>(cmyk[0] * k / 255);
  }
}

// The decoder writes every row, so the bitmap is not cleared first.
std::optional<DecodedRows> PrepareBitmap(TBitmap& B, int width, int height) {
  // Checked before anything is allocated. Allocation failures below are raised as the library's
  // own out-of-memory error, so callers meet one kind of error for both.
  CheckDecodedSize(width, height, 24);
  try {
    B.SetSize(0, 0);
    B.SetPixelFormat(pf24bit);
    B.SetSizeForWriting(width, height);
    return std::optional<DecodedRows>(std::in_place, B);
  } catch (const EOutOfResources&) {
    RaiseJpegError(JERR_OUT_OF_MEMORY);
  } catch (const std::bad_alloc&) {
    RaiseJpegError(JERR_OUT_OF_MEMORY);
  }
}

// Reads every row (or those before an abort) into the bitmap.
void ReadRows(JpegDecompressor& d, TBitmap& B, DecodedRows& written, bool cmyk, TFilterProgress& G) {
  jpeg_decompress_struct& c = d.cinfo;
  const int width = static_cast<int>(c.output_width), height = static_cast<int>(c.output_height);
  const int batch = std::max(1, c.rec_outbuf_height);
  // Both vectors live outside the guarded lambdas, because a library error leaves those by
  // longjmp, which must not skip a destructor.
  std::vector<JSAMPROW> rows(static_cast<size_t>(batch));
  std::vector<JSAMPLE> work(cmyk ? static_cast<size_t>(batch) * static_cast<size_t>(width) * 4 : 0);
  G.PercentPerRow = 100.0 / height;
  while (c.output_scanline < c.output_height) {
    const int first = static_cast<int>(c.output_scanline);
    G.RowCounter = first;
    if (ProgressAborted(G)) return;
    // The last batch may be shorter: 10 rows in batches of 4 are asked for as 4, 4 and 2.
    const int count = std::min(batch, height - first);
    for (int i = 0; i < count; ++i)
      rows[i] = cmyk ? &work[static_cast<size_t>(i) * width * 4] : B.ScanLine(first + i);
    JDIMENSION got = 0;
    d.Run([&] { got = jpeg_read_scanlines(&c, rows.data(), static_cast<JDIMENSION>(count)); });
    if (cmyk)
      for (JDIMENSION i = 0; i < got; ++i) CmykToBgr(rows[i], B.ScanLine(first + static_cast<int>(i)), width);
    // Reported after the CMYK conversion, so the count covers only rows that already hold final
    // pixels. It uses the rows delivered, which may be fewer than requested.
    written.SetWritten(first + static_cast<int>(got));
    // Without progress output_scanline would stay put and the loop would never end.
    if (got == 0) break;
  }
  d.Run([&] { jpeg_finish_decompress(&c); });
}

}  // namespace

void JpegReadStream(TStream& S, TBitmap& B, TIOParamsVals& P, TFilterProgress& G, bool HeaderOnly) {
  // Measured before the decompressor exists, since its reading moves the stream's position.
  const int64_t available = std::max<int64_t>(S.Size() - S.Position(), 0);
  JpegDecompressor d(S);
  jpeg_decompress_struct& c = d.cinfo;
  d.Run([&] { jpeg_read_header(&c, TRUE); });

  bool cmyk = false;
  // The codes are those TargetColorSpace in the writer understands. The library does not convert
  // CMYK or YCCK to BGR, so these are requested as CMYK and converted row by row. An unlisted
  // space keeps the library's output choice and must pass the component check below.
  switch (c.jpeg_color_space) {
    case JCS_GRAYSCALE: P.JpegColorSpace = 1; c.out_color_space = JCS_EXT_BGR; break;
    case JCS_RGB: P.JpegColorSpace = 0; c.out_color_space = JCS_EXT_BGR; break;
    case JCS_YCbCr: P.JpegColorSpace = 2; c.out_color_space = JCS_EXT_BGR; break;
    case JCS_CMYK: P.JpegColorSpace = 3; c.out_color_space = JCS_CMYK; cmyk = true; break;
    case JCS_YCCK: P.JpegColorSpace = 4; c.out_color_space = JCS_CMYK; cmyk = true; break;
    default: break;
  }
  if (P.JpegDctMethod <= JDCT_FLOAT) c.dct_method = static_cast<J_DCT_METHOD>(P.JpegDctMethod);
  P.DpiX = Resolution(c.density_unit, c.X_density, ScreenDpiX());
  P.DpiY = Resolution(c.density_unit, c.Y_density, ScreenDpiY());
  P.BitsPerSample = 8;
  P.SamplesPerPixel = 3;
  P.ColorMap.clear();
  P.JpegProgressive = c.progressive_mode;
  c.scale_num = 1;
  // In automatic mode this reads the wanted size from P.Width and P.Height, so it has to come
  // before they are overwritten with the output size.
  c.scale_denom = static_cast<unsigned>(ScaleDenominator(P, c));
  d.Run([&] { jpeg_calc_output_dimensions(&c); });
  P.Width = static_cast<int32_t>(c.output_width);
  P.Height = static_cast<int32_t>(c.output_height);
  if (HeaderOnly) return;

  // Rows go straight into 3-byte pixels unless they are CMYK.
  if (c.output_components != (cmyk ? 4 : 3)) RaiseJpegError(JERR_CONVERSION_NOTIMPL);
  // The unscaled size counts, because the file must describe the full image at any scale. Above
  // the unchecked area, 40000 x 40000 pixels need at least 1600000000 / 4096 = 390625 bytes.
  const uint64_t area = uint64_t{c.image_width} * c.image_height;
  if (area > static_cast<uint64_t>(DecodeLimits().AreaWithoutCheck) && area / kPixelsPerByte > static_cast<uint64_t>(available))
    RaiseJpegError(JERR_IMAGE_TOO_BIG);
  std::optional<DecodedRows> written = PrepareBitmap(B, P.Width, P.Height);
  d.Run([&] { jpeg_start_decompress(&c); });
  ReadRows(d, B, *written, cmyk, G);
}

void LoadBitmapFromJpegStream(TBitmap& B, TStream& S) {
  TIOParamsVals params;
  TFilterProgress progress = NullProgress;
  JpegReadStream(S, B, params, progress, false);
}
