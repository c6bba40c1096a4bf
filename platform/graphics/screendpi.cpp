#include "platform/graphics/screendpi.h"

#include <cstdio>
#include <cstdlib>

namespace {
std::function<TScreenDpi()>& Provider() {
  static std::function<TScreenDpi()> provider;
  return provider;
}
}  // namespace

TScreenDpi ScreenLogPixels() {
  if (const char* env = std::getenv("LUMORA_SCREEN_DPI")) {
    int x = 0, y = 0;
    int n = std::sscanf(env, "%dx%d", &x, &y);
    if (n >= 1 && x > 0) return TScreenDpi{x, n == 2 && y > 0 ? y : x};
  }
  if (Provider()) {
    TScreenDpi d = Provider()();
    if (d.x > 0 && d.y > 0) return d;
  }
  return TScreenDpi{};
}

void SetScreenDpiProvider(std::function<TScreenDpi()> provider) { Provider() = std::move(provider); }
