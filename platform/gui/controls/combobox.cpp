/*
 * Joins a string list, a font and the Qt combo widget into one control. Changes to items_ arrive
 * as a pair, ItemsChanging before and ItemsChanged after, which refills the widget and reports the
 * objects that left. The widget reports its list's opening and closing through Notify, and these
 * come back as CN_COMMAND in WndProc; drawing requests enter through DrawOn. While filling_ is
 * set, changes made by the code do not reach OnChange.
 */
#include <QAbstractItemView>
#include <QLineEdit>
#include <algorithm>
#include <unordered_map>

#include "platform/gui/controls/combowidget.h"
#include "platform/gui/controls/listmessages.h"
#include "platform/gui/controls/owneritems.h"
#include "platform/gui/controls/stdctrls.h"
#include "platform/gui/drawing/framedraw.h"
#include "platform/gui/window/cmmessages.h"
#include "platform/gui/window/dispatch.h"
#include "platform/gui/window/qtstring.h"
#include "platform/gui/window/textcolor.h"

TComboBox::TComboBox(TComponent* AOwner)
    : TWidgetControl(AOwner, new TComboWidget), combo_(static_cast<TComboWidget*>(Native())) {
  combo_->SetControl(this);
  SetColor(clWindow);
  combo_->setEditable(true);
  // Otherwise Enter in the edit field would add a row to Qt's list that items_ does not have.
  combo_->setInsertPolicy(QComboBox::NoInsert);
  combo_->setFont(QtFont(font_.Data()));
  items_.OnChanging = [this](TObject*) { ItemsChanging(); };
  items_.OnChange = [this](TObject*) { ItemsChanged(); };
  font_.OnChange = [this](TObject*) { FontChanged(); };
  auto changed = [this] {
    if (!filling_ && OnChange) GuardedCall([this] { OnChange(this); });
  };
  QObject::connect(combo_, &QComboBox::activated, changed);
  // Typing counts as a change only in the editable style; the other styles report just the row the
  // user activates.
  QObject::connect(combo_, &QComboBox::editTextChanged, [this, changed] {
    if (style_ == csDropDown) changed();
  });
  SetBounds(0, 0, 145, 21);
}

TComboBox::~TComboBox() {
  // The callbacks are cut before the members go: the widget tests for a null control, and the list
  // and font can no longer call into a half-destroyed object.
  combo_->SetControl(nullptr);
  items_.OnChanging = nullptr;
  items_.OnChange = nullptr;
  font_.OnChange = nullptr;
}

void TComboBox::ItemsChanging() {
  // The objects are noted while the old rows still exist, for ItemsChanged to compare with the new
  // ones.
  objectsBefore_.clear();
  for (int i = 0; i < items_.Count(); ++i) objectsBefore_.push_back(items_.Objects(i));
}

void TComboBox::ItemsChanged() {
  // The objects that left the list, each as often as it left, in their old order.
  std::unordered_map<TObject*, int> kept;
  for (int i = 0; i < items_.Count(); ++i) ++kept[items_.Objects(i)];
  std::vector<DELETEITEMSTRUCT> gone;
  for (size_t i = 0; i < objectsBefore_.size(); ++i) {
    TObject* object = objectsBefore_[i];
    if (!object) continue;
    // Each remaining occurrence covers one old one. If A, B, A becomes A, the first A is matched,
    // and B from row 1 and A from row 2 are reported as gone.
    if (kept[object] > 0) {
      --kept[object];
      continue;
    }
    gone.push_back(DELETEITEMSTRUCT{ODT_COMBOBOX, 0, static_cast<UINT>(i), Handle(), reinterpret_cast<uintptr_t>(object)});
  }
  objectsBefore_.clear();

  // Clearing and refilling emit Qt's text signals, which are not the user's changes.
  filling_ = true;
  const int index = combo_->currentIndex();
  const QString text = combo_->currentText();
  combo_->clear();
  QStringList rows;
  for (int i = 0; i < items_.Count(); ++i) rows << ToQString(items_[i]);
  combo_->addItems(rows);
  // The selection is kept by row number, not by text: row 4 of five stays only if at least five
  // rows remain, otherwise nothing is selected.
  combo_->setCurrentIndex(index < combo_->count() ? index : -1);
  // The refill overwrote the edit field, so what the user had typed is put back.
  if (style_ == csDropDown) combo_->setEditText(text);
  filling_ = false;
  // Sent last, with the rows in place and filling_ off, so a handler sees the finished list.
  for (DELETEITEMSTRUCT& item : gone) Perform(WM_DELETEITEM, 0, reinterpret_cast<LPARAM>(&item));
}

int TComboBox::ItemIndex() const { return combo_->currentIndex(); }

void TComboBox::SetItemIndex(int Value) {
  filling_ = true;
  // Any number outside the rows clears the selection.
  combo_->setCurrentIndex(Value >= 0 && Value < combo_->count() ? Value : -1);
  filling_ = false;
}

std::string TComboBox::Text() const { return FromQString(combo_->currentText()); }

