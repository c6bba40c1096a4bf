#pragma once
// TScopeExit: runs an action when the scope it lives in ends, however it ends
// (a return, an exception). Dismissed, it does nothing: for undoing that only
// a failure needs, dismiss it once the work has succeeded. When the scope
// ends by an exception, one the action raises is dropped, so the first
// failure is the one reported; otherwise the action's exception goes on.

#include <exception>
#include <utility>

template <class Action>
class TScopeExit {
public:
  explicit TScopeExit(Action A) : action_(std::move(A)), exceptions_(std::uncaught_exceptions()) {}
  ~TScopeExit() noexcept(false) {
    if (!armed_) return;
    if (std::uncaught_exceptions() == exceptions_) {
      action_();
      return;
    }
    try {
      action_();
    } catch (...) {
    }
  }
  TScopeExit(const TScopeExit&) = delete;
  TScopeExit& operator=(const TScopeExit&) = delete;

  void Dismiss() { armed_ = false; }

private:
  Action action_;
  int exceptions_;
  bool armed_ = true;
};
