#pragma once
// TIcon: an icon as its colour bitmap and its mask, what a picture made from
// an icon needs. Loading ICO data is the codec library's hook; icons are not
// written.

#include <functional>
#include <memory>

#include "platform/graphics/bitmap.h"
#include "platform/graphics/graphic.h"

class TIcon : public TGraphic {
public:
  int Width() const override { return Image.Width(); }
  int Height() const override { return Image.Height(); }
  // The first image of ICO data, through the hook the codec library installs.
  void LoadFromStream(TStream& stream) override;
  // Raises EInvalidGraphicOperation.
  void SaveToStream(TStream& stream) const override;
  std::unique_ptr<TGraphic> Clone() const override;
  const TBitmap* DrawingBitmap() const override { return &Image; }
  // Where the mask holds 1 the canvas shows through.
  void Draw(TCanvas& Canvas, const TRect& Rect) const override;

  using LoadHook = std::function<void(TIcon&, TStream&)>;
  static void SetStreamHook(LoadHook load);

  TBitmap Image;
  // pf1bit, 1 where the icon lets the background show; empty when it has none.
  TBitmap Mask;
};
