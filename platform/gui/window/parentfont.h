#pragma once
// The class library's ParentFont. Windows that hold a font for their
// children (forms, group panels) derive from TFontHolder and tell their
// children of a change with NotifyFontChildren. A control with a font of its
// own keeps a TParentFontLink: while ParentFont is on it takes the nearest
// holder's font when it gets a parent and whenever that font changes; any
// other change of its font turns ParentFont off.

#include "platform/gui/drawing/gdiobjects.h"

class TControl;
class TWinControl;

class TFontHolder {
public:
  virtual TFont& Font() = 0;

protected:
  ~TFontHolder() = default;
};

// The font of the nearest parent that holds one; nullptr when none does.
TFont* ParentFontOf(const TControl& Control);
// Sends CM_PARENTFONTCHANGED to each child of Holder.
void NotifyFontChildren(TWinControl& Holder);

class TParentFontLink {
public:
  TParentFontLink(TControl& Control, TFont& Font) : control_(Control), font_(Font) {}

  bool ParentFont() const { return parentFont_; }
  // On: takes the parent's font at once.
  void SetParentFont(bool Value);
  // For the font's OnChange: a change not made here turns ParentFont off.
  void FontChanged();
  // For CM_PARENTFONTCHANGED.
  void ParentFontChanged();

private:
  TControl& control_;
  TFont& font_;
  bool parentFont_ = true, adopting_ = false;
};
