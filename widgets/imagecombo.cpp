/*
 * The base combo turns window notifications into events and passes the data of deleted items to
 * the virtual DeleteItem. The image combo stores one TScImageComboItem per row as the list's
 * object data, owns it, and frees it through that path. Row height comes from the font and the
 * image list, and each row is drawn on CN_DRAWITEM, either by OnDrawItem or by the built-in
 * DrawItem.
 */
#include "widgets/imagecombo.h"

#include <algorithm>

#include "platform/core/exceptions.h"
#include "platform/graphics/bitmap.h"
#include "platform/gui/controls/imagelist.h"
#include "platform/gui/controls/itemdraw.h"
#include "platform/gui/controls/listmessages.h"
#include "platform/gui/drawing/canvas.h"
#include "platform/gui/window/form.h"

// ---------------------------------------------------------- TScCustomCombobox

void TScCustomCombobox::WndProc(TMessage& Message) {
  if (Message.Msg == CN_COMMAND) {
    const TNotifyEvent* event = nullptr;
    switch (HiWord(Message.WParam)) {
      case CBN_CLOSEUP: event = &OnCloseUp; break;
      case CBN_SELENDOK: event = &OnSelEndOk; break;
      case CBN_SELENDCANCEL: event = &OnSelEndCancel; break;
      default: break;
    }
    // These three notifications end here even when no handler is assigned; other codes go on to
    // the base class.
    if (event) {
      if (*event) (*event)(this);
      return;
    }
  } else if (Message.Msg == WM_DELETEITEM) {
    auto& item = *reinterpret_cast<DELETEITEMSTRUCT*>(Message.LParam);
    if (item.itemData) {
      DeleteItem(reinterpret_cast<void*>(item.itemData));
      // DeleteItem may have freed the object, so the pointer is cleared before the message reaches
      // the base class.
      item.itemData = 0;
    }
  }
  TComboBox::WndProc(Message);
}

void TScCustomCombobox::DeleteItem(void* ItemData) {
  if (OnDeleteData) OnDeleteData(this, ItemData);
}

// -------------------------------------------------------- TScCustomImageCombo

TScCustomImageCombo::TScCustomImageCombo(TComponent* AOwner) : TScCustomCombobox(AOwner) {
  SetStyle(csOwnerDrawFixed);
  AdjustHeight(Font());
  // The list drops down with the Down key.
  Perform(CB_SETEXTENDEDUI, 1, 0);
}

// Clearing must happen in this destructor: once it has finished, a virtual call to DeleteItem
// would reach the base version, which does not free the items.
TScCustomImageCombo::~TScCustomImageCombo() {
  // The items go with the window, each told to OnDeleteItem.
  Items().Clear();
}

TScImageComboItem* TScCustomImageCombo::AddItem(const std::string& Caption, int ImageIndex, int Indent) {
  auto* item = new TScImageComboItem;
  item->Combo = this;
  item->Caption = Caption;
  item->ImageIndex = ImageIndex;
  item->Indent = Indent;
  // The list's own string stays empty; the text to draw is in item->Caption. The combo owns the
  // item from here on, and Index records its position at insertion.
  item->Index = Items().AddObject("", item);
  return item;
}

TScImageComboItem* TScCustomImageCombo::GetImageComboItem(int Index) {
  // A row without an object, or with one of another type, makes the cast give null and so raises
  // the exception.
  auto* item = dynamic_cast<TScImageComboItem*>(Items().Objects(Index));
  if (!item) throw EInvalidCast(SysConst::SInvalidCast);
  return item;
}

void TScCustomImageCombo::SetImageList(TImageList* Value) {
  // The list is not owned. The combo stops watching the old one and asks to be told when the new
  // one is freed, so that Notification can drop the pointer.
  if (imageList_) imageList_->RemoveFreeNotification(this);
  imageList_ = Value;
  if (imageList_) imageList_->FreeNotification(this);
  Invalidate();
  if (!ComponentState().Contains(csLoading)) AdjustHeight(Font());
}

void TScCustomImageCombo::SetIndentPixels(int Value) {
  if (Value == indentPixels_) return;
  indentPixels_ = Value;
  Invalidate();
}

void TScCustomImageCombo::Notification(TComponent* AComponent, TOperation Operation) {
  TScCustomCombobox::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == imageList_) imageList_ = nullptr;
}

