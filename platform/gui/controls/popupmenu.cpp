/*
 * Holds popup menus as plain records in one store keyed by handle, apart from any widget. Items
 * are built from flags or from a MENUITEMINFO and all enter a menu through Insert, while reading
 * and editing go through FindRawMenu and FindRawMenuItem. Submenus are linked by handle, not by
 * pointer, so a link to a destroyed one simply finds nothing. TrackPopupMenu hands the menu to the
 * hook or to Qt, then checks the chosen command against the store before it returns or posts it.
 */
#include "platform/gui/controls/popupmenu.h"

#include <map>
#include <memory>

#include "platform/gui/controls/rawmenus.h"
#include "platform/gui/window/messageloop.h"

namespace {

// Handles count up and are never reused, so a stale handle finds nothing.
struct TMenuStore {
  // A menu's record stays at its address while other menus come and go. Pointers to its items are
  // good only until an item is inserted or erased.
  std::map<HMENU, std::unique_ptr<TRawMenu>> menus;
  // Counting starts above 0, which leaves 0 free to mean no menu.
  HMENU next = 0x10000;
};

TMenuStore& Store() {
  static TMenuStore store;
  return store;
}

// Returned by reference so that SetTrackPopupMenuHook can assign through it; while it is empty,
// TrackPopupMenu shows a Qt menu.
TTrackPopupMenuHook& Hook() {
  static TTrackPopupMenuHook hook;
  return hook;
}

// MakeItem stores only the bits of these two masks. Others, such as MF_BYPOSITION and MF_HILITE,
// are dropped from what the caller passes.
constexpr UINT kStateBits = MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_DEFAULT;
constexpr UINT kTypeBits = MF_POPUP | MF_OWNERDRAW | MF_SEPARATOR;

// An item as AppendMenu and InsertMenu describe it; false when a submenu is
// not a live menu.
bool MakeItem(UINT Flags, uintptr_t IDNewItem, const char* NewItem, TRawMenuItem& Item) {
  Item.Flags = Flags & (kStateBits | kTypeBits);
  if (Flags & MF_POPUP) {
    // With MF_POPUP the id is a menu handle, so it must name a live menu before it is stored.
    if (!FindRawMenu(IDNewItem)) return false;
    Item.SubMenu = IDNewItem;
    Item.Id = kNoMenuItem;
  } else {
    Item.Id = static_cast<UINT>(IDNewItem);
  }
  if (Flags & MF_SEPARATOR) return true;
  // An owner-drawn item's NewItem is data cast to a pointer, not a string, so it must not be read
  // as text.
  if (Flags & MF_OWNERDRAW) Item.Data = reinterpret_cast<uintptr_t>(NewItem);
  else if (NewItem) Item.Text = NewItem;
  return true;
}

// Keep is compared by address, so it must point into Menu.Items; null clears every default.
void ClearOtherDefaults(TRawMenu& Menu, const TRawMenuItem* Keep) {
  for (TRawMenuItem& item : Menu.Items)
    if (&item != Keep) item.Flags &= ~MF_DEFAULT;
}

// Inserts before the item found, or at the end. In a menu of three items position 1 goes to index
// 1 and position 7 to index 3, which is also how AppendMenu appends with kNoMenuItem.
bool Insert(HMENU Menu, UINT Position, bool ByPosition, TRawMenuItem Item) {
  TRawMenu* menu = FindRawMenu(Menu);
  if (!menu) return false;
  size_t at = menu->Items.size();
  if (!ByPosition) {
    HMENU owner = 0;
    int index = 0;
    if (!FindRawMenuItem(Menu, Position, MF_BYCOMMAND, &owner, &index)) return false;
    // A search by command may find the item in a submenu; the new item then goes into that
    // submenu, not into Menu.
    menu = FindRawMenu(owner);
    at = static_cast<size_t>(index);
  } else if (Position < at) {
    at = Position;
  }
  // A menu inside itself would send FindRawMenuItem's search by command round without end.
  if (Item.SubMenu == Menu) return false;
  // Read before the item is moved from.
  const bool isDefault = (Item.Flags & MF_DEFAULT) != 0;
  auto it = menu->Items.insert(menu->Items.begin() + static_cast<ptrdiff_t>(at), std::move(Item));
  if (isDefault) ClearOtherDefaults(*menu, &*it);
  return true;
}

bool Remove(HMENU Menu, UINT Position, UINT Flags, bool DestroySub) {
  HMENU owner = 0;
  int index = 0;
  TRawMenuItem* item = FindRawMenuItem(Menu, Position, Flags, &owner, &index);
  if (!item) return false;
  // The handle is copied first because erase ends the item's life. The submenu is destroyed only
  // after the item that names it is gone.
  const HMENU sub = item->SubMenu;
  TRawMenu* menu = FindRawMenu(owner);
  menu->Items.erase(menu->Items.begin() + index);
  if (DestroySub && sub) DestroyMenu(sub);
  return true;
}

// Flags does two jobs: MF_BYPOSITION picks the kind of lookup, and the bits within Mask are the
// new state. Enabling an item with flags 0x0009 (checked and grayed) under the mask 0x0003 returns
// 0x0001 and leaves 0x0008.
UINT ChangeState(HMENU Menu, UINT Item, UINT Flags, UINT Mask) {
  TRawMenuItem* item = FindRawMenuItem(Menu, Item, Flags);
  if (!item) return kNoMenuItem;
  const UINT before = item->Flags & Mask;
  item->Flags = (item->Flags & ~Mask) | (Flags & Mask);
  return before;
}

}  // namespace

