/*
 * Draws one row of an owner-drawn control by way of an off-screen image. The delegate's paint has
 * a callback render the row into the image and copies the result to the view. PerformDrawItem
 * offers an image to the control as a CN_DRAWITEM message, and HandleDrawItem takes the message's
 * record, prepares the canvas and calls the drawing code.
 */
#include "platform/gui/controls/owneritems.h"

#include <QPainter>

#include "platform/gui/controls/itemdraw.h"
#include "platform/gui/drawing/framedraw.h"
#include "platform/gui/controls/listmessages.h"
#include "platform/gui/window/dispatch.h"
#include "platform/gui/window/qtstring.h"

TOwnerDrawDelegate::TOwnerDrawDelegate(TDrawRow Draw, std::function<QSize()> RowSize)
    : draw_(std::move(Draw)), rowSize_(std::move(RowSize)) {}

void TOwnerDrawDelegate::paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const {
  if (Option.rect.isEmpty()) return;
  QImage image(Option.rect.size(), QImage::Format_RGB32);
  UINT state = 0;
  if (Option.state & QStyle::State_Selected) state |= ODS_SELECTED;
  if (Option.state & QStyle::State_HasFocus) state |= ODS_FOCUS;
  // Disabled is the one state taken from a missing Qt flag.
  if (!(Option.state & QStyle::State_Enabled)) state |= ODS_DISABLED;
  draw_(image, Index.row(), state);
  Painter->drawImage(Option.rect.topLeft(), image);
}

QSize TOwnerDrawDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const { return rowSize_(); }

void PerformDrawItem(TWinControl& Control, TImageDC& DC, UINT CtlType, QImage& Image, int Index, UINT State,
                     TColor Background, uintptr_t ItemData) {
  Image.fill(QtColor(Background));
  // DC only borrows the caller's image, so it is detached after the message. The item record lives
  // on this stack, so a handler must not keep its address.
  DC.SetImage(&Image);
  DRAWITEMSTRUCT item;
  item.CtlType = CtlType;
  // An index of -1 travels as 0xFFFFFFFF, and HandleDrawItem casts it back to -1, the empty row.
  item.itemID = static_cast<UINT>(Index);
  item.itemAction = ODA_DRAWENTIRE;
  item.itemState = State;
  item.hwndItem = Control.Handle();
  item.hDC = DC.Handle();
  item.rcItem = TRect{0, 0, Image.width(), Image.height()};
  item.itemData = ItemData;
  GuardedCall([&] { Control.Perform(CN_DRAWITEM, 0, reinterpret_cast<LPARAM>(&item)); });
  DC.SetImage(nullptr);
}

void HandleDrawItem(TCanvas& Canvas, const TFont& Font, TColor Color, const DRAWITEMSTRUCT& Item,
                    const std::function<void(int Index, const TRect& Rect, TOwnerDrawState State)>& Draw) {
  const auto state = static_cast<TOwnerDrawState>(Item.itemState & 0xFFFF);
  // Font and brush are set anew for each item, before the highlight overrides them, so a selected
  // row's colours do not carry over to the next.
  Canvas.Font().Assign(Font);
  Canvas.Brush().SetColor(Color);
  const int index = static_cast<int>(Item.itemID);
  if (index >= 0 && (state & odSelected)) {
    Canvas.Brush().SetColor(clHighlight);
    Canvas.Font().SetColor(clHighlightText);
  }
  if (index >= 0) Draw(index, Item.rcItem, state);
  else Canvas.FillRect(Item.rcItem);
  if (state & odFocused) DrawFocusRect(Canvas, Item.rcItem);
}
