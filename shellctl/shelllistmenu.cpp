// The shell's context menu of the list's selection and Send To.

#include "platform/shell/idlist.h"
#include "platform/shell/volumes.h"
#include "shellctl/shelldataobject.h"
#include "shellctl/shelllist.h"
#include "shellctl/shellsendto.h"

void TScCustomShellList::DoItemContextMenu(TListItem* Item, TPoint& At, TPopupMenu*& Menu) {
  // While the list is busy, or with the option off, the base class decides about the menu and
  // nothing is asked of the shell.
  if (!HasOption(options_, ptsloContextMenus) || Busy()) {
    TScCustomListView::DoItemContextMenu(Item, At, Menu);
    return;
  }
  // The shell's menu takes the place of the class library's.
  Menu = nullptr;
  ShellContextMenu(At);
}

// The lists are borrowed from the items' data, so they are good only as long as those items stay.
// Selected items without data are left out.
std::vector<PCIDL> TScCustomShellList::SelectedPidls() const {
  std::vector<PCIDL> items;
  auto& self = const_cast<TScCustomShellList&>(*this);
  for (TListItem* item = self.GetNextSelected(nullptr); item; item = self.GetNextSelected(item))
    if (TScShListData* data = DataOf(item)) items.push_back(data->RelPidl());
  return items;
}

void TScCustomShellList::ShellContextMenu(TPoint At) {
  // Copies: the items may go while the menu's command runs.
  std::vector<TOwnedPidl> copies;
  std::vector<PCIDL> items;
  for (PCIDL item : SelectedPidls()) {
    copies.emplace_back(ILClone(item));
    items.push_back(copies.back().get());
  }
  if (items.empty() || !source_->Folder()) return;
  TScShListData* focused = DataOf(ItemFocused());
  // The shell is asked for a rename command only when the focused item has a path and the list may
  // be edited.
  const bool renamable = focused && !focused->GetPath().empty() && !ReadOnly();
  IContextMenu* menu = nullptr;
  HMENU popup = 0;
  const HWND owner = OwnerWindow();
  if (FAILED(BuildContextMenu(owner, source_->Folder(), static_cast<uint32_t>(items.size()), items.data(), &menu,
                              &popup, CMF_EXPLORE | (renamable ? CMF_CANRENAME : CMF_NORMAL), kFirstShellCommand)))
    return;
  TShellMenuScope scope(currentMenu_, menu, popup);
  const TPoint screen = ClientToScreen(At);
  // TPM_RETURNCMD makes the call return the chosen id instead of sending a command message. It
  // returns 0 when the menu is dismissed, and then no branch below runs.
  const auto chosen =
      static_cast<UINT>(TrackPopupMenu(popup, TPM_RETURNCMD | TPM_RIGHTBUTTON, screen.X, screen.Y, 0, Handle()));
  scope.EndTracking();
  // The rename id is tested first, since the range tests below would otherwise take it. Ids from
  // kFirstShellCommand up are offsets into the shell's menu, and lower ones are Send To entries
  // counted from 1, so id 3 sends to entry 2.
  if (chosen == kRenameCommand) {
    if (TListItem* item = ItemFocused()) item->EditCaption();
  } else if (chosen >= kFirstShellCommand) {
    AfterVerb(InvokeVerb(owner, *menu, chosen - kFirstShellCommand));
  } else if (chosen >= 1) {
    SendTo(static_cast<int>(chosen) - 1);
  }
}

void TScCustomShellList::SendTo(int Entry) {
  // The selection is read again here, so the lists sent are those of the current items, not the
  // copies the menu was built from.
  const std::vector<PCIDL> items = SelectedPidls();
  if (items.empty() || Entry < 0 || static_cast<size_t>(Entry) >= SendToList().size()) return;
  TScReleasing<IDataObject> object(NewShellItemsDataObject(source_->FolderPidl(), source_->Folder(), items));
  SendToTarget(SendToList()[static_cast<size_t>(Entry)].Name, object.get());
}
