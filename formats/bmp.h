#pragma once
// Windows and OS/2 bitmap files (BMP) between a stream and a TBitmap.

#include <cstdint>

#include "formats/ioparams.h"

class TBitmap;
class TStream;

// Reads one BMP starting at the stream's position (every offset of the file
// counts from there). BlockSize is the number of bytes the BMP occupies, or a
// value below 1 when unknown. B becomes 24 bits, or 1 bit for black/white
// images; with H only the parameters are read. Raises EInvalidGraphic
// "unrecognized BMP" for anything that is not a BMP.
void BmpReadStream(TStream& S, TBitmap& B, int64_t BlockSize, TIOParamsVals& P, TFilterProgress& G, bool H);

// Writes B (24 or 1 bit) as one BMP at the stream's position and leaves the
// position at its end. Depth, header kind and run-length coding come from P;
// 4- and 8-bit output replaces P's colour map by the quantized palette.
void BmpWriteStream(TStream& S, const TBitmap& B, TIOParamsVals& P, TFilterProgress& G);

// The BMP stream hooks of TBitmap (file header included).
void LoadBitmapFromBmpStream(TBitmap& B, TStream& S);
void SaveBitmapToBmpStream(const TBitmap& B, TStream& S);
