#pragma once
// The warning sound. The desktop has one beep, so every type (MB_OK or an
// MB_ICON... sound) plays it.

#include "platform/gui/window/winapi.h"

bool MessageBeep(UINT Type = 0);
