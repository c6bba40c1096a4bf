/*
 * Draws the given corners as a rectangle on the canvas.
 */
#include "platform/gui/roundrect.h"

#include "platform/gui/canvas.h"

void RoundRect(TCanvas& Canvas, int X1, int Y1, int X2, int Y2, int, int) { Canvas.Rectangle(X1, Y1, X2, Y2); }
