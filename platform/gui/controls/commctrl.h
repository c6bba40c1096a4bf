#pragma once
// The common controls' notifications as the tree and list views send them
// to themselves (CN_NOTIFY, the class library's reflected WM_NOTIFY) and as
// a list's header sends them to the list (WM_NOTIFY): custom draw, clicks,
// header tracking; and the window messages of context menus.

#include <cstdint>

#include "platform/gui/controls/ownerdraw.h"
#include "platform/gui/window/winapi.h"

enum : UINT {
  WM_NOTIFY = 0x004E, WM_CONTEXTMENU = 0x007B, WM_PARENTNOTIFY = 0x0210,
  // The class library reflects a control's own notifications back to it.
  CN_BASE = 0xBC00, CN_NOTIFY = CN_BASE + WM_NOTIFY,
};

struct NMHDR {
  HWND hwndFrom = 0;
  uintptr_t idFrom = 0;
  int code = 0;
};

enum : int { NM_CLICK = -2, NM_RCLICK = -5, NM_CUSTOMDRAW = -12 };

// What NM_CLICK and NM_RCLICK carry: where the click was, client coordinates.
struct NMMOUSE {
  NMHDR hdr;
  uintptr_t dwItemSpec = 0;
  uintptr_t dwItemData = 0;
  TPoint pt;
  LPARAM dwHitInfo = 0;
};

// -------------------------------------------------------------- dragging

// A press on an item followed by a move past the drag distance, with the
// left or the right button (the tree not with TVS_DISABLEDRAGDROP).
enum : int { TVN_BEGINDRAG = -407, TVN_BEGINRDRAG = -408, LVN_BEGINDRAG = -109, LVN_BEGINRDRAG = -111 };

struct TVITEM {
  UINT mask = 0;
  uintptr_t hItem = 0;  // the node
  LPARAM lParam = 0;    // the TTreeNode
};

struct NMTREEVIEW {
  NMHDR hdr;
  UINT action = 0;
  TVITEM itemOld, itemNew;
  TPoint ptDrag;  // where the button went down, client coordinates
};

struct NMLISTVIEW {
  NMHDR hdr;
  int iItem = -1;
  int iSubItem = 0;
  UINT uNewState = 0, uOldState = 0, uChanged = 0;
  TPoint ptAction;  // where the button went down, client coordinates
  LPARAM lParam = 0;
};

// ------------------------------------------------------------ custom draw

enum : uint32_t {
  CDDS_PREPAINT = 0x1, CDDS_POSTPAINT = 0x2, CDDS_PREERASE = 0x3, CDDS_ITEM = 0x10000,
  CDDS_ITEMPREPAINT = CDDS_ITEM | CDDS_PREPAINT, CDDS_ITEMPOSTPAINT = CDDS_ITEM | CDDS_POSTPAINT,
};
enum : LRESULT {
  CDRF_DODEFAULT = 0x0, CDRF_NEWFONT = 0x2, CDRF_SKIPDEFAULT = 0x4, CDRF_NOTIFYPOSTPAINT = 0x10,
  CDRF_NOTIFYITEMDRAW = 0x20,
};
enum : uint32_t {
  CDIS_SELECTED = 0x1, CDIS_GRAYED = 0x2, CDIS_DISABLED = 0x4, CDIS_CHECKED = 0x8, CDIS_FOCUS = 0x10,
  CDIS_DEFAULT = 0x20, CDIS_HOT = 0x40, CDIS_MARKED = 0x80,
};

struct NMCUSTOMDRAW {
  NMHDR hdr;
  uint32_t dwDrawStage = 0;
  HDC hdc = nullptr;
  TRect rc;
  uintptr_t dwItemSpec = 0;  // the tree's node handle, the list's item index
  uint32_t uItemState = 0;
  LPARAM lItemlParam = 0;  // the TTreeNode or TListItem
};

// The colours the item is drawn with; a handler may change them.
struct NMTVCUSTOMDRAW {
  NMCUSTOMDRAW nmcd;
  COLORREF clrText = 0, clrTextBk = 0;
  int iLevel = 0;
};

struct NMLVCUSTOMDRAW {
  NMCUSTOMDRAW nmcd;
  COLORREF clrText = 0, clrTextBk = 0;
  int iSubItem = 0;
};

// ----------------------------------------------------------------- header

// Format bits of a header item: alignment in the low two bits.
enum : int { HDF_LEFT = 0, HDF_RIGHT = 1, HDF_CENTER = 2, HDF_JUSTIFYMASK = 3, HDF_OWNERDRAW = 0x8000, HDF_STRING = 0x4000 };

enum : int { HDN_ITEMCHANGED = -301, HDN_ITEMCLICK = -302, HDN_BEGINTRACK = -306, HDN_ENDTRACK = -307 };

struct NMHEADER {
  NMHDR hdr;
  int iItem = 0;
  int iButton = 0;
  int cxy = 0;  // the item's width, for tracking and changes
};
