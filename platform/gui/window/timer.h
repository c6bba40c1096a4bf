#pragma once
// TTimer: calls OnTimer every Interval milliseconds on the GUI thread while
// Enabled, through a timer on a hidden window of its own.

#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/gui/window/winapi.h"

class TTimer : public TComponent {
public:
  explicit TTimer(TComponent* AOwner);
  ~TTimer() override;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool Value);
  // Milliseconds; 0 stops the timer.
  uint32_t Interval() const { return interval_; }
  void SetInterval(uint32_t Value);

  TNotifyEvent OnTimer;

protected:
  virtual void Timer();

private:
  void UpdateTimer();

  bool enabled_ = true;
  uint32_t interval_ = 1000;
  HWND window_ = 0;
};
