#pragma once
// A one-pixel ring on a rectangle's border, as the class library's Frame3D
// draws it: TopColor on the left column and top row, BottomColor on the
// right column and bottom row, which own the two corners they meet. An
// empty rectangle draws nothing.

#include "platform/graphics/colors.h"
#include "platform/graphics/geometry.h"

class TCanvas;

void FrameRing(TCanvas& Canvas, const TRect& Rect, TColor TopColor, TColor BottomColor);
