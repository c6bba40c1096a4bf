#pragma once
// Run-length coding of 4- and 8-bit BMP pixel data.

#include <cstdint>
#include <span>
#include <vector>

#include "formats/bmp_dib.h"

class TStream;

// Decodes RLE8 (Bits 8) or RLE4 (Bits 4) data, the next Size bytes of the
// stream, into the 24-bit bitmap through Table. File rows run from the bottom of the image up, or from the top when
// TopDown. Nothing outside the bitmap is written: the column stops at the
// right edge, and moving past the last row ends decoding, as do the end of the
// data and the end-of-bitmap code. Progress and abort are tested at every
// end-of-line code.
void DecodeBmpRle(TStream& S, int64_t Size, int Bits, const TDibTable& Table, bool TopDown, TBitmap& B,
                  TFilterProgress& G);

// Appends one row of palette indices (one a pixel), coded with runs and
// literal stretches and ended by an end-of-line code; returns the bytes added.
size_t EncodeRle8Row(std::span<const uint8_t> Indices, std::vector<uint8_t>& Out);
size_t EncodeRle4Row(std::span<const uint8_t> Indices, std::vector<uint8_t>& Out);
