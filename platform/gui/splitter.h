#pragma once
// TSplitter: a bar placed between aligned controls. Dragging it resizes the
// control it is aligned against (the one before it in its alignment), kept
// at MinSize or more and leaving the parent's other aligned controls at
// least MinSize too. With rsLine a line follows the mouse and the size
// changes on release; with rsUpdate the control follows the mouse.

#include <functional>
#include <optional>

#include "platform/gui/customcontrol.h"

enum TResizeStyle { rsNone, rsLine, rsUpdate, rsPattern };

using TCanResizeEvent = std::function<void(TObject* Sender, int& NewSize, bool& Accept)>;

class TSplitter : public TCustomControl {
public:
  explicit TSplitter(TComponent* AOwner);

  bool Beveled() const { return beveled_; }
  void SetBeveled(bool Value);
  int MinSize() const { return minSize_; }
  // Below 1 counts as 1.
  void SetMinSize(int Value);
  TResizeStyle ResizeStyle() const { return resizeStyle_; }
  void SetResizeStyle(TResizeStyle Value) { resizeStyle_ = Value; }

  // May change the new size or refuse it.
  TCanResizeEvent OnCanResize;
  // The control's size was changed by a drag.
  TNotifyEvent OnMoved;

  // The control the bar resizes; nullptr when none lies against it.
  TControl* ResizeControl();

protected:
  // The size a drag proposes is offered to OnCanResize; false refuses it.
  virtual bool DoCanResize(int& NewSize);
  virtual void RequestAlign();

  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

  // Whether a drag is under way.
  bool Dragging() const { return control_ != nullptr; }
  // Ends a drag without changing anything more.
  void StopSizing();

private:
  bool Vertical() const;
  void UpdateSize(int X, int Y);
  void ApplySize();
  int LimitSize(int Proposed);

  bool beveled_ = false;
  int minSize_ = 30;
  TResizeStyle resizeStyle_ = rsPattern;
  TControl* control_ = nullptr;
  TPoint downPos_;
  int oldSize_ = 0, newSize_ = 0, maxSize_ = 0, split_ = 0;
};
