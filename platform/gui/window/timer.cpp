/*
 * Keeps one timer on a hidden window in step with the enabled flag and the interval; its WM_TIMER
 * messages come back through Timer to OnTimer.
 */
#include "platform/gui/window/timer.h"

#include "platform/gui/window/messageloop.h"

namespace {
constexpr uintptr_t kTimerId = 1;
}

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner) {
  window_ = AllocateHWnd([this](TMessage& m) {
    if (m.Msg == WM_TIMER) Timer();
  });
  UpdateTimer();
}

TTimer::~TTimer() {
  KillTimer(window_, kTimerId);
  DeallocateHWnd(window_);
}

void TTimer::SetEnabled(bool Value) {
  if (Value == enabled_) return;
  enabled_ = Value;
  UpdateTimer();
}

void TTimer::SetInterval(uint32_t Value) {
  if (Value == interval_) return;
  interval_ = Value;
  UpdateTimer();
}

void TTimer::UpdateTimer() {
  // Killed first, so that a disabled state or zero interval leaves none running.
  KillTimer(window_, kTimerId);
  if (enabled_ && interval_ != 0) SetTimer(window_, kTimerId, interval_);
}

void TTimer::Timer() {
  if (OnTimer) OnTimer(this);
}
