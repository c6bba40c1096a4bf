// TRasterMView: construction, the items, the selection, and the packed and
// decoded forms of the pictures.

#include "imaging/views/rastermview.h"

#include <algorithm>

#include "imaging/base/bitmaproutines.h"
#include "imaging/base/rsutils.h"
#include "imaging/io/rasterio.h"
#include "platform/gui/window/messageloop.h"
#include "platform/graphics/stretch.h"

// Keeps the items in two parallel vectors, records_ and bitmaps_, which must grow and shrink
// together. A picture is either packed in its record's Dib or decoded in bitmaps_:
// AcquireItemBitmap decodes it, calling LoadItemData when there is nothing packed, and
// ReleaseItemBitmap packs it again once the use count is zero. The selection is such a user, so
// GetBitmap hands out the selected item's decoded bitmap. Inserting and deleting stop playback
// first, because SetSelected does nothing while playing_ is set.
TRasterMView::TRasterMView(TComponent* AOwner) : TRsView(AOwner), io_(std::make_unique<TRasterIO>(nullptr)) {
  drawDib_ = DrawDibOpen();
  // The arrows, page keys, Home and End reach the view.
  SetTabStop(true);
}

TRasterMView::~TRasterMView() {
  // Nothing is notified from here on: attached components learn of the end
  // through their free notification.
  if (timerActive_) KillTimer(Handle(), 0);
  playing_ = false;
  records_.clear();
  bitmaps_.clear();
  DrawDibClose(drawDib_);
}

// --- items

void TRasterMView::InsertImage(int32_t Index) {
  StopPlaying();
  TItemRecord record;
  record.Background = Background();
  Index = std::max(Index, 0);
  if (Index >= ImageCount()) {
    records_.push_back(std::move(record));
    bitmaps_.emplace_back();
    Index = ImageCount() - 1;
  } else {
    records_.insert(records_.begin() + Index, std::move(record));
    bitmaps_.insert(bitmaps_.begin() + Index, nullptr);
    // Must happen before SetSelected, which releases the old selection by its index: with item 2
    // selected, an insertion at 1 makes it item 3.
    if (selected_ >= Index) ++selected_;  // the selected item moved along
  }
  SetSelected(Index);
  // Set before NotifyChange, since handlers ask for the kind and index from inside that call.
  lastChangeKind_ = kChangeInserted;
  lastChangeIndex_ = Index;
  NotifyChange();
  Update();
}

bool TRasterMView::DeleteImage(int32_t Index) {
  StopPlaying();
  if (!ValidIndex(Index)) return false;
  const int32_t selected = selected_;
  const bool selectedLast = selected == Index && selected == ImageCount() - 1;
  // Releases the selected item while its index still fits the vectors; the erasures below shift
  // the items behind Index.
  Deselect();
  records_.erase(records_.begin() + Index);
  bitmaps_.erase(bitmaps_.begin() + Index);
  // The selection stays on the same picture where it can. With item 2 of three selected, deleting
  // item 0 gives 1; deleting item 2 itself also gives 1, the new last one. Deleting a selected
  // item 1 keeps 1, now the following picture. Without a selection next is -1, which SetSelected
  // ignores.
  int32_t next;
  if (selectedLast)
    next = ImageCount() - 1;
  else
    next = Index < selected ? selected - 1 : selected;
  SetSelected(next);
  lastChangeKind_ = kChangeDeleted;
  lastChangeIndex_ = Index;
  NotifyChange();
  return true;
}

void TRasterMView::RemoveItem(int32_t Index) {
  if (DeleteImage(Index)) Update();
}

void TRasterMView::Clear() {
  // With nothing selected, the deletions below do not decode each next picture just to drop it.
  // Handlers are still notified once per item.
  DeselectAndUpdate();
  while (ImageCount() > 0) DeleteImage(0);
  Update();
}

