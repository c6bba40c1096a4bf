/*
 * Hands a font down the control tree. A holder only notifies its direct children; each linked
 * control then fetches the font itself, walking up from its parent to the nearest TFontHolder.
 */
#include "platform/gui/window/parentfont.h"

#include "platform/gui/window/cmmessages.h"
#include "platform/gui/window/control.h"

TFont* ParentFontOf(const TControl& Control) {
  for (TWinControl* p = Control.Parent(); p; p = p->Parent())
    if (auto* holder = dynamic_cast<TFontHolder*>(p)) return &holder->Font();
  return nullptr;
}

void NotifyFontChildren(TWinControl& Holder) {
  for (int i = 0; i < Holder.ControlCount(); ++i) Holder.Controls(i)->Perform(CM_PARENTFONTCHANGED, 0, 0);
}

void TParentFontLink::SetParentFont(bool Value) {
  parentFont_ = Value;
  if (Value) ParentFontChanged();
}

void TParentFontLink::FontChanged() {
  if (!adopting_) parentFont_ = false;
}

void TParentFontLink::ParentFontChanged() {
  if (!parentFont_) return;
  TFont* parent = ParentFontOf(control_);
  if (!parent) return;
  // Raised around Assign so that a FontChanged call it sets off does not turn ParentFont off.
  adopting_ = true;
  font_.Assign(*parent);
  adopting_ = false;
}
