// TfrmViewer: the window's position and state in "settings.ini".

#include "appcore/formposition.h"
#include "platform/core/inihelpers.h"
#include "platform/gui/window/screen.h"
#include "viewer/viewerform.h"

namespace {

TWindowState StateOfNumber(int Number) {
  switch (Number) {
    case 2: return wsMinimized;
    case 1: return wsMaximized;
    default: return wsNormal;
  }
}

}  // namespace

void TfrmViewer::RestoreFormPosition() {
  const TRect area = Screen->WorkAreaRect();
  if (area.Width() <= 0 || area.Height() <= 0) return;
  const std::string file = SettingsFile(), section = FormPositionSection(*this);
  int left = IniReadInteger(file, section, "Left", area.Left);
  int top = IniReadInteger(file, section, "Top", area.Top);
  // Right and Bottom are written for the record only: the window fits itself to the image.
  if (top == 0) top = (Screen->Height() - Height()) / 2;
  if (left == 0) left = (Screen->Width() - Width()) / 2;
  SetBounds(left, top, Width(), Height());
  SetWindowState(StateOfNumber(IniReadInteger(file, section, "State", 0)));
}

void TfrmViewer::SaveFormPosition() { SaveFormPositionTo(*this, SettingsFile()); }
