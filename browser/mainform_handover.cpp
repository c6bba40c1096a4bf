// TfrmMain: a second start of the browser brings this window to the front.

#include "browser/mainform.h"
#include "appcore/instancemanager.h"

void TfrmMain::ListenForHandOver(bool Listen) {
  if (Listen)
    InstanceManager.InstanceNotify = [this] { BringAppToFront(); };
  else
    InstanceManager.InstanceNotify = nullptr;
}

void TfrmMain::BringAppToFront() {
  if (WindowState() == wsMinimized) SetWindowState(wsNormal);
  BringToFront();
}
