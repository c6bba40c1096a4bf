#pragma once
// RoundRect as the platform draws it: a rectangle (right and bottom edges
// left out) whose corners are quarter ellipses of CornerWidth x CornerHeight,
// outlined with the canvas's pen and filled with its brush.

class TCanvas;

void RoundRect(TCanvas& Canvas, int X1, int Y1, int X2, int Y2, int CornerWidth, int CornerHeight);
