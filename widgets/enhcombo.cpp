#include "widgets/enhcombo.h"

#include "platform/gui/controls/listmessages.h"

int TEnhCombo::DropDownWidth() {
  if (fixedWidth_ >= 1) return fixedWidth_;
  TImageDC measure;
  if (auto* form = dynamic_cast<TCustomForm*>(Owner())) measure.Canvas().Font().Assign(form->Font());
  // A running width that only grows by an item wider than itself, then 8 more.
  int width = 0;
  for (int i = 0; i < Items().Count(); ++i) {
    const int item = measure.Canvas().TextWidth(Items()[i]);
    if (item > width) width = item + 8;
  }
  return width;
}

void TEnhCombo::DropDown() {
  TComboBox::DropDown();
  Perform(CB_SETDROPPEDWIDTH, static_cast<WPARAM>(DropDownWidth()), 0);
}
