#pragma once
// A Qt key event as the platform's key messages, run through a control's
// window procedure ahead of whoever else handles the key (a form's key
// preview, a Qt widget inside a control). Internal to the control code.

class QKeyEvent;
class TWinControl;

// A press sends WM_KEYDOWN and, for an ASCII character, WM_CHAR; a release
// sends WM_KEYUP. Tab and auto-repeated releases send nothing. True when a
// handler set the key to 0: the key goes no further.
bool SendKeyMessages(TWinControl& Target, QKeyEvent& Event);
