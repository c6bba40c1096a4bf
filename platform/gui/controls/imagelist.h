#pragma once
// TImageList: pictures of one size (tool-bar glyphs), each with its mask.
// Images come from bitmaps cut into slices of Width; a mask's white (1)
// pixels, or the pixels of a mask colour, are transparent. A disabled image
// is drawn engraved: its dark pixels in shadow over a highlight copy one
// pixel down and right.
//
// An image without transparent pixels is kept as the part of it that
// differs from its border colour, three bytes a pixel: a list of thousands
// of thumbnails on a plain square holds what the pictures hold.

#include <QImage>
#include <array>
#include <functional>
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
  int Count() const;

  // One image per Width-wide slice of Image (at least one); Mask may be
  // nullptr for none. The index of the first; EInvalidOperation "Invalid
  // image size" when Image is smaller than the list's size.
  int Add(const TBitmap& Image, const TBitmap* Mask);
  int AddMasked(const TBitmap& Image, TColor MaskColor);
  // Raises EInvalidOperation "Invalid ImageList Index" outside 0..Count()-1.
  void Delete(int Index);
  void Clear();

  // Overlays: the overlay numbers 0..3 each name one of the list's images,
  // which views draw over an item's image. False for a number or index
  // out of range.
  bool Overlay(int ImageIndex, int Overlay);
  // The image an overlay number names; -1 for none.
  int OverlayImage(int Overlay) const;

  // Shows pictures kept elsewhere (a system image list), as the platform's
  // list given a shared handle: Count, Image and the overlays then come from
  // the store, which may grow meanwhile; the list's own images are dropped.
  struct TSharedImages {
    std::function<int()> Count;
    std::function<QImage(int Index)> Image;
    std::function<int(int Overlay)> OverlayImage;
  };
  void ShareImages(TSharedImages Store);

  void Draw(TCanvas& Canvas, int X, int Y, int Index, bool Enabled = true) const;
  // The image with transparency (ARGB32), for Qt to paint; engraved when not Enabled.
  QImage Image(int Index, bool Enabled = true) const;

  TNotifyEvent OnChange;

private:
  struct TStoredImage {
    QImage Pixels;  // the whole image (ARGB32) when it has transparency, else Inner's pixels (RGB888)
    QRect Inner;    // where Pixels go
    QRgb Fill = 0;  // an opaque image's colour around Inner
  };
  static TStoredImage Store(QImage Image, bool Opaque);
  static QImage Restore(const TStoredImage& Stored, QSize Size);

  // Pixels is RGB32, Transparent a Grayscale8 of the same size, non-zero
  // where a pixel is left out.
  int AddSlices(const QImage& Pixels, const QImage& Transparent);
  void Changed();
  QImage At(int Index) const;

  int width_ = 16, height_ = 16;
  std::vector<TStoredImage> images_;
  std::array<int, 4> overlays_{-1, -1, -1, -1};
  TSharedImages shared_;
};
