#pragma once
// GetKeyState for the modifier keys and mouse buttons: the state of the input
// being handled, and on a real display also what the window system reports
// now (a key pressed while a menu had the input). Negative while down.

#include <cstdint>

int16_t GetKeyState(int VirtKey);
