#pragma once
// A borderless window that drops down from a control (a colour grid): shown
// at a place on the screen, it takes the mouse and the keys while open, and
// closes by itself when the user presses outside it (that press goes no
// further) or the application loses the focus. A control is placed in it
// with SetParentWidget(Host()).

#include <functional>
#include <memory>

#include "platform/graphics/geometry.h"

class QWidget;
class TPopupFrame;

class TPopupWindow {
public:
  TPopupWindow();
  ~TPopupWindow();
  TPopupWindow(const TPopupWindow&) = delete;
  TPopupWindow& operator=(const TPopupWindow&) = delete;

  QWidget* Host() const;
  // Bounds on the screen; showing an open window moves it.
  void Show(const TRect& Bounds);
  void SetBounds(const TRect& Bounds);
  void Hide();
  bool Visible() const;

  // The window closed by itself; Hide does not call it.
  std::function<void()> OnClosed;

private:
  friend class TPopupFrame;
  void Closed();

  std::unique_ptr<TPopupFrame> frame_;
  bool hiding_ = false;
};
