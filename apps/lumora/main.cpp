// The browser program: a second start brings the running browser to the front.

#include "browser/mainform.h"
#include "appcore/instancemanager.h"
#include "appcore/instancestart.h"
#include "formats/registration.h"
#include "ftp/appsettings.h"
#include "platform/gui/window/application.h"
#include "platform/gui/window/guiruntime.h"
#include "platform/gui/window/sessionend.h"

// Runs the browser's main window until the application's loop ends. When the instance guard yields
// an exit code, main returns it before any GUI object exists. The inner block destroys the
// application and the GUI runtime before DoneInstanceManager is called.
int main(int argc, char** argv) {
  if (auto code = StartInstanceGuard(InstanceManager, argc, argv)) return *code;
  {
    TGuiRuntime runtime(argc, argv);
    TApplication application;
    application.Initialize();
    application.SetTitle(kBrowserTitle);
    RegisterImageFormats();
    const TSettingsUnit settingsUnit;
    HandleSessionEnd();
    TfrmMain* frmMain = nullptr;
    application.CreateForm(frmMain);
    frmMain->Show();
    application.Run();
  }
  InstanceManager.DoneInstanceManager();
  return 0;
}
