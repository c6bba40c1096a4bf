/*
 * Keeps an editor's text and the string list lines_ in step. A change of the list is joined and
 * set in the editor; a change in the editor is split back into the list. syncing_ is set during
 * either copy, so the change event it raises does not start a copy the other way. Both paths pass
 * through the editor's textChanged signal, which is where OnChange is run.
 */
#include "platform/gui/controls/memo.h"

#include <QFontMetricsF>
#include <QPalette>
#include <QPlainTextEdit>

#include "platform/gui/drawing/framedraw.h"
#include "platform/gui/window/dispatch.h"
#include "platform/gui/window/qtstring.h"

TMemo::TMemo(TComponent* AOwner)
    : TWidgetControl(AOwner, new QPlainTextEdit), edit_(static_cast<QPlainTextEdit*>(Native())) {
  SetWordWrap(false);
  SetScrollBars(ssNone);
  SetWantTabs(false);
  lines_.OnChange = [this](TObject*) { LinesChanged(); };
  QObject::connect(edit_, &QPlainTextEdit::textChanged, [this] { TextEdited(); });
  SetColor(clWindow);
  SetBounds(0, 0, 185, 89);
}

// Unhooks the list, so no change of it can call back into a memo being destroyed.
TMemo::~TMemo() { lines_.OnChange = nullptr; }

bool TMemo::WantTabs() const { return !edit_->tabChangesFocus(); }

void TMemo::SetWantTabs(bool Value) { edit_->setTabChangesFocus(!Value); }

void TMemo::LinesChanged() {
  if (syncing_) return;
  std::string text;
  // Line feeds go between lines only: "a" and "b" give "a\nb", with none at the end.
  for (int i = 0; i < lines_.Count(); ++i) text += (i ? "\n" : "") + lines_[i];
  syncing_ = true;
  edit_->setPlainText(ToQString(text));
  syncing_ = false;
}

// Typed or set text reaches Lines too; the box is not written back meanwhile.
void TMemo::TextEdited() {
  if (!syncing_) {
    syncing_ = true;
    lines_.Clear();
    const std::string text = FromQString(edit_->toPlainText());
    size_t start = 0;
    // "a\n\nb" adds "a" and an empty line here and leaves "b" for the line below.
    for (size_t end; !text.empty() && (end = text.find('\n', start)) != std::string::npos; start = end + 1)
      lines_.Add(text.substr(start, end - start));
    // The rest after the last line feed is a line even when empty, so "a\n" gives "a" and "". An
    // empty text gives no lines at all.
    if (!text.empty()) lines_.Add(text.substr(start));
    syncing_ = false;
  }
  if (OnChange) GuardedCall([this] { OnChange(this); });
}

std::string TMemo::Text() const { return FromQString(edit_->toPlainText()); }

// lines_ is not touched here; textChanged refills it.
void TMemo::SetText(const std::string& Value) { edit_->setPlainText(ToQString(Value)); }

bool TMemo::ReadOnly() const { return edit_->isReadOnly(); }

void TMemo::SetReadOnly(bool Value) { edit_->setReadOnly(Value); }

void TMemo::SetScrollBars(TScrollStyle Value) {
  scrollBars_ = Value;
  const bool vertical = Value == ssVertical || Value == ssBoth, horizontal = Value == ssHorizontal || Value == ssBoth;
  edit_->setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  edit_->setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

void TMemo::SetWordWrap(bool Value) {
  wordWrap_ = Value;
  edit_->setLineWrapMode(Value ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

void TMemo::SetColor(TColor Value) {
  // Runs first because ApplyFont reads Color() when it sets the background.
  TWidgetControl::SetColor(Value);
  ApplyFont();
}

void TMemo::ApplyFont() {
  TWidgetControl::ApplyFont();
  QPalette palette = edit_->palette();
  palette.setColor(QPalette::Base, QtColor(Color()));
  edit_->setPalette(palette);
  // The platform's tab stops: every eight characters (of a fixed-pitch font;
  // the average width can be off by enough to pull a column apart).
  edit_->setTabStopDistance(8 * QFontMetricsF(edit_->font()).horizontalAdvance(QLatin1Char('0')));
}