// ----------------------------------------------------------------- store

TRawMenu* FindRawMenu(HMENU Menu) {
  auto it = Store().menus.find(Menu);
  return it == Store().menus.end() ? nullptr : it->second.get();
}

// By position only Menu itself is looked at. By command the search goes depth first in item order,
// so a match in an earlier submenu wins over a later item of Menu. Owner and Index are written
// only on a hit and name the menu that holds the item, which may not be Menu.
TRawMenuItem* FindRawMenuItem(HMENU Menu, UINT Item, UINT Flags, HMENU* Owner, int* Index) {
  TRawMenu* menu = FindRawMenu(Menu);
  if (!menu) return nullptr;
  auto found = [&](int i) {
    if (Owner) *Owner = Menu;
    if (Index) *Index = i;
    return &menu->Items[static_cast<size_t>(i)];
  };
  if (Flags & MF_BYPOSITION) return Item < menu->Items.size() ? found(static_cast<int>(Item)) : nullptr;
  for (size_t i = 0; i < menu->Items.size(); ++i) {
    const TRawMenuItem& item = menu->Items[i];
    // A submenu item never matches by command itself, only what is inside it. A dead submenu
    // handle yields null and the loop goes on.
    if (item.SubMenu) {
      if (TRawMenuItem* inner = FindRawMenuItem(item.SubMenu, Item, Flags, Owner, Index)) return inner;
    } else if (item.Id == Item && !(item.Flags & MF_SEPARATOR)) {
      return found(static_cast<int>(i));
    }
  }
  return nullptr;
}

bool MenuOffersCommand(HMENU Menu, UINT Command) {
  const TRawMenuItem* item = FindRawMenuItem(Menu, Command, MF_BYCOMMAND);
  // The lookup also finds grayed and disabled items, so they have to be ruled out here.
  return item && !(item->Flags & (MF_GRAYED | MF_DISABLED | MF_SEPARATOR | MF_POPUP));
}

UINT RawMenuItemState(const TRawMenuItem& Item) {
  UINT state = Item.Flags & (kStateBits | kTypeBits | MF_HILITE);
  if (Item.SubMenu) {
    const TRawMenu* sub = FindRawMenu(Item.SubMenu);
    const size_t count = sub ? std::min<size_t>(sub->Items.size(), 0xFF) : 0;
    // The count takes the high byte, so flags kept there, such as MF_DEFAULT and MF_OWNERDRAW, are
    // masked off first. A grayed submenu of 5 items gives 0x0511; one of 300 items reports 255.
    state = (state & 0xFF) | static_cast<UINT>(count << 8) | MF_POPUP;
  }
  return state;
}

// ----------------------------------------------------------- building

HMENU CreatePopupMenu() {
  const HMENU handle = Store().next++;
  Store().menus.emplace(handle, std::make_unique<TRawMenu>());
  return handle;
}

