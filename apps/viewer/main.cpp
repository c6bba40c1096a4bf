// The viewer program: nothing, one image path, or "ASSOCIATE" on the command line.

#include <string>

#include "appcore/instancemanager.h"
#include "appcore/instancestart.h"
#include "formats/registration.h"
#include "ftp/appsettings.h"
#include "platform/core/paramstr.h"
#include "platform/gui/window/application.h"
#include "platform/gui/window/guiruntime.h"
#include "platform/gui/window/sessionend.h"
#include "viewer/keyboardform.h"
#include "viewer/viewerassociate.h"
#include "viewer/viewerform.h"

namespace {

int RunViewer(int argc, char** argv) {
  TGuiRuntime runtime(argc, argv);
  TApplication application;
  application.Initialize();
  application.SetTitle(kViewerTitle);
  RegisterImageFormats();
  const TSettingsUnit settingsUnit;
  HandleSessionEnd();
  TfrmViewer* frmViewer = nullptr;
  application.CreateForm(frmViewer);
  // Made at start and never shown: Help shows a window of its own.
  TfrmKeyboard* frmKeyboard = nullptr;
  application.CreateForm(frmKeyboard);
  frmViewer->Show();
  application.Run();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  SetCommandLine(argc, argv);
  // "ASSOCIATE" runs without a display and ends without a window, whether a
  // viewer runs or not: it names no file to hand over.
  if (ParamStr(1) == "ASSOCIATE") {
    RegisterImageMimeTypes();
    RememberViewerFileTypes();
    return 0;
  }
  // A second start hands its argument to the running viewer and ends here.
  if (auto code = StartInstanceGuard(InstanceManagerViewer, argc, argv)) return *code;
  const int result = RunViewer(argc, argv);
  InstanceManagerViewer.DoneInstanceManager();
  return result;
}
