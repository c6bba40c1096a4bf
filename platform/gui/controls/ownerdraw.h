#pragma once
// Owner drawing: the messages that ask a window to measure and draw a menu
// item or a header item, and the device context they hand over. A device
// context here is a canvas over pixel memory that the caller puts on screen
// afterwards; its Font is the context's current font and text colour, its
// Brush colour the current background colour.

#include <QImage>
#include <cstdint>

#include "platform/graphics/geometry.h"
#include "platform/gui/drawing/canvas.h"
#include "platform/gui/window/winapi.h"

using HDC = TCanvas*;
using COLORREF = uint32_t;

enum : UINT { WM_DRAWITEM = 0x002B, WM_MEASUREITEM = 0x002C, WM_DELETEITEM = 0x002D };

// Control types, actions and states of the owner-draw records.
enum : UINT { ODT_MENU = 1, ODT_LISTBOX = 2, ODT_COMBOBOX = 3, ODT_HEADER = 100 };
enum : UINT { ODA_DRAWENTIRE = 1, ODA_SELECT = 2, ODA_FOCUS = 4 };
enum : UINT {
  ODS_SELECTED = 1, ODS_GRAYED = 2, ODS_DISABLED = 4, ODS_CHECKED = 8, ODS_FOCUS = 0x10, ODS_DEFAULT = 0x20,
  ODS_COMBOBOXEDIT = 0x1000
};

struct MEASUREITEMSTRUCT {
  UINT CtlType = 0, CtlID = 0, itemID = 0, itemWidth = 0, itemHeight = 0;
  uintptr_t itemData = 0;
};

struct DRAWITEMSTRUCT {
  UINT CtlType = 0, CtlID = 0, itemID = 0, itemAction = 0, itemState = 0;
  uintptr_t hwndItem = 0;  // the menu for menu items
  HDC hDC = nullptr;
  TRect rcItem;
  uintptr_t itemData = 0;
};

// An item of a list or combo box going, with the data it held.
struct DELETEITEMSTRUCT {
  UINT CtlType = 0, CtlID = 0, itemID = 0;
  uintptr_t hwndItem = 0;
  uintptr_t itemData = 0;
};

// A canvas over a Qt image of 32-bit pixels, which may be swapped for
// another image (or none: then drawing goes nowhere) between uses.
class TImageDC : private ICanvasTarget {
public:
  TImageDC();
  explicit TImageDC(QImage* Image);
  ~TImageDC() override;
  TImageDC(const TImageDC&) = delete;
  TImageDC& operator=(const TImageDC&) = delete;

  void SetImage(QImage* Image) { image_ = Image; }
  QImage* Image() const { return image_; }
  TCanvas& Canvas() { return canvas_; }
  HDC Handle() { return &canvas_; }

private:
  TSurface CanvasSurface() override;
  void CanvasChanged(const TRect&) override {}

  QImage* image_ = nullptr;
  TCanvas canvas_;
};
