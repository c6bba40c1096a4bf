#pragma once
// The platform's raw popup menus: built item by item, walked and edited by
// position or command, owner-drawn, and tracked as a Qt menu. While a menu
// is tracked its owner window gets WM_INITMENUPOPUP before each (sub)menu
// opens, WM_MENUSELECT as items are highlighted (and once with 0xFFFF when
// the menu closes), WM_MEASUREITEM and WM_DRAWITEM for owner-drawn items and
// WM_MENUCHAR for a typed character that no item's mnemonic matches.
//
// Tests answer TrackPopupMenu through a hook instead of a shown menu; a
// command the hook names that the menu does not offer (absent, grayed, a
// separator or a submenu) counts as no choice.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/graphics/geometry.h"
#include "platform/gui/controls/ownerdraw.h"
#include "platform/gui/window/winapi.h"

using HMENU = uintptr_t;

enum : UINT { WM_MENUCHAR = 0x0120 };

enum : UINT {
  MF_STRING = 0x0000, MF_BYCOMMAND = 0x0000, MF_ENABLED = 0x0000, MF_UNCHECKED = 0x0000, MF_GRAYED = 0x0001,
  MF_DISABLED = 0x0002, MF_CHECKED = 0x0008, MF_POPUP = 0x0010, MF_HILITE = 0x0080, MF_OWNERDRAW = 0x0100,
  MF_BYPOSITION = 0x0400, MF_SEPARATOR = 0x0800, MF_DEFAULT = 0x1000, MF_SYSMENU = 0x2000, MF_MOUSESELECT = 0x8000,
};

enum : UINT {
  TPM_LEFTBUTTON = 0x0000, TPM_LEFTALIGN = 0x0000, TPM_TOPALIGN = 0x0000, TPM_RIGHTBUTTON = 0x0002,
  TPM_CENTERALIGN = 0x0004, TPM_RIGHTALIGN = 0x0008, TPM_VCENTERALIGN = 0x0010, TPM_BOTTOMALIGN = 0x0020,
  TPM_NONOTIFY = 0x0080, TPM_RETURNCMD = 0x0100,
};

// The high word of a WM_MENUCHAR answer.
enum : UINT { MNC_IGNORE = 0, MNC_CLOSE = 1, MNC_EXECUTE = 2, MNC_SELECT = 3 };

enum : UINT { GMDI_USEDISABLED = 0x0001, GMDI_GOINTOPOPUPS = 0x0002 };

enum : UINT { MIIM_STATE = 0x01, MIIM_ID = 0x02, MIIM_SUBMENU = 0x04, MIIM_DATA = 0x20, MIIM_STRING = 0x40, MIIM_FTYPE = 0x100 };
enum : UINT { MFT_STRING = 0x0000, MFT_OWNERDRAW = 0x0100, MFT_SEPARATOR = 0x0800 };
enum : UINT { MFS_ENABLED = 0x0000, MFS_GRAYED = 0x0003, MFS_CHECKED = 0x0008, MFS_HILITE = 0x0080, MFS_DEFAULT = 0x1000 };

inline constexpr UINT kNoMenuItem = 0xFFFFFFFF;

struct MENUITEMINFO {
  UINT fMask = 0;
  UINT fType = MFT_STRING;  // MFT_STRING, MFT_OWNERDRAW or MFT_SEPARATOR
  UINT fState = MFS_ENABLED;
  UINT wID = 0;
  HMENU hSubMenu = 0;
  uintptr_t dwItemData = 0;
  std::string dwTypeData;  // the text of a string item
};

HMENU CreatePopupMenu();
// Destroys the menu and its submenus; false for no menu.
bool DestroyMenu(HMENU Menu);
bool IsMenu(HMENU Menu);

