#pragma once
// TMemo: a box of several lines of text over Qt's plain-text editor. Lines
// is the text shown; change it freely, the box follows.

#include "platform/core/stringlist.h"
#include "platform/gui/drawing/gdiobjects.h"
#include "platform/gui/window/widgetcontrol.h"

class QPlainTextEdit;

class TMemo : public TWidgetControl {
public:
  explicit TMemo(TComponent* AOwner);
  ~TMemo() override;

  TStringList& Lines() { return lines_; }
  const TStringList& Lines() const { return lines_; }
  bool ReadOnly() const;
  void SetReadOnly(bool Value);
  // The vertical scroll bar shows always when on, never when off.
  bool VerticalScrollBar() const { return verticalScrollBar_; }
  void SetVerticalScrollBar(bool Value);
  // The background (Color), shown at once; the text takes Font's colour.
  void SetColor(TColor Value);
  TFont& Font() { return font_; }

private:
  void LinesChanged();
  void ApplyLook();

  QPlainTextEdit* edit_;
  TStringList lines_;
  TFont font_;
  bool verticalScrollBar_ = false;
};