void TRasterMView::SetItemBitmap(int32_t Index, const TBitmap& Bitmap) {
  StoreItemBitmap(Index, Bitmap);
  // Storing freed the decoded bitmap and reset the use count, so the selected item is acquired
  // again. Bitmap pointers obtained earlier for this item are no longer valid.
  if (Index == selected_ && ValidIndex(Index)) AcquireItemBitmap(Index);
  Update();
}

void TRasterMView::SetItemBitmap(int32_t Index, std::unique_ptr<TBitmap> Bitmap) {
  // Other cases, such as an empty bitmap, a thumbnail store or an unselected item, go through the
  // copying overload.
  const bool keptAsItIs = Index == selected_ && ValidIndex(Index) && storeType_ == ietNormal && !Bitmap->Empty() &&
                          (Bitmap->PixelFormat() == pf24bit || Bitmap->PixelFormat() == pf1bit);
  if (!keptAsItIs) return SetItemBitmap(Index, *Bitmap);
  FreeItemData(Index);
  bitmaps_[Index] = std::move(Bitmap);
  // Stands for the selection, whose release later packs the bitmap.
  records_[Index].UseCount = 1;
  Update();
}

void TRasterMView::StoreItemBitmap(int32_t Index, const TBitmap& Bitmap) {
  if (!ValidIndex(Index)) return;
  // The old picture goes before Bitmap is read, so Bitmap must not be the item's own decoded
  // bitmap.
  FreeItemData(Index);
  if (storeType_ == ietThumb && Bitmap.PixelFormat() != pf1bit && Bitmap.PixelFormat() != pf24bit) {
    // The halftone stretch reads 24 and 1 bits only.
    TBitmap copy;
    copy.Assign(Bitmap);
    copy.SetPixelFormat(pf24bit);
    // Recurses once at most, as the copy now has 24 bits.
    StoreItemBitmap(Index, copy);
    return;
  }
  if (storeType_ == ietThumb) {
    int32_t w = 0, h = 0;
    // A 400 x 200 picture in a 100 x 100 cell is stored as 100 x 50.
    FitThumbSize(Bitmap.Width(), Bitmap.Height(), thumbWidth_, thumbHeight_, w, h);
    TBitmap thumb;
    thumb.SetPixelFormat(Bitmap.PixelFormat());
    thumb.SetSize(w, h);
    StretchHalftone(Bitmap, 0, 0, Bitmap.Width(), Bitmap.Height(), thumb, 0, 0, w, h);
    if (!thumb.Empty()) records_[Index].Dib = BitmapToPackedDib(thumb, 0, 0, -1, -1);
  } else if (!Bitmap.Empty()) {
    records_[Index].Dib = BitmapToPackedDib(Bitmap, 0, 0, -1, -1);
  }
  Update();
}

void TRasterMView::SetItemBackground(int32_t Index, TColor Color) {
  if (!ValidIndex(Index)) return;
  records_[Index].Background = Color;
  Update();
}

void TRasterMView::SetItemDelay(int32_t Index, int32_t Milliseconds) {
  if (ValidIndex(Index)) records_[Index].Delay = Milliseconds;
}

TColor TRasterMView::ItemBackground(int32_t Index) const {
  return ValidIndex(Index) ? records_[Index].Background : Background();
}

int32_t TRasterMView::ItemDelay(int32_t Index) const { return ValidIndex(Index) ? records_[Index].Delay : 0; }

TPoint TRasterMView::ItemOrigin(int32_t Index) const {
  return ValidIndex(Index) ? TPoint{records_[Index].Left, records_[Index].Top} : TPoint{};
}

int32_t TRasterMView::LastChangeKind() {
  // Reading consumes the kind: a second call returns kChangeNone until the next insertion or
  // deletion.
  const int32_t kind = lastChangeKind_;
  lastChangeKind_ = kChangeNone;
  return kind;
}

// --- decoded and packed forms

