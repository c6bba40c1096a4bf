#pragma once
// The context-menu interface of items, as a folder's GetUIObjectOf gives it
// (platform/shell/itemcontextmenu.h holds the commands).

#include <cstdint>

#include "platform/core/com.h"
#include "platform/gui/controls/popupmenu.h"

enum : uint32_t { CMF_NORMAL = 0x0, CMF_DEFAULTONLY = 0x1, CMF_EXPLORE = 0x4, CMF_CANRENAME = 0x10 };
enum : uint32_t { GCS_VERBA = 0x0, GCS_HELPTEXTA = 0x1 };
// Shift was held when the command was chosen (delete then deletes for good).
enum : uint32_t { CMIC_MASK_SHIFT_DOWN = 0x10000000 };

struct CMINVOKECOMMANDINFO {
  uint32_t cbSize = sizeof(CMINVOKECOMMANDINFO);
  uint32_t fMask = 0;
  HWND hwnd = 0;
  const char* lpVerb = nullptr;  // a verb, or a command offset below 0x10000
  const char* lpParameters = nullptr;
  const char* lpDirectory = nullptr;
  int nShow = 1;
};

struct IContextMenu : IUnknown {
  // Adds the commands from idCmdFirst on; the result's code is their count.
  virtual HRESULT QueryContextMenu(HMENU hmenu, uint32_t indexMenu, uint32_t idCmdFirst, uint32_t idCmdLast,
                                   uint32_t uFlags) = 0;
  virtual HRESULT InvokeCommand(const CMINVOKECOMMANDINFO* pici) = 0;
  virtual HRESULT GetCommandString(uintptr_t idCmd, uint32_t uType, uint32_t* pReserved, char* pszName,
                                   uint32_t cchMax) = 0;
};

// A menu that draws and answers its own submenus: the menu messages of its
// popup (WM_INITMENUPOPUP, WM_MEASUREITEM, WM_DRAWITEM, WM_MENUCHAR,
// WM_MENUSELECT) go to HandleMenuMsg. Asked for with IID_IContextMenu2.
inline constexpr IID IID_IContextMenu2 = {0x000214F4, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
struct IContextMenu2 : IContextMenu {
  virtual HRESULT HandleMenuMsg(UINT uMsg, WPARAM wParam, LPARAM lParam) = 0;
};
