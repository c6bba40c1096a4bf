#pragma once
// An edit box with up-down arrows at its right. Unlike the platform's
// up-down with an associate it keeps whatever the user types: text that is
// not an integer stands for the box's Invalid value. The arrows, and the Up
// and Down keys, step from the value shown, within Min..Max, and run
// OnChange as typing does.

#include <cstdint>

#include "platform/gui/controls/stdctrls.h"

class TUpDown;

class TUpDownEdit : public TEdit {
public:
  TUpDownEdit(TComponent* AOwner, int32_t Min, int32_t Max, int32_t Step = 1, int32_t Invalid = 0);

  // The number typed, Invalid for other text, limited to Min..Max.
  int32_t Value() const;
  void SetValue(int32_t Value);
  // Steps times Step from Value, within Min..Max, as the arrows do.
  void StepBy(int Steps);

protected:
  // The arrows lie over the edit's right end.
  void BoundsChanged() override;
  void KeyDown(uint16_t& Key, TShiftState Shift) override;

private:
  TUpDown* arrows_;
  int32_t min_, max_, step_, invalid_;
};
