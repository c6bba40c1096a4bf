#pragma once
// The class library's component messages that controls answer in their
// window procedure: mouse entry and exit, accelerators, font and text changes.

#include "platform/gui/window/winapi.h"

enum : UINT {
  CM_BASE = 0xB000,
  CM_DIALOGCHAR = CM_BASE + 6,
  CM_FONTCHANGED = CM_BASE + 14,
  CM_TEXTCHANGED = CM_BASE + 18,
  CM_MOUSEENTER = CM_BASE + 19,
  CM_MOUSELEAVE = CM_BASE + 20,
};