bool DestroyMenu(HMENU Menu) {
  auto it = Store().menus.find(Menu);
  if (it == Store().menus.end()) return false;
  // The menu leaves the store before its submenus are destroyed, so the recursion cannot come back
  // to it. The local pointer keeps its items alive for the loop.
  std::unique_ptr<TRawMenu> menu = std::move(it->second);
  Store().menus.erase(it);
  for (const TRawMenuItem& item : menu->Items)
    if (item.SubMenu) DestroyMenu(item.SubMenu);
  return true;
}

bool IsMenu(HMENU Menu) { return FindRawMenu(Menu) != nullptr; }

bool AppendMenu(HMENU Menu, UINT Flags, uintptr_t IDNewItem, const char* NewItem) {
  TRawMenuItem item;
  // The left side must succeed before the item is moved, so a dead submenu leaves the menu
  // unchanged.
  return MakeItem(Flags, IDNewItem, NewItem, item) && Insert(Menu, kNoMenuItem, true, std::move(item));
}

bool InsertMenu(HMENU Menu, UINT Position, UINT Flags, uintptr_t IDNewItem, const char* NewItem) {
  TRawMenuItem item;
  return MakeItem(Flags, IDNewItem, NewItem, item) &&
         Insert(Menu, Position, (Flags & MF_BYPOSITION) != 0, std::move(item));
}

bool InsertMenuItem(HMENU Menu, UINT Item, bool ByPosition, const MENUITEMINFO& Info) {
  TRawMenuItem item;
  if (Info.fMask & MIIM_FTYPE) item.Flags |= Info.fType & (MFT_OWNERDRAW | MFT_SEPARATOR);
  // The MFS_ and MFT_ values match the MF_ bits, so they go straight into Flags. MFS_GRAYED is
  // 0x0003, which sets both MF_GRAYED and MF_DISABLED.
  if (Info.fMask & MIIM_STATE) item.Flags |= Info.fState & (MFS_GRAYED | MFS_CHECKED | MFS_DEFAULT);
  if (Info.fMask & MIIM_ID) item.Id = Info.wID;
  if (Info.fMask & MIIM_DATA) item.Data = Info.dwItemData;
  if (Info.fMask & MIIM_STRING) item.Text = Info.dwTypeData;
  if ((Info.fMask & MIIM_SUBMENU) && Info.hSubMenu) {
    if (!FindRawMenu(Info.hSubMenu)) return false;
    item.SubMenu = Info.hSubMenu;
    item.Flags |= MF_POPUP;
  }
  return Insert(Menu, Item, ByPosition, std::move(item));
}

bool GetMenuItemInfo(HMENU Menu, UINT Item, bool ByPosition, MENUITEMINFO& Info) {
  const TRawMenuItem* item = FindRawMenuItem(Menu, Item, ByPosition ? MF_BYPOSITION : MF_BYCOMMAND);
  if (!item) return false;
  // fMask is not consulted: every field is filled, with the stored Flags split back into type and
  // state.
  Info.fType = item->Flags & (MFT_OWNERDRAW | MFT_SEPARATOR);
  Info.fState = item->Flags & (MFS_GRAYED | MFS_CHECKED | MFS_DEFAULT);
  Info.wID = item->Id;
  Info.hSubMenu = item->SubMenu;
  Info.dwItemData = item->Data;
  Info.dwTypeData = item->Text;
  return true;
}

bool SetMenuItemInfo(HMENU Menu, UINT Item, bool ByPosition, const MENUITEMINFO& Info) {
  HMENU owner = 0;
  TRawMenuItem* item = FindRawMenuItem(Menu, Item, ByPosition ? MF_BYPOSITION : MF_BYCOMMAND, &owner);
  if (!item) return false;
  // Checked before any field is written, so a refused call leaves the item as it was.
  if ((Info.fMask & MIIM_SUBMENU) && Info.hSubMenu && !FindRawMenu(Info.hSubMenu)) return false;
  if (Info.fMask & MIIM_FTYPE)
    item->Flags = (item->Flags & ~(MFT_OWNERDRAW | MFT_SEPARATOR)) | (Info.fType & (MFT_OWNERDRAW | MFT_SEPARATOR));
  if (Info.fMask & MIIM_STATE) {
    item->Flags = (item->Flags & ~kStateBits) | (Info.fState & (MFS_GRAYED | MFS_CHECKED | MFS_DEFAULT));
    // The item may sit in a submenu when found by command, so the defaults are cleared in its
    // owner, not in Menu.
    if (item->Flags & MF_DEFAULT) ClearOtherDefaults(*FindRawMenu(owner), item);
  }
  if (Info.fMask & MIIM_ID) item->Id = Info.wID;
  if (Info.fMask & MIIM_DATA) item->Data = Info.dwItemData;
  if (Info.fMask & MIIM_STRING) item->Text = Info.dwTypeData;
  if (Info.fMask & MIIM_SUBMENU) {
    item->SubMenu = Info.hSubMenu;
    // MF_POPUP must follow SubMenu: the lookup tests the handle, while MenuOffersCommand tests the
    // flag.
    item->Flags = Info.hSubMenu ? item->Flags | MF_POPUP : item->Flags & ~MF_POPUP;
  }
  return true;
}

