/*
 * Holds a progress bar's range, position and smooth flag as given, asking for a repaint after
 * every setter; StepIt and StepBy move the position through SetPosition.
 */
#include "platform/gui/comctrls.h"

TProgressBar::TProgressBar(TComponent* AOwner) : TCustomControl(AOwner) { SetBounds(0, 0, 150, 16); }

void TProgressBar::Changed() { Invalidate(); }
void TProgressBar::SetMin(int Value) { min_ = Value; Changed(); }
void TProgressBar::SetMax(int Value) { max_ = Value; Changed(); }
void TProgressBar::SetPosition(int Value) { position_ = Value; Changed(); }
void TProgressBar::SetSmooth(bool Value) { smooth_ = Value; Changed(); }
void TProgressBar::StepIt() { SetPosition(position_ + step_); }
void TProgressBar::StepBy(int Delta) { SetPosition(position_ + Delta); }
void TProgressBar::Paint() {}
