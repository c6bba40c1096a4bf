#pragma once
// The store behind the raw popup menus: every menu's items by handle.
// Internal to the menu code.

#include <string>
#include <vector>

#include "platform/gui/controls/popupmenu.h"

struct TRawMenuItem {
  UINT Flags = 0;  // MF_ type and state bits
  UINT Id = 0;
  HMENU SubMenu = 0;
  std::string Text;
  uintptr_t Data = 0;
};

struct TRawMenu {
  std::vector<TRawMenuItem> Items;
};

// nullptr for a handle that is not a live menu.
TRawMenu* FindRawMenu(HMENU Menu);

// The item at Item (a position with MF_BYPOSITION, else a command searched
// through the submenus too); nullptr when there is none. Owner and Index
// tell where it was found.
TRawMenuItem* FindRawMenuItem(HMENU Menu, UINT Item, UINT Flags, HMENU* Owner = nullptr, int* Index = nullptr);

// True when Command is an enabled command item of Menu or its submenus.
bool MenuOffersCommand(HMENU Menu, UINT Command);

// GetMenuState's answer for an item.
UINT RawMenuItemState(const TRawMenuItem& Item);

// Runs Qt's menu for the tracked menu; the command chosen or 0.
UINT RunQtPopupMenu(const TTrackedMenu& Menu);
