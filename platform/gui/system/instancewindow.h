#pragma once
// Windows that another process of the same user finds by class and title and
// sends WM_COPYDATA to. Such a window is a listening Unix-domain socket in the
// runtime folder, named after class and title. It takes connections from its
// creation on, also before the application object exists; their messages
// reach its procedure on the GUI thread once the event loop runs.

#include <cstdint>
#include <string>

#include "platform/gui/window/winapi.h"

struct COPYDATASTRUCT {
  uintptr_t dwData = 0;
  uint32_t cbData = 0;
  const void* lpData = nullptr;
};

// Creates the window; a name left behind by a process that ended is taken
// over. WndProc gets WM_COPYDATA with LParam the address of a COPYDATASTRUCT
// that is valid during the call. Raises EOSError.
HWND CreateInstanceWindow(const std::string& ClassName, const std::string& WindowName, TWndMethod WndProc);
// Closes the window and removes its name, unless another window has taken it since.
void DestroyInstanceWindow(HWND Wnd);

// Inside a procedure handling WM_COPYDATA from another process: answers the
// sender now, so that whatever the procedure does next (a modal box) does not
// keep it waiting. Without it the sender gets the procedure's Result once it
// returns. False when there is no sender waiting.
bool ReplyMessage(LRESULT Result);

// A window of some class and title, possibly in another process.
struct TInstanceWindowRef {
  std::string Address;
  int Error = 0;  // the errno of a failed look-up
  explicit operator bool() const { return Error == 0; }
};

// FindWindow: a name whose process has ended answers ECONNREFUSED.
TInstanceWindowRef FindWindow(const std::string& ClassName, const std::string& WindowName);
// SendMessage(Wnd, WM_COPYDATA, 0, &Data) to the window: exactly cbData bytes
// travel. Waits up to TimeoutMs for the answer; 0 when none comes in time.
LRESULT SendCopyData(const TInstanceWindowRef& Wnd, const COPYDATASTRUCT& Data, uint32_t TimeoutMs);
