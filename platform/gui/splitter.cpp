/*
 * Sets up a narrow left-aligned bar, keeps its settings and passes mouse events on to the base
 * class.
 */
#include "platform/gui/splitter.h"

TSplitter::TSplitter(TComponent* AOwner) : TCustomControl(AOwner) {
  SetAlign(alLeft);
  SetBounds(0, 0, 3, 100);
  SetCursor(crHSplit);
}

void TSplitter::SetBeveled(bool Value) {
  beveled_ = Value;
  Invalidate();
}

void TSplitter::SetMinSize(int Value) { minSize_ = Value < 1 ? 1 : Value; }

TControl* TSplitter::ResizeControl() { return nullptr; }

// Without a handler each size is accepted. NewSize is passed by reference, so a handler's change
// reaches the caller.
bool TSplitter::DoCanResize(int& NewSize) {
  bool accept = true;
  if (OnCanResize) OnCanResize(this, NewSize, accept);
  return accept;
}

void TSplitter::RequestAlign() {}
void TSplitter::Paint() {}
void TSplitter::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) { TCustomControl::MouseDown(Button, Shift, X, Y); }
void TSplitter::MouseMove(TShiftState Shift, int X, int Y) { TCustomControl::MouseMove(Shift, X, Y); }
void TSplitter::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) { TCustomControl::MouseUp(Button, Shift, X, Y); }
// Dragging() tests this pointer, so clearing it is what ends the drag.
void TSplitter::StopSizing() { control_ = nullptr; }
// A bar aligned left or right stands upright and divides its neighbours by width.
bool TSplitter::Vertical() const { return Align() == alLeft || Align() == alRight; }
void TSplitter::UpdateSize(int, int) {}
void TSplitter::ApplySize() {}
int TSplitter::LimitSize(int Proposed) { return Proposed; }
