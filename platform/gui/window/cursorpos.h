#pragma once
// Where the mouse pointer is, in screen coordinates, as the platform's
// GetCursorPos answers it.

#include "platform/graphics/geometry.h"

// False when there is no screen to ask; Point is then (0, 0).
bool GetCursorPos(TPoint& Point);
