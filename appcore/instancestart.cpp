/*
 * Runs the instance guard at program start and turns its outcome into an exit code or permission
 * to carry on. An exception from the guard is reported here and becomes code 1.
 */
#include "appcore/instancestart.h"

#include <cstdio>

#include "platform/core/paths.h"
#include "platform/gui/dialogs/msgbox.h"
#include "platform/gui/window/guiruntime.h"

namespace {

std::string ProgramName(char** argv) {
  // A missing argv[0] gives an empty name, not a null dereference.
  std::string path = argv && argv[0] ? argv[0] : "";
  return ExtractFileName(path);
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
  // A temporary runtime is made only when none exists, and it lives until the box has closed.
  std::optional<TGuiRuntime> runtime;
  if (!TGuiRuntime::Exists()) runtime.emplace(argc, argv);
  MessageBox(0, E.what(), name, MB_OK | MB_ICONSTOP);
}
