#pragma once
// TEnhCombo: a combo box whose list drops down as wide as its widest item
// (measured in its owner form's font), or as wide as DropDownFixedWidth.

#include "platform/gui/controls/stdctrls.h"

class TEnhCombo : public TComboBox {
public:
  using TComboBox::TComboBox;

  // 0 or less: as wide as the widest item.
  int DropDownFixedWidth() const { return fixedWidth_; }
  void SetDropDownFixedWidth(int Value) { fixedWidth_ = Value; }

protected:
  void DropDown() override;

private:
  // The width the list gets when it opens.
  int DropDownWidth();

  int fixedWidth_ = 0;
};
