#pragma once
// Stretching that makes image data: the halftone stretch (area averaging) and
// the nearest-neighbour stretch that DIB drawing uses. Pure pixel code.
//
// Both map the source rectangle (SX, SY, SW, SH) onto the destination
// rectangle (DX, DY, DW, DH), each measured from the top-left of its bitmap.
// Destination pixels outside the destination, or whose source lies wholly
// outside the source bitmap, are left alone; a width or height of 0 or less
// draws nothing. A pf1bit source is read 0 black, 1 white whatever its
// palette. Formats not listed raise EInvalidGraphicOperation.

#include <cstddef>
#include <cstdint>

#include "platform/graphics/bitmap.h"

// Each axis that shrinks averages the source area a destination pixel covers
// (exact fixed-point weights, so a flat image stays flat); each axis that
// enlarges or keeps its length replicates the source pixel under the
// destination pixel's centre. Source pf24bit or pf1bit; target pf24bit, or
// pf1bit where the averaged luminance (21 R + 72 G + 7 B) div 100 of the
// covered pixels gives white from 128 up.
void StretchHalftone(const TBitmap& Source, int SX, int SY, int SW, int SH, TBitmap& Target, int DX, int DY,
                     int DW, int DH);

// Destination pixel (DX + dx, DY + dy) takes source pixel
// (SX + dx * SW div DW, SY + dy * SH div DH). Source pf24bit or pf1bit;
// target pf24bit, or pf32bit (blue, green, red, 0xFF).
void StretchNearest(const TBitmap& Source, int SX, int SY, int SW, int SH, TBitmap& Target, int DX, int DY, int DW,
                    int DH);
// The same into a raw buffer of DestWidth x DestHeight pixels of 4 bytes
// (blue, green, red, 0xFF), row y starting at Dest + y * DestPitch.
void StretchNearest(const TBitmap& Source, int SX, int SY, int SW, int SH, uint8_t* Dest, ptrdiff_t DestPitch,
                    int DestWidth, int DestHeight, int DX, int DY, int DW, int DH);
