/*
 * Draws the header's sort triangles as three one-pixel lines over a filled box sized by FilledBox,
 * and leaves the canvas's pen and brush changed for the caller to put back.
 */
#include "shellctl/sctreelistarrows.h"

#include "platform/gui/drawing/canvas.h"

namespace {

// A line with both end points.
void Line(TCanvas& Canvas, TPoint From, TPoint To, TColor Color) {
  Canvas.Pen().SetColor(Color);
  Canvas.Pen().SetStyle(psSolid);
  Canvas.Pen().SetMode(pmCopy);
  Canvas.Pen().SetWidth(1);
  Canvas.MoveTo(From.X, From.Y);
  Canvas.LineTo(To.X, To.Y);
  // LineTo leaves out its end point.
  Canvas.SetPixels(To.X, To.Y, Color);
}

struct TArrowBox {
  int left, top, right, bottom, middle;  // inclusive pixel coordinates
};

TArrowBox FilledBox(TCanvas& Canvas, const TRect& R, TColor Face) {
  // The height is forced odd: a rectangle 9 high gives h = 9, one 8 high gives 7. h + 1 is then
  // even and the apex falls on a whole column.
  const int h = (R.Bottom - R.Top - 1) | 1;
  const TArrowBox box{R.Left, R.Top, R.Left + h, R.Top + h - 1, R.Left + (h + 1) / 2};
  Canvas.Brush().SetStyle(bsSolid);
  Canvas.Brush().SetColor(Face);
  Canvas.FillRect(TRect{box.left, box.top, box.right + 1, box.bottom + 1});
  return box;
}

}  // namespace

TRect ArrowRect(const TRect& R) {
  // With Top 2 and Bottom 18, a is 9 and t is (20 - 9) / 2 - 1 = 4, so the arrow runs from 4 to
  // 13.
  const int a = (R.Top + R.Bottom) / 2 - 1;
  const int t = (R.Top + R.Bottom - a) / 2 - 1;
  return TRect{R.Left, t, R.Left + a + 1, t + a};
}

void DrawUpArrow(TCanvas& Canvas, const TRect& R, TColor Face, TColor Highlight, TColor Shadow) {
  const TArrowBox b = FilledBox(Canvas, R, Face);
  // The lower left corner and the apex belong to the shadow edge: this line starts one pixel in,
  // and the left edge is drawn last.
  Line(Canvas, TPoint{b.left + 1, b.bottom}, TPoint{b.right, b.bottom}, Highlight);
  Line(Canvas, TPoint{b.middle, b.top}, TPoint{b.right, b.bottom}, Highlight);
  Line(Canvas, TPoint{b.left, b.bottom}, TPoint{b.middle, b.top}, Shadow);
}

void DrawDownArrow(TCanvas& Canvas, const TRect& R, TColor Face, TColor Highlight, TColor Shadow) {
  const TArrowBox b = FilledBox(Canvas, R, Face);
  Line(Canvas, TPoint{b.right, b.top + 1}, TPoint{b.middle, b.bottom}, Highlight);
  Line(Canvas, TPoint{b.left, b.top}, TPoint{b.right, b.top}, Shadow);
  Line(Canvas, TPoint{b.left, b.top}, TPoint{b.middle, b.bottom}, Shadow);
}
