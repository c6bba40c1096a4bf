#include "platform/gui/window/keymessages.h"

#include <QApplication>
#include <QKeyEvent>

#include "platform/gui/window/control.h"
#include "platform/gui/window/qtinput.h"

bool SendKeyMessages(TWinControl& Target, QKeyEvent& Event) {
  // Tab moves the focus; controls do not see it, as on the platform.
  if (Event.key() == Qt::Key_Tab || Event.key() == Qt::Key_Backtab) return false;
  SetInputShiftState(QApplication::mouseButtons(), Event.modifiers());
  const uint16_t vk = VirtualKeyOf(Event);
  // Repeat count 1; bit 29 says Alt was down, bits 30 and 31 mark a release.
  const LPARAM data = 1 | ((Event.modifiers() & Qt::AltModifier) ? (LPARAM{1} << 29) : 0);
  if (Event.type() == QEvent::KeyRelease) {
    if (!vk || Event.isAutoRepeat()) return false;
    TMessage up{WM_KEYUP, vk, data | (LPARAM{3} << 30), 0};
    Target.WndProc(up);
    return up.WParam == 0;
  }
  if (vk) {
    TMessage down{WM_KEYDOWN, vk, data | (Event.isAutoRepeat() ? LPARAM{1} << 30 : 0), 0};
    Target.WndProc(down);
    if (down.WParam == 0) return true;
  }
  const QByteArray text = Event.text().toUtf8();
  if (text.size() == 1 && static_cast<uint8_t>(text[0]) < 0x80) {
    TMessage ch{WM_CHAR, static_cast<uint8_t>(text[0]), data, 0};
    Target.WndProc(ch);
    if (ch.WParam == 0) return true;
  }
  return false;
}
