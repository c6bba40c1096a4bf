#pragma once
// The messages of the platform's list boxes and combo boxes that the class
// library's controls send to themselves, and the notifications a combo box
// reflects back to itself (CN_COMMAND, the notification code in the high
// word of WParam). String messages carry a const char* in LParam.

#include "platform/gui/controls/commctrl.h"
#include "platform/gui/controls/ownerdraw.h"
#include "platform/gui/window/winapi.h"

enum : UINT {
  WM_SETFONT = 0x0030,
  CN_COMMAND = CN_BASE + static_cast<UINT>(WM_COMMAND),
  CN_DRAWITEM = CN_BASE + static_cast<UINT>(WM_DRAWITEM),
};

enum : UINT {
  LB_ADDSTRING = 0x0180, LB_INSERTSTRING = 0x0181, LB_DELETESTRING = 0x0182, LB_RESETCONTENT = 0x0184,
  LB_GETHORIZONTALEXTENT = 0x0193, LB_SETHORIZONTALEXTENT = 0x0194,
  LB_SETITEMHEIGHT = 0x01A0, LB_GETITEMHEIGHT = 0x01A1,
};

enum : UINT {
  CB_ADDSTRING = 0x0143, CB_DELETESTRING = 0x0144, CB_INSERTSTRING = 0x014A, CB_RESETCONTENT = 0x014B,
  CB_SETITEMHEIGHT = 0x0153, CB_GETITEMHEIGHT = 0x0154, CB_SETEXTENDEDUI = 0x0155, CB_GETEXTENDEDUI = 0x0156,
  CB_GETDROPPEDWIDTH = 0x015F, CB_SETDROPPEDWIDTH = 0x0160,
};

// Combo-box notifications.
enum : uint16_t { CBN_SELCHANGE = 1, CBN_DROPDOWN = 7, CBN_CLOSEUP = 8, CBN_SELENDOK = 9, CBN_SELENDCANCEL = 10 };

// What's left of the platform's combo-box error answer.
enum : LRESULT { CB_ERR = -1, LB_ERR = -1 };
