// The shell list's life, properties, messages and its link with the tree.

#include "shellctl/shelllist.h"

#include "platform/gui/window/form.h"
#include "platform/gui/window/keys.h"
#include "platform/gui/window/messageloop.h"
#include "platform/shell/idlist.h"
#include "shellctl/devicechangehandler.h"
#include "shellctl/scidlistarray.h"
#include "shellctl/shellicons.h"
#include "shellctl/shellsendto.h"

namespace {

// Fills the list once its window exists and it is still empty.
constexpr UINT kAutoFill = WM_USER + 103;

// True while the component is still being read from its form, when properties arrive one by one;
// the callers put off fills and window work until that is over.
bool Loading(const TComponent& Component) { return Component.ComponentState().Contains(csLoading); }

}  // namespace

TScCustomShellList::TScCustomShellList(TComponent* AOwner)
    : TScCustomListView(AOwner),
      folder_(std::make_unique<TScShellLocator>()),
      source_(std::make_unique<TScShellListSource>()),
      timer_(new TTimer(this)),
      smallImages_(new TImageList(this)),
      largeImages_(new TImageList(this)) {
  // SetFolder, NavigateTo and GoUp just change a folder; this handler is what then fills the list
  // and moves the tree.
  folder_->OnChange = [this](TObject*) { FolderChanged(); };
  timer_->SetEnabled(false);
  timer_->OnTimer = [this](TObject*) { TimerFired(); };
  SetSystemImageLists();
  SetAllocBy(256);
  // The handler captures this, so the destructor has to unregister it before anything else is
  // taken down.
  DeviceChangeHandler()->RegisterHandler(this, [this](TObject*, TMessage& Message) { DeviceChanged(Message); });
  // A window made while the base was built never reached CreateWnd here.
  UpdateDropRegistration();
}

TScCustomShellList::~TScCustomShellList() {
  DeviceChangeHandler()->UnregisterHandler(this);
  // The option is cleared first so that UpdateDropRegistration no longer finds drops wanted.
  options_ &= ~(1u << ptsloOleDrop);
  UpdateDropRegistration();
  DragLeave();
  SaveColumnWidthsIfFileSystem();
  changeThread_.reset();
  {
    // With syncDepth_ raised, a folder change set off by the deselection would neither move the
    // tree nor fill the list.
    TSyncScope sync(syncDepth_);
    SetSelected(nullptr);
  }
  // The items' data refers to the folder shown: it goes first.
  ClearItems();
  // The locator lives on until the members are destroyed; without its handler it can no longer
  // call into a list that is half gone.
  folder_->OnChange = nullptr;
}

void TScCustomShellList::SetSystemImageLists() {
  ShareSystemIcons(*smallImages_, ilsSmall);
  ShareSystemIcons(*largeImages_, ilsLarge);
  SetSmallImages(smallImages_);
  SetLargeImages(largeImages_);
}

// Null for no item as well as for an item without data, so callers need a single test.
TScShListData* TScCustomShellList::DataOf(const TListItem* Item) {
  return Item ? static_cast<TScShListData*>(Item->Data()) : nullptr;
}

// ------------------------------------------------------------- properties

void TScCustomShellList::SetFolder(TScShellLocator* Value) { folder_->Assign(Value); }

void TScCustomShellList::SetOptions(TScShellListOptions Value) {
  // The XOR keeps just the bits that differ: 0101 against 0110 gives 0011. The new value is stored
  // before the steps below, since they read options_.
  const TScShellListOptions changed = options_ ^ Value;
  options_ = Value;
  // Without a window the options are just stored; CreateWnd looks at the drop and auto-fill
  // options when it makes one.
  if (Loading(*this) || !HandleAllocated()) return;
  if (HasOption(changed, ptsloOleDrop)) UpdateDropRegistration();
  if (HasOption(changed, ptsloDynamicRefresh)) {
    if (HasOption(options_, ptsloDynamicRefresh)) StartWatching();
    else StopWatching();
  }
  // A refresh only adds items the folder did not have before: items these
  // options now take away or give back need a fill.
  if (HasOption(changed, ptsloHideFoldersWhenLinkedToTree) || HasOption(changed, ptsloShowHidden)) Fill();
}

