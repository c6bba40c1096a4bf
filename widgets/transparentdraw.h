#pragma once
// Bitmaps drawn transparently as the class library does it: the colour of
// the bottom-left pixel is left out everywhere.

#include "platform/graphics/geometry.h"

class TBitmap;
class TCanvas;

// Source stretched (nearest pixel) to Dest; no-op for an empty source.
void DrawTransparent(TCanvas& Canvas, const TRect& Dest, const TBitmap& Source);
