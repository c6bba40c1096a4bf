#pragma once
// Where both programs keep a window's place in "settings.ini": the section
// is the form's name followed by "Position"; "State" is 0 normal, 1
// maximised, 2 minimised; Top, Left, Right and Bottom are the bounds of the
// restored window.

#include <string>

#include "platform/gui/form.h"

std::string FormPositionSection(const TComponent& Form);
int WindowStateNumber(TWindowState State);
// Writes State, restores the form to normal, then writes its bounds.
void SaveFormPositionTo(TCustomForm& Form, const std::string& File);
