#pragma once
// A window control shown by one of Qt's standard widgets (a push button, a
// line edit, a list), which fills the control's client area and takes its
// focus. Keys reach the control's OnKeyDown, OnKeyPress and OnKeyUp before
// the Qt widget; a key set to 0 goes no further. The widget keeps the
// window's font until Font is changed; then it shows Font, in its colour.

#include <memory>

#include "platform/gui/drawing/gdiobjects.h"
#include "platform/gui/window/control.h"

class QKeyEvent;
class QObject;

class TWidgetControl : public TWinControl {
public:
  ~TWidgetControl() override;

  TFont& Font() { return font_; }

protected:
  // Takes Native over; it lives as long as the control.
  TWidgetControl(TComponent* AOwner, QWidget* Native);
  QWidget* Native() const { return native_; }

  // The Qt widget was clicked: runs Click through the window procedure (as
  // the platform's WM_COMMAND), so a handler's exception stops at the
  // dispatch boundary.
  void NativeClicked() { Dispatch(WM_COMMAND, 0, 0); }

  void WndProc(TMessage& Message) override;
  // Keys the Qt widget hands on to its parent were the control's already.
  bool WidgetEvent(QEvent* Event) override;
  void BoundsChanged() override;
  void WidgetReplaced(QWidget& Old) override;
  // Font on the Qt widget, with the text colour.
  virtual void ApplyFont();

private:
  friend class TNativeKeyFilter;
  // True when a handler used the key up.
  bool NativeKey(QKeyEvent& Event);

  QWidget* native_;
  std::unique_ptr<QObject> keyFilter_;
  TFont font_;
};
