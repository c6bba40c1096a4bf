/*
 * Runs a list box whose strings live in items_ and whose visible rows live in a Qt list. A copy of
 * the strings taken before a change is compared with the result, and the difference goes to the
 * control as list-box messages, which WndProc turns into row changes. filling_ is set around
 * changes made by code, so that they don't count as clicks. Owner drawing runs from the Qt
 * delegate through a draw message to DrawItem.
 */
#include <QListWidget>

#include "platform/core/exceptions.h"
#include "platform/core/sysutils.h"
#include "platform/gui/controls/listboxwidget.h"
#include "platform/gui/controls/listmessages.h"
#include "platform/gui/controls/owneritems.h"
#include "platform/gui/controls/stdctrls.h"
#include "platform/gui/drawing/framedraw.h"
#include "platform/gui/window/dispatch.h"
#include "platform/gui/window/qtstring.h"

// ----------------------------------------------------------------- TListBox

TListBox::TListBox(TComponent* AOwner)
    : TWidgetControl(AOwner, new TListBoxWidget),
      list_(static_cast<TListBoxWidget*>(Native())),
      qtDelegate_(list_->itemDelegate()) {
  list_->setFont(QtFont(font_.Data()));
  items_.OnChanging = [this](TObject*) { ItemsChanging(); };
  items_.OnChange = [this](TObject*) { ItemsChanged(); };
  font_.OnChange = [this](TObject*) { Perform(WM_SETFONT, 0, 0); };
  QObject::connect(list_, &QListWidget::itemSelectionChanged, [this] {
    if (!filling_) NativeClicked();
  });
  QObject::connect(list_, &QListWidget::itemDoubleClicked, [this] { GuardedCall([this] { DblClick(); }); });
  SetBounds(0, 0, 121, 97);
}

// The Qt list must not keep pointing at delegate_, which dies with this object's members, so it
// gets its own delegate back first. The hooks are cleared because they capture this control.
TListBox::~TListBox() {
  list_->setItemDelegate(qtDelegate_);
  items_.OnChanging = nullptr;
  items_.OnChange = nullptr;
  font_.OnChange = nullptr;
}

QListWidget* TListBox::List() const { return list_; }

void TListBox::SetStyle(TListBoxStyle Value) {
  if (Value == style_) return;
  style_ = Value;
  // The drawing delegate is made on first use and kept, so switching styles back and forth reuses
  // it.
  if (Value == lbOwnerDrawFixed && !delegate_)
    delegate_ = std::make_unique<TOwnerDrawDelegate>(
        [this](QImage& Image, int Row, UINT State) { DrawOn(Image, Row, State); },
        [this] { return QSize(list_->viewport()->width(), itemHeight_); });
  list_->setItemDelegate(Value == lbOwnerDrawFixed ? static_cast<QAbstractItemDelegate*>(delegate_.get()) : qtDelegate_);
  // Row heights come from the delegate, so a new delegate needs a new layout.
  list_->doItemsLayout();
}

void TListBox::SetItemHeight(int Value) {
  // Zero and negative heights are ignored and the old height stays.
  if (Value <= 0) return;
  itemHeight_ = Value;
  list_->doItemsLayout();
}

void TListBox::DrawOn(QImage& Image, int Index, UINT State) {
  const uintptr_t data =
      Index >= 0 && Index < items_.Count() ? reinterpret_cast<uintptr_t>(items_.Objects(Index)) : 0;
  PerformDrawItem(*this, dc_, ODT_LISTBOX, Image, Index, State, Color(), data);
}

void TListBox::DrawItem(int Index, const TRect& Rect, TOwnerDrawState State) {
  if (OnDrawItem) {
    OnDrawItem(this, Index, Rect, State);
    return;
  }
  Canvas().FillRect(Rect);
  if (Index < items_.Count()) Canvas().TextOut(Rect.Left + 2, Rect.Top, items_[Index]);
}

// Runs before the strings change; ItemsChanged needs this copy to find out what differs.
void TListBox::ItemsChanging() {
  stringsBefore_.clear();
  for (int i = 0; i < items_.Count(); ++i) stringsBefore_.push_back(items_[i]);
}

