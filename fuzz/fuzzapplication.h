#pragma once
// The Qt application some targets' code needs, made once on the offscreen
// platform. It goes before Qt's own statics, which were made while it was
// built, so that the font libraries clean up too.

#include <QCoreApplication>
#include <cstdlib>

namespace fuzz {

// True when this call made it.
template <class Application>
bool EnsureApplication() {
  if (QCoreApplication::instance()) return false;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static int argc = 1;
  static char name[] = "fuzz";
  static char* argv[] = {name, nullptr};
  static Application* app = new Application(argc, argv);
  std::atexit([] { delete app; });
  return true;
}

}  // namespace fuzz
