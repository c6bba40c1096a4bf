#pragma once
// The widget of a window control, found by its handle, for the system
// services that hook a window's Qt events (file drops, drop targets).
// Internal to platform/gui/system.

#include "platform/gui/window/winapi.h"

class TControlWidget;

// nullptr when no control with a window has that handle.
TControlWidget* ControlWidgetOfHandle(HWND Wnd);
