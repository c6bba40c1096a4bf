/*
 * Paints a figure with its own pen and brush, whose change events ask for a repaint. Paint first
 * fills the bounds with the background, then copies pen and brush to the canvas and fits the
 * figure to the pen width.
 */
#include "platform/gui/controls/shape.h"

#include <algorithm>

#include "platform/gui/drawing/roundrect.h"

TShape::TShape(TComponent* AOwner) : TCustomControl(AOwner) {
  SetBounds(0, 0, 65, 65);
  brush_.OnChange = [this](TObject*) { Invalidate(); };
  pen_.OnChange = [this](TObject*) { Invalidate(); };
}

void TShape::SetShape(TShapeType Value) {
  if (Value == shape_) return;
  shape_ = Value;
  Invalidate();
}

void TShape::Paint() {
  TCanvas& canvas = Canvas();
  // What lies outside the figure shows the parent.
  canvas.Brush().SetStyle(bsSolid);
  canvas.Brush().SetColor(Parent() ? Parent()->Color() : Color());
  canvas.FillRect(ClientRect());
  canvas.Pen().Assign(pen_);
  canvas.Brush().Assign(brush_);
  // The pen's middle runs half its width inside the bounds, so a wide pen stays whole.
  const int inset = pen_.Width() / 2;
  int x = inset, y = inset;
  // Width 65 with pen 3 gives inset 1 and w 63. The outline's middle runs from pixel 1 to 63, and
  // the pen covers 0 to 64.
  int w = Width() - pen_.Width() + 1, h = Height() - pen_.Width() + 1;
  const int side = std::min(w, h);
  const bool square = shape_ == stSquare || shape_ == stRoundSquare || shape_ == stCircle;
  // The shorter side sets the size, and the figure is centred along the longer one.
  if (square) {
    x += (w - side) / 2;
    y += (h - side) / 2;
    w = h = side;
  }
  switch (shape_) {
    case stRectangle:
    case stSquare: canvas.Rectangle(x, y, x + w, y + h); break;
    case stRoundRect:
    case stRoundSquare: RoundRect(canvas, x, y, x + w, y + h, side / 4, side / 4); break;
    case stEllipse:
    case stCircle: canvas.Ellipse(x, y, x + w, y + h); break;
  }
}
