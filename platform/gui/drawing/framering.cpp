/*
 * Paints the ring as four one-pixel fills through the canvas's brush, which is left set to
 * BottomColor; the second pair comes last and so owns the shared corners.
 */
#include "platform/gui/drawing/framering.h"

#include "platform/gui/drawing/canvas.h"

void FrameRing(TCanvas& Canvas, const TRect& Rect, TColor TopColor, TColor BottomColor) {
  if (Rect.IsEmpty()) return;
  const TRect& r = Rect;
  Canvas.Brush().SetColor(TopColor);
  Canvas.FillRect(TRect{r.Left, r.Top, r.Right - 1, r.Top + 1});
  Canvas.FillRect(TRect{r.Left, r.Top, r.Left + 1, r.Bottom - 1});
  Canvas.Brush().SetColor(BottomColor);
  Canvas.FillRect(TRect{r.Left, r.Bottom - 1, r.Right, r.Bottom});
  Canvas.FillRect(TRect{r.Right - 1, r.Top, r.Right, r.Bottom});
}
