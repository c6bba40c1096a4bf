#pragma once
// Colours, fonts and the platform's 3-D frames for the controls that paint
// themselves with Qt (labels, panels, bevels, tool buttons, status bars).

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>
#include <string>

#include "platform/graphics/colors.h"
#include "platform/graphics/font.h"

class QPainter;

QColor QtColor(TColor Color);
// A font's face, pixel height and styles for Qt's text drawing.
QFont QtFont(const TFontData& Font);
// A caption as it shows: each "&" that marks an accelerator left out, "&&" one "&".
QString ShownCaption(const std::string& Caption);
// The width of a caption as it shows in Font.
int CaptionTextWidth(const QFont& Font, const std::string& Caption);
// A caption in Box with Qt's alignment Flags, in Color; disabled text is
// engraved: highlight below right, shadow on top.
void DrawCaption(QPainter& Painter, const QRect& Box, int Flags, const std::string& Caption, TColor Color,
                 bool Enabled);

// Width one-pixel rings: TopColor on the left column and top row, BottomColor
// on the right column and bottom row (which own the two corners they meet);
// Rect shrinks by Width on every side.
void Frame3D(QPainter& Painter, QRect& Rect, TColor TopColor, TColor BottomColor, int Width);
