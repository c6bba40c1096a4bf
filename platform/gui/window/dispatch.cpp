/*
 * Runs callbacks and catches what they throw: EAbort is dropped, the rest goes to the installed
 * handler, or to stderr without one.
 */
#include "platform/gui/window/dispatch.h"

#include <cstdio>

#include "platform/core/exceptions.h"

namespace {
std::function<void(std::exception_ptr)>& Handler() {
  // Built on first use, so a handler can be set even during static initialisation.
  static std::function<void(std::exception_ptr)> h;
  return h;
}
}  // namespace

void SetDispatchExceptionHandler(std::function<void(std::exception_ptr)> handler) { Handler() = std::move(handler); }

void GuardedCall(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const EAbort&) {
  } catch (...) {
    if (Handler()) {
      Handler()(std::current_exception());
    } else {
      try {
        // Rethrown to learn its type.
        throw;
      } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
      } catch (...) {
        std::fprintf(stderr, "unknown exception\n");
      }
    }
  }
}
