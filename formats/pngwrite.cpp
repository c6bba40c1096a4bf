/*
 * Writes a bitmap to a stream as PNG through libpng. The bitmap is first brought to 1-bit or
 * 24-bit rows, and that form together with SamplesPerPixel settles the colour type: grey, palette
 * or RGB. For an indexed file the quantizer builds the palette before the header goes out, then
 * turns the 24-bit rows into indices as they are written. Header, rows and end go through the
 * session's Run in that order.
 */
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "formats/pngcodec.h"
#include "formats/pngglue.h"
#include "formats/quantizer.h"
#include "imaging/base/bitmaproutines.h"
#include "imaging/base/pixelmath.h"
#include "platform/graphics/bitmap.h"

namespace {

// The picture written: 1-bit rows (grey, or a two-entry palette that keeps a
// two-colour image's colours) or 24-bit rows.
struct Picture {
  // Points at the caller's bitmap or at owned, so the caller's bitmap must outlive the Picture.
  const TBitmap* rows = nullptr;
  std::unique_ptr<TBitmap> owned;
  std::vector<TRsRGB> twoColors;  // empty: black and white
};

const TBitmap& As24Bit(const TBitmap& B, Picture& p) {
  if (B.PixelFormat() == pf24bit) return B;
  p.owned = std::make_unique<TBitmap>();
  TFilterProgress none = NullProgress;
  Convert1To24Bit(B, *p.owned, none);
  return *p.owned;
}

void MakePicture(const TBitmap& B, bool bilevel, Picture& p) {
  if (!bilevel || B.PixelFormat() == pf1bit) {
    p.rows = bilevel ? &B : &As24Bit(B, p);
    return;
  }
  const TBitmap& colour = As24Bit(B, p);
  TRsRGB c0, c1;
  if (auto two = MakeBilevelBitmap(colour, c0, c1)) {
    // Black then white needs no palette, because a 1-bit grey sample already means 0 for black and
    // 1 for white.
    if (!(c0 == TRsRGB{0, 0, 0} && c1 == TRsRGB{255, 255, 255})) p.twoColors = {c0, c1};
    // This frees the 24-bit copy that colour may refer to, so colour must not be read from here
    // on.
    p.owned = std::move(two);
  } else {
    // The conversion works in place, and colour may be the caller's own bitmap, so it gets a copy.
    auto dithered = std::make_unique<TBitmap>();
    CopyBitmap(colour, *dithered);
    TFilterProgress none = NullProgress;
    ConvertTo1Bit(*dithered, none);
    p.owned = std::move(dithered);
  }
  p.rows = p.owned.get();
}

png_uint_32 PixelsPerMetre(int32_t dpi) {
  // For example 300 dpi gives 30000 / 2.54 = 11811.02, written as 11811. The clamp keeps the
  // result positive and within PNG's 31-bit integers.
  const double ppm = std::nearbyint(dpi * 100 / 2.54);
  return static_cast<png_uint_32>(std::clamp(ppm, 1.0, static_cast<double>(PNG_UINT_31_MAX)));
}

std::vector<png_color> PngPalette(const std::vector<TRsRGB>& map) {
  std::vector<png_color> entries;
  for (const TRsRGB& c : map) entries.push_back(png_color{c.r, c.g, c.b});
  return entries;
}

}  // namespace

void PngWriteStream(TStream& S, const TBitmap& B, TIOParamsVals& P, TFilterProgress& G) {
  PngWriteSession w(S);
  if (B.Empty()) PngWriteSession::Fail();
  // A 1-bit picture decides the header whatever SamplesPerPixel says.
  Picture picture;
  MakePicture(B, P.BitsPerSample == 1, picture);
  const TBitmap& rows = *picture.rows;
  const bool bilevel = rows.PixelFormat() == pf1bit;
  const bool indexed = !bilevel && P.SamplesPerPixel == 1;
  const auto width = static_cast<png_uint_32>(rows.Width()), height = static_cast<png_uint_32>(rows.Height());

  std::vector<TRsRGB> map = picture.twoColors;
  std::unique_ptr<TRsQuantizer> quantizer;
  // The quantizer resizes map to 256 entries and fills it, so it must run before PngPalette copies
  // the map.
  if (indexed) quantizer = std::make_unique<TRsQuantizer>(rows, map, 256, -1);
  const std::vector<png_color> palette = PngPalette(map);

  int colorType = PNG_COLOR_TYPE_RGB;
  if (bilevel) colorType = map.empty() ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_PALETTE;
  if (indexed) colorType = PNG_COLOR_TYPE_PALETTE;

  // The background at the file's bit depth.
  const TRsRGB& bg = P.PngBackgroundColor;
  png_color_16 background{};
  if (indexed) background.index = static_cast<png_byte>(quantizer->ColorIndex(PackTriple(bg)));
  else if (!map.empty()) background.index = static_cast<png_byte>(NearestPaletteIndex(map.data(), 2, bg));
  else if (bilevel) background.gray = Luminance(bg.r, bg.g, bg.b) >= 128 ? 1 : 0;
  else background = png_color_16{0, bg.r, bg.g, bg.b, 0};

  int passes = 1;
  w.Run([&] {
    png_set_IHDR(w.png, w.info, width, height, bilevel ? 1 : 8, colorType,
                 P.PngInterlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!palette.empty()) png_set_PLTE(w.png, w.info, palette.data(), static_cast<int>(palette.size()));
    if (P.DpiX > 0 && P.DpiY > 0)
      png_set_pHYs(w.png, w.info, PixelsPerMetre(P.DpiX), PixelsPerMetre(P.DpiY), PNG_RESOLUTION_METER);
    if (P.PngFilter <= 2) {
      const int filters[] = {PNG_FILTER_NONE, PNG_FILTER_SUB, PNG_FILTER_PAETH};
      png_set_filter(w.png, PNG_FILTER_TYPE_BASE, filters[P.PngFilter]);
    }
    png_set_bKGD(w.png, w.info, &background);
    png_set_compression_level(w.png, std::clamp(P.PngCompression, 0, 9));
    // Rows hold blue first and PNG stores red first. Indices and 1-bit rows have no triples to
    // swap.
    if (colorType == PNG_COLOR_TYPE_RGB) png_set_bgr(w.png);
    png_write_info(w.png, w.info);
    // Seven for Adam7, otherwise one. libpng picks each pass's pixels out of full rows, so the
    // loop below hands it the whole image once per pass.
    passes = png_set_interlace_handling(w.png);
  });

  std::vector<png_byte> indices(indexed ? width : 0);
  // Progress runs across the passes: 200 rows in 7 passes make 1400 steps, and row 5 of pass 2
  // counts as 405.
  G.PercentPerRow = 100.0 / (static_cast<double>(height) * passes);
  for (int pass = 0; pass < passes; ++pass) {
    for (int y = 0; y < static_cast<int>(height); ++y) {
      G.RowCounter = pass * static_cast<int>(height) + y;
      // An abort leaves the stream without its end.
      if (ProgressAborted(G)) return;
      const uint8_t* row = rows.ScanLine(y);
      if (indexed) {
        for (png_uint_32 x = 0; x < width; ++x, row += 3)
          indices[x] = static_cast<png_byte>(quantizer->ColorIndex(PackTriple(TRsRGB{row[0], row[1], row[2]})));
        row = indices.data();
      }
      w.Run([&] { png_write_row(w.png, row); });
    }
  }
  w.Run([&] { png_write_end(w.png, w.info); });
}
