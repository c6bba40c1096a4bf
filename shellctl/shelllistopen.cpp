// Opening items, the default keys, the shell's verbs and renaming.

#include <memory>

#include "platform/gui/controls/popupmenu.h"
#include "platform/gui/window/keys.h"
#include "platform/gui/window/messageloop.h"
#include "platform/gui/window/screen.h"
#include "platform/gui/window/shortcuts.h"
#include "platform/shell/contextmenu.h"
#include "platform/shell/idlist.h"
#include "platform/shell/volumes.h"
#include "shellctl/scidlistarray.h"
#include "shellctl/shconsts.h"
#include "shellctl/shelldefkeys.h"
#include "shellctl/shelllinkdata.h"
#include "shellctl/shelllist.h"
#include "shellctl/shellnaming.h"

namespace {

constexpr uint32_t kSetNameInFolder = 32;

}  // namespace

// -------------------------------------------------------------- opening

void TScCustomShellList::OpenItem(TListItem* Item) {
  // An item of a folder the list has just left is not opened.
  if (FlushPendingSync()) return;
  TScShListData* data = DataOf(Item);
  if (data) {
    TScreenCursor hourglass;
    if (data->IsFolder()) {
      // Navigating frees the item and its data.
      TOwnedPidl target(ILClone(data->GetAbsIdList()));
      NavigateTo(target.get());
      return;
    }
    // A link to a folder is followed inside the list. A link to a file, or one that can't be
    // resolved, goes on to the default command like a plain file.
    if (data->IsLink() || (data->GetAttributes() & SFGAO_LINK)) {
      TLinkData link;
      PIDL target = nullptr;
      if (SUCCEEDED(ResolveShellLink(data->GetPath(), link, false)) &&
          (link.FindData.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && SUCCEEDED(PathToPidl(link.Path, &target))) {
        TOwnedPidl held(target);
        NavigateTo(held.get());
        return;
      }
    }
  }
  // The event comes after the folder cases, so a handler is not asked about a navigation. It is
  // still called for an item without data, for which nothing else can be done here.
  bool handled = false;
  if (OnDblClickOpen) OnDblClickOpen(this, handled);
  if (handled || !data) return;
  IContextMenu* menu = nullptr;
  if (SUCCEEDED(GetItemUIObject(Item, IID_IContextMenu, reinterpret_cast<void**>(&menu)))) {
    InvokeDefaultCommand(OwnerWindow(), *menu);
    menu->Release();
  }
}

// With fewer than two shell items selected this is OpenItem, which may navigate. With more, the
// event is raised once for them all and the shell's default command runs on the whole selection,
// so folders among them are not navigated to.
void TScCustomShellList::OpenSelection() {
  // This comes before the selection is read, because a pending sync can replace the items that the
  // selection refers to.
  if (FlushPendingSync()) return;
  if (GetSelectedShellCount() < 2) {
    if (TListItem* item = Selected()) OpenItem(item);
    return;
  }
  bool handled = false;
  if (OnDblClickOpen) OnDblClickOpen(this, handled);
  if (handled) return;
  IContextMenu* menu = nullptr;
  if (SUCCEEDED(GetSelectionUIObject(nullptr, IID_IContextMenu, reinterpret_cast<void**>(&menu)))) {
    InvokeDefaultCommand(OwnerWindow(), *menu);
    menu->Release();
  }
}

void TScCustomShellList::SelectAll() {
  // The update bracket keeps the control from redrawing for each item as it is selected.
  Items().BeginUpdate();
  for (int i = 0; i < Items().Count(); ++i) Items()[i]->SetSelected(true);
  Items().EndUpdate();
}

bool TScCustomShellList::SelectedItemIsFolder() {
  TScShListData* data = DataOf(Selected());
  return data && data->IsFolder();
}

// ------------------------------------------------------------------ input

void TScCustomShellList::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TScCustomListView::MouseDown(Button, Shift, X, Y);
  if (Button == mbLeft && Shift.Contains(ssDouble)) OpenSelection();
}

