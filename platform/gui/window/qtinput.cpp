#include "platform/gui/window/qtinput.h"

#include <QKeyEvent>

#include "platform/gui/window/keys.h"

namespace {

TShiftState& CurrentShift() {
  static TShiftState shift;
  return shift;
}

uint16_t KeypadKey(int key) {
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return static_cast<uint16_t>(VK_NUMPAD0 + (key - Qt::Key_0));
  switch (key) {
    case Qt::Key_Plus: return VK_ADD;
    case Qt::Key_Minus: return VK_SUBTRACT;
    case Qt::Key_Asterisk: return VK_MULTIPLY;
    case Qt::Key_Slash: return VK_DIVIDE;
    case Qt::Key_Period:
    case Qt::Key_Comma: return VK_DECIMAL;
    case Qt::Key_Enter: return VK_RETURN;
    default: return 0;
  }
}

}  // namespace

uint16_t VirtualKeyOf(const QKeyEvent& Event) {
  const int key = Event.key();
  if (Event.modifiers() & Qt::KeypadModifier)
    if (uint16_t vk = KeypadKey(key)) return vk;
  if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9)) return static_cast<uint16_t>(key);
  if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return static_cast<uint16_t>(VK_F1 + (key - Qt::Key_F1));
  switch (key) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_Pause: return VK_PAUSE;
    case Qt::Key_CapsLock: return VK_CAPITAL;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Print: return VK_SNAPSHOT;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Menu: return VK_APPS;
    case Qt::Key_NumLock: return VK_NUMLOCK;
    case Qt::Key_ScrollLock: return VK_SCROLL;
    case Qt::Key_Plus:
    case Qt::Key_Equal: return VK_OEM_PLUS;
    case Qt::Key_Minus: return VK_OEM_MINUS;
    case Qt::Key_Comma: return VK_OEM_COMMA;
    case Qt::Key_Period: return VK_OEM_PERIOD;
    default: return 0;
  }
}

WPARAM MouseKeys(Qt::MouseButtons Buttons, Qt::KeyboardModifiers Modifiers) {
  WPARAM keys = 0;
  if (Buttons & Qt::LeftButton) keys |= MK_LBUTTON;
  if (Buttons & Qt::RightButton) keys |= MK_RBUTTON;
  if (Buttons & Qt::MiddleButton) keys |= MK_MBUTTON;
  if (Modifiers & Qt::ShiftModifier) keys |= MK_SHIFT;
  if (Modifiers & Qt::ControlModifier) keys |= MK_CONTROL;
  if (Modifiers & Qt::AltModifier) keys |= MK_ALT;
  return keys;
}

TShiftState InputShiftState() { return CurrentShift(); }

void SetInputShiftState(Qt::MouseButtons Buttons, Qt::KeyboardModifiers Modifiers) {
  CurrentShift() = KeysToShiftState(MouseKeys(Buttons, Modifiers));
}