// NewItem is the text of a string item, the item data of an owner-drawn one
// (cast to a pointer, as on the platform) and ignored for a separator; with
// MF_POPUP the id is the submenu, which the menu then owns.
bool AppendMenu(HMENU Menu, UINT Flags, uintptr_t IDNewItem, const char* NewItem);
// Before the item at Position (MF_BYPOSITION) or with that command; a
// position past the end appends.
bool InsertMenu(HMENU Menu, UINT Position, UINT Flags, uintptr_t IDNewItem, const char* NewItem);
bool InsertMenuItem(HMENU Menu, UINT Item, bool ByPosition, const MENUITEMINFO& Info);
bool GetMenuItemInfo(HMENU Menu, UINT Item, bool ByPosition, MENUITEMINFO& Info);
bool SetMenuItemInfo(HMENU Menu, UINT Item, bool ByPosition, const MENUITEMINFO& Info);
// DeleteMenu destroys an item's submenu, RemoveMenu leaves it to the caller.
bool DeleteMenu(HMENU Menu, UINT Position, UINT Flags);
bool RemoveMenu(HMENU Menu, UINT Position, UINT Flags);

// -1 for no menu.
int GetMenuItemCount(HMENU Menu);
// kNoMenuItem for a submenu item or a position outside the menu.
UINT GetMenuItemID(HMENU Menu, int Position);
HMENU GetSubMenu(HMENU Menu, int Position);
// The item's MF_ flags; for a submenu the item count in the high byte;
// kNoMenuItem when there is no such item. By command, submenus are searched too.
UINT GetMenuState(HMENU Menu, UINT Item, UINT Flags);
// The item's text length, 0 when it has none or there is no such item.
int GetMenuString(HMENU Menu, UINT Item, std::string& Text, UINT Flags);
// The previous state (MF_ENABLED, MF_GRAYED...), or kNoMenuItem.
UINT EnableMenuItem(HMENU Menu, UINT Item, UINT Enable);
UINT CheckMenuItem(HMENU Menu, UINT Item, UINT Check);
// One default item per menu; kNoMenuItem as Item clears it.
bool SetMenuDefaultItem(HMENU Menu, UINT Item, UINT ByPosition);
// The default item's command (or position); kNoMenuItem for none or, unless
// GMDI_USEDISABLED, a disabled one.
UINT GetMenuDefaultItem(HMENU Menu, UINT ByPosition, UINT Flags);

// Shows the menu at the screen point until the user chooses or cancels.
// With TPM_RETURNCMD the answer is the chosen command (0 for none);
// otherwise WM_COMMAND is posted to Owner (unless TPM_NONOTIFY) and the
// answer is nonzero when a command was chosen.
int TrackPopupMenu(HMENU Menu, UINT Flags, int X, int Y, int Reserved, HWND Owner, const TRect* Rect = nullptr);

// What a tracking hook is shown: the menu after its WM_INITMENUPOPUP, with
// its items as offered, and what a user could do in it.
struct TOfferedMenuItem {
  std::string Text;
  UINT Id = 0;
  UINT Flags = 0;  // MF_ flags as GetMenuState gives them
  HMENU SubMenu = 0;
};

class TTrackedMenu {
public:
  TTrackedMenu(HMENU Menu, UINT Flags, int X, int Y, HWND Owner);

  HMENU Menu() const { return menu_; }
  UINT Flags() const { return flags_; }
  int X() const { return x_; }
  int Y() const { return y_; }
  HWND Owner() const { return owner_; }
  // The items of a menu (the tracked one by default) as they stand now.
  std::vector<TOfferedMenuItem> Items(HMENU Menu = 0) const;
  // Opens the submenu at Position of Parent as a user would: the owner gets
  // WM_INITMENUPOPUP for it. The submenu, or 0 when there is none.
  HMENU OpenSubMenu(HMENU Parent, int Position) const;
  // Highlights an item: the owner gets WM_MENUSELECT.
  void Highlight(HMENU Parent, int Position) const;

private:
  HMENU menu_;
  UINT flags_;
  int x_, y_;
  HWND owner_;
};

// The hook returns the command to choose, 0 for none. An empty hook
// restores shown menus.
using TTrackPopupMenuHook = std::function<UINT(TTrackedMenu& Menu)>;
void SetTrackPopupMenuHook(TTrackPopupMenuHook Hook);
