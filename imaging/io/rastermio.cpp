// TRasterMIO: the attached view and the parameter records kept in step
// with its items.

#include "imaging/io/rastermio.h"

#include "formats/imageformats.h"
#include "imaging/base/rastertarget.h"

TRasterMIO::TRasterMIO(TComponent* AOwner) : TComponent(AOwner), twainParams_(this) {}

// The view's change handler captures this object, so it must be unregistered before the object
// goes.
TRasterMIO::~TRasterMIO() { Detach(); }

// Undoes both registrations of SetAttachedMView; the pointer is cleared last because both calls go
// through it.
void TRasterMIO::Detach() {
  if (!attachedMView_) return;
  attachedMView_->SingleTarget().UnregisterChangeHandler(this);
  RemoveFreeNotification(&attachedMView_->SingleTarget().TargetComponent());
  attachedMView_ = nullptr;
}

void TRasterMIO::SetAttachedMView(TMultiRasterTarget* Value) {
  // The old view is released first, even when Value is the same view, so the handler is not
  // registered twice. A null Value only detaches.
  Detach();
  attachedMView_ = Value;
  if (!Value) return;
  TRasterTarget& view = Value->SingleTarget();
  FreeNotification(&view.TargetComponent());
  view.RegisterChangeHandler(this, [this](TObject* Sender) { ViewChanged(Sender); });
}

void TRasterMIO::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // Other components can send this notice too, so the sender is compared with the attached view's
  // own component before the pointer is dropped.
  if (Operation == opRemove && AComponent && attachedMView_ &&
      AComponent == &attachedMView_->SingleTarget().TargetComponent()) {
    attachedMView_->SingleTarget().UnregisterChangeHandler(this);
    attachedMView_ = nullptr;
  }
}

void TRasterMIO::ViewChanged(TObject*) {
  if (!attachedMView_) return;
  // The view keeps just its last change, so kind and index must be read now. Other kinds of change
  // leave the records alone.
  const int32_t kind = attachedMView_->LastChangeKind();
  if (kind == kChangeInserted)
    InsertParams(attachedMView_->LastChangeIndex());
  else if (kind == kChangeDeleted)
    DeleteParams(attachedMView_->LastChangeIndex());
}

void TRasterMIO::InsertParams(int32_t Index) {
  auto record = std::make_unique<TIOParamsVals>();
  const int32_t count = ItemParamsCount();
  // The new record starts as a copy of the one now at Index, or of the last one when Index is
  // outside. With three records, Index 1 copies record 1 and moves it to 2, while Index 5 copies
  // record 2 and appends the copy as 3. The copy is made before the insertion shifts anything.
  if (count > 0) record->Assign(*params_[Index >= 0 && Index < count ? Index : count - 1]);
  if (Index >= 0 && Index < count)
    params_.insert(params_.begin() + Index, std::move(record));
  else
    params_.push_back(std::move(record));
  Renumber();
}

void TRasterMIO::DeleteParams(int32_t Index) {
  // An index outside the records is ignored, which also covers an empty list.
  if (Index < 0 || Index >= ItemParamsCount()) return;
  params_.erase(params_.begin() + Index);
  Renumber();
}

void TRasterMIO::Renumber() {
  // Needed after each insertion or deletion, since every record behind that place has moved.
  for (int32_t i = 0; i < ItemParamsCount(); ++i) params_[i]->TiffImageIndex = params_[i]->GifPictureIndex = i;
}

TIOParamsVals* TRasterMIO::ItemParams(int32_t Index) {
  return Index >= 0 && Index < ItemParamsCount() ? params_[Index].get() : nullptr;
}

void TRasterMIO::ImageChanged() {
  if (!attachedMView_) return;
  attachedMView_->SingleTarget().Update();
  attachedMView_->SingleTarget().ImageChange();
}

void TRasterMIO::Progress(int32_t Done, int32_t Count) {
  // The product is formed in 64 bits: 30,000,000 * 100 is already beyond an Int32. The Count test
  // keeps the division from being by zero.
  if (OnProgress && Count > 0) OnProgress(this, static_cast<int>(int64_t{Done} * 100 / Count));
}

void TRasterMIO::LoadFromFile(const std::string& FileName) {
  const TImageFormat* format = ImageFormatOfFile(FileName);
  // An unknown extension counts as None, so it loads nothing and raises nothing here.
  switch (format ? format->Frames : TFrameSource::None) {
    case TFrameSource::Frames: LoadGIFFile(FileName); break;
    case TFrameSource::Pages: LoadTIFFFile(FileName); break;
    case TFrameSource::Video: LoadAVIFile(FileName); break;
    case TFrameSource::None: break;
  }
}
