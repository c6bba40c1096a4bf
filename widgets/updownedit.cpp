/*
 * The text is the only place the number is kept. Arrows and keys both go through StepBy, which
 * reads Value, adds the steps, limits the sum and writes it back as text.
 */
#include "widgets/updownedit.h"

#include <algorithm>

#include "platform/core/sysutils.h"
#include "platform/gui/controls/updown.h"
#include "platform/gui/window/keys.h"

TUpDownEdit::TUpDownEdit(TComponent* AOwner, int32_t Min, int32_t Max, int32_t Step, int32_t Invalid)
    : TEdit(AOwner), arrows_(new TUpDown(this)), min_(Min), max_(Max), step_(Step), invalid_(Invalid) {
  arrows_->SetParent(this);
  arrows_->OnClick = [this](TObject*, TUDBtnType Button) { StepBy(Button == btNext ? 1 : -1); };
  // A virtual call made while the base class is constructed cannot reach this override, so the
  // arrows are placed here.
  BoundsChanged();
}

int32_t TUpDownEdit::Value() const {
  return std::clamp(EditInteger(Text(), invalid_), min_, max_);
}

void TUpDownEdit::SetValue(int32_t Value) { SetText(IntToStr(Value)); }

// SetText runs OnChange, as typing does.
void TUpDownEdit::StepBy(int Steps) {
  // Added in 64 bits, so a step near the int32_t limits cannot wrap before it is limited.
  const int64_t next = int64_t{Value()} + int64_t{Steps} * step_;
  SetValue(static_cast<int32_t>(std::clamp<int64_t>(next, min_, max_)));
}

void TUpDownEdit::BoundsChanged() {
  TEdit::BoundsChanged();
  const int width = std::min(ClientWidth(), arrows_->Width());
  arrows_->SetBounds(ClientWidth() - width, 0, width, ClientHeight());
}

void TUpDownEdit::KeyDown(uint16_t& Key, TShiftState Shift) {
  TEdit::KeyDown(Key, Shift);
  if (Key != VK_UP && Key != VK_DOWN) return;
  StepBy(Key == VK_UP ? 1 : -1);
  Key = 0;
}
