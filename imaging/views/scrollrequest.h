#pragma once
// The view position a scroll-bar message asks for, shared by the single- and
// multi-image views.

#include <cstdint>

#include "platform/gui/window/winapi.h"

// Line, page, thumb (the whole 32-bit position: long grids and zoomed images
// outgrow the message's 16 bits), top and bottom; any other code keeps Current.
int32_t ScrollRequestPosition(const TMessage& Message, int32_t Current, int32_t Page, int32_t Bottom);