bool DeleteMenu(HMENU Menu, UINT Position, UINT Flags) { return Remove(Menu, Position, Flags, true); }

bool RemoveMenu(HMENU Menu, UINT Position, UINT Flags) { return Remove(Menu, Position, Flags, false); }

// ------------------------------------------------------------- reading

int GetMenuItemCount(HMENU Menu) {
  const TRawMenu* menu = FindRawMenu(Menu);
  return menu ? static_cast<int>(menu->Items.size()) : -1;
}

UINT GetMenuItemID(HMENU Menu, int Position) {
  if (Position < 0) return kNoMenuItem;
  const TRawMenuItem* item = FindRawMenuItem(Menu, static_cast<UINT>(Position), MF_BYPOSITION);
  // A submenu item is reported as kNoMenuItem whatever Id it holds, since InsertMenuItem can give
  // it one.
  return !item || item->SubMenu ? kNoMenuItem : item->Id;
}

HMENU GetSubMenu(HMENU Menu, int Position) {
  if (Position < 0) return 0;
  const TRawMenuItem* item = FindRawMenuItem(Menu, static_cast<UINT>(Position), MF_BYPOSITION);
  return item ? item->SubMenu : 0;
}

UINT GetMenuState(HMENU Menu, UINT Item, UINT Flags) {
  const TRawMenuItem* item = FindRawMenuItem(Menu, Item, Flags);
  return item ? RawMenuItemState(*item) : kNoMenuItem;
}

int GetMenuString(HMENU Menu, UINT Item, std::string& Text, UINT Flags) {
  const TRawMenuItem* item = FindRawMenuItem(Menu, Item, Flags);
  // Text is always overwritten, so a missing, owner-drawn or separator item leaves it empty rather
  // than with the caller's old value.
  Text = item && !(item->Flags & (MF_OWNERDRAW | MF_SEPARATOR)) ? item->Text : std::string();
  return static_cast<int>(Text.size());
}

UINT EnableMenuItem(HMENU Menu, UINT Item, UINT Enable) {
  return ChangeState(Menu, Item, Enable, MF_GRAYED | MF_DISABLED);
}

UINT CheckMenuItem(HMENU Menu, UINT Item, UINT Check) { return ChangeState(Menu, Item, Check, MF_CHECKED); }

bool SetMenuDefaultItem(HMENU Menu, UINT Item, UINT ByPosition) {
  TRawMenu* menu = FindRawMenu(Menu);
  if (!menu) return false;
  if (Item == kNoMenuItem) {
    ClearOtherDefaults(*menu, nullptr);
    return true;
  }
  HMENU owner = 0;
  TRawMenuItem* item = FindRawMenuItem(Menu, Item, ByPosition ? MF_BYPOSITION : MF_BYCOMMAND, &owner);
  // By command the search also enters submenus, but a default set here must be an item of Menu
  // itself.
  if (!item || owner != Menu) return false;
  item->Flags |= MF_DEFAULT;
  ClearOtherDefaults(*menu, item);
  return true;
}

