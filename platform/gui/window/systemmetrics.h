#pragma once
// The few system metrics and non-client fonts the controls ask for, from
// the desktop's menu font.

#include "platform/graphics/font.h"

enum : int { SM_CYMENU = 15 };

// The height of a one-line menu bar for SM_CYMENU; 0 for other indexes.
int GetSystemMetrics(int Index);
// The menu font of the non-client metrics.
TFontData MenuFontData();
