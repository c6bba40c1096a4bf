#include "appcore/formposition.h"

#include <algorithm>
#include <cstdint>

#include "platform/core/inihelpers.h"
#include "platform/gui/window/screen.h"

namespace {

// One axis of the work-area rule: the window's edges From..To on the area's
// AreaFrom..AreaTo.
void KeepSpan(int64_t& From, int64_t& To, int64_t AreaFrom, int64_t AreaTo) {
  if (To - From > AreaTo - AreaFrom) From = AreaFrom, To = AreaTo;
  // Nothing of it on the area (the place of a screen that has gone): moved in
  // whole, as one past the far edge is.
  if (To <= AreaFrom) To = AreaFrom + (To - From), From = AreaFrom;
  From = std::max(From, AreaFrom);
  if (To > AreaTo) {
    From = To - From < AreaTo - AreaFrom ? AreaTo - (To - From) : AreaFrom;
    To = AreaTo;
  }
}

}  // namespace

std::string FormPositionSection(const TComponent& Form) { return Form.Name() + "Position"; }

int WindowStateNumber(TWindowState State) {
  switch (State) {
    case wsMinimized: return 2;
    case wsMaximized: return 1;
    default: return 0;
  }
}

void SaveFormPositionTo(TCustomForm& Form, const std::string& File) {
  const std::string section = FormPositionSection(Form);
  IniWriteInteger(File, section, "State", WindowStateNumber(Form.WindowState()));
  Form.SetWindowState(wsNormal);
  IniWriteInteger(File, section, "Top", Form.Top());
  IniWriteInteger(File, section, "Left", Form.Left());
  IniWriteInteger(File, section, "Right", Form.Left() + Form.Width());
  IniWriteInteger(File, section, "Bottom", Form.Top() + Form.Height());
}

TRect KeepOnArea(int64_t Left, int64_t Top, int64_t Right, int64_t Bottom, const TRect& Area) {
  Right = std::max(Right, Left);
  Bottom = std::max(Bottom, Top);
  KeepSpan(Left, Right, Area.Left, Area.Right);
  KeepSpan(Top, Bottom, Area.Top, Area.Bottom);
  // Inside the area now, so every number fits again.
  return TRect{static_cast<int32_t>(Left), static_cast<int32_t>(Top), static_cast<int32_t>(Right),
               static_cast<int32_t>(Bottom)};
}

void KeepFormInWorkArea(TCustomForm& Form) {
  const TRect area = Screen->WorkAreaRect();
  if (Form.WindowState() != wsNormal || area.Width() <= 0 || area.Height() <= 0) return;
  const int64_t left = Form.Left(), top = Form.Top();
  const TRect kept = KeepOnArea(left, top, left + Form.Width(), top + Form.Height(), area);
  Form.SetBounds(kept.Left, kept.Top, kept.Width(), kept.Height());
}
