#include "platform/gui/controls/memo.h"

#include <QFontMetricsF>
#include <QPalette>
#include <QPlainTextEdit>

#include "platform/gui/drawing/framedraw.h"
#include "platform/gui/window/qtstring.h"

TMemo::TMemo(TComponent* AOwner)
    : TWidgetControl(AOwner, new QPlainTextEdit), edit_(static_cast<QPlainTextEdit*>(Native())) {
  edit_->setLineWrapMode(QPlainTextEdit::NoWrap);
  edit_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  lines_.OnChange = [this](TObject*) { LinesChanged(); };
  font_.OnChange = [this](TObject*) { ApplyLook(); };
  SetColor(clWindow);
  SetBounds(0, 0, 185, 89);
}

TMemo::~TMemo() {
  lines_.OnChange = nullptr;
  font_.OnChange = nullptr;
}

void TMemo::LinesChanged() {
  std::string text;
  for (int i = 0; i < lines_.Count(); ++i) text += (i ? "\n" : "") + lines_[i];
  edit_->setPlainText(ToQString(text));
}

bool TMemo::ReadOnly() const { return edit_->isReadOnly(); }

void TMemo::SetReadOnly(bool Value) { edit_->setReadOnly(Value); }

void TMemo::SetVerticalScrollBar(bool Value) {
  verticalScrollBar_ = Value;
  edit_->setVerticalScrollBarPolicy(Value ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

void TMemo::SetColor(TColor Value) {
  TWidgetControl::SetColor(Value);
  ApplyLook();
}

void TMemo::ApplyLook() {
  const QFont font = QtFont(font_.Data());
  edit_->setFont(font);
  QPalette palette = edit_->palette();
  palette.setColor(QPalette::Base, QtColor(Color()));
  palette.setColor(QPalette::Text, QtColor(font_.Color()));
  edit_->setPalette(palette);
  // The platform's tab stops: every eight characters (of a fixed-pitch font;
  // the average width can be off by enough to pull a column apart).
  edit_->setTabStopDistance(8 * QFontMetricsF(font).horizontalAdvance(QLatin1Char('0')));
}
