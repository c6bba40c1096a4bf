#pragma once
// TShape: a rectangle, square, rounded rectangle or square, ellipse or circle
// drawn with a pen and a brush (hatches included) inside its bounds; it
// repaints whenever either changes. Outside the figure the parent's colour
// shows.

#include "platform/gui/window/customcontrol.h"

enum TShapeType { stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle };

class TShape : public TCustomControl {
public:
  explicit TShape(TComponent* AOwner);

  TShapeType Shape() const { return shape_; }
  void SetShape(TShapeType Value);
  TBrush& Brush() { return brush_; }
  TPen& Pen() { return pen_; }

protected:
  void Paint() override;

private:
  TShapeType shape_ = stRectangle;
  TBrush brush_;
  TPen pen_;
};
