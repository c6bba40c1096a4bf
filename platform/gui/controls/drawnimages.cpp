/*
 * Paints a row of pictures on one strip bitmap and hands the whole strip to the image list, which
 * cuts it into slices itself.
 */
#include "platform/gui/controls/drawnimages.h"

#include "platform/graphics/bitmap.h"
#include "platform/gui/controls/imagelist.h"
#include "platform/gui/drawing/canvas.h"

void AddDrawnImages(TImageList& List, int Count, TColor Mask, const std::function<void(TCanvas& Strip)>& Draw) {
  TBitmap strip;
  strip.SetSize(List.Width() * Count, List.Height());
  TCanvas& canvas = strip.Canvas();
  canvas.Brush().SetColor(Mask);
  canvas.FillRect(TRect{0, 0, strip.Width(), strip.Height()});
  Draw(canvas);
  List.AddMasked(strip, Mask);
}
