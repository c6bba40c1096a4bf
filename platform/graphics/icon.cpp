/*
 * Holds an icon as a colour bitmap plus a mask and draws it by blending in memory. Loading depends
 * on a hook that must be installed first; without it LoadFromStream raises.
 */
#include "platform/graphics/icon.h"

#include "platform/core/exceptions.h"
#include "platform/graphics/geometry.h"
#include "platform/graphics/maskedstretch.h"

namespace {
TIcon::LoadHook& Hook() {
  static TIcon::LoadHook hook;
  return hook;
}
}  // namespace

void TIcon::SetStreamHook(LoadHook load) { Hook() = std::move(load); }

void TIcon::LoadFromStream(TStream& stream) {
  if (!Hook()) throw EInvalidGraphic("Icon image is not valid");
  Hook()(*this, stream);
  Changed();
}

void TIcon::SaveToStream(TStream&) const { throw EInvalidGraphicOperation("Icons cannot be saved"); }

// Copies just the two bitmaps; the clone starts unmodified and without an OnChange handler.
std::unique_ptr<TGraphic> TIcon::Clone() const {
  auto copy = std::make_unique<TIcon>();
  copy->Image.Assign(Image);
  copy->Mask.Assign(Mask);
  return copy;
}

void TIcon::Draw(TCanvas& Canvas, const TRect& Rect) const {
  if (Mask.Empty() || Image.Empty()) {
    TGraphic::Draw(Canvas, Rect);
    return;
  }
  const TBitmap* image = &Image;
  TBitmap converted;
  // StretchMasked accepts 8-bit and 24-bit sources, so other formats go through a temporary copy.
  if (Image.PixelFormat() != pf24bit && Image.PixelFormat() != pf8bit) {
    converted.Assign(Image);
    converted.SetPixelFormat(pf24bit);
    image = &converted;
  }
  TBitmap under;
  under.SetPixelFormat(pf24bit);
  under.SetSize(Rect.Width(), Rect.Height());
  // The background must be read first: masked pixels are left untouched by the stretch and are
  // then written back unchanged.
  ReadCanvas(Canvas, Rect, under);
  StretchMasked(*image, &Mask, under, 0, 0, Rect.Width(), Rect.Height());
  DrawBitmap(Canvas, Rect, under);
}