// The base class goes first, and a Key it has set to 0 counts as used up. While a caption is being
// edited the keys belong to the editor: Backspace must delete a character there, not go up a
// folder.
void TScCustomShellList::KeyDown(uint16_t& Key, TShiftState Shift) {
  TScCustomListView::KeyDown(Key, Shift);
  if (Key == 0 || IsEditing() || !HasOption(options_, ptsloDefaultKeyHandling)) return;
  if (DefaultKey(Key, Shift)) Key = 0;
}

void TScCustomShellList::KeyPress(char& Key) {
  TScCustomListView::KeyPress(Key);
  // Their key downs opened or went up already.
  if ((Key == '\r' || Key == '\b') && !IsEditing() && HasOption(options_, ptsloDefaultKeyHandling)) Key = 0;
}

// Returns true when the key was one of the list's own, which makes KeyDown clear it. Enter and
// Backspace count only without modifiers, so Alt+Enter gets past the first test and reaches the
// properties branch. The configurable shortcuts are tried in order, and the first match wins if
// two are set alike.
bool TScCustomShellList::DefaultKey(uint16_t Key, TShiftState Shift) {
  if (Shift.Empty() && Key == VK_RETURN) {
    OpenSelection();
    return true;
  }
  if (Shift.Empty() && Key == VK_BACK) {
    GoUp(1);
    return true;
  }
  const auto& keys = DefaultKeys();
  // Key and modifiers are packed into one value, so a single comparison covers both, and adding
  // scShift to the delete shortcut gives its shifted form.
  const TShortCut pressed = ShortCut(Key, Shift);
  if (pressed == keys[dkSelectAll].Shortcut) {
    SelectAll();
  } else if (pressed == keys[dkRefresh].Shortcut) {
    Fill();
  } else if (pressed == keys[dkCopy].Shortcut) {
    InvokeSelectionVerb("copy");
  } else if (pressed == keys[dkCut].Shortcut) {
    InvokeSelectionVerb("cut");
  } else if (pressed == keys[dkPaste].Shortcut) {
    InvokeFolderVerb("paste");
    // Paste and delete change what the folder holds, so the list is read again without waiting for
    // a change notification, and whatever the verb returned.
    RefreshList();
  } else if (pressed == keys[dkRename].Shortcut) {
    if (TListItem* focused = ItemFocused()) focused->EditCaption();
  } else if (pressed == keys[dkDelete].Shortcut || pressed == (keys[dkDelete].Shortcut | scShift)) {
    InvokeSelectionVerb("delete");
    RefreshList();
  } else if (pressed == ShortCut(VK_RETURN, ssAlt)) {
    InvokeSelectionVerb("properties");
  } else {
    return false;
  }
  return true;
}

// ------------------------------------------------------------------ verbs

HRESULT TScCustomShellList::GetSelectionUIObject(IMalloc*, REFIID Riid, void** Object) {
  *Object = nullptr;
  std::vector<PCIDL> items = SelectedPidls();
  // An empty selection is an error here, so callers never ask the folder for an object for no
  // items. On success the caller owns the object and has to release it.
  if (items.empty() || !source_->Folder()) return E_FAIL;
  return source_->Folder()->GetUIObjectOf(OwnerWindow(), static_cast<uint32_t>(items.size()), items.data(), Riid,
                                          nullptr, Object);
}

HRESULT TScCustomShellList::GetItemUIObject(TListItem* Item, REFIID Riid, void** Object) {
  *Object = nullptr;
  TScShListData* data = DataOf(Item);
  if (!data || !source_->Folder()) return E_INVALIDARG;
  // The folder takes lists relative to itself, which is why the relative list is passed and not
  // the absolute one.
  PCIDL items[] = {data->RelPidl()};
  return source_->Folder()->GetUIObjectOf(OwnerWindow(), 1, items, Riid, nullptr, Object);
}

// Runs a verb on all selected items through a menu object made just for it. The inner scope
// releases that object before AfterVerb may refresh the list, and also when InvokeVerb raises an
// exception while it looks up the verb.
HRESULT TScCustomShellList::InvokeSelectionVerb(const char* Verb) {
  IContextMenu* menu = nullptr;
  HRESULT hr = GetSelectionUIObject(nullptr, IID_IContextMenu, reinterpret_cast<void**>(&menu));
  if (FAILED(hr)) return hr;
  {
    const TScReleasing<IContextMenu> held(menu);
    hr = InvokeVerb(OwnerWindow(), *menu, Verb);
  }
  AfterVerb(hr);
  return hr;
}

