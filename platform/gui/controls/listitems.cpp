// The items and columns of a list view, and how their changes reach the Qt
// views through the model.

#include "platform/core/exceptions.h"
#include "platform/core/sysutils.h"
#include "platform/gui/controls/listview.h"
#include "platform/gui/controls/listwidget.h"

namespace {

[[noreturn]] void IndexError(int Index) { throw EListError(Format(SysConst::SListIndexError, Index)); }

}  // namespace

// ---------------------------------------------------------- TListColumn

void TListColumn::Changed() { owner_.Changed(); }

void TListColumn::SetCaption(const std::string& Value) {
  caption_ = Value;
  Changed();
}

// A limit of 0 means no limit. The minimum is applied before the maximum, so the maximum wins when
// they conflict: with limits 50 and 30, a width of 40 becomes 50 and then 30.
void TListColumn::SetWidth(int Value) {
  if (minWidth_ > 0) Value = std::max(Value, minWidth_);
  if (maxWidth_ > 0) Value = std::min(Value, maxWidth_);
  width_ = std::max(0, Value);
  Changed();
}

void TListColumn::SetAlignment(TAlignment Value) {
  alignment_ = Value;
  Changed();
}

void TListColumn::SetMinWidth(int Value) {
  minWidth_ = std::max(0, Value);
  // Setting the present width again clamps it to the new limit and reports the change in one step.
  SetWidth(width_);
}

void TListColumn::SetMaxWidth(int Value) {
  maxWidth_ = std::max(0, Value);
  SetWidth(width_);
}

// A column stores no position, so it is looked up by its address; a column that is not in the list
// gives -1.
int TListColumn::Index() const {
  for (int i = 0; i < owner_.Count(); ++i)
    if (owner_.columns_[static_cast<size_t>(i)].get() == this) return i;
  return -1;
}

// --------------------------------------------------------- TListColumns

TListColumn* TListColumns::Items(int Index) const {
  if (Index < 0 || Index >= Count()) IndexError(Index);
  return columns_[static_cast<size_t>(Index)].get();
}

TListColumn* TListColumns::Add() {
  columns_.push_back(std::unique_ptr<TListColumn>(new TListColumn(*this)));
  Changed();
  return columns_.back().get();
}

void TListColumns::Delete(int Index) {
  // Called for its range check alone, which throws before erase can be given a bad position.
  Items(Index);
  columns_.erase(columns_.begin() + Index);
  Changed();
}

void TListColumns::Clear() {
  columns_.clear();
  Changed();
}

void TListColumns::EndUpdate() {
  // Just the outermost call applies the columns, once for all changes made meanwhile; a surplus
  // call at depth 0 does nothing.
  if (updateDepth_ > 0 && --updateDepth_ == 0) Changed();
}

void TListColumns::Changed() {
  if (updateDepth_ == 0) owner_.ApplyColumns();
}

// ------------------------------------------------------------ TListItem

TListItem::TListItem(TListItems& Owner) : owner_(Owner) {
  subItems_.OnChange = [this](TObject*) { Changed(); };
}

// The hook captures this item, so it is cleared before the members go and nothing can call back
// into a half-destroyed item.
TListItem::~TListItem() { subItems_.OnChange = nullptr; }

TCustomListView* TListItem::ListView() const { return &owner_.owner_; }

void TListItem::Changed() { owner_.owner_.model_->ItemChanged(*this); }

void TListItem::SetCaption(const std::string& Value) {
  // Setting the same text again is silent. Otherwise the model hears of the change before the list
  // view's event does, so a handler finds the views already told.
  if (Value == caption_) return;
  caption_ = Value;
  Changed();
  owner_.owner_.Change(this, ctText);
}

void TListItem::SetImageIndex(int Value) {
  if (Value == imageIndex_) return;
  imageIndex_ = Value;
  Changed();
  owner_.owner_.Change(this, ctImage);
}

void TListItem::SetOverlayIndex(int Value) {
  if (Value == overlayIndex_) return;
  overlayIndex_ = Value;
  Changed();
}

void TListItem::SetCut(bool Value) {
  if (Value == cut_) return;
  cut_ = Value;
  Changed();
}

