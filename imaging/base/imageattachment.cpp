/*
 * Keeps one source of pixels at a time for its owner: a view, a picture holder or a bare bitmap,
 * where attaching one detaches the others. A view announces changes through a registered handler
 * that refreshes the stored bitmap pointer, while a holder is asked on each call. When an attached
 * component ends, the owner passes it to Removed, which forgets the pointers to it.
 */
#include "imaging/base/imageattachment.h"

#include "imaging/base/rastertarget.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/graphic.h"
#include "platform/graphics/pictureholder.h"

TImageAttachment::TImageAttachment(TComponent& Owner) : owner_(Owner) {}

// The owner's component base drops the free-notification links.
TImageAttachment::~TImageAttachment() {
  // The registered handler captures this object, so the view must not keep it any longer.
  if (raster_) raster_->UnregisterChangeHandler(&owner_);
}

void TImageAttachment::DetachView() {
  if (!raster_) return;
  raster_->UnregisterChangeHandler(&owner_);
  owner_.RemoveFreeNotification(rasterComponent_);
  raster_ = nullptr;
  rasterComponent_ = nullptr;
  bitmap_ = nullptr;
}

void TImageAttachment::DetachImage() {
  if (!image_) return;
  owner_.RemoveFreeNotification(imageComponent_);
  image_ = nullptr;
  imageComponent_ = nullptr;
}

void TImageAttachment::SetRaster(TRasterTarget* Value) {
  DetachView();
  if (!Value) return;
  DetachImage();
  raster_ = Value;
  rasterComponent_ = &Value->TargetComponent();
  bitmap_ = Value->GetBitmap();
  owner_.FreeNotification(rasterComponent_);
  Value->RegisterChangeHandler(&owner_, [this](TObject*) {
    if (raster_) bitmap_ = raster_->GetBitmap();
  });
}

void TImageAttachment::SetImage(TPictureHolder* Value) {
  DetachImage();
  if (!Value) return;
  DetachView();
  // DetachView returns early when there is no view, so a bare bitmap has to be forgotten here.
  bitmap_ = nullptr;
  image_ = Value;
  imageComponent_ = &Value->HolderComponent();
  Value->Picture().Bitmap();
  owner_.FreeNotification(imageComponent_);
}

void TImageAttachment::SetBitmap(TBitmap* Bitmap) {
  if (!Bitmap) {
    // With a view attached bitmap_ is the view's, so nil clears only a bare bitmap.
    if (!raster_ && !image_) bitmap_ = nullptr;
    return;
  }
  DetachView();
  DetachImage();
  bitmap_ = Bitmap;
}

TBitmap* TImageAttachment::Bitmap() const {
  if (image_) return &image_->Picture().Bitmap();
  return bitmap_;
}

TColor TImageAttachment::Background() const { return raster_ ? raster_->Background() : background_; }

void TImageAttachment::SetBackground(TColor Value) {
  if (raster_)
    raster_->SetBackground(Value);
  else
    background_ = Value;
}

void TImageAttachment::Changed() {
  if (raster_) {
    raster_->Update();
    raster_->ImageChange();
  } else if (TBitmap* bitmap = Bitmap()) {
    bitmap->Changed();
  }
}

void TImageAttachment::Removed(TComponent* AComponent) {
  if (!AComponent) return;
  if (AComponent == rasterComponent_) DetachView();
  if (AComponent == imageComponent_) DetachImage();
}