// Works on the shown folder itself, not on its items. Its list is split into the parent and the
// last item: with three items, GetAncestor(1) is the parent and GetItem(2) names the folder within
// it.
HRESULT TScCustomShellList::InvokeFolderVerb(const char* Verb) {
  // The folder's own menu comes from its parent.
  TScIdListArray array(source_->FolderPidl());
  const int count = array.GetCount();
  // An empty list is the desktop, the root of the shell's namespace. It has no parent to ask for a
  // menu.
  if (count == 0) return E_FAIL;
  TOwnedPidl parentPidl(ILClone(array.GetAncestor(1)));
  TOwnedPidl last(ILClone(array.GetItem(count - 1)));
  IShellFolder* parent = nullptr;
  HRESULT hr = BindToShellFolder(parentPidl.get(), &parent);
  if (FAILED(hr)) return hr;
  IContextMenu* menu = nullptr;
  PCIDL items[] = {last.get()};
  hr = parent->GetUIObjectOf(OwnerWindow(), 1, items, IID_IContextMenu, nullptr, reinterpret_cast<void**>(&menu));
  // The menu holds its own reference to whatever it needs, so the parent can go before the result
  // is tested, and no return path leaks it.
  parent->Release();
  if (FAILED(hr)) return hr;
  {
    const TScReleasing<IContextMenu> held(menu);
    hr = InvokeVerb(OwnerWindow(), *menu, Verb);
  }
  AfterVerb(hr);
  return hr;
}

// A failed verb causes no refresh, nor does a local folder, where the watch on the folder reports
// the change.
void TScCustomShellList::AfterVerb(HRESULT Result) {
  if (SUCCEEDED(Result) && ShowsNetworkFolder()) RefreshList();
}

bool TScCustomShellList::ShowsNetworkFolder() const {
  // No change notification comes from a remote volume: the list reads it again itself.
  const std::string& path = source_->Path();
  // A virtual folder has an empty path and so no volume to look up. It counts as not remote.
  return !path.empty() && VolumeOfPath(path).driveType == DRIVE_REMOTE;
}

// ------------------------------------------------------------------ rename

bool TScCustomShellList::CanEdit(TListItem* Item) {
  TScShListData* data = DataOf(Item);
  if (!data) return TScCustomListView::CanEdit(Item);
  // Both the shell's rename attribute and the base class have to agree. Items without data are
  // left to the base class alone.
  return data->CanRename() && TScCustomListView::CanEdit(Item);
}

// Renames through the shell, and the caption follows only when that worked. The text as OnEdited
// leaves it is both the name the shell is given and the new caption.
void TScCustomShellList::Edit(TListItem* Item, const std::string& Text) {
  TScShListData* data = DataOf(Item);
  if (!data) {
    TScCustomListView::Edit(Item, Text);
    return;
  }
  std::string text = Text;
  if (OnEdited) OnEdited(this, Item, text);
  {
    TScreenCursor hourglass;
    PIDL renamed = nullptr;
    // The count has to be taken before SetNameOf. Together with the number that DropPendingChanges
    // returns it marks the span of notifications which ChangeNotified then skips; read later, it
    // could leave a notification of this rename outside the span.
    const uint64_t before = changeThread_ ? changeThread_->Posted() : 0;
    // The shell never renames over an existing name; a refusal keeps the caption.
    const HRESULT result =
        source_->Folder()->SetNameOf(OwnerWindow(), data->RelPidl(), text.c_str(), kSetNameInFolder, &renamed);
    // The list's own change is not refreshed for; one told before it began is.
    if (SUCCEEDED(result) && changeThread_) ownChanges_ = {before, changeThread_->DropPendingChanges()};
    if (SUCCEEDED(result) && renamed) {
      // A rename gives the item a new list. With the old one kept, later calls to the folder would
      // ask for a name that is gone.
      data->SetRelPidl(renamed);
      Item->SetCaption(text);
    }
  }
  // The editor is still open here: a pending refresh runs once it has closed.
  if (refreshPending_ && HandleAllocated()) PostMessage(Handle(), kRunPendingRefresh, 0, 0);
}
