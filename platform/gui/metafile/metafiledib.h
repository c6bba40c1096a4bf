#pragma once
// Device-independent bitmaps inside metafile records, decoded into 24-bit
// bitmaps: BI_RGB with 1, 4, 8, 16, 24 or 32 bits a pixel. Other forms are
// not drawn.

#include <cstdint>
#include <span>

#include "platform/graphics/bitmap.h"
#include "platform/graphics/geometry.h"

// Info holds the BITMAPINFOHEADER and its colour table, Bits the rows.
// BottomUp tells whether the rows were stored from the bottom. False for a
// form we do not draw or rows that do not fit in Bits.
bool DecodeDib(std::span<const uint8_t> Info, std::span<const uint8_t> Bits, TBitmap& Out, bool& BottomUp);
// The header, the colour table and the rows one after the other.
bool DecodePackedDib(std::span<const uint8_t> Packed, TBitmap& Out, bool& BottomUp);

// The part of Source inside Part (counted from the top-left, cut to the
// bitmap), mirrored as asked, as a 24-bit bitmap; false when nothing is left.
bool CutBitmap(const TBitmap& Source, const TRect& Part, bool MirrorX, bool MirrorY, TBitmap& Out);

// A blit's source rectangle (X, Y, W, H) as a part counted from the top-left;
// with FromBottom, Y counts from the bottom row. Negative sizes are turned round.
TRect SourcePart(const TBitmap& Bitmap, bool FromBottom, int32_t X, int32_t Y, int32_t W, int32_t H);
