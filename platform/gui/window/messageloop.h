#pragma once
// Window handles with window procedures, posted and sent messages and timers,
// over Qt's event loop. A message for a handle that was destroyed is dropped.

#include <cstdint>

#include "platform/gui/window/winapi.h"

// Creates a hidden window whose procedure is Method (the class library's AllocateHWnd).
HWND AllocateHWnd(TWndMethod Method);
void DeallocateHWnd(HWND Wnd);
bool IsWindow(HWND Wnd);

// Callable from any thread; false when the handle does not exist.
bool PostMessage(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);
// Runs the window procedure now (on the GUI thread; from another thread it
// waits for the GUI thread to run it). 0 for an unknown handle, and for a
// message dropped before the GUI thread ran it.
LRESULT SendMessage(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);

using TIMERPROC = void (*)(HWND Wnd, UINT Msg, uintptr_t IdEvent, uint32_t Time);
// A timer delivering WM_TIMER (WParam = IdEvent) to Wnd every Elapse ms, or
// calling TimerFunc, always on the GUI thread; both are callable from any
// thread. SetTimer returns nonzero on success: IdEvent (1 for a window's
// timer 0), or with Wnd 0 a new id. 0 on failure.
uintptr_t SetTimer(HWND Wnd, uintptr_t IdEvent, UINT Elapse, TIMERPROC TimerFunc = nullptr);
bool KillTimer(HWND Wnd, uintptr_t IdEvent);
// The interval the running timer IdEvent of Wnd was asked for; 0 when there
// is none. Lets tests check timings without waiting for them.
UINT TimerRequestInterval(HWND Wnd, uintptr_t IdEvent);

// Runs posted messages, timers and thread synchronisation that are due, without waiting.
void ProcessPendingMessages();
// Sleeps until a message, a timer, a socket notice or a synchronised call
// arrives, or TimeoutMs has passed, then runs what is due. A wait for a flag
// that only the message loop sets loops on this instead of spinning a core.
void WaitForNextMessage(uint32_t TimeoutMs);
bool IsGuiThread();
