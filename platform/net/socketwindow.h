#pragma once
// The hidden window through which a socket of either generation receives its
// notifications. Messages still queued when the window goes are dropped.

#include "platform/gui/window/winapi.h"

class TSocketWindowOwner {
public:
  virtual void WndProc(TMessage& Msg) = 0;

protected:
  ~TSocketWindowOwner() = default;
};

// On the GUI thread. Every message to the window goes to Owner->WndProc.
HWND CreateSocketWindow(TSocketWindowOwner* Owner);
void DestroySocketWindow(HWND Wnd);
