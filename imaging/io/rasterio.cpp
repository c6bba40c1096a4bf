// TRasterIO: what it is attached to, its background, its parameters, and
// what every load and save shares.

#include "imaging/io/rasterio.h"

#include "imaging/base/rastertarget.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/graphic.h"
#include "platform/graphics/pictureholder.h"

// Keeps the attachment, the parameters and the abort flag that loads and saves share. The
// attachment decides which bitmap is current and supplies the background. A successful load ends
// in LoadDone, while a save starts with PrepareSave, which clears the flag and settles the pixel
// format.
TRasterIO::TRasterIO(TComponent* AOwner) : TComponent(AOwner), params_(this), twainParams_(this) {}

TRasterIO::~TRasterIO() = default;

void TRasterIO::SetAttachedRaster(TRasterTarget* Value) { attachment_.SetRaster(Value); }

void TRasterIO::SetAttachedTImage(TPictureHolder* Value) { attachment_.SetImage(Value); }

void TRasterIO::AttachBitmap(TBitmap* Bitmap) { attachment_.SetBitmap(Bitmap); }

void TRasterIO::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // A component being destroyed must leave the attachment, or later calls would reach it through a
  // dangling pointer.
  if (Operation == opRemove) attachment_.Removed(AComponent);
}

TColor TRasterIO::Background() const { return attachment_.Background(); }

void TRasterIO::SetBackground(TColor Value) { attachment_.SetBackground(Value); }

void TRasterIO::AssignParams(const TObject* Source) {
  // The cast also yields null for a null Source, which is then ignored.
  if (auto* io = dynamic_cast<const TRasterIO*>(Source)) params_.Assign(io->params_);
}

void TRasterIO::AssignParams(const TIOParamsVals& Source) { params_.Assign(Source); }

bool TRasterIO::ParamsViewDpi(int& dpiX, int& dpiY) const {
  if (!AttachedRaster()) return false;
  dpiX = AttachedRaster()->DpiX();
  dpiY = AttachedRaster()->DpiY();
  return true;
}

TFilterProgress TRasterIO::MakeProgress() {
  TFilterProgress progress;
  progress.OnProgress = OnProgress;
  progress.ProgressSender = this;
  // Passed by address, so an Abort called from OnProgress reaches a codec already running.
  progress.Aborting = &aborting_;
  return progress;
}

void TRasterIO::LoadDone(const std::string& FileName, FileKind Kind) {
  params_.FileName = FileName;
  SetLoadedKind(Kind);
  // Takes the resolution from params_, so the reader must have filled it in; set before
  // ImageChanged so the new layout uses it.
  if (AttachedRaster()) AttachedRaster()->SetDpi(params_.DpiX, params_.DpiY);
  ImageChanged();
}

void TRasterIO::SetLoadedKind(FileKind Kind) {
  params_.FileType = Kind;
  // Only a GIF brings its transparent colour; the last GIF's must not make a
  // colour of the next picture transparent when it is saved as GIF.
  if (Kind != FileKind::GIF) params_.GifHasTransparent = false;
}

void TRasterIO::ImageChanged() { attachment_.Changed(); }

bool TRasterIO::PrepareSave() {
  aborting_ = false;
  if (!CurrentBitmap()) return false;
  // Converts the attached bitmap itself, not a copy: an 8-bit picture stays 24 bit after the save.
  if (CurrentBitmap()->PixelFormat() != pf24bit && CurrentBitmap()->PixelFormat() != pf1bit)
    CurrentBitmap()->SetPixelFormat(pf24bit);
  return true;
}
