/*
 * Keeps equally sized pictures, either its own or those of a shared store that answers through
 * callbacks. Both ways of adding work out which pixels are transparent and pass them to AddSlices,
 * which cuts the bitmap and has Store pack each slice. Reading goes through At, which checks the
 * index and gives back a full ARGB32 image whatever the source, so Image and Draw need not know
 * how it is kept. Changes to the list end in OnChange.
 */
#include "platform/gui/controls/imagelist.h"

#include <algorithm>

#include "platform/core/exceptions.h"
#include "platform/graphics/bitmap.h"
#include "platform/gui/drawing/bitmapimage.h"
#include "platform/gui/drawing/canvas.h"
#include "platform/gui/drawing/framedraw.h"

namespace {

// Transparent where Mask is not black.
QImage MaskOf(const TBitmap* Mask, const QSize& Size) {
  // Starts all opaque, so a missing mask, or the part of the image that a smaller mask does not
  // reach, hides nothing.
  QImage transparent(Size, QImage::Format_Grayscale8);
  transparent.fill(0);
  if (!Mask) return transparent;
  const QImage mask = BitmapToImage(*Mask);
  for (int y = 0; y < std::min(Size.height(), mask.height()); ++y)
    for (int x = 0; x < std::min(Size.width(), mask.width()); ++x)
      if ((mask.pixel(x, y) & 0xFFFFFF) != 0) transparent.setPixel(x, y, 255);
  return transparent;
}

}  // namespace

TImageList::TImageList(TComponent* AOwner) : TComponent(AOwner) {}

void TImageList::SetWidth(int Value) {
  // Kept pictures were cut to the old size and Restore relies on the current one, so a new size
  // empties the list.
  width_ = std::max(1, Value);
  Clear();
}

void TImageList::SetHeight(int Value) {
  height_ = std::max(1, Value);
  Clear();
}

int TImageList::Add(const TBitmap& Image, const TBitmap* Mask) {
  const QImage pixels = BitmapToImage(Image);
  return AddSlices(pixels, MaskOf(Mask, pixels.size()));
}

int TImageList::AddMasked(const TBitmap& Image, TColor MaskColor) {
  const QImage pixels = BitmapToImage(Image);
  // The key has full alpha, so only an opaque pixel of exactly this colour matches.
  const QRgb key = QtColor(MaskColor).rgb();
  QImage transparent(pixels.size(), QImage::Format_Grayscale8);
  for (int y = 0; y < pixels.height(); ++y)
    for (int x = 0; x < pixels.width(); ++x) transparent.setPixel(x, y, pixels.pixel(x, y) == key ? 255 : 0);
  return AddSlices(pixels, transparent);
}

int TImageList::AddSlices(const QImage& Pixels, const QImage& Transparent) {
  // At least one whole picture must fit; this also keeps the row pointers below inside the image.
  if (Pixels.width() < width_ || Pixels.height() < height_) throw EInvalidOperation("Invalid image size");
  const int first = Count();
  // A strip 50 pixels wide with width_ 16 gives slices at 0, 16 and 32; the last 2 columns are
  // dropped, as are rows below height_.
  for (int left = 0; left + width_ <= Pixels.width(); left += width_) {
    QImage image(width_, height_, QImage::Format_ARGB32);
    bool opaque = true;
    for (int y = 0; y < height_; ++y) {
      const auto* from = reinterpret_cast<const QRgb*>(Pixels.constScanLine(y)) + left;
      const uchar* clear = Transparent.constScanLine(y) + left;
      auto* to = reinterpret_cast<QRgb*>(image.scanLine(y));
      for (int x = 0; x < width_; ++x) {
        // Pixels end up either fully clear or fully opaque; partial alpha in the source is not
        // kept.
        to[x] = clear[x] ? 0u : from[x] | 0xFF000000u;
        opaque = opaque && !clear[x];
      }
    }
    images_.push_back(Store(std::move(image), opaque));
  }
  Changed();
  return first;
}

