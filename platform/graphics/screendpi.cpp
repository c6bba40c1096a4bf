#include "platform/graphics/screendpi.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>

namespace {

// The provider is asked once and its answer kept, so readers on any thread
// never reach the screen; installing a provider forgets the answer.
struct ProviderState {
  std::mutex mutex;
  std::function<TScreenDpi()> provider;
  std::optional<TScreenDpi> answer;
};

ProviderState& State() {
  static ProviderState state;
  return state;
}

}  // namespace

TScreenDpi ScreenLogPixels() {
  if (const char* env = std::getenv("LUMORA_SCREEN_DPI")) {
    int x = 0, y = 0;
    int n = std::sscanf(env, "%dx%d", &x, &y);
    if (n >= 1 && x > 0) return TScreenDpi{x, n == 2 && y > 0 ? y : x};
  }
  ProviderState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  if (!state.answer && state.provider) {
    TScreenDpi d = state.provider();
    if (d.x > 0 && d.y > 0) state.answer = d;
  }
  return state.answer.value_or(TScreenDpi{});
}

void SetScreenDpiProvider(std::function<TScreenDpi()> provider) {
  ProviderState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  state.provider = std::move(provider);
  state.answer.reset();
}
