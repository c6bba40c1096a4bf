#pragma once
// The platform's message word types and the window handle. Below the window
// classes, for code that names a window without making one (the clipboard's
// owner).

#include <cstdint>

using UINT = uint32_t;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
// A window handle: a number never reused within a process, 0 for none.
using HWND = uintptr_t;
