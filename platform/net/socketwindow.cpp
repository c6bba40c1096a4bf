/*
 * Ties a window's messages to Owner by bare pointer; destroy the window first.
 */
#include "platform/net/socketwindow.h"

#include "platform/gui/window/messageloop.h"

HWND CreateSocketWindow(TSocketWindowOwner* Owner) {
  return AllocateHWnd([Owner](TMessage& Msg) { Owner->WndProc(Msg); });
}

void DestroySocketWindow(HWND Wnd) { DeallocateHWnd(Wnd); }
