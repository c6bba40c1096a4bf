#pragma once
// Where both programs keep a window's place in "settings.ini": the section
// is the form's name followed by "Position"; "State" is 0 normal, 1
// maximised, 2 minimised; Top, Left, Right and Bottom are the bounds of the
// restored window.

#include <cstdint>
#include <string>

#include "platform/gui/window/form.h"

std::string FormPositionSection(const TComponent& Form);
int WindowStateNumber(TWindowState State);
// Writes State, restores the form to normal, then writes its bounds.
void SaveFormPositionTo(TCustomForm& Form, const std::string& File);
// The work-area rule, for a window's edges on Area: wider (taller) than the
// area, it spans the area on that axis; a left (top) edge before the area's
// moves onto it and the window gets smaller; one reaching past the right
// (bottom), or lying wholly before the area, moves in whole. A Right before Left (Bottom before Top) is an
// empty window. Any numbers may come in, such as those of a hostile file.
TRect KeepOnArea(int64_t Left, int64_t Top, int64_t Right, int64_t Bottom, const TRect& Area);
// Keeps a window in the normal state on the desktop's work area, so that no
// stored or fitted place leaves it out of reach. Nothing when the work area
// cannot be read.
void KeepFormInWorkArea(TCustomForm& Form);