UINT GetMenuDefaultItem(HMENU Menu, UINT ByPosition, UINT Flags) {
  const TRawMenu* menu = FindRawMenu(Menu);
  if (!menu) return kNoMenuItem;
  for (size_t i = 0; i < menu->Items.size(); ++i) {
    const TRawMenuItem& item = menu->Items[i];
    if (!(item.Flags & MF_DEFAULT)) continue;
    // A disabled default ends the search; no later item is tried.
    if ((item.Flags & (MF_GRAYED | MF_DISABLED)) && !(Flags & GMDI_USEDISABLED)) return kNoMenuItem;
    if (item.SubMenu && (Flags & GMDI_GOINTOPOPUPS)) {
      const UINT inner = GetMenuDefaultItem(item.SubMenu, ByPosition, Flags);
      // The inner default wins, and by position the answer then counts within the submenu: if item
      // 2 is the default and its submenu's default is item 0, the result is 0. Without an inner
      // default this item answers for itself.
      if (inner != kNoMenuItem) return inner;
    }
    return ByPosition ? static_cast<UINT>(i) : item.Id;
  }
  return kNoMenuItem;
}

// ------------------------------------------------------------ tracking

TTrackedMenu::TTrackedMenu(HMENU Menu, UINT Flags, int X, int Y, HWND Owner)
    : menu_(Menu), flags_(Flags), x_(X), y_(Y), owner_(Owner) {}

std::vector<TOfferedMenuItem> TTrackedMenu::Items(HMENU Menu) const {
  std::vector<TOfferedMenuItem> items;
  // The items are copied, so a list taken earlier does not show later changes to the menu; ask
  // again after sending the owner a message.
  if (const TRawMenu* menu = FindRawMenu(Menu ? Menu : menu_))
    for (const TRawMenuItem& item : menu->Items) items.push_back({item.Text, item.Id, RawMenuItemState(item), item.SubMenu});
  return items;
}

HMENU TTrackedMenu::OpenSubMenu(HMENU Parent, int Position) const {
  const HMENU sub = GetSubMenu(Parent, Position);
  // Sent before the handle is returned, so the owner can fill or change the submenu before its
  // items are read.
  if (sub && owner_) SendMessage(owner_, WM_INITMENUPOPUP, sub, static_cast<LPARAM>(MakeWParam(LoWord(Position), 0)));
  return sub;
}

void TTrackedMenu::Highlight(HMENU Parent, int Position) const {
  TRawMenuItem* item = Position < 0 ? nullptr : FindRawMenuItem(Parent, static_cast<UINT>(Position), MF_BYPOSITION);
  if (!item) return;
  // One highlighted item per menu, as GetMenuState tells.
  for (TRawMenuItem& other : FindRawMenu(Parent)->Items) other.Flags &= ~UINT{MF_HILITE};
  item->Flags |= MF_HILITE;
  if (!owner_) return;
  // A submenu item names its position, a command item its command.
  const UINT which = item->SubMenu ? static_cast<UINT>(Position) : item->Id;
  // The flags must fit the high word of the message, and every bit kept here lies within 16 bits.
  // Highlighting a checked command 7 sends 7 in the low word and 0x0088 in the high one.
  const UINT flags = (item->Flags & (kStateBits | kTypeBits)) | MF_HILITE;
  SendMessage(owner_, WM_MENUSELECT, MakeWParam(LoWord(which), static_cast<uint16_t>(flags)), static_cast<LPARAM>(Parent));
}

int TrackPopupMenu(HMENU Menu, UINT Flags, int X, int Y, int, HWND Owner, const TRect*) {
  if (!IsMenu(Menu)) return 0;
  TTrackedMenu tracked(Menu, Flags, X, Y, Owner);
  UINT chosen = 0;
  if (Hook()) {
    // Only the hook's branch sends this message here, so the hook sees the menu as the owner has
    // prepared it.
    if (Owner) SendMessage(Owner, WM_INITMENUPOPUP, Menu, 0);
    chosen = Hook()(tracked);
  } else {
    chosen = RunQtPopupMenu(tracked);
  }
  // Sent whether or not something was chosen, and before any command is delivered.
  if (Owner) SendMessage(Owner, WM_MENUSELECT, MakeWParam(0, 0xFFFF), 0);
  // The owner may have destroyed the menu meanwhile; then nothing was offered.
  if (chosen == 0 || !MenuOffersCommand(Menu, chosen)) return 0;
  if (Flags & TPM_RETURNCMD) return static_cast<int>(chosen);
  // Posted rather than sent, so the owner handles the command from its message queue, not inside
  // this call.
  if (Owner && !(Flags & TPM_NONOTIFY)) PostMessage(Owner, WM_COMMAND, chosen, 0);
  return 1;
}

void SetTrackPopupMenuHook(TTrackPopupMenuHook NewHook) { Hook() = std::move(NewHook); }
