// TRasterIO: what it is attached to, its background, its parameters, and
// what every load and save shares.

#include "imaging/io/rasterio.h"

#include "imaging/base/rastertarget.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/graphic.h"
#include "platform/graphics/pictureholder.h"

TRasterIO::TRasterIO(TComponent* AOwner) : TComponent(AOwner), params_(this), twainParams_(this) {}

// The component base drops the free-notification links.
TRasterIO::~TRasterIO() { DetachView(); }

void TRasterIO::DetachView() {
  if (!attachedRaster_) return;
  attachedRaster_->UnregisterChangeHandler(this);
  RemoveFreeNotification(&attachedRaster_->TargetComponent());
  attachedRaster_ = nullptr;
}

void TRasterIO::DetachImage() {
  if (!attachedTImage_) return;
  RemoveFreeNotification(attachedTImageComponent_);
  attachedTImage_ = nullptr;
  attachedTImageComponent_ = nullptr;
}

void TRasterIO::SetAttachedRaster(TRasterTarget* Value) {
  DetachView();
  if (!Value) {
    currentBitmap_ = nullptr;
    return;
  }
  DetachImage();
  attachedRaster_ = Value;
  currentBitmap_ = Value->GetBitmap();
  FreeNotification(&Value->TargetComponent());
  Value->RegisterChangeHandler(this, [this](TObject* Sender) { ViewBitmapChanged(Sender); });
}

void TRasterIO::SetAttachedTImage(TPictureHolder* Value) {
  DetachView();
  DetachImage();
  if (!Value) {
    currentBitmap_ = nullptr;
    return;
  }
  attachedTImage_ = Value;
  attachedTImageComponent_ = &Value->HolderComponent();
  currentBitmap_ = &Value->Picture().Bitmap();
  FreeNotification(attachedTImageComponent_);
}

void TRasterIO::AttachBitmap(TBitmap* Bitmap) {
  if (!Bitmap) {
    if (!attachedRaster_ && !attachedTImage_) currentBitmap_ = nullptr;
    return;
  }
  DetachView();
  DetachImage();
  currentBitmap_ = Bitmap;
}

void TRasterIO::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent && attachedRaster_ && AComponent == &attachedRaster_->TargetComponent()) {
    attachedRaster_->UnregisterChangeHandler(this);
    attachedRaster_ = nullptr;
    currentBitmap_ = nullptr;
  } else if (AComponent && AComponent == attachedTImageComponent_) {
    attachedTImage_ = nullptr;
    attachedTImageComponent_ = nullptr;
    currentBitmap_ = nullptr;
  }
}

void TRasterIO::ViewBitmapChanged(TObject*) {
  if (attachedRaster_) currentBitmap_ = attachedRaster_->GetBitmap();
}

TColor TRasterIO::Background() const { return attachedRaster_ ? attachedRaster_->Background() : background_; }

void TRasterIO::SetBackground(TColor Value) {
  if (attachedRaster_)
    attachedRaster_->SetBackground(Value);
  else
    background_ = Value;
}

void TRasterIO::AssignParams(const TObject* Source) {
  if (auto* io = dynamic_cast<const TRasterIO*>(Source)) params_.Assign(io->params_);
}

void TRasterIO::AssignParams(const TIOParamsVals& Source) { params_.Assign(Source); }

bool TRasterIO::ParamsViewDpi(int& dpiX, int& dpiY) const {
  if (!attachedRaster_) return false;
  dpiX = attachedRaster_->DpiX();
  dpiY = attachedRaster_->DpiY();
  return true;
}

TFilterProgress TRasterIO::MakeProgress() {
  TFilterProgress progress;
  progress.OnProgress = OnProgress;
  progress.ProgressSender = this;
  progress.Aborting = &aborting_;
  return progress;
}

void TRasterIO::LoadDone(const std::string& FileName, FileKind Kind) {
  params_.FileName = FileName;
  SetLoadedKind(Kind);
  if (attachedRaster_) attachedRaster_->SetDpi(params_.DpiX, params_.DpiY);
  ImageChanged();
}

void TRasterIO::SetLoadedKind(FileKind Kind) {
  params_.FileType = Kind;
  // Only a GIF brings its transparent colour; the last GIF's must not make a
  // colour of the next picture transparent when it is saved as GIF.
  if (Kind != FileKind::GIF) params_.GifHasTransparent = false;
}

void TRasterIO::ImageChanged() {
  if (attachedRaster_) {
    attachedRaster_->Update();
    attachedRaster_->ImageChange();
  } else if (currentBitmap_) {
    currentBitmap_->Changed();
  }
}

bool TRasterIO::PrepareSave() {
  aborting_ = false;
  if (!currentBitmap_) return false;
  if (currentBitmap_->PixelFormat() != pf24bit && currentBitmap_->PixelFormat() != pf1bit)
    currentBitmap_->SetPixelFormat(pf24bit);
  return true;
}
