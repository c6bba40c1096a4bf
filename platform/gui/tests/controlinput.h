#pragma once
// Input to the stock controls as a user gives it, through their Qt widgets:
// keys typed into edit boxes, a button pressed, a choice from a combo box or
// a list, a tick in a check list. The controls' handlers run as for the real user.

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QWidget>

#include "platform/gui/controls/checklistbox.h"
#include "platform/gui/controls/stdctrls.h"

namespace controltest {

// The Qt widget that takes a control's keys.
inline QWidget* NativeOf(const TControl& Control) {
  QWidget* widget = Control.Widget();
  while (widget->focusProxy()) widget = widget->focusProxy();
  return widget;
}

// Replaces what the box holds by Text, key by key.
inline void Type(const TControl& Box, const QString& Text) {
  QWidget* target = NativeOf(Box);
  QKeyEvent selectAll(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);
  QCoreApplication::sendEvent(target, &selectAll);
  for (QChar c : Text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QCoreApplication::sendEvent(target, &press);
  }
}

// A click on a button: what its handler raises reaches the dispatch boundary's message box.
inline void Press(const TButton& Button) { static_cast<QAbstractButton*>(NativeOf(Button))->click(); }

inline void ChooseItem(const TComboBox& Box, int Index) {
  auto* combo = static_cast<QComboBox*>(NativeOf(Box));
  combo->setCurrentIndex(Index);
  emit combo->activated(Index);
}

inline void ChooseRow(const TListBox& List, int Row) { static_cast<QListWidget*>(NativeOf(List))->setCurrentRow(Row); }

inline void Tick(const TCheckListBox& List, int Row, bool Ticked) {
  static_cast<QListWidget*>(NativeOf(List))->item(Row)->setCheckState(Ticked ? Qt::Checked : Qt::Unchecked);
}

}  // namespace controltest
