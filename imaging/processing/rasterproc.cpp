#include "imaging/processing/rasterproc.h"

#include <algorithm>
#include <span>

#include "imaging/base/bitmaproutines.h"
#include "imaging/processing/rasterprocselection.h"
#include "imaging/base/rastertarget.h"
#include "platform/graphics/graphic.h"
#include "platform/graphics/pictureholder.h"

TRasterProc::TRasterProc(TComponent* AOwner) : TComponent(AOwner) {}

TRasterProc::~TRasterProc() { DetachView(); }

bool TRasterProc::PixelFormatSupported(const TBitmap& Bitmap) {
  return Bitmap.PixelFormat() == pf24bit || Bitmap.PixelFormat() == pf1bit;
}

// --- attachment

void TRasterProc::DetachView() {
  if (!attachedRaster_) return;
  attachedRaster_->UnregisterChangeHandler(this);
  RemoveFreeNotification(&attachedRaster_->TargetComponent());
  attachedRaster_ = nullptr;
  currentBitmap_ = nullptr;
}

void TRasterProc::DetachImage() {
  if (!attachedTImage_) return;
  RemoveFreeNotification(attachedTImageComponent_);
  attachedTImage_ = nullptr;
  attachedTImageComponent_ = nullptr;
}

void TRasterProc::SetAttachedRaster(TRasterTarget* Value) {
  DetachView();
  if (!Value) return;
  DetachImage();
  attachedRaster_ = Value;
  currentBitmap_ = Value->GetBitmap();
  FreeNotification(&Value->TargetComponent());
  Value->RegisterChangeHandler(this, [this](TObject* Sender) { ViewBitmapChanged(Sender); });
}

void TRasterProc::SetAttachedTImage(TPictureHolder* Value) {
  DetachImage();
  if (!Value) return;
  DetachView();
  currentBitmap_ = nullptr;
  attachedTImage_ = Value;
  attachedTImageComponent_ = &Value->HolderComponent();
  Value->Picture().Bitmap();  // the picture is edited as a bitmap from now on
  FreeNotification(attachedTImageComponent_);
}

void TRasterProc::AttachBitmap(TBitmap* Bitmap) {
  if (!Bitmap) {
    if (!attachedRaster_ && !attachedTImage_) currentBitmap_ = nullptr;
    return;
  }
  DetachView();
  DetachImage();
  currentBitmap_ = Bitmap;
}

TBitmap* TRasterProc::CurrentBitmap() const {
  // Asked anew each time: the image's picture may have been given another graphic.
  if (attachedTImage_) return &attachedTImage_->Picture().Bitmap();
  return currentBitmap_;
}

void TRasterProc::ViewBitmapChanged(TObject*) {
  if (attachedRaster_) currentBitmap_ = attachedRaster_->GetBitmap();
}

void TRasterProc::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove || !AComponent) return;
  if (attachedRaster_ && AComponent == &attachedRaster_->TargetComponent()) DetachView();
  if (AComponent == attachedTImageComponent_) DetachImage();
}

TColor TRasterProc::GetBackground() const { return attachedRaster_ ? attachedRaster_->Background() : background_; }

void TRasterProc::SetBackground(TColor Value) {
  if (attachedRaster_)
    attachedRaster_->SetBackground(Value);
  else
    background_ = Value;
}

void TRasterProc::ImageChanged() {
  if (attachedRaster_) {
    attachedRaster_->Update();
    attachedRaster_->ImageChange();
  } else if (TBitmap* bitmap = CurrentBitmap()) {
    bitmap->Changed();
  }
}

// --- undo

void TRasterProc::SaveUndo() {
  TBitmap* bitmap = CurrentBitmap();
  if (!bitmap) return;
  ClearUndo();
  if (bitmap->Empty()) return;
  CopyBitmap(*bitmap, undo_);
  hasUndo_ = true;
}

void TRasterProc::Undo() {
  TBitmap* bitmap = CurrentBitmap();
  if (!bitmap || !hasUndo_) return;
  CopyBitmap(undo_, *bitmap);
  ImageChanged();
}

void TRasterProc::ClearUndo() {
  undo_.SetSize(0, 0);
  hasUndo_ = false;
}

void TRasterProc::SaveUndoIfAuto() {
  if (autoUndo_) SaveUndo();
}

// --- selection

bool TRasterProc::GetSelection(int32_t& X1, int32_t& Y1, int32_t& X2, int32_t& Y2,
                               std::vector<TPoint>& Polygon) const {
  Polygon.clear();
  const std::span<const TPoint> points =
      attachedRaster_ ? attachedRaster_->SelectedPolygon() : std::span<const TPoint>();
  if (!points.empty()) {
    Polygon.assign(points.begin(), points.end());
    // The points' own box: the view keeps an older box while a polygon has one point.
    X1 = X2 = Polygon[0].X;
    Y1 = Y2 = Polygon[0].Y;
    for (const TPoint& p : Polygon) {
      X1 = std::min(X1, p.X), X2 = std::max(X2, p.X);
      Y1 = std::min(Y1, p.Y), Y2 = std::max(Y2, p.Y);
    }
    return true;
  }
  const TBitmap* bitmap = CurrentBitmap();
  X1 = 0, Y1 = 0;
  X2 = bitmap ? bitmap->Width() - 1 : -1;
  Y2 = bitmap ? bitmap->Height() - 1 : -1;
  return false;
}

TSelectionArea TRasterProc::SelectedArea(const TBitmap& Bitmap, bool& Selected) const {
  int32_t x1, y1, x2, y2;
  std::vector<TPoint> polygon;
  Selected = GetSelection(x1, y1, x2, y2, polygon);
  if (!Selected) return TSelectionArea::Whole(Bitmap);
  if (PolygonIsRectangle(polygon)) return TSelectionArea::Box(Bitmap, x1, y1, x2, y2);
  return TSelectionArea::Polygon(Bitmap, polygon);
}
