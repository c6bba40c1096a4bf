// TfrmMain: the window's position and state, and the codes of the view
// types, in "settings.ini".

#include <cstdint>

#include "browser/mainform.h"
#include "appcore/formposition.h"
#include "platform/core/inihelpers.h"
#include "platform/gui/window/screen.h"

namespace {

// Stored code of each view type, by view type.
constexpr uint8_t kStoredCodes[] = {4, 1, 0, 2, 3};

}  // namespace

uint8_t StoredViewCode(uint8_t ViewType) { return ViewType <= vtDetails ? kStoredCodes[ViewType] : 0; }

std::optional<uint8_t> ViewTypeOfStoredCode(int32_t Code) {
  for (uint8_t view = vtThumbnail; view <= vtDetails; ++view)
    if (kStoredCodes[view] == Code) return view;
  return std::nullopt;
}

void TfrmMain::LoadFormPosition(bool Read) {
  const TRect area = Screen->WorkAreaRect();
  if (!Read || area.Width() <= 0 || area.Height() <= 0) return;
  const std::string file = SettingsFile(), section = FormPositionSection(*this);
  const int left = IniReadInteger(file, section, "Left", area.Left);
  const int top = IniReadInteger(file, section, "Top", area.Top);
  const int right = IniReadInteger(file, section, "Right", area.Right);
  const int bottom = IniReadInteger(file, section, "Bottom", area.Bottom);
  // The normal bounds first, so that a maximised window restores to them.
  // They are kept on the work area whatever the file says, before the window
  // takes them and again once its least size has applied.
  const TRect kept = KeepOnArea(left, top, right, bottom, area);
  SetBounds(kept.Left, kept.Top, kept.Width(), kept.Height());
  KeepFormInWorkArea(*this);
  switch (IniReadInteger(file, section, "State", 0)) {
    case 0: SetWindowState(wsNormal); break;
    case 1: SetWindowState(wsMaximized); break;
    case 2: SetWindowState(wsMinimized); break;
    default: break;
  }
}

void TfrmMain::SaveFormPosition() { SaveFormPositionTo(*this, SettingsFile()); }
