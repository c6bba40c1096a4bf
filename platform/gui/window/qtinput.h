#pragma once
// Qt's input events in the platform's terms: virtual-key codes, key flags of
// mouse messages and the shift state of the input being handled. Internal to
// the control code.

#include <Qt>
#include <cstdint>

#include "platform/gui/window/controltypes.h"

class QKeyEvent;

// 0 for a key without a virtual-key code of ours.
uint16_t VirtualKeyOf(const QKeyEvent& Event);

// MK_ flags for the buttons held and the modifiers.
WPARAM MouseKeys(Qt::MouseButtons Buttons, Qt::KeyboardModifiers Modifiers);

// The shift state of the input event being handled, as the platform's
// GetKeyState reports it during a message; set by the control code before it
// sends the message for an event.
TShiftState InputShiftState();
void SetInputShiftState(Qt::MouseButtons Buttons, Qt::KeyboardModifiers Modifiers);
