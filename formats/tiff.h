#pragma once
// TIFF images between a stream and a bitmap: one image of a chain of image
// directories read, images counted, and single-strip images written.
//
// Every offset of a TIFF counts from the very start of the stream, wherever
// the TIFF data itself starts.

#include <cstdint>

#include "formats/ioparams.h"
#include "formats/tiffdirectory.h"

class TBitmap;
class TStream;

// Reads image Params.TiffImageIndex of the TIFF whose header is at the
// stream's position, and sets Count to the images in the chain. An index
// beyond the chain changes nothing else. H: the parameters only. Raises
// EInvalidGraphic "unrecognized TIFF" (no byte-order mark), "Invalid TIFF
// stream", "LZW Decompressor not found", or "TIFF image not supported: "
// and the reason for a layout or coding it cannot decode (header only: the
// parameters are read all the same).
void TiffReadStream(TBitmap& B, TStream& S, int32_t& Count, TIOParamsVals& Params, TFilterProgress& G, bool H);

// The images of a TIFF chain, walked once and each read afterwards from its
// directory: reading every page costs one walk, not one a page. The stream
// must outlive the reader.
class TTiffPageReader {
public:
  // Reads the header at the stream's position and walks the chain; raises
  // EInvalidGraphic "unrecognized TIFF" without a byte-order mark.
  explicit TTiffPageReader(TStream& S);
  int32_t Count() const;
  // Image Index (0 .. Count - 1) as TiffReadStream reads it.
  void ReadPage(int32_t Index, TBitmap& B, TIOParamsVals& Params, TFilterProgress& G, bool H);

private:
  TStream& stream_;
  TTiffHeader header_;
  TTiffChain chain_;
};

// The images in the chain of the TIFF at the stream's position; 0 when the
// stream holds no TIFF header.
int32_t TiffImageCount(TStream& S);

// Writes B (pf24bit or pf1bit) as one single-strip image: a new little-endian
// TIFF at the stream's position, or with Insert into the little-endian TIFF
// there, before image P.TiffImageIndex of its chain (at the end when the
// index lies beyond). Returns the images the TIFF then holds. Raises
// EInvalidGraphic "Multi image TIFF limited to Intel format" when inserting
// into a big-endian TIFF. An abort leaves the data without its directory and
// returns the images held before.
int32_t TiffWriteStream(TStream& S, bool Insert, const TBitmap& B, TIOParamsVals& P, TFilterProgress& G);
