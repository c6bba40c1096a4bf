#pragma once
// The sort arrows of the shell list's header: a small triangle in 3-D
// colours, up for an ascending sort, down for a descending one.

#include "platform/graphics/colors.h"
#include "platform/graphics/geometry.h"

class TCanvas;

// The arrow's square for a caption rectangle R, at R's left. Its size comes
// from the rectangle's middle line in absolute coordinates, not from its
// height: a = (Top + Bottom) / 2 - 1, which suits a header at the top.
TRect ArrowRect(const TRect& R);

// In a box of h + 1 by h pixels at R's top-left, h = (R.Height() - 1) | 1,
// filled with Face. The up arrow: apex at the top middle, left edge in
// Shadow, bottom and right edges in Highlight. The down arrow: apex at the
// bottom middle, left and top edges in Shadow, right edge in Highlight.
void DrawUpArrow(TCanvas& Canvas, const TRect& R, TColor Face, TColor Highlight, TColor Shadow);
void DrawDownArrow(TCanvas& Canvas, const TRect& R, TColor Face, TColor Highlight, TColor Shadow);
