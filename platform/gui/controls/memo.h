#pragma once
// TMemo: a box of several lines of text over Qt's plain-text editor. Lines
// is the text shown; change it freely, the box follows. Its font is Font
// from the start (a memo shows no window font).

#include <string>

#include "platform/core/stringlist.h"
#include "platform/gui/window/widgetcontrol.h"

class QPlainTextEdit;

class TMemo : public TWidgetControl {
public:
  explicit TMemo(TComponent* AOwner);
  ~TMemo() override;

  TStringList& Lines() { return lines_; }
  const TStringList& Lines() const { return lines_; }
  // The lines joined by line feeds.
  std::string Text() const;
  void SetText(const std::string& Value);
  bool ReadOnly() const;
  void SetReadOnly(bool Value);
  // A bar named here shows always; the others never.
  TScrollStyle ScrollBars() const { return scrollBars_; }
  void SetScrollBars(TScrollStyle Value);
  // Long lines wrap at the box's edge.
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool Value);
  // Tab types a tab character; without it (the default) Tab moves the focus on, as in a dialog.
  bool WantTabs() const;
  void SetWantTabs(bool Value);
  // The background (Color), shown at once; the text takes Font's colour.
  void SetColor(TColor Value);

  // Every change of the text, typed or set.
  TNotifyEvent OnChange;

protected:
  void ApplyFont() override;

private:
  void LinesChanged();
  void TextEdited();

  QPlainTextEdit* edit_;
  TStringList lines_;
  TScrollStyle scrollBars_ = ssNone;
  bool wordWrap_ = false, syncing_ = false;
};
