// Opening items, the default keys, the shell's verbs and renaming.

#include <cstring>
#include <memory>
#include <strings.h>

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
#include "shellctl/shelllinkdata.h"
#include "shellctl/shelllist.h"
#include "shellctl/shellnaming.h"

namespace {

// The first command id of a shell menu the list builds.
constexpr UINT kFirstCommand = 50;
constexpr UINT kLastCommand = 0x7FFF;
constexpr uint32_t kSetNameInFolder = 32;

struct TMenuHolder {
  TMenuHolder() : menu(CreatePopupMenu()) {}
  ~TMenuHolder() { DestroyMenu(menu); }
  HMENU menu;
};

HRESULT InvokeOffset(IContextMenu& Menu, HWND Owner, UINT Offset) {
  CMINVOKECOMMANDINFO info;
  info.hwnd = Owner;
  info.lpVerb = reinterpret_cast<const char*>(static_cast<uintptr_t>(Offset));
  return Menu.InvokeCommand(&info);
}

// Runs the menu's default command; a menu without one runs nothing.
HRESULT InvokeDefaultCommand(IContextMenu& Menu, HWND Owner) {
  TMenuHolder holder;
  HRESULT hr = Menu.QueryContextMenu(holder.menu, 0, kFirstCommand, kLastCommand, CMF_EXPLORE);
  if (FAILED(hr)) return hr;
  const UINT command = GetMenuDefaultItem(holder.menu, 0, 0);
  if (command == kNoMenuItem || command < kFirstCommand) return E_FAIL;
  return InvokeOffset(Menu, Owner, command - kFirstCommand);
}

// Runs the command whose verb is Verb; a menu that lacks it runs nothing and
// answers a failure, never the menu's first command.
HRESULT InvokeVerb(IContextMenu& Menu, HWND Owner, const char* Verb) {
  TMenuHolder holder;
  HRESULT hr = Menu.QueryContextMenu(holder.menu, 0, kFirstCommand, kLastCommand, CMF_NORMAL);
  if (FAILED(hr)) return hr;
  for (int i = 0; i < GetMenuItemCount(holder.menu); ++i) {
    const UINT id = GetMenuItemID(holder.menu, i);
    if (id == kNoMenuItem || id < kFirstCommand) continue;
    char name[64] = {};
    if (SUCCEEDED(Menu.GetCommandString(id - kFirstCommand, GCS_VERBA, nullptr, name, sizeof name)) &&
        strcasecmp(name, Verb) == 0)
      return InvokeOffset(Menu, Owner, id - kFirstCommand);
  }
  return E_FAIL;
}

// No change notification comes from a remote volume: the list reads it again itself.
bool IsNetworkFolder(const std::string& Path) {
  return !Path.empty() && VolumeOfPath(Path).driveType == DRIVE_REMOTE;
}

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
  bool handled = false;
  if (OnDblClickOpen) OnDblClickOpen(this, handled);
  if (handled || !data) return;
  IContextMenu* menu = nullptr;
  if (SUCCEEDED(GetItemUIObject(Item, IID_IContextMenu, reinterpret_cast<void**>(&menu)))) {
    InvokeDefaultCommand(*menu, OwnerWindow());
    menu->Release();
  }
}

void TScCustomShellList::OpenSelection() {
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
    InvokeDefaultCommand(*menu, OwnerWindow());
    menu->Release();
  }
}