void TScCustomImageCombo::AdjustHeight(const TFont& Font) {
  TBitmap measure;
  measure.Canvas().Font().Assign(Font);
  // Text 13 high gives 15; an image list 16 high raises that to 16.
  int height = measure.Canvas().TextHeight("0") + 2;
  if (imageList_) height = std::max(height, imageList_->Height());
  SetItemHeight(height);
}

void TScCustomImageCombo::DoGetItemData(TScImageComboItem* Item) {
  if (OnGetItemData) OnGetItemData(this, Item);
}

void TScCustomImageCombo::DeleteItem(void* ItemData) {
  // Only the combo's own items are its to free.
  auto* item = dynamic_cast<TScImageComboItem*>(static_cast<TObject*>(ItemData));
  // The Combo check leaves alone objects that another combo owns or that were not made by AddItem.
  if (!item || item->Combo != this) return;
  // The event comes before the delete, so the handler can still read the item.
  if (OnDeleteItem) OnDeleteItem(this, item);
  delete item;
}

void TScCustomImageCombo::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_SETFONT:
      // A WM_SETFONT that arrives while one is being handled goes straight to the base class,
      // which keeps the height adjustment from nesting.
      if (!settingFont_) {
        settingFont_ = true;
        if (autoSizeHeight_) AdjustHeight(Font());
        TScCustomCombobox::WndProc(Message);
        settingFont_ = false;
        return;
      }
      break;
    case WM_ERASEBKGND: {
      auto* form = dynamic_cast<TCustomForm*>(Owner());
      TCanvas& dc = *reinterpret_cast<HDC>(Message.WParam);
      dc.Brush().SetStyle(bsSolid);
      dc.Brush().SetColor(form ? form->Color() : clWindow);
      dc.FillRect(dc.ClipRect());
      // A nonzero result tells the system that the background is already erased.
      Message.Result = 1;
      return;
    }
    case CN_DRAWITEM: {
      auto& item = *reinterpret_cast<DRAWITEMSTRUCT*>(Message.LParam);
      TCanvas& canvas = Canvas();
      canvas.Font().Assign(Font());
      canvas.Brush().SetColor(Color());
      // An empty selection field arrives with itemID as all one bits, which becomes -1 here; it is
      // then only filled with the background.
      const int index = static_cast<int>(item.itemID);
      if (index >= 0 && (item.itemState & ODS_SELECTED)) {
        canvas.Brush().SetColor(clHighlight);
        canvas.Font().SetColor(clHighlightText);
      }
      if (index < 0) canvas.FillRect(item.rcItem);
      else DrawItem(index, item.rcItem, static_cast<TOwnerDrawState>(item.itemState & 0xFFFF));
      Message.Result = 1;
      return;
    }
    default: break;
  }
  TScCustomCombobox::WndProc(Message);
}

void TScCustomImageCombo::DrawItem(int Index, const TRect& Rect, TOwnerDrawState State) {
  if (OnDrawItem) {
    OnDrawItem(this, Index, Rect, State);
    return;
  }
  auto* item = dynamic_cast<TScImageComboItem*>(Items().Objects(Index));
  if (!item) return;
  // Asked just before the fields are read, so a handler can supply the caption, image or indent at
  // drawing time.
  DoGetItemData(item);
  TCanvas& canvas = Canvas();
  const bool selected = State & odSelected;
  // The selection field shows every item without its indent.
  const int indent = (State & odComboBoxEdit) ? 0 : item->Indent * indentPixels_;
  canvas.Brush().SetColor(Color());
  // The whole row gets the combo's colour first; the highlight is laid only behind the caption, so
  // the image keeps a plain background.
  canvas.FillRect(Rect);
  if (imageList_) {
    const TPoint at{indent + Rect.Left + 2, (Rect.Top + Rect.Bottom - imageList_->Height()) / 2};
    DrawItemImage(canvas, *imageList_, item->ImageIndex, item->OverlayIndex, at,
                  selected ? TItemImageStyle::Selected : TItemImageStyle::Normal, Color());
  }
  if (selected) canvas.Brush().SetColor(clHighlight);
  if (item->Caption.empty()) return;
  // With images 16 wide, no indent and Left 0, the highlight starts at 21 and the text at 22;
  // without an image list they start at 5 and 6.
  const int x = (imageList_ ? imageList_->Width() + 4 : 4) + indent + Rect.Left + 1;
  canvas.FillRect(TRect{x, Rect.Top, x + canvas.TextWidth(item->Caption) + 3, Rect.Bottom});
  canvas.TextOut(x + 1, Rect.Top + 1, item->Caption);
}