void TScCustomShellList::SetFileFilter(const std::string& Value) {
  // SetText stands first in the condition so that the text is stored even when auto-fill is off or
  // the form is loading.
  if (filter_.SetText(Value) && HasOption(options_, ptsloAutoFill) && !Loading(*this)) Fill();
}

void TScCustomShellList::SetBusy(bool Value) {
  busy_ = Value;
  if (!busy_ && refreshPending_) {
    // Cleared before the call, so that a refresh requested while RefreshList runs stays pending
    // instead of being wiped afterwards.
    refreshPending_ = false;
    RefreshList();
  }
}

TScShListData* TScCustomShellList::GetSelectedData() const { return DataOf(Selected()); }

TScShListData* TScCustomShellList::GetItemData(int Index) const {
  return DataOf(const_cast<TScCustomShellList*>(this)->Items()[Index]);
}

int TScCustomShellList::GetSelectedShellCount() const {
  int count = 0;
  for (TListItem* item = GetNextSelected(nullptr); item; item = GetNextSelected(item))
    if (DataOf(item)) ++count;
  return count;
}

uint32_t TScCustomShellList::EnumFlags() const {
  const uint32_t all = SHCONTF_FOLDERS | SHCONTF_NONFOLDERS;
  return HasOption(options_, ptsloShowHidden) ? all | SHCONTF_INCLUDEHIDDEN : all;
}

// ----------------------------------------------------------------- the tree

void TScCustomShellList::SetTree(TScCustomShellTree* Value) {
  if (Value == tree_) return;
  // The old tree stops reporting to this list and the new one starts, so Notification hears of the
  // destruction of the tree in use.
  if (tree_) tree_->RemoveFreeNotification(this);
  tree_ = Value;
  if (tree_) tree_->FreeNotification(this);
}

void TScCustomShellList::Notification(TComponent* AComponent, TOperation Operation) {
  TScCustomListView::Notification(AComponent, Operation);
  // Without this tree_ would point at a destroyed tree, and FolderChanged or GoUp would call into
  // it.
  if (Operation == opRemove && AComponent == tree_) tree_ = nullptr;
}

void TScCustomShellList::FollowTreeNode(TTreeNode* Node) {
  if (Loading(*this) || !Node || !tree_) return;
  // Goes through folder_, so the fill comes from FolderChanged, or from FlushPendingSync when that
  // has raised syncDepth_.
  if (TScShTreeData* data = tree_->GetNodeData(Node)) folder_->SetPidl(data->GetAbsIdList());
}

// Lets the tree carry out a selection change it still holds back, and answers whether that moved
// the list to another folder. The folder is compared before and after, since with syncDepth_
// raised FolderChanged does not fill.
bool TScCustomShellList::FlushPendingSync() {
  if (!tree_) return false;
  // A copy, because the locator's own list may be replaced during the flush.
  const std::unique_ptr<ITEMIDLIST, void (*)(PIDL)> before(ILClone(folder_->GetPidl()), ILFree);
  {
    // The list follows without moving the tree back, so it fills here.
    TSyncScope sync(syncDepth_);
    tree_->FlushPendingSync();
  }
  const PCIDL after = folder_->GetPidl();
  // Two null lists or two with the same bytes mean no change; null against a list counts as one.
  if ((!after && !before) || (after && before && ILIsSameBytes(after, before.get()))) return false;
  Fill();
  return true;
}

void TScCustomShellList::FolderChanged() {
  // Selecting in the tree can come back through FollowTreeNode and change folder_ again. That
  // nested call finds the depth above 0 and skips this block, which ends the loop between the two
  // controls.
  if (syncDepth_ == 0) {
    TSyncScope sync(syncDepth_);
    if (tree_) tree_->SelectPidl(folder_->GetPidl());
    Fill();
  }
  // Raised at any depth, so changes that came from the tree are reported too, though the list may
  // not be filled yet.
  if (OnFolderChanged) OnFolderChanged(this);
}

void TScCustomShellList::NavigateTo(PCIDL Pidl) {
  if (HasOption(options_, ptsloDontChangeFolder)) return;
  // The items go while the folder they refer to is still the current one. Pidl must stay valid
  // across this call, as it is read afterwards.
  ClearItems();
  // With a tree linked, the tree's folder is the one changed, and the list follows it.
  if (tree_) tree_->SelectedFolder().SetPidl(Pidl);
  else folder_->SetPidl(Pidl);
}

