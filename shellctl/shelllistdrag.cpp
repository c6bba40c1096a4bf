// The shell list in OLE drag and drop: as a drop target it hands each call
// to the drop target of the item under the point or of the folder shown; as
// a source it drags the selection.

#include "shellctl/shelldataobject.h"
#include "shellctl/shelllist.h"

void TScCustomShellList::UpdateDropRegistration() {
  // HandleAllocated is tested so that Handle() is asked for only when a window exists; otherwise 0
  // is passed.
  const bool wanted = HasOption(options_, ptsloOleDrop) && HandleAllocated();
  dropRegistration_.Update(wanted ? Handle() : 0, this);
}

void TScCustomShellList::HighlightDropItem(TListItem* Item) {
  // At most one item is marked at a time. Delete clears dropItem_ when that item goes, so the
  // pointer used here does not outlive it.
  if (Item == dropItem_) return;
  if (dropItem_) dropItem_->SetDropTarget(false);
  dropItem_ = Item;
  if (dropItem_) dropItem_->SetDropTarget(true);
}

IDropTarget* TScCustomShellList::DropTargetAt(TListItem* Item, TListItem*& HighlightItem, bool& OwnBackground) {
  HighlightItem = nullptr;
  OwnBackground = false;
  void* target = nullptr;
  // The caller owns the returned reference and must release it. HighlightItem is set only when the
  // item itself supplies the target.
  if (DataOf(Item) && SUCCEEDED(GetItemUIObject(Item, IID_IDropTarget, &target))) {
    HighlightItem = Item;
    return static_cast<IDropTarget*>(target);
  }
  // A drag of this list's own items over its background.
  if (!Item && Busy()) {
    OwnBackground = true;
    return nullptr;
  }
  // Also reached for an item that offers no drop target, so a drop on a plain file goes to the
  // folder shown.
  if (FAILED(GetUIObjectOfPidl(source_->FolderPidl(), IID_IDropTarget, &target))) return nullptr;
  return static_cast<IDropTarget*>(target);
}

HRESULT TScCustomShellList::DragEnter(IDataObject* DataObj, uint32_t KeyState, TPoint Pt, uint32_t* Effect) {
  // The keys are remembered because the mouse button is already up when Drop is called, and Drop
  // must still tell a right-button drag from a left one.
  dragOver_.Begin(DataObj, KeyState);
  const TPoint at = ScreenToClient(Pt);
  TListItem* item = nullptr;
  bool ownBackground = false;
  TScReleasing<IDropTarget> target(DropTargetAt(GetItemAt(at.X, at.Y), item, ownBackground));
  HighlightDropItem(nullptr);
  if (ownBackground) {
    // Only the right button's menu takes the items here, as copies.
    *Effect = (KeyState & MK_RBUTTON) ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    return S_OK;
  }
  if (!target.get()) {
    *Effect = DROPEFFECT_NONE;
    return S_OK;
  }
  const HRESULT hr = target->DragEnter(DataObj, KeyState, Pt, Effect);
  // The target is left at once because no target is held between calls; DragOver looks it up again
  // for each point.
  target->DragLeave();
  if ((*Effect & kAllEffects) != DROPEFFECT_NONE) HighlightDropItem(item);
  return hr;
}

HRESULT TScCustomShellList::DragOver(uint32_t KeyState, TPoint Pt, uint32_t* Effect) {
  const TPoint at = ScreenToClient(Pt);
  TListItem* under = GetItemAt(at.X, at.Y);
  HRESULT hr = S_OK;
  // An item without shell data has no drop target of its own, so copy is answered without asking
  // one.
  if (under && !DataOf(under)) {
    *Effect = DROPEFFECT_COPY;
  } else {
    TListItem* item = nullptr;
    bool ownBackground = false;
    TScReleasing<IDropTarget> target(DropTargetAt(under, item, ownBackground));
    if (ownBackground) {
      *Effect = (KeyState & MK_RBUTTON) ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    } else if (target.get()) {
      // OLE passes no data object to DragOver, so the one kept by DragEnter is used.
      hr = AskTargetOver(*target.get(), dragOver_.Data(), KeyState, Pt, Effect);
    } else {
      *Effect = DROPEFFECT_NONE;
    }
    HighlightDropItem((*Effect & kAllEffects) == DROPEFFECT_NONE ? nullptr : item);
  }
  DragAutoScroll(*this, at, dragOver_.Tick());
  *Effect |= DROPEFFECT_SCROLL;
  return hr;
}

