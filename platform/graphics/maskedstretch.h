#pragma once
// The nearest-neighbour stretch through a 1-bit mask that transparent
// pictures are drawn with: where the mask holds 1 the destination stays.

#include "platform/graphics/bitmap.h"

// Destination pixel (DX + dx, DY + dy) of the pf24bit Target takes source
// pixel (dx * Source width div DW, dy * Source height div DH) of the whole
// pf8bit (through its colour table; indices beyond it black) or pf24bit
// Source, unless Mask (pf1bit, the source's size, or nullptr) holds 1 there.
// Pixels outside Target are left out. Raises EInvalidGraphicOperation for
// other formats or a mask of another size.
void StretchMasked(const TBitmap& Source, const TBitmap* Mask, TBitmap& Target, int DX, int DY, int DW, int DH);
