#include "appcore/instancestart.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/core/paths.h"
#include "platform/gui/dialogs/msgbox.h"

namespace {

std::string ProgramName(char** argv) {
  std::string path = argv && argv[0] ? argv[0] : "";
  return ExtractFileName(path);
}

bool DisplayAvailable() {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (platform && (std::strcmp(platform, "offscreen") == 0 || std::strcmp(platform, "minimal") == 0)) return false;
  return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}

}  // namespace

std::optional<int> StartInstanceGuard(TInstanceGuard& Guard, int argc, char** argv,
                                      const TInstanceTimeouts& Timeouts) {
  try {
    if (Guard.InitInstanceManager(argc, argv, Timeouts) == TInstanceStart::End) return 0;
    return std::nullopt;
  } catch (const std::exception& e) {
    ReportStartError(e, argc, argv);
    return 1;
  }
}

void ReportStartError(const std::exception& E, int argc, char** argv) {
  std::string name = ProgramName(argv);
  std::fprintf(stderr, "%s: %s\n", name.c_str(), E.what());
  if (!DisplayAvailable()) return;
  std::unique_ptr<QApplication> app;
  if (!QCoreApplication::instance()) app = std::make_unique<QApplication>(argc, argv);
  MessageBox(0, E.what(), name, MB_OK | MB_ICONSTOP);
}