void TComboBox::SetText(const std::string& Value) {
  // Without an edit field the text can only pick an item equal to it.
  if (style_ != csDropDown) {
    SetItemIndex(items_.IndexOf(Value));
    return;
  }
  filling_ = true;
  combo_->setEditText(ToQString(Value));
  filling_ = false;
}

void TComboBox::SetStyle(TComboBoxStyle Value) {
  style_ = Value;
  // Switching the edit field on or off can change its text, which must not run OnChange.
  filling_ = true;
  combo_->setEditable(Value == csDropDown);
  combo_->SetOwnerDraw(OwnerDrawn());
  filling_ = false;
  // In the owner-drawn styles the item height also sets the box's height, so one chosen earlier
  // takes effect now: 16 gives a box 22 high.
  if (OwnerDrawn()) SetItemHeight(itemHeight_);
}

int TComboBox::DropDownCount() const { return combo_->maxVisibleItems(); }

void TComboBox::SetDropDownCount(int Value) { combo_->setMaxVisibleItems(std::max(1, Value)); }

void TComboBox::SetItemHeight(int Value) {
  if (Value <= 0) return;
  itemHeight_ = Value;
  combo_->SetItemHeight(Value);
  // The selection field is an item high, inside the box's 3-pixel frame.
  if (OwnerDrawn()) SetHeight(Value + 6);
}

bool TComboBox::DroppedDown() const { return combo_->Open(); }

void TComboBox::SetDroppedDown(bool Value) {
  if (Value == DroppedDown()) return;
  if (Value) combo_->showPopup();
  else combo_->hidePopup();
}

void TComboBox::FontChanged() { Perform(CM_FONTCHANGED, 0, 0); }

// The code travels in the high word, where WndProc reads it.
void TComboBox::Notify(uint16_t Code) { Dispatch(CN_COMMAND, MakeWParam(0, Code), static_cast<LPARAM>(Handle())); }

void TComboBox::DropDown() {
  if (OnDropDown) OnDropDown(this);
}

void TComboBox::DrawOn(QImage& Image, int Index, UINT State) {
  // With nothing selected the index is -1, and the item data is then 0 instead of a lookup in
  // items_.
  const uintptr_t data =
      Index >= 0 && Index < items_.Count() ? reinterpret_cast<uintptr_t>(items_.Objects(Index)) : 0;
  PerformDrawItem(*this, dc_, ODT_COMBOBOX, Image, Index, State, Color(), data);
}

void TComboBox::DrawItem(int Index, const TRect& Rect, TOwnerDrawState State) {
  if (OnDrawItem) {
    OnDrawItem(this, Index, Rect, State);
    return;
  }
  // Without a handler, the item is its background and its text, two pixels in from the left.
  Canvas().FillRect(Rect);
  if (Index < items_.Count()) Canvas().TextOut(Rect.Left + 2, Rect.Top, items_[Index]);
}

void TComboBox::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case CN_DRAWITEM:
      HandleDrawItem(Canvas(), font_, Color(), *reinterpret_cast<DRAWITEMSTRUCT*>(Message.LParam),
                     [this](int Index, const TRect& Rect, TOwnerDrawState State) { DrawItem(Index, Rect, State); });
      Message.Result = 1;
      return;
    case CN_COMMAND:
      if (HiWord(Message.WParam) == CBN_DROPDOWN) DropDown();
      // Only the opening has an effect here; the other codes, such as CBN_CLOSEUP, end at this
      // return and do not reach the inherited WndProc.
      return;
    case CM_FONTCHANGED:
      // The font is applied in one place, under WM_SETFONT, which takes it from font_ and not from
      // the message.
      Perform(WM_SETFONT, 0, 0);
      return;
    case WM_SETFONT:
      combo_->setFont(QtFont(font_.Data()));
      // The list has a font of its own and would not be sure to follow the box's.
      combo_->view()->setFont(QtFont(font_.Data()));
      SetWidgetTextColor(*combo_, font_.Color());
      return;
    case CB_SETDROPPEDWIDTH:
      combo_->SetDroppedWidth(static_cast<int>(Message.WParam));
      Message.Result = static_cast<LRESULT>(Message.WParam);
      return;
    case CB_GETDROPPEDWIDTH:
      // The list is never reported narrower than the box: with a box of 145, a width of 100
      // answers 145 and one of 200 answers 200.
      Message.Result = std::max(combo_->DroppedWidth(), Width());
      return;
    case CB_SETEXTENDEDUI:
      combo_->SetExtendedUI(Message.WParam != 0);
      return;
    case CB_GETEXTENDEDUI:
      Message.Result = combo_->ExtendedUI();
      return;
    case CB_GETITEMHEIGHT:
      Message.Result = itemHeight_;
      return;
    case CB_SETITEMHEIGHT:
      // WParam is not read: one height serves all items and the selection field.
      SetItemHeight(static_cast<int>(Message.LParam));
      return;
    default: break;
  }
  TWidgetControl::WndProc(Message);
}
