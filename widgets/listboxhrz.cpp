/*
 * Each list message goes to the base class first, and the horizontal extent is then adjusted to
 * match: an added string can only widen it, while a deletion or a new font measures all the items
 * again.
 */
#include "widgets/listboxhrz.h"

#include <algorithm>

#include "platform/gui/controls/listmessages.h"

int TListBoxHrz::CurrentWidth() { return static_cast<int>(Perform(LB_GETHORIZONTALEXTENT, 0, 0)); }

void TListBoxHrz::SetCurrentWidth(int Value) { Perform(LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(Value), 0); }

int TListBoxHrz::ItemWidth(const std::string& Text) {
  // Measured on a separate canvas, which therefore needs the list's font assigned first.
  TImageDC measure;
  measure.Canvas().Font().Assign(Font());
  return measure.Canvas().TextWidth(Text + "XX");
}

int TListBoxHrz::WidestItem() {
  int widest = 0;
  for (int i = 0; i < Items().Count(); ++i) widest = std::max(widest, ItemWidth(Items()[i]));
  return widest;
}

void TListBoxHrz::WndProc(TMessage& Message) {
  TListBox::WndProc(Message);
  switch (Message.Msg) {
    case LB_ADDSTRING:
    case LB_INSERTSTRING: {
      const int width = ItemWidth(reinterpret_cast<const char*>(Message.LParam));
      if (width > CurrentWidth()) SetCurrentWidth(width + TabWidth());
      break;
    }
    // The deleted item may have been the widest, so only a full pass finds the new extent.
    case LB_DELETESTRING:
    case WM_SETFONT: SetCurrentWidth(WidestItem() + TabWidth()); break;
    case LB_RESETCONTENT: SetCurrentWidth(0); break;
    default: break;
  }
}
