/*
 * Creates the one Qt application object for the requested kind and, for the kinds that have
 * windows, a TCaretRest after it. DisplayAvailable reads only the environment, so it needs no
 * application object.
 */
#include "platform/gui/window/guiruntime.h"

#include <QApplication>
#include <cstdlib>
#include <cstring>

#include "platform/gui/window/caretrest.h"

TGuiRuntime::TGuiRuntime(int& argc, char** argv, TGuiKind Kind) {
  switch (Kind) {
    case TGuiKind::Console: app_ = std::make_unique<QCoreApplication>(argc, argv); break;
    case TGuiKind::Offscreen:
      // The final 0 keeps a value the environment already has. This must come before the
      // QApplication, which reads the variable while it is constructed.
      setenv("QT_QPA_PLATFORM", "offscreen", 0);
      app_ = std::make_unique<QApplication>(argc, argv);
      break;
    case TGuiKind::Windows: app_ = std::make_unique<QApplication>(argc, argv); break;
  }
  if (Kind != TGuiKind::Console) caretRest_ = std::make_unique<TCaretRest>();
}

TGuiRuntime::~TGuiRuntime() = default;

bool TGuiRuntime::Exists() { return QCoreApplication::instance() != nullptr; }

bool DisplayAvailable() {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (platform && (std::strcmp(platform, "offscreen") == 0 || std::strcmp(platform, "minimal") == 0)) return false;
  return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}