// Packs an opaque picture as one fill colour and the smallest rectangle holding everything else.
// In a 16 x 16 picture with a 10 x 8 drawing, that is 8 rows of 32 bytes, 256 instead of 1024. A
// picture with clear pixels stays whole, since RGB888 has no alpha.
TImageList::TStoredImage TImageList::Store(QImage Image, bool Opaque) {
  if (!Opaque) {
    const QRect whole = Image.rect();
    return {std::move(Image), whole, 0};
  }
  // The top left pixel stands for the background; another choice would only make the rectangle
  // larger or smaller, not change the picture.
  const QRgb fill = Image.pixel(0, 0);
  int left = Image.width(), right = -1, top = Image.height(), bottom = -1;
  for (int y = 0; y < Image.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(Image.constScanLine(y));
    for (int x = 0; x < Image.width(); ++x)
      if (row[x] != fill) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  }
  // One colour throughout: the fill alone is enough, and Restore's loop over the empty rectangle
  // does nothing.
  if (right < 0) return {QImage(), QRect(), fill};
  const QRect inner(QPoint(left, top), QPoint(right, bottom));
  QImage pixels(inner.size(), QImage::Format_RGB888);
  for (int y = 0; y < inner.height(); ++y) {
    const auto* from = reinterpret_cast<const QRgb*>(Image.constScanLine(inner.top() + y)) + inner.left();
    uchar* to = pixels.scanLine(y);
    for (int x = 0; x < inner.width(); ++x, to += 3) {
      to[0] = static_cast<uchar>(qRed(from[x]));
      to[1] = static_cast<uchar>(qGreen(from[x]));
      to[2] = static_cast<uchar>(qBlue(from[x]));
    }
  }
  return {std::move(pixels), inner, fill};
}

QImage TImageList::Restore(const TStoredImage& Stored, QSize Size) {
  // The format tells the two kinds apart: only pictures with clear pixels are kept as ARGB32.
  if (Stored.Pixels.format() == QImage::Format_ARGB32) return Stored.Pixels;
  QImage image(Size, QImage::Format_ARGB32);
  image.fill(Stored.Fill);
  for (int y = 0; y < Stored.Inner.height(); ++y) {
    const uchar* from = Stored.Pixels.constScanLine(y);
    auto* to = reinterpret_cast<QRgb*>(image.scanLine(Stored.Inner.top() + y)) + Stored.Inner.left();
    for (int x = 0; x < Stored.Inner.width(); ++x, from += 3) to[x] = qRgb(from[0], from[1], from[2]);
  }
  return image;
}

void TImageList::Delete(int Index) {
  // Called only for its range check, which throws before anything is changed.
  At(Index);
  if (shared_.Count) throw EInvalidOperation("Invalid ImageList Index");  // the store's pictures are not ours
  images_.erase(images_.begin() + Index);
  // Overlays refer to pictures by index and must follow the shift: after deleting 3, an overlay on
  // 3 becomes -1 and one on 5 becomes 4.
  for (int& image : overlays_)
    if (image == Index) image = -1;
    else if (image > Index) --image;
  Changed();
}

void TImageList::Clear() {
  if (images_.empty()) return;
  images_.clear();
  overlays_.fill(-1);
  Changed();
}

void TImageList::Changed() {
  if (OnChange) OnChange(this);
}

int TImageList::Count() const {
  return shared_.Count ? shared_.Count() : static_cast<int>(images_.size());
}

QImage TImageList::At(int Index) const {
  if (Index < 0 || Index >= Count()) throw EInvalidOperation("Invalid ImageList Index");
  if (shared_.Image) return shared_.Image(Index).convertToFormat(QImage::Format_ARGB32);
  return Restore(images_[static_cast<size_t>(Index)], QSize(width_, height_));
}

bool TImageList::Overlay(int ImageIndex, int Overlay) {
  // A bad overlay or picture index is answered with false, where At would throw.
  if (Overlay < 0 || Overlay >= static_cast<int>(overlays_.size()) || ImageIndex < 0 || ImageIndex >= Count())
    return false;
  overlays_[static_cast<size_t>(Overlay)] = ImageIndex;
  Changed();
  return true;
}

int TImageList::OverlayImage(int Overlay) const {
  if (shared_.OverlayImage) return shared_.OverlayImage(Overlay);
  return Overlay < 0 || Overlay >= static_cast<int>(overlays_.size()) ? -1 : overlays_[static_cast<size_t>(Overlay)];
}

void TImageList::ShareImages(TSharedImages Store) {
  // The list's own pictures and overlays are dropped, as indexes now refer to the store. Passing
  // an empty Store leaves an empty list of its own.
  images_.clear();
  overlays_.fill(-1);
  shared_ = std::move(Store);
  Changed();
}

QImage TImageList::Image(int Index, bool Enabled) const {
  const QImage image = At(Index);
  return Enabled ? image : EngravedImage(image);
}

void TImageList::Draw(TCanvas& Canvas, int X, int Y, int Index, bool Enabled) const {
  const QImage image = Image(Index, Enabled);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      // Clear pixels are skipped, so the canvas shows through; the others replace what is there
      // without blending.
      if (qAlpha(p)) Canvas.SetPixels(X + x, Y + y, RGB(qRed(p), qGreen(p), qBlue(p)));
    }
}
