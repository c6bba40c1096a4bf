#pragma once
// Reduces a bitmap to an 8-bit one of a palette, a colour lookup and a
// ditherer: how the GIF library turns a picture of many colours into a frame.

#include <cstdint>
#include <memory>

#include "formats/gifpicture/gifdither.h"
#include "platform/graphics/palette.h"

class TBitmap;

enum TReductionMethod : uint8_t {
  rmNone,          // a 24-bit copy
  rmSystem20,      // the 20 system colours
  rmHalftone,      // the halftone palette
  rmGray4,         // four greys
  rmMonochrome,    // black and white
  rmGray256,       // 256 greys
  rmCube216,       // the 216-colour cube
  rmOctree,        // 2^Bits octree colours
  rmOctreeSystem,  // 236 octree colours between the system colours
  rmPalette,       // the palette given
};

// A new bitmap owned by the caller: pf8bit with the palette's colours (at most
// 256, the rest of the table black), or a pf24bit copy for rmNone. An unknown
// method or dither kind, or a palette without colours, gives an empty bitmap.
// Bits (octree colours 2^Bits) is held to 1..8. Source is not changed.
std::unique_ptr<TBitmap> ReduceBitmapColors(const TBitmap& source, TReductionMethod method, TDitherKind ditherKind,
                                            const HPALETTE& palette, int bits);
