#pragma once
// Free routines every pixel-level operation builds on: colour values, bit
// strings, whole-bitmap copies, the 24-bit <-> 1-bit conversions, the
// two-colour test of the writers and packed DIBs in memory.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "imaging/base/filterprogress.h"
#include "imaging/base/rsrgb.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/colors.h"
#include "platform/graphics/geometry.h"

TRsRGB RGBToTriple(uint8_t Red, uint8_t Green, uint8_t Blue);
uint32_t PackTriple(const TRsRGB& c);  // blue bits 0-7, green 8-15, red 16-23
TColor TripleToColor(uint32_t Packed);
TRsRGB ColorToTriple(TColor Color);
bool SameTriple(uint32_t A, uint32_t B);
// Smallest sum of channel differences; the first of equal entries wins; 0 for an empty table.
int32_t NearestPaletteIndex(const TRsRGB* Table, int32_t Count, const TRsRGB& Color);
void SwapPaletteRB(TRsRGB* Table, int32_t Count);

// Copies Count bits, most significant first; target bits outside the run keep their values.
void CopyBits(uint8_t* Target, const uint8_t* Source, int64_t TargetBitOffset, int64_t Count, int64_t SourceBitOffset);
void InvertBitmapBits(TBitmap& Bitmap);
void CopyBitmap(const TBitmap& Source, TBitmap& Target);
// Fills the part of R inside the 24-bit Bitmap with Rgb (red in the low
// byte, as ColorToRGB gives it).
void FillRect24(TBitmap& Bitmap, const TRect& R, uint32_t Rgb);
// Resolves X2/Y2 of -1 (or beyond the image) to the last column/row; raises
// EInvalidGraphicOperation when the rectangle is then not inside the bitmap.
void ResolveBitmapRect(const TBitmap& Bitmap, int32_t X1, int32_t Y1, int32_t& X2, int32_t& Y2);
// X2/Y2 of -1 (or beyond the image) mean the last column/row; 0 means column/row 0.
void CopyBitmapRect(const TBitmap& Source, TBitmap& Target, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);
// 1 is white and 0 black whatever the source's palette.
void Convert1To24Bit(const TBitmap& Source, TBitmap& Target, TFilterProgress& Progress);
// Ordered dither in place; other formats than 24 bit are left alone.
void ConvertTo1Bit(TBitmap& Bitmap, TFilterProgress& Progress);
// A 1-bit copy of a two-colour 24-bit image, Color0 the darker colour on the 0 bits.
std::unique_ptr<TBitmap> MakeBilevelBitmap(const TBitmap& Bitmap, TRsRGB& Color0, TRsRGB& Color1);  // nullptr when not two colours

// A BITMAPINFOHEADER, the colour table (1 bit) and the rows, bottom-up.
std::vector<uint8_t> BitmapToPackedDib(const TBitmap& Bitmap, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);  // X2/Y2 -1: to the end
// Pixels, when given, hold the pixel data instead of the block after the header.
int32_t PackedDibToBitmap(std::span<const uint8_t> Dib, TBitmap& Bitmap, std::span<const uint8_t> Pixels = {});  // returns the bit count; raises EInvalidGraphic for a malformed block
TRsRGB YUVToTriple(int32_t Y, int32_t U, int32_t V);
