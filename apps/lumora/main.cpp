// The browser program, as a stand-in window until its main window is built.

#include <QApplication>

#include "browser/shared/instancemanager.h"
#include "browser/shared/instancestart.h"
#include "formats/registration.h"
#include "platform/gui/application.h"
#include "platform/gui/sessionend.h"
#include "platform/gui/stdctrls.h"

namespace {

class TfrmMain : public TForm {
public:
  explicit TfrmMain(TComponent* AOwner) : TForm(AOwner) {
    SetName("frmMain");
    SetCaption("Lumora");
    SetPosition(poScreenCenter);
    SetClientWidth(360);
    SetClientHeight(80);
    auto* label = new TLabel(this);
    label->SetParent(this);
    label->SetBounds(16, 30, 328, 20);
    label->SetCaption("The image browser is not built yet.");
    // A second start brings this window to the front.
    InstanceManager.InstanceNotify = [this] {
      if (WindowState() == wsMinimized) SetWindowState(wsNormal);
      BringToFront();
    };
    DoCreate();
  }
  ~TfrmMain() override {
    DoDestroy();
    InstanceManager.InstanceNotify = nullptr;
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (auto code = StartInstanceGuard(InstanceManager, argc, argv)) return *code;
  {
    QApplication qtApplication(argc, argv);
    TApplication application;
    application.Initialize();
    application.SetTitle("Tavrin Lumora");
    RegisterImageFormats();
    HandleSessionEnd();
    TfrmMain* frmMain = nullptr;
    application.CreateForm(frmMain);
    frmMain->Show();
    application.Run();
  }
  InstanceManager.DoneInstanceManager();
  return 0;
}