// The change as the platform's messages: the part between what stayed at
// the front and at the back was deleted and inserted; an emptied list was reset.
void TListBox::ItemsChanged() {
  const std::vector<std::string> before = std::move(stringsBefore_);
  stringsBefore_.clear();
  const int oldCount = static_cast<int>(before.size()), newCount = items_.Count();
  if (newCount == 0) {
    // Rows without strings also call for a reset, even if the copy was empty.
    if (oldCount > 0 || list_->count() > 0) Perform(LB_RESETCONTENT, 0, 0);
    ItemsRefilled();
    return;
  }
  int front = 0;
  while (front < oldCount && front < newCount && before[static_cast<size_t>(front)] == items_[front]) ++front;
  int back = 0;
  // Both limits leave out the front part, so no string is counted twice: going from "a", "a" to
  // "a" gives front 1 and back 0, hence one deletion.
  while (back < oldCount - front && back < newCount - front &&
         before[static_cast<size_t>(oldCount - 1 - back)] == items_[newCount - 1 - back])
    ++back;
  // Going from a, b, c, d to a, x, d gives front 1 and back 1: rows 2 and 1 are deleted, then x is
  // inserted at 1. Deleting from the end keeps the numbers of the rows still to be deleted valid.
  for (int i = oldCount - back - 1; i >= front; --i) Perform(LB_DELETESTRING, static_cast<WPARAM>(i), 0);
  for (int i = front; i < newCount - back; ++i) {
    const LPARAM text = reinterpret_cast<LPARAM>(items_[i].c_str());
    if (i == list_->count()) Perform(LB_ADDSTRING, 0, text);
    else Perform(LB_INSERTSTRING, static_cast<WPARAM>(i), text);
  }
  ItemsRefilled();
}

void TListBox::WndProc(TMessage& Message) {
  // The messages change the rows; the items already hold the change.
  switch (Message.Msg) {
    case LB_ADDSTRING:
    case LB_INSERTSTRING: {
      const int count = list_->count();
      int at = Message.Msg == LB_ADDSTRING ? count : static_cast<int>(Message.WParam);
      // A position outside the list, such as -1, appends the row.
      if (at < 0 || at > count) at = count;
      filling_ = true;
      list_->insertItem(at, ToQString(reinterpret_cast<const char*>(Message.LParam)));
      filling_ = false;
      Message.Result = at;
      return;
    }
    case LB_DELETESTRING: {
      const int at = static_cast<int>(Message.WParam);
      if (at < 0 || at >= list_->count()) {
        Message.Result = LB_ERR;
        return;
      }
      filling_ = true;
      // takeItem hands the row over to the caller, who has to delete it. Deleting may move the
      // selection, hence filling_ around it.
      delete list_->takeItem(at);
      filling_ = false;
      // The answer to a deletion is the number of rows left.
      Message.Result = list_->count();
      return;
    }
    case LB_RESETCONTENT:
      filling_ = true;
      list_->clear();
      filling_ = false;
      return;
    case LB_SETHORIZONTALEXTENT:
      list_->SetHorizontalExtent(static_cast<int>(Message.WParam));
      return;
    case LB_GETHORIZONTALEXTENT:
      Message.Result = list_->HorizontalExtent();
      return;
    case WM_SETFONT:
      list_->setFont(QtFont(font_.Data()));
      return;
    case CN_DRAWITEM:
      HandleDrawItem(Canvas(), font_, Color(), *reinterpret_cast<DRAWITEMSTRUCT*>(Message.LParam),
                     [this](int Index, const TRect& Rect, TOwnerDrawState State) { DrawItem(Index, Rect, State); });
      Message.Result = 1;
      return;
    case LB_GETITEMHEIGHT:
      Message.Result = itemHeight_;
      return;
    case LB_SETITEMHEIGHT:
      SetItemHeight(static_cast<int>(Message.LParam));
      return;
    default: break;
  }
  TWidgetControl::WndProc(Message);
}

int TListBox::ItemIndex() const {
  // Qt can keep a current row that isn't selected. With single selection that counts as no choice;
  // with multiple selection the current row is the answer, selected or not.
  if (!multiSelect_ && list_->selectedItems().isEmpty()) return -1;
  return list_->currentRow();
}

// An index outside the list clears both the selection and the current row. Neither case counts as
// a click.
void TListBox::SetItemIndex(int Value) {
  filling_ = true;
  if (Value >= 0 && Value < list_->count()) {
    list_->setCurrentRow(Value);
  } else {
    list_->clearSelection();
    list_->setCurrentRow(-1);
  }
  filling_ = false;
}

void TListBox::SetMultiSelect(bool Value) {
  multiSelect_ = Value;
  list_->setSelectionMode(Value ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

bool TListBox::Selected(int Index) const {
  const QListWidgetItem* item = list_->item(Index);
  // Qt gives a null item for a row that doesn't exist, so this doubles as the range check.
  if (!item) throw EListError(Format(SysConst::SListIndexError, Index));
  return item->isSelected();
}

void TListBox::SetSelected(int Index, bool Value) {
  QListWidgetItem* item = list_->item(Index);
  if (!item) throw EListError(Format(SysConst::SListIndexError, Index));
  filling_ = true;
  item->setSelected(Value);
  filling_ = false;
}

// With single selection the count is -1, whether or not a row is selected.
int TListBox::SelCount() const { return multiSelect_ ? static_cast<int>(list_->selectedItems().size()) : -1; }

void TListBox::SetSorted(bool Value) { items_.SetSorted(Value); }
