/*
 * Converts between points and pixel heights at the screen's vertical resolution: 12 points at 96
 * pixels per inch become -16.
 */
#include "platform/graphics/font.h"

#include "platform/core/sysutils.h"
#include "platform/graphics/screendpi.h"

int32_t TFontData::Size() const { return -MulDiv(Height, 72, ScreenLogPixels().y); }

void TFontData::SetSize(int32_t Points) { Height = -MulDiv(Points, ScreenLogPixels().y, 72); }

int32_t TFontData::DefaultHeight() { return -MulDiv(8, ScreenLogPixels().y, 72); }
