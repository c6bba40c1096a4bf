#pragma once
// DrawDib: a device-independent bitmap's rectangle stretched onto a canvas
// by nearest neighbour, reading only the rows and columns that show.

#include <cstdint>

#include "platform/graphics/dib.h"

class TCanvas;

struct TDrawDibContext;
using HDRAWDIB = TDrawDibContext*;

HDRAWDIB DrawDibOpen();
bool DrawDibClose(HDRAWDIB Hdd);

// Draws the source rectangle (SX, SY, SW, SH), measured from the image's
// top-left, onto (DX, DY, DW, DH) of Target through its clipping. Bits hold
// the rows as the header describes them: uncompressed 1, 24 or 32 bits, rows
// padded to 4 bytes, bottom-up (the last scan line first) unless biHeight is
// negative. The source rectangle is first cut to the image; a source or
// destination side of 0 or less then draws nothing. 1-bit images draw 0
// black and 1 white. False for a format it cannot draw.
bool DrawDibDraw(HDRAWDIB Hdd, TCanvas& Target, int DX, int DY, int DW, int DH, const TBitmapInfoHeader& Header,
                 const uint8_t* Bits, int SX, int SY, int SW, int SH);

// True-colour surfaces have no palette to realise: no colour changes, 0.
unsigned DrawDibRealize(HDRAWDIB Hdd, TCanvas& Target, bool Background);
