/*
 * Answers GetKeyState from the shift state recorded for the input being handled, joined on a real
 * display with what Qt reports now. A key counts as down when either source says so; a code
 * outside the three modifiers and three mouse buttons reads as up.
 */
#include "platform/gui/window/keystate.h"

#include <QGuiApplication>

#include "platform/gui/window/keys.h"
#include "platform/gui/window/qtinput.h"

namespace {

bool IsDown(int VirtKey, TShiftState Shift) {
  switch (VirtKey) {
    case VK_SHIFT: return Shift.Contains(ssShift);
    case VK_CONTROL: return Shift.Contains(ssCtrl);
    case VK_MENU: return Shift.Contains(ssAlt);
    case VK_LBUTTON: return Shift.Contains(ssLeft);
    case VK_RBUTTON: return Shift.Contains(ssRight);
    case VK_MBUTTON: return Shift.Contains(ssMiddle);
    default: return false;
  }
}

}  // namespace

int16_t GetKeyState(int VirtKey) {
  TShiftState shift = InputShiftState();
  // The offscreen platform knows only what was sent to our controls.
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) &&
      QGuiApplication::platformName() != QLatin1String("offscreen"))
    shift |= KeysToShiftState(MouseKeys(QGuiApplication::mouseButtons(), QGuiApplication::queryKeyboardModifiers()));
  // 0x8000 becomes -32768 as int16_t, which gives the negative result for a key that is down.
  return IsDown(VirtKey, shift) ? static_cast<int16_t>(0x8000) : 0;
}
