/*
 * Adds check marks to the list box, kept in checked_ by row and mirrored in the Qt items. A user's
 * toggle comes in through itemChanged and runs OnClickCheck; marks written by the code itself are
 * hidden from that handler by marking_.
 */
#include "platform/gui/controls/checklistbox.h"

#include <QListWidget>

#include "platform/gui/window/dispatch.h"

TCheckListBox::TCheckListBox(TComponent* AOwner) : TListBox(AOwner) {
  QObject::connect(List(), &QListWidget::itemChanged, [this](QListWidgetItem* Item) {
    const int row = List()->row(Item);
    if (marking_ || row < 0 || row >= static_cast<int>(checked_.size())) return;
    const bool now = Item->checkState() == Qt::Checked;
    // Qt sends itemChanged for other changes to an item too, such as its text, so only a differing
    // mark counts as a toggle.
    if (now == checked_[static_cast<size_t>(row)]) return;
    checked_[static_cast<size_t>(row)] = now;
    if (OnClickCheck) GuardedCall([this] { OnClickCheck(this); });
  });
}

bool TCheckListBox::Checked(int Index) const {
  return Index >= 0 && Index < static_cast<int>(checked_.size()) && checked_[static_cast<size_t>(Index)];
}

void TCheckListBox::SetChecked(int Index, bool Value) {
  if (Index < 0 || Index >= static_cast<int>(checked_.size())) return;
  checked_[static_cast<size_t>(Index)] = Value;
  marking_ = true;
  List()->item(Index)->setCheckState(Value ? Qt::Checked : Qt::Unchecked);
  marking_ = false;
}

// Rows keep their marks by place; new rows come unmarked.
void TCheckListBox::ItemsRefilled() {
  checked_.resize(static_cast<size_t>(List()->count()), false);
  // Both the flags and the check state set below emit itemChanged, which must not pass for clicks.
  marking_ = true;
  for (int row = 0; row < List()->count(); ++row) {
    QListWidgetItem* item = List()->item(row);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(checked_[static_cast<size_t>(row)] ? Qt::Checked : Qt::Unchecked);
  }
  marking_ = false;
}
