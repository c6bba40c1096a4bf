#pragma once
// TSplitter: a bar placed between aligned controls. Dragging it resizes the
// control it is aligned against (the one before it in its alignment), kept
// at MinSize or more while the room left over keeps at least MinSize too.
// With rsLine or rsPattern a line follows the mouse and the size changes on
// release; with rsUpdate the control follows the mouse.

#include <functional>
#include <memory>

#include "platform/gui/window/customcontrol.h"

class QWidget;

enum TResizeStyle { rsNone, rsLine, rsUpdate, rsPattern };

using TCanResizeEvent = std::function<void(TObject* Sender, int& NewSize, bool& Accept)>;

class TSplitter : public TCustomControl {
public:
  explicit TSplitter(TComponent* AOwner);
  ~TSplitter() override;

  // Also picks the split cursor that fits the bar's direction.
  void SetAlign(TAlign Value);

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

  // The control the bar resizes: the first visible, enabled control of the
  // parent just outside the bar's aligned edge; nullptr when none is.
  TControl* AdjacentControl();

protected:
  // The size a drag proposes is offered to OnCanResize; false refuses it.
  virtual bool DoCanResize(int& NewSize);

  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

  // Whether a drag is under way.
  bool Dragging() const { return control_ != nullptr; }
  // Ends a drag without changing anything more.
  void StopSizing();

private:
  // Bars aligned left or right split horizontally.
  bool Vertical() const { return Align() == alLeft || Align() == alRight; }
  int ControlSize() const;
  void CalcSplitSize(int X, int Y, int& NewSize, int& Split) const;
  void ApplySize();
  void ShowLine();

  bool beveled_ = false;
  int minSize_ = 30;
  TResizeStyle resizeStyle_ = rsPattern;
  TControl* control_ = nullptr;
  TPoint downPos_;
  int oldSize_ = 0, newSize_ = 0, maxSize_ = 0, split_ = 0;
  std::unique_ptr<QWidget> line_;
};
