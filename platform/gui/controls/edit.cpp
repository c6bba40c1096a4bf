/*
 * Wraps a QLineEdit, which holds the text and the read-only state; the object itself keeps only
 * the length limit and the password character.
 */
#include <QLineEdit>
#include <algorithm>
#include <limits>

#include "platform/gui/controls/stdctrls.h"
#include "platform/gui/window/dispatch.h"
#include "platform/gui/window/qtstring.h"

TEdit::TEdit(TComponent* AOwner) : TWidgetControl(AOwner, new QLineEdit), edit_(static_cast<QLineEdit*>(Native())) {
  // QLineEdit stops at 32767 characters unless told otherwise.
  edit_->setMaxLength(std::numeric_limits<int>::max());
  // Qt also sends this signal when SetText changes the text, so OnChange runs then too.
  QObject::connect(edit_, &QLineEdit::textChanged, [this] {
    if (OnChange) GuardedCall([this] { OnChange(this); });
  });
  SetBounds(0, 0, 121, 21);
}

std::string TEdit::Text() const { return FromQString(edit_->text()); }

void TEdit::SetText(const std::string& Value) { edit_->setText(ToQString(Value)); }

void TEdit::SetMaxLength(int Value) {
  maxLength_ = std::max(0, Value);
  // Zero, or a negative value raised to it, means no limit.
  edit_->setMaxLength(maxLength_ > 0 ? maxLength_ : std::numeric_limits<int>::max());
}

bool TEdit::ReadOnly() const { return edit_->isReadOnly(); }

void TEdit::SetReadOnly(bool Value) { edit_->setReadOnly(Value); }

void TEdit::SetPasswordChar(char Value) {
  passwordChar_ = Value;
  edit_->setEchoMode(Value ? QLineEdit::Password : QLineEdit::Normal);
}

void TEdit::SelectAll() { edit_->selectAll(); }
