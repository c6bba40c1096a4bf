#pragma once
// The class library's FindControl: the window control that has a handle.

#include "platform/gui/window/winapi.h"

class TWinControl;

// nullptr for 0, a handle of no control, or a control that is gone.
TWinControl* FindControl(HWND Handle);
