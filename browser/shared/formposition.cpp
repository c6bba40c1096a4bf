/*
 * Records a form's window state and its restored bounds as integers in an ini file, under a
 * section named after the form.
 */
#include "browser/shared/formposition.h"

#include <cstdint>

#include "browser/shared/inihelpers.h"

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
  // WindowState must be written before this line, which changes it. The bounds come after, since a
  // maximised window's would not be the restored ones.
  Form.SetWindowState(wsNormal);
  IniWriteInteger(File, section, "Top", Form.Top());
  IniWriteInteger(File, section, "Left", Form.Left());
  IniWriteInteger(File, section, "Right", Form.Left() + Form.Width());
  IniWriteInteger(File, section, "Bottom", Form.Top() + Form.Height());
}