HRESULT TScCustomShellList::DragLeave() {
  dragOver_.Forget();
  HighlightDropItem(nullptr);
  return S_OK;
}

HRESULT TScCustomShellList::Drop(IDataObject* DataObj, uint32_t KeyState, TPoint Pt, uint32_t* Effect) {
  const TPoint at = ScreenToClient(Pt);
  TListItem* item = nullptr;
  bool ownBackground = false;
  IDropTarget* found = DropTargetAt(GetItemAt(at.X, at.Y), item, ownBackground);
  // With the left button, found stays null here and the drop ends with no effect. With the right
  // button, the folder's own target is fetched after all.
  if (ownBackground && (dragOver_.Keys() & MK_RBUTTON)) {
    // The items cannot move to where they are: the menu offers a copy.
    *Effect &= ~DROPEFFECT_MOVE;
    void* folder = nullptr;
    if (SUCCEEDED(GetUIObjectOfPidl(source_->FolderPidl(), IID_IDropTarget, &folder)))
      found = static_cast<IDropTarget*>(folder);
  }
  TScReleasing<IDropTarget> target(found);
  HRESULT hr = S_OK;
  if (target.get()) {
    hr = DropOnTarget(*target.get(), DataObj, KeyState, dragOver_.Keys(), Pt, Effect);
    // If the items come from this same list, busy_ is still set and the refresh is only noted;
    // BeginOleDrag runs it when the drag ends.
    if (ShowsNetworkFolder()) RefreshList();
  } else {
    *Effect = DROPEFFECT_NONE;
  }
  // OLE sends no DragLeave after a drop, so the state is cleared here, after the last use of the
  // remembered keys.
  DragLeave();
  return hr;
}

uint32_t TScCustomShellList::GetAllowedEffects() {
  std::vector<PCIDL> items = SelectedPidls();
  if (items.empty() || !source_->Folder()) return DROPEFFECT_NONE;
  // The copy, move and link attributes have the same bit values as the drop effects, so the answer
  // serves directly. The call keeps only what all items share: one item that cannot be moved
  // removes move for the whole selection.
  uint32_t attributes = kAllEffects;
  OleCheck(source_->Folder()->GetAttributesOf(static_cast<uint32_t>(items.size()), items.data(), &attributes));
  return attributes & kAllEffects;
}

void TScCustomShellList::BeginOleDrag(int Button) {
  const std::vector<PCIDL> items = SelectedPidls();
  // Without items of the shell there is nothing to drag.
  if (items.empty() || !source_->Folder()) return;
  // Ends the drag on every way out, exceptions included. busy_ is cleared before RefreshList,
  // which would otherwise only defer itself again. The pending mark is read first because the same
  // line resets it.
  struct TEnd {
    TScCustomShellList& list;
    bool dropped = false;
    ~TEnd() {
      const bool pending = list.refreshPending_;
      list.busy_ = list.refreshPending_ = false;
      if (dropped || pending) {
        list.RefreshList();
        list.SortItems();
      }
    }
  } end{*this};
  busy_ = true;
  // Declared after end, so both objects are released before the refresh, which may delete the
  // items whose lists were handed over.
  TScReleasing<IDataObject> object(NewShellItemsDataObject(source_->FolderPidl(), source_->Folder(), items));
  TScReleasing<IDropSource> source(NewShellDropSource(Button));
  uint32_t effect = DROPEFFECT_NONE;
  // Returns only when the drag is over. A cancelled drag leaves dropped false, so the list is
  // refreshed only if a refresh was waiting.
  end.dropped = DoDragDrop(object.get(), source.get(), GetAllowedEffects(), &effect) == DRAGDROP_S_DROP;
}