void TScCustomShellList::SelectAll() {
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

bool TScCustomShellList::DefaultKey(uint16_t Key, TShiftState Shift) {
  using namespace ShConsts;
  if (Shift.Empty() && Key == VK_RETURN) {
    OpenSelection();
    return true;
  }
  if (Shift.Empty() && Key == VK_BACK) {
    GoUp(1);
    return true;
  }
  const TShortCut pressed = ShortCut(Key, Shift);
  auto is = [pressed](const char* Text) { return pressed == TextToShortCut(ShConstText(Text)); };
  if (is(SKeySelectAll)) {
    SelectAll();
  } else if (is(SKeyRefresh)) {
    Fill();
  } else if (is(SKeyCopy)) {
    InvokeSelectionVerb("copy");
  } else if (is(SKeyCut)) {
    InvokeSelectionVerb("cut");
  } else if (is(SKeyPaste)) {
    InvokeFolderVerb("paste");
    RefreshList();
  } else if (is(SKeyRename)) {
    if (TListItem* focused = ItemFocused()) focused->EditCaption();
  } else if (is(SKeyDelete) || pressed == ShortCut(VK_DELETE, TShiftState(ssShift))) {
    InvokeSelectionVerb("delete");
    RefreshList();
  } else {
    return false;
  }
  return true;
}

// ------------------------------------------------------------------ verbs

HRESULT TScCustomShellList::GetSelectionUIObject(IMalloc*, REFIID Riid, void** Object) {
  *Object = nullptr;
  std::vector<PCIDL> items;
  for (TListItem* item = GetNextSelected(nullptr); item; item = GetNextSelected(item))
    if (TScShListData* data = DataOf(item)) items.push_back(data->RelPidl());
  if (items.empty() || !source_->Folder()) return E_FAIL;
  return source_->Folder()->GetUIObjectOf(OwnerWindow(), static_cast<uint32_t>(items.size()), items.data(), Riid,
                                          nullptr, Object);
}

HRESULT TScCustomShellList::GetItemUIObject(TListItem* Item, REFIID Riid, void** Object) {
  *Object = nullptr;
  TScShListData* data = DataOf(Item);
  if (!data || !source_->Folder()) return E_INVALIDARG;
  PCIDL items[] = {data->RelPidl()};
  return source_->Folder()->GetUIObjectOf(OwnerWindow(), 1, items, Riid, nullptr, Object);
}

HRESULT TScCustomShellList::InvokeSelectionVerb(const char* Verb) {
  IContextMenu* menu = nullptr;
  HRESULT hr = GetSelectionUIObject(nullptr, IID_IContextMenu, reinterpret_cast<void**>(&menu));
  if (FAILED(hr)) return hr;
  hr = InvokeVerb(*menu, OwnerWindow(), Verb);
  menu->Release();
  AfterVerb(hr);
  return hr;
}

HRESULT TScCustomShellList::InvokeFolderVerb(const char* Verb) {
  // The folder's own menu comes from its parent.
  TScIdListArray array(source_->FolderPidl());
  const int count = array.GetCount();
  if (count == 0) return E_FAIL;
  TOwnedPidl parentPidl(ILClone(array.GetAncestor(1)));
  TOwnedPidl last(ILClone(array.GetItem(count - 1)));
  IShellFolder* parent = nullptr;
  HRESULT hr = BindToShellFolder(parentPidl.get(), &parent);
  if (FAILED(hr)) return hr;
  IContextMenu* menu = nullptr;
  PCIDL items[] = {last.get()};
  hr = parent->GetUIObjectOf(OwnerWindow(), 1, items, IID_IContextMenu, nullptr, reinterpret_cast<void**>(&menu));
  parent->Release();
  if (FAILED(hr)) return hr;
  hr = InvokeVerb(*menu, OwnerWindow(), Verb);
  menu->Release();
  AfterVerb(hr);
  return hr;
}

void TScCustomShellList::AfterVerb(HRESULT Result) {
  if (SUCCEEDED(Result) && IsNetworkFolder(source_->Path())) RefreshList();
}

// ------------------------------------------------------------------ rename

bool TScCustomShellList::CanEdit(TListItem* Item) {
  TScShListData* data = DataOf(Item);
  if (!data) return TScCustomListView::CanEdit(Item);
  return data->CanRename() && TScCustomListView::CanEdit(Item);
}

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
    ignoreNextChange_ = true;
    PIDL renamed = nullptr;
    // The shell never renames over an existing name; a refusal keeps the caption.
    if (SUCCEEDED(source_->Folder()->SetNameOf(OwnerWindow(), data->RelPidl(), text.c_str(), kSetNameInFolder,
                                               &renamed)) &&
        renamed) {
      data->SetRelPidl(renamed);
      Item->SetCaption(text);
    } else {
      // Nothing changed on disk, so the next change told is a real one.
      ignoreNextChange_ = false;
    }
  }
  // The editor is still open here: a pending refresh runs once it has closed.
  if (refreshPending_ && HandleAllocated()) PostMessage(Handle(), kRunPendingRefresh, 0, 0);
}
