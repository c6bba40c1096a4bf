#pragma once
// TProgressBar: a painted bar from Min to Max; Position is kept within
// them. Smooth fills continuously, otherwise in blocks as the platform's
// classic bar does.

#include "platform/gui/window/customcontrol.h"

class TProgressBar : public TCustomControl {
public:
  explicit TProgressBar(TComponent* AOwner);

  int Min() const { return min_; }
  void SetMin(int Value);
  int Max() const { return max_; }
  void SetMax(int Value);
  int Position() const { return position_; }
  void SetPosition(int Value);
  int Step() const { return step_; }
  void SetStep(int Value) { step_ = Value; }
  bool Smooth() const { return smooth_; }
  void SetSmooth(bool Value);

  // Position by Step, or by Delta; past Max, StepIt wraps to Min as the
  // platform's bar does, StepBy stops at the ends.
  void StepIt();
  void StepBy(int Delta);

protected:
  void Paint() override;

private:
  void Changed();

  int min_ = 0, max_ = 100, position_ = 0, step_ = 10;
  bool smooth_ = false;
};
