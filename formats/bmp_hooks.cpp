/*
 * Loads and saves a bitmap as a BMP stream with default parameters; saving writes 1 bit a pixel
 * for pf1bit bitmaps and 24 otherwise.
 */
#include "formats/bmp.h"
#include "platform/graphics/bitmap.h"

void LoadBitmapFromBmpStream(TBitmap& B, TStream& S) {
  TIOParamsVals params;
  TFilterProgress progress = NullProgress;
  BmpReadStream(S, B, 0, params, progress, false);
}

void SaveBitmapToBmpStream(const TBitmap& B, TStream& S) {
  TIOParamsVals params;
  params.BitsPerSample = B.PixelFormat() == pf1bit ? 1 : 8;
  params.SamplesPerPixel = B.PixelFormat() == pf1bit ? 1 : 3;
  TFilterProgress progress = NullProgress;
  BmpWriteStream(S, B, params, progress);
}
