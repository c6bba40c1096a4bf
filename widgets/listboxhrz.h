#pragma once
// TListBoxHrz: a list box whose horizontal scroll range always covers its
// widest item.

#include "platform/gui/controls/stdctrls.h"

class TListBoxHrz : public TListBox {
public:
  using TListBox::TListBox;

  // The list's horizontal extent, in pixels.
  int CurrentWidth();
  void SetCurrentWidth(int Value);

  void WndProc(TMessage& Message) override;

private:
  // An item's text with room after it ("XX"), in the list's font.
  int ItemWidth(const std::string& Text);
  int WidestItem();
};
