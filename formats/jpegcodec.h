#pragma once
// JPEG images between a stream and a 24-bit bitmap, through libjpeg.

#include "formats/ioparams.h"

class TBitmap;
class TStream;

// Reads the image at the stream's position; HeaderOnly fills P and leaves B alone.
void JpegReadStream(TStream& S, TBitmap& B, TIOParamsVals& P, TFilterProgress& G, bool HeaderOnly);
// Writes B (pf24bit or pf1bit) with P's JPEG settings; B is left as it is.
void JpegWriteStream(TStream& S, const TBitmap& B, TIOParamsVals& P, TFilterProgress& G);

// The JPEG picture class's stream routines: full size, default settings, no progress.
void LoadBitmapFromJpegStream(TBitmap& B, TStream& S);
void SaveBitmapToJpegStream(const TBitmap& B, TStream& S);
