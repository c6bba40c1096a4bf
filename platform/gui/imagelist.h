#pragma once
// TImageList: pictures of one size (tool-bar glyphs), each with its mask.
// Images come from bitmaps cut into slices of Width; a mask's white (1)
// pixels, or the pixels of a mask colour, are transparent. A disabled image
// is drawn engraved: its dark pixels in shadow over a highlight copy one
// pixel down and right.

#include <QImage>
#include <vector>

#include "platform/core/component.h"
#include "platform/graphics/colors.h"

class TBitmap;
class TCanvas;

class TImageList : public TComponent {
public:
  explicit TImageList(TComponent* AOwner);

  int Width() const { return width_; }
  int Height() const { return height_; }
  // A new size empties the list.
  void SetWidth(int Value);
  void SetHeight(int Value);
  int Count() const { return static_cast<int>(images_.size()); }

  // One image per Width-wide slice of Image (at least one); Mask may be
  // nullptr for none. The index of the first; EInvalidOperation "Invalid
  // image size" when Image is smaller than the list's size.
  int Add(const TBitmap& Image, const TBitmap* Mask);
  int AddMasked(const TBitmap& Image, TColor MaskColor);
  // Raises EInvalidOperation "Invalid ImageList Index" outside 0..Count()-1.
  void Delete(int Index);
  void Clear();

  void Draw(TCanvas& Canvas, int X, int Y, int Index, bool Enabled = true) const;
  // The image with transparency (ARGB32), for Qt to paint; engraved when not Enabled.
  QImage Image(int Index, bool Enabled = true) const;

  TNotifyEvent OnChange;

private:
  int AddSlices(const QImage& Pixels, const QImage& Transparent);
  void Changed();
  const QImage& At(int Index) const;

  int width_ = 16, height_ = 16;
  std::vector<QImage> images_;
};
