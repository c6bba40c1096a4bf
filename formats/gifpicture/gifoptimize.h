#pragma once
// Shrinking an animation before it is saved: frames cropped, merged with
// what the frame before shows, cleaned of what plays no part, colour tables
// ordered by use (Optimize); all colour tables replaced by one global table
// (OptimizeColorMaps).

#include <cstdint>

#include "formats/gifpicture/gifdither.h"
#include "formats/gifpicture/gifreduce.h"

class TGIFPicture;
class TStream;

enum TOptimizeOption : uint8_t {
  ooCrop = 1,
  ooMerge = 2,
  ooCleanup = 4,
  ooColorMap = 8,
  ooReduceColors = 16,  // checked, but colour reduction is not done here
};

// Both stop the animation and hold the painters' lock while they run.
// Method, DitherMode and Bits only matter for the "Invalid reduction method"
// check of ooReduceColors without ooCleanup.
void Optimize(TGIFPicture& Image, uint8_t Options, TReductionMethod Method, TDitherKind DitherMode, int Bits);

// One global table of the colours all frames use, most used first. Colours
// beyond 256 (255 with transparency) take the nearest shared colour.
void OptimizeColorMaps(TGIFPicture& Image);

// What a save of an animation writes: its frames cropped, merged and
// cleaned and its tables shared (the two above), unless that gives more
// bytes than the frames written as they are. The picture becomes what was
// written.
void SaveOptimized(TGIFPicture& Image, TStream& Stream);
