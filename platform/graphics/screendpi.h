#pragma once
// The screen's logical pixels per inch, callable from any thread. Read
// lazily: LUMORA_SCREEN_DPI ("96" or "120x96"), read on every call, wins;
// then the provider the GUI layer installs, asked once; else 96.

#include <functional>
#include <utility>

struct TScreenDpi {
  int x = 96, y = 96;
};

TScreenDpi ScreenLogPixels();
void SetScreenDpiProvider(std::function<TScreenDpi()> provider);
