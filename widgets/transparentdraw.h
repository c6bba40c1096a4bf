#pragma once
// Bitmaps drawn transparently as the class library does it: the colour of
// the bottom-left pixel is left out everywhere.

#include <QImage>

#include "platform/graphics/geometry.h"

class TBitmap;
class TCanvas;

// Source stretched (nearest pixel) to Dest; no-op for an empty source.
void DrawTransparent(TCanvas& Canvas, const TRect& Dest, const TBitmap& Source);

// The bitmap as an image whose pixels in the bottom-left pixel's colour are
// fully transparent.
QImage TransparentImage(const TBitmap& Bitmap);
