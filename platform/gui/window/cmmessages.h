#pragma once
// The class library's component messages that controls answer in their
// window procedure: mouse entry and exit, accelerators, font and text
// changes, a change of Enabled, a grouped button gone down. CM_SHOWINGCHANGED
// reaches a control when its window is shown on the screen or hidden (WParam
// 1 or 0), also with its parent. CM_PARENTFONTCHANGED reaches a control when
// it gets a parent and when its parent's font changes. CM_BUTTONPRESSED
// reaches a parent's other controls (WParam the group, LParam the TSpeedButton).

#include "platform/gui/window/winapi.h"

enum : UINT {
  CM_BASE = 0xB000,
  CM_ENABLEDCHANGED = CM_BASE + 3,
  CM_DIALOGCHAR = CM_BASE + 6,
  CM_PARENTFONTCHANGED = CM_BASE + 8,
  CM_FONTCHANGED = CM_BASE + 14,
  CM_TEXTCHANGED = CM_BASE + 18,
  CM_MOUSEENTER = CM_BASE + 19,
  CM_MOUSELEAVE = CM_BASE + 20,
  CM_BUTTONPRESSED = CM_BASE + 24,
  CM_SHOWINGCHANGED = CM_BASE + 25,
};
