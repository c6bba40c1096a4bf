#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

#include "platform/core/exceptions.h"
#include "platform/core/sysutils.h"
#include "platform/gui/controls/stdctrls.h"
#include "platform/gui/window/dispatch.h"
#include "platform/gui/window/qtstring.h"

namespace {

QStringList Rows(const TStringList& Items) {
  QStringList rows;
  for (int i = 0; i < Items.Count(); ++i) rows << ToQString(Items[i]);
  return rows;
}

}  // namespace

// ---------------------------------------------------------------- TComboBox

TComboBox::TComboBox(TComponent* AOwner) : TWidgetControl(AOwner, new QComboBox), combo_(static_cast<QComboBox*>(Native())) {
  combo_->setEditable(true);
  combo_->setInsertPolicy(QComboBox::NoInsert);
  items_.OnChange = [this](TObject*) { ItemsChanged(); };
  auto changed = [this] {
    if (!filling_ && OnChange) GuardedCall([this] { OnChange(this); });
  };
  QObject::connect(combo_, &QComboBox::activated, changed);
  QObject::connect(combo_, &QComboBox::editTextChanged, [this, changed] {
    if (style_ == csDropDown) changed();
  });
  SetBounds(0, 0, 145, 21);
}

TComboBox::~TComboBox() { items_.OnChange = nullptr; }

void TComboBox::ItemsChanged() {
  filling_ = true;
  const int index = combo_->currentIndex();
  const QString text = combo_->currentText();
  combo_->clear();
  combo_->addItems(Rows(items_));
  combo_->setCurrentIndex(index < combo_->count() ? index : -1);
  if (style_ == csDropDown) combo_->setEditText(text);
  filling_ = false;
}

int TComboBox::ItemIndex() const { return combo_->currentIndex(); }

void TComboBox::SetItemIndex(int Value) {
  filling_ = true;
  combo_->setCurrentIndex(Value >= 0 && Value < combo_->count() ? Value : -1);
  filling_ = false;
}

std::string TComboBox::Text() const { return FromQString(combo_->currentText()); }

void TComboBox::SetText(const std::string& Value) {
  if (style_ == csDropDownList) {
    SetItemIndex(items_.IndexOf(Value));
    return;
  }
  filling_ = true;
  combo_->setEditText(ToQString(Value));
  filling_ = false;
}

void TComboBox::SetStyle(TComboBoxStyle Value) {
  style_ = Value;
  filling_ = true;
  combo_->setEditable(Value == csDropDown);
  filling_ = false;
}

int TComboBox::DropDownCount() const { return combo_->maxVisibleItems(); }

void TComboBox::SetDropDownCount(int Value) { combo_->setMaxVisibleItems(std::max(1, Value)); }

// ----------------------------------------------------------------- TListBox

TListBox::TListBox(TComponent* AOwner) : TWidgetControl(AOwner, new QListWidget), list_(static_cast<QListWidget*>(Native())) {
  items_.OnChange = [this](TObject*) { ItemsChanged(); };
  QObject::connect(list_, &QListWidget::itemSelectionChanged, [this] {
    if (!filling_) NativeClicked();
  });
  QObject::connect(list_, &QListWidget::itemDoubleClicked, [this] { GuardedCall([this] { DblClick(); }); });
  SetBounds(0, 0, 121, 97);
}

TListBox::~TListBox() { items_.OnChange = nullptr; }

void TListBox::ItemsChanged() {
  filling_ = true;
  const int index = list_->currentRow();
  list_->clear();
  list_->addItems(Rows(items_));
  if (index >= 0 && index < list_->count()) list_->setCurrentRow(index);
  ItemsRefilled();
  filling_ = false;
}

int TListBox::ItemIndex() const {
  if (!multiSelect_ && list_->selectedItems().isEmpty()) return -1;
  return list_->currentRow();
}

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

int TListBox::SelCount() const { return multiSelect_ ? static_cast<int>(list_->selectedItems().size()) : -1; }

void TListBox::SetSorted(bool Value) { items_.SetSorted(Value); }
