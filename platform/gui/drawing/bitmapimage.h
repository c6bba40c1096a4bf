#pragma once
// A bitmap's pixels as a Qt image, so Qt can put them on screen or paper
// without scaling; every pixel format is drawn as the canvas draws it.

#include <QImage>

class TBitmap;

// Format_RGB32, the bitmap's size; a null image for an empty bitmap.
QImage BitmapToImage(const TBitmap& Bitmap);
