#pragma once
// Pictures a program draws itself, added to an image list in one go.

#include <functional>

#include "platform/graphics/colors.h"

class TCanvas;
class TImageList;

// Draw paints Count pictures side by side, each List.Width() x List.Height(),
// on a strip filled with Mask, whose pixels stay transparent; the pictures
// are appended to List.
void AddDrawnImages(TImageList& List, int Count, TColor Mask, const std::function<void(TCanvas& Strip)>& Draw);
