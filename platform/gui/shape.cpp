/*
 * Keeps a shape type and invalidates the control whenever it is set.
 */
#include "platform/gui/shape.h"

TShape::TShape(TComponent* AOwner) : TCustomControl(AOwner) { SetBounds(0, 0, 65, 65); }

void TShape::SetShape(TShapeType Value) {
  shape_ = Value;
  Invalidate();
}

void TShape::Paint() {}
