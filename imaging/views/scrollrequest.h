#pragma once
// The view position a scroll-bar message asks for, shared by the single- and
// multi-image views.

#include <cstdint>

#include "platform/gui/window/controltypes.h"
#include "platform/gui/window/winapi.h"

// Line, page, thumb (the whole 32-bit position: long grids and zoomed images
// outgrow the message's 16 bits), top and bottom; any other code keeps Current.
int32_t ScrollRequestPosition(const TMessage& Message, int32_t Current, int32_t Page, int32_t Bottom);

inline bool ShowsHorizontal(TScrollStyle Style) { return Style == ssHorizontal || Style == ssBoth; }
inline bool ShowsVertical(TScrollStyle Style) { return Style == ssVertical || Style == ssBoth; }

// Showing a bar shrinks the client area, which may call for the other bar;
// after this many passes the layout takes what it has.
inline constexpr int kMaxLayoutPasses = 3;