void TListItem::SetDropTarget(bool Value) {
  if (Value == dropTarget_) return;
  dropTarget_ = Value;
  Changed();
}

bool TListItem::Selected() const { return owner_.owner_.ItemIsSelected(*this); }

void TListItem::SetSelected(bool Value) { owner_.owner_.SelectItem(*this, Value); }

bool TListItem::Focused() const { return owner_.owner_.ItemFocused() == this; }

void TListItem::SetFocused(bool Value) {
  if (Value) owner_.owner_.SetItemFocused(this);
  else if (Focused()) owner_.owner_.SetItemFocused(nullptr);
}

TRect TListItem::DisplayRect(TDisplayCode Code) const {
  return owner_.owner_.ItemDisplayRect(const_cast<TListItem&>(*this), Code);
}

void TListItem::MakeVisible(bool PartialOK) { owner_.owner_.MakeItemVisible(*this, PartialOK); }

bool TListItem::EditCaption() { return owner_.owner_.EditItem(*this); }

void TListItem::CancelEdit() { owner_.owner_.EndItemEdit(*this); }

void TListItem::Update() { Changed(); }

void TListItem::Delete() { owner_.Delete(index_); }

// ----------------------------------------------------------- TListItems

TListItems::~TListItems() = default;

TListItem* TListItems::Item(int Index) const {
  if (Index < 0 || Index >= Count()) IndexError(Index);
  return items_[static_cast<size_t>(Index)].get();
}

int TListItems::IndexOf(const TListItem* Value) const {
  // The owner is compared as well, so an item of another list gives -1 and not its position there.
  return Value && &Value->owner_ == this ? Value->index_ : -1;
}

TListItem* TListItems::Add() { return Insert(Count()); }

// A position out of range is clamped to the nearest end. Qt wants the change of rows enclosed by
// the model's begin and end calls, and the later items must have their new numbers before the end
// call lets the views ask about them. The insert event comes last, when the item is fully in
// place.
TListItem* TListItems::Insert(int Index) {
  Index = std::clamp(Index, 0, Count());
  std::unique_ptr<TListItem> item(new TListItem(*this));
  TListItem* added = item.get();
  TListModel& model = *owner_.model_;
  model.BeginInsert(Index);
  items_.insert(items_.begin() + Index, std::move(item));
  for (size_t i = static_cast<size_t>(Index); i < items_.size(); ++i) items_[i]->index_ = static_cast<int>(i);
  model.EndInsert();
  owner_.InsertItem(added);
  return added;
}

void TListItems::Delete(int Index) {
  TListItem* item = Item(Index);
  // The list view is told while the item still has its place and number, so that an open editor
  // can be closed and a deletion handler sees a valid item.
  owner_.ItemRemoving(*item);
  TListModel& model = *owner_.model_;
  model.BeginRemove(Index, Index);
  // Holds the item until the end of the method, so it is still alive while the model tells the
  // views that its row is gone.
  std::unique_ptr<TListItem> gone = std::move(items_[static_cast<size_t>(Index)]);
  items_.erase(items_.begin() + Index);
  for (size_t i = static_cast<size_t>(Index); i < items_.size(); ++i) items_[i]->index_ = static_cast<int>(i);
  model.EndRemove();
}

void TListItems::Clear() {
  // An empty list has no last row: going on would announce the removal of rows 0 to -1.
  if (items_.empty()) return;
  // All items are announced before the first one is destroyed, so handlers can still reach the
  // whole list.
  for (auto& item : items_) owner_.ItemRemoving(*item);
  TListModel& model = *owner_.model_;
  model.BeginRemove(0, Count() - 1);
  items_.clear();
  model.EndRemove();
}

void TListItems::BeginUpdate() {
  // Calls nest, and the outermost one stops painting. The model is still told of each change; what
  // waits for EndUpdate is the drawing.
  if (updateDepth_++ == 0) owner_.Native()->setUpdatesEnabled(false);
}

void TListItems::EndUpdate() {
  if (updateDepth_ == 0 || --updateDepth_ > 0) return;
  owner_.Native()->setUpdatesEnabled(true);
  owner_.Invalidate();
}