TBitmap* TRasterMView::AcquireItemBitmap(int32_t Index) {
  if (!ValidIndex(Index)) return nullptr;
  TItemRecord& record = records_[Index];
  if (record.UseCount++ > 0 && bitmaps_[Index]) return bitmaps_[Index].get();
  if (!bitmaps_[Index]) {
    if (record.Dib.empty()) LoadItemData(Index);
    // Still nothing after the load attempt. The count goes back to zero, and a later call tries to
    // load again.
    if (record.Dib.empty()) {
      record.UseCount = 0;
      return nullptr;
    }
    auto bitmap = std::make_unique<TBitmap>();
    PackedDibToBitmap(record.Dib, *bitmap);
    record.Dib.clear();
    // clear alone keeps the capacity, so the packed block would stay in memory beside the decoded
    // bitmap.
    record.Dib.shrink_to_fit();
    bitmaps_[Index] = std::move(bitmap);
  }
  return bitmaps_[Index].get();
}

void TRasterMView::ReleaseItemBitmap(int32_t Index) {
  if (!ValidIndex(Index)) return;
  TItemRecord& record = records_[Index];
  if (record.UseCount > 0) --record.UseCount;
  if (record.UseCount == 0 && bitmaps_[Index]) {
    // An empty bitmap leaves no packed form, so the next acquire turns to LoadItemData.
    if (!bitmaps_[Index]->Empty()) record.Dib = BitmapToPackedDib(*bitmaps_[Index], 0, 0, -1, -1);
    bitmaps_[Index].reset();
  }
}

void TRasterMView::FreeItemData(int32_t Index) {
  if (!ValidIndex(Index)) return;
  bitmaps_[Index].reset();
  records_[Index].Dib.clear();
  records_[Index].Dib.shrink_to_fit();
  records_[Index].UseCount = 0;
}

void TRasterMView::LoadItemData(int32_t Index) {
  TItemRecord& record = records_[Index];
  // The image ID wins over the file name when a handler is set. If that handler gives no bitmap,
  // the file is not tried.
  if (record.ImageID >= 0 && OnImageIDRequest) {
    TBitmap* answer = nullptr;
    OnImageIDRequest(this, record.ImageID, answer);
    if (answer) StoreItemBitmap(Index, *answer);
  } else if (!record.FileName.empty()) {
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf24bit);
    io_->AttachBitmap(&bitmap);
    // The bitmap lives for this load only; the component must not keep it.
    struct Detach {
      TRasterIO& io;
      ~Detach() { io.AttachBitmap(nullptr); }
    } detach{*io_};
    io_->SetBackground(record.Background);
    io_->OnProgress = OnIOProgress;
    io_->Params().JpegScale = storeType_ == ietThumb ? 0 : 1;
    if (storeType_ == ietThumb) {
      io_->Params().Width = thumbWidth_;
      io_->Params().Height = thumbHeight_;
    }
    // If this throws, nothing is stored, and detach still runs before bitmap is destroyed because
    // it was declared after it.
    io_->LoadFromFile(record.FileName);
    record.Background = io_->Background();
    StoreItemBitmap(Index, bitmap);
  }
}

// --- selection

TBitmap* TRasterMView::GetBitmap() { return ValidIndex(selected_) ? bitmaps_[selected_].get() : nullptr; }

void TRasterMView::SetBackground(TColor Value) {
  TRsView::SetBackground(Value);
  Update();
}

void TRasterMView::SetSelected(int32_t Index) {
  if (playing_ || !ValidIndex(Index)) return;
  // Releasing comes first even when Index is already selected. If that was the last use, the
  // bitmap is packed and decoded anew, and pointers from GetBitmap change.
  if (ValidIndex(selected_)) ReleaseItemBitmap(selected_);
  selected_ = Index;
  AcquireItemBitmap(Index);
}

void TRasterMView::SelectItem(int32_t Index) {
  if (playing_) return;
  SetSelected(Index);
  // Reports selected_, not Index: for an index outside the list the handler gets the unchanged
  // selection.
  if (OnImageSelect) OnImageSelect(this, selected_);
  Update();
}

void TRasterMView::Deselect() {
  if (ValidIndex(selected_)) ReleaseItemBitmap(selected_);
  selected_ = -1;
}

void TRasterMView::DeselectAndUpdate() {
  Deselect();
  Update();
}
