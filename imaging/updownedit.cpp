/*
 * Implements the edit box on top of the line edit's raw text, which is the only place the value
 * lives: Value parses and clamps it on each call. Typing and stepping call OnChange, while
 * SetValue and SetText do not.
 */
#include "imaging/updownedit.h"

#include <QLineEdit>
#include <QSignalBlocker>
#include <algorithm>

#include "imaging/previewform.h"
#include "platform/gui/window/qtstring.h"

TUpDownEdit::TUpDownEdit(QWidget* Parent, int32_t Min, int32_t Max, int32_t Step, int32_t Invalid)
    : QAbstractSpinBox(Parent), min_(Min), max_(Max), step_(Step), invalid_(Invalid) {
  setKeyboardTracking(true);
  setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
  QObject::connect(lineEdit(), &QLineEdit::textEdited, [this] {
    if (OnChange) OnChange();
  });
}

int32_t TUpDownEdit::Value() const {
  return std::clamp(EditInteger(FromQString(lineEdit()->text()), invalid_), min_, max_);
}

void TUpDownEdit::SetValue(int32_t Value) { SetText(QString::number(Value)); }

QString TUpDownEdit::Text() const { return lineEdit()->text(); }

void TUpDownEdit::SetText(const QString& Text) {
  const QSignalBlocker quiet(lineEdit());
  lineEdit()->setText(Text);
}

void TUpDownEdit::stepBy(int Steps) {
  // Computed in 64 bits so that a large step cannot overflow before the clamp. With Max 100 and
  // Step 10, one step up from 95 gives 105 and is stored as 100.
  const int64_t next = int64_t{Value()} + int64_t{Steps} * step_;
  SetValue(static_cast<int32_t>(std::clamp<int64_t>(next, min_, max_)));
  if (OnChange) OnChange();
}

// Any text is kept; it reads as Invalid when it is no number.
QValidator::State TUpDownEdit::validate(QString&, int&) const { return QValidator::Acceptable; }

QAbstractSpinBox::StepEnabled TUpDownEdit::stepEnabled() const {
  const int32_t v = Value();
  StepEnabled enabled = StepNone;
  if (v > min_) enabled |= StepDownEnabled;
  if (v < max_) enabled |= StepUpEnabled;
  return enabled;
}
