/*
 * Turns a bitmap into an 8-bit one by pairing a palette with a colour lookup and a ditherer. The
 * source is brought to 24 bits first, the method then picks the palette and the lookup, and the
 * ditherer walks the rows and finds an index for each pixel. Palette and lookup come from two
 * separate switches that have to agree, or the indexes point at the wrong colours.
 */
#include "formats/gifpicture/gifreduce.h"

#include <algorithm>

#include "formats/gifpicture/gifcolorlookup.h"
#include "formats/gifpicture/gifoctree.h"
#include "formats/gifpicture/gifpalettes.h"
#include "platform/graphics/bitmap.h"

namespace {

HPALETTE MethodPalette(TReductionMethod method, const TBitmap& source24, const HPALETTE& given, int bits) {
  switch (method) {
    case rmSystem20: return SystemPalette20();
    case rmHalftone: return HalftonePalette();
    case rmGray4: return Gray4Palette();
    case rmMonochrome: return BlackWhitePalette();
    case rmGray256: return Gray256Palette();
    case rmCube216: return Cube216Palette();
    // Bits of 5 asks for 1 << 5 = 32 colours; 0 is raised to 1 (2 colours) and 12 is cut to 8
    // (256).
    case rmOctree: return BuildOctreePalette(source24, 1 << std::clamp(bits, 1, 8), 8, false);
    case rmOctreeSystem: return BuildOctreePalette(source24, 256, 8, true);
    case rmPalette: return given;
    case rmNone: break;
  }
  return nullptr;
}

std::unique_ptr<TColorLookup> MethodLookup(TReductionMethod method, const HPALETTE& palette) {
  switch (method) {
    // These three lookups are given no palette, so they depend on the entry order of the one
    // MethodPalette returns for the same method.
    case rmMonochrome: return std::make_unique<TMonochromeLookup>();
    case rmGray256: return std::make_unique<TGrayScaleLookup>();
    case rmCube216: return std::make_unique<TNetscapeColorLookup>();
    default: return std::make_unique<TFastColorLookup>(palette);
  }
}

}  // namespace

std::unique_ptr<TBitmap> ReduceBitmapColors(const TBitmap& source, TReductionMethod method, TDitherKind ditherKind,
                                            const HPALETTE& palette, int bits) {
  auto result = std::make_unique<TBitmap>();
  // The caller's bitmap keeps its format: a copy is converted.
  TBitmap converted;
  const TBitmap* source24 = &source;
  if (source.PixelFormat() != pf24bit) {
    converted.Assign(source);
    converted.SetPixelFormat(pf24bit);
    source24 = &converted;
  }
  if (method == rmNone) {
    result->Assign(*source24);
    return result;
  }
  if (method > rmPalette) return result;
  const HPALETTE pal = MethodPalette(method, *source24, palette, bits);
  const std::unique_ptr<TColorLookup> lookup = MethodLookup(method, pal);
  if (lookup->Colors() == 0) return result;
  const int width = source24->Width(), height = source24->Height();
  const std::unique_ptr<TDitherEngine> ditherer = CreateDitherer(ditherKind, width, *lookup);
  if (!ditherer) return result;

  result->SetPixelFormat(pf8bit);
  result->SetPalette(pal);  // at most 256 entries are kept, the rest are black
  result->SetSize(width, height);
  for (int y = 0; y < height; ++y) {
    const uint8_t* in = source24->ScanLine(y);
    uint8_t* out = result->ScanLine(y);
    // The ditherer sets the direction: a row is over when the column leaves 0..width - 1 on either
    // side. Quantize moves it to the next column.
    for (int x = ditherer->ScanColumn(); x >= 0 && x < width; x = ditherer->ScanColumn())
      out[x] = static_cast<uint8_t>(ditherer->Quantize(in[3 * x + 2], in[3 * x + 1], in[3 * x]));
    ditherer->EndRow();
  }
  return result;
}
