#pragma once
// The class library's hint window: a line of help text at a point of the
// screen until it is replaced, cancelled or its time runs out.

#include <string>

#include "platform/graphics/geometry.h"

// HideAfterMs 0: until replaced or cancelled.
void ActivateHint(const TPoint& ScreenPoint, const std::string& Text, int HideAfterMs = 0);
void CancelHint();
// The text shown last and not cancelled since ("" for none), also while
// there is no screen to show it on.
const std::string& CurrentHint();
