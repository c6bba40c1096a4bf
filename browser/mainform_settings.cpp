// TfrmMain: the window's position and state, and the codes of the view
// types, in "settings.ini".

#include <cstdint>

#include "browser/mainform.h"
#include "browser/shared/formposition.h"
#include "browser/shared/inihelpers.h"
#include "platform/gui/screen.h"

namespace {

// Stored code of each view type, by view type.
constexpr uint8_t kStoredCodes[] = {4, 1, 0, 2, 3};

// From one side to the other; a stored pair that makes no size gives 0.
int Span(int32_t From, int32_t To) {
  const int64_t span = int64_t{To} - From;
  return span < 0 ? 0 : span > INT32_MAX ? INT32_MAX : static_cast<int>(span);
}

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
  SetBounds(left, top, Span(left, right), Span(top, bottom));
  switch (IniReadInteger(file, section, "State", 0)) {
    case 0: SetWindowState(wsNormal); break;
    case 1: SetWindowState(wsMaximized); break;
    case 2: SetWindowState(wsMinimized); break;
    default: break;
  }
}

void TfrmMain::SaveFormPosition() { SaveFormPositionTo(*this, SettingsFile()); }
