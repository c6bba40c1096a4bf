#pragma once
// Volume arrival and removal, told to registered windows as WM_DEVICECHANGE
// (wParam DBT_DEVICEARRIVAL or DBT_DEVICEREMOVECOMPLETE, lParam 0). The mount
// table is watched from the GUI thread's event loop once a window registers.

#include "platform/gui/window/winapi.h"

inline constexpr UINT WM_DEVICECHANGE = 0x0219;
enum : WPARAM { DBT_DEVICEARRIVAL = 0x8000, DBT_DEVICEREMOVECOMPLETE = 0x8004 };

void RegisterDeviceChangeWindow(HWND wnd);
void UnregisterDeviceChangeWindow(HWND wnd);
// Reads the mount table again and sends what changed; the watch calls it,
// and tests that edit an overriding mount table.
void CheckVolumeChanges();
// Sends a device change as if a volume had come or gone (for tests).
void SimulateDeviceChange(WPARAM code);
