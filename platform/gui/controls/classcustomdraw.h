#pragma once
// The class library's own answer to a view's custom-draw notification, the
// same for the tree and the list: OnCustomDraw for the control, and
// OnCustomDrawItem for each item with the canvas set up for it; a changed
// font or brush becomes the item's font and colours.

#include "platform/graphics/colors.h"
#include "platform/gui/controls/commctrl.h"
#include "platform/gui/drawing/canvas.h"
#include "platform/gui/drawing/gdiobjects.h"

template <class TView, class TItem, class TRecord>
LRESULT ClassLibraryCustomDraw(TView* View, TRecord& Record) {
  switch (Record.nmcd.dwDrawStage) {
    case CDDS_PREPAINT: {
      if (View->OnCustomDraw) {
        bool defaultDraw = true;
        View->OnCustomDraw(View, Record.nmcd.rc, defaultDraw);
        if (!defaultDraw) return CDRF_SKIPDEFAULT;
      }
      return View->OnCustomDrawItem ? CDRF_NOTIFYITEMDRAW : CDRF_DODEFAULT;
    }
    case CDDS_ITEMPREPAINT: {
      if (!View->OnCustomDrawItem || !Record.nmcd.hdc) return CDRF_DODEFAULT;
      TCanvas& dc = *Record.nmcd.hdc;
      const TFontData font = dc.Font().Data();
      const TColor brush = dc.Brush().Color();
      bool defaultDraw = true;
      View->OnCustomDrawItem(View, reinterpret_cast<TItem*>(Record.nmcd.lItemlParam), Record.nmcd.uItemState,
                             defaultDraw);
      if (!defaultDraw) return CDRF_SKIPDEFAULT;
      if (dc.Font().Data() == font && dc.Brush().Color() == brush) return CDRF_DODEFAULT;
      Record.clrText = ColorToRGB(dc.Font().Color());
      Record.clrTextBk = ColorToRGB(dc.Brush().Color());
      return CDRF_NEWFONT;
    }
    default: return CDRF_DODEFAULT;
  }
}
