#pragma once
// DrawText: text in a rectangle with the device context's font and colour,
// aligned, cut with "..." where it does not fit, with '&' marking an access
// key unless DT_NOPREFIX. With a solid brush each line's cell is filled with
// the brush colour first, as TextOut does.

#include <string>

#include "platform/graphics/geometry.h"
#include "platform/gui/controls/ownerdraw.h"

enum : UINT {
  DT_TOP = 0x0, DT_LEFT = 0x0, DT_CENTER = 0x1, DT_RIGHT = 0x2, DT_VCENTER = 0x4, DT_BOTTOM = 0x8,
  DT_SINGLELINE = 0x20, DT_CALCRECT = 0x400, DT_NOPREFIX = 0x800, DT_END_ELLIPSIS = 0x8000,
};

// The height of the text drawn; with DT_CALCRECT nothing is drawn and Rect
// becomes the text's extent from its top-left corner.
int DrawText(HDC DC, const std::string& Text, TRect& Rect, UINT Format);
