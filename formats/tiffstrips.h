#pragma once
// Decoding the strips or tiles of one TIFF image into a bitmap.

#include <cstdint>

#include "formats/ioparams.h"
#include "formats/tiffrowconvert.h"
#include "formats/tiffvars.h"

class TStream;

// The most bytes of decompressed rows that Available bytes of this image's
// data could plausibly give: what sizes a picture may claim from its file.
int64_t TiffExpressibleBytes(const TTiffVars& V, int64_t Available);

// Decodes every strip or tile into B, which has the image's size and the
// converter's format. Parts without data stay as they are; an abort keeps
// the rows done.
void DecodeTiffBlocks(TStream& S, const TTiffVars& V, const TTiffRowConverter& C, TTiffLzwDecodeProc Lzw, TBitmap& B,
                      TFilterProgress& G);