void TScCustomShellList::GoUp(int Levels) {
  if (HasOption(options_, ptsloDontChangeFolder)) return;
  if (tree_) {
    tree_->SelectParent(Levels);
    return;
  }
  TScIdListArray array(folder_->GetPidl());
  // An empty list is the Desktop, which has nothing above it. From three items, one level up
  // leaves the first two.
  if (array.GetCount() == 0) return;
  // Past the top is the Desktop.
  PCIDL ancestor = array.GetAncestor(Levels);
  folder_->SetPidl(ancestor);
}

// ---------------------------------------------------------------- lifecycle

void TScCustomShellList::Loaded() {
  TScCustomListView::Loaded();
  // Posted, not called, so the fill waits for the message loop. CreateWnd may post the same
  // message; whichever arrives second finds items and does nothing, unless the folder was empty.
  if (HandleAllocated() && HasOption(options_, ptsloAutoFill) && Items().Count() == 0)
    PostMessage(Handle(), kAutoFill, 0, 0);
}

void TScCustomShellList::CreateWnd() {
  TScCustomListView::CreateWnd();
  if (!Loading(*this)) UpdateDropRegistration();
  // During loading the post is left to Loaded, when the options have their final values.
  if (!Loading(*this) && HasOption(options_, ptsloAutoFill) && Items().Count() == 0)
    PostMessage(Handle(), kAutoFill, 0, 0);
}

void TScCustomShellList::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case kAutoFill:
      if (Items().Count() == 0) Fill();
      return;
    case kFolderChange: ChangeNotified(static_cast<uint64_t>(Message.LParam)); return;
    case kRunPendingRefresh:
      // Tested again on arrival, because SetBusy may have run the refresh after this message was
      // posted.
      if (refreshPending_) {
        refreshPending_ = false;
        RefreshList();
      }
      return;
    case CN_NOTIFY: {
      const int code = reinterpret_cast<NMHDR*>(Message.LParam)->code;
      // A drag of items is an OLE drag, or nothing.
      if (code == LVN_BEGINDRAG || code == LVN_BEGINRDRAG) {
        // The numbers are those NewShellDropSource takes: 1 for the right button, 0 for the left.
        if (HasOption(options_, ptsloOleDrag)) BeginOleDrag(code == LVN_BEGINRDRAG ? 1 : 0);
        return;
      }
      break;
    }
    case CM_WANTSPECIALKEY:
      // Enter on a folder opens it rather than pressing the form's default button.
      if (IsEditing() || (Message.WParam == VK_RETURN && HasOption(options_, ptsloDefaultKeyHandling) &&
                          SelectedItemIsFolder())) {
        // Claims the key for the list. While a name is being edited this holds for each special
        // key, so Enter and Esc reach the editor and not the form's buttons.
        Message.Result = 1;
        return;
      }
      break;
    default: break;
  }
  TScCustomListView::WndProc(Message);
  // Runs after the base class and sees just the messages that got this far; the cases that return
  // above do not reach an open shell menu.
  ShellMenuMessage(currentMenu_, this, smallImages_, OnPopupHint, Message);
}

// ------------------------------------------------------------- custom draw

std::unique_ptr<TScCustomDraw> TScCustomShellList::DoCustomDraw(NMCUSTOMDRAW& Record, LRESULT& Answer) {
  // The base events are rebuilt from the shell events on each call. Clearing them first drops a
  // handler whose shell event has since been removed, and it also means that a handler assigned
  // directly to OnScCustomDraw or OnScCustomDrawEx does not last.
  OnScCustomDrawEx = nullptr;
  OnScCustomDraw = nullptr;
  if (OnCustomDrawShEx)
    OnScCustomDrawEx = [this](TObject* Sender, TScCustomDraw* CD, TListItem* Item) {
      OnCustomDrawShEx(Sender, CD, Item, DataOf(Item));
    };
  if (OnCustomDrawSh)
    OnScCustomDraw = [this](TObject* Sender, TScCustomDraw* CD, TListItem* Item) {
      OnCustomDrawSh(Sender, CD, Item, DataOf(Item));
    };
  return TScCustomListView::DoCustomDraw(Record, Answer);
}
