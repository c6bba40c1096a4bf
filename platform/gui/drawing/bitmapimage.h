#pragma once
// A bitmap's pixels as a Qt image, so Qt can put them on screen or paper
// without scaling; every pixel format is drawn as the canvas draws it.

#include <QImage>

#include "platform/graphics/colors.h"

class TBitmap;

// Format_RGB32, the bitmap's size; a null image for an empty bitmap.
QImage BitmapToImage(const TBitmap& Bitmap);

// The disabled look of a picture with transparency: its dark pixels in the
// button shadow, a highlight copy one pixel down and right below them.
QImage EngravedImage(const QImage& Image);
// Format_ARGB32: Bitmap with every pixel of Transparent's colour left out.
QImage TransparentImage(const TBitmap& Bitmap, TColor Transparent);
