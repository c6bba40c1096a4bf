#pragma once
// PNG images between a stream and a 24-bit or 1-bit bitmap, through libpng.

#include "formats/ioparams.h"

class TBitmap;
class TStream;

// Reads the image at the stream's position; HeaderOnly fills P and leaves B alone.
void PngReadStream(TStream& S, TBitmap& B, TIOParamsVals& P, TFilterProgress& G, bool HeaderOnly);
// Writes B (pf24bit or pf1bit) with P's PNG settings; B is left as it is.
void PngWriteStream(TStream& S, const TBitmap& B, TIOParamsVals& P, TFilterProgress& G);
// True when the stream's next 8 bytes are the PNG signature; the position is kept.
bool PngProbe(TStream& S);
