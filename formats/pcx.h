#pragma once
// PCX images between a stream and a bitmap: 1, 4 and 8 bits in one plane,
// 24 bits as three 8-bit planes, raw or run-length coded.

#include <cstdint>
#include <string>

#include "formats/ioparams.h"

class TBitmap;
class TStream;

// Reads the whole file; raises EFOpenError when it cannot be opened.
void PcxReadFile(const std::string& Name, TBitmap& B, TIOParamsVals& P, TFilterProgress& G);
// Reads an image occupying Size bytes from the stream's position. H: the
// parameters only. Raises EInvalidGraphic "unrecognized PCX".
void PcxReadStream(TStream& S, TBitmap& B, TIOParamsVals& P, int64_t Size, TFilterProgress& G, bool H);
// Writes B (pf24bit or pf1bit) at the stream's position: 1, 4, 8 or 24 bits
// from P.BitsPerSample x P.SamplesPerPixel, coded when P.PcxRle.
void PcxWriteStream(TStream& S, const TBitmap& B, TIOParamsVals& P, TFilterProgress& G);
