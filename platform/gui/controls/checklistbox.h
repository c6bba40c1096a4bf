#pragma once
// TCheckListBox: a list box with a check box before each line. A click on a
// box (or Space on the line) toggles it and runs OnClickCheck; Checked set
// by program runs nothing. The marks stay with their lines while Items
// changes.

#include <vector>

#include "platform/gui/controls/stdctrls.h"

class TCheckListBox : public TListBox {
public:
  explicit TCheckListBox(TComponent* AOwner);

  // False outside the items.
  bool Checked(int Index) const;
  void SetChecked(int Index, bool Value);

  TNotifyEvent OnClickCheck;

protected:
  void ItemsRefilled() override;

private:
  std::vector<bool> checked_;
  bool marking_ = false;
};
