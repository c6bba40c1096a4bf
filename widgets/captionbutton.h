#pragma once
// A window-caption button (minimize, maximize, restore, close) as the
// platform draws it: a raised face with its symbol in black.

#include "platform/graphics/geometry.h"

class TCanvas;

enum class TCaptionGlyph { Min, Max, Restore, Close };

void DrawCaptionButton(TCanvas& Canvas, const TRect& Rect, TCaptionGlyph Glyph);
