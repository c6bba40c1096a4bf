#pragma once
// Helpers for the form tests: keys as Qt delivers them to the focused
// widget of a window, and mouse clicks through a window as the platform
// plugin delivers them.

#include <QApplication>
#include <QKeyEvent>
#include <QWindow>

#include "platform/gui/tests/controltestutil.h"

namespace formtest {

// A press and a release to the focused widget of Window (the window itself
// when nothing there has the focus), through the application's filters.
inline void PressKey(QWidget& Window, int Key, Qt::KeyboardModifiers Modifiers = Qt::NoModifier,
                     const QString& Text = {}) {
  QWidget* target = QApplication::focusWidget();
  if (!target || target->window() != &Window) target = &Window;
  QKeyEvent press(QEvent::KeyPress, Key, Modifiers, Text);
  QApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, Key, Modifiers, Text);
  QApplication::sendEvent(target, &release);
}

// A left click at a point of Target, far enough from the last one not to make a double click.
inline void Click(QWidget& Target, QPoint Local) {
  static int clock = 1000000;
  QWindow* window = Target.window()->windowHandle();
  const QPointF inWindow = Target.mapTo(Target.window(), Local);
  const QPointF global = window->mapToGlobal(inWindow.toPoint());
  clock += 5000;
  qt_handleMouseEvent(window, inWindow, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress,
                      Qt::NoModifier, clock);
  qt_handleMouseEvent(window, inWindow, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease,
                      Qt::NoModifier, clock + 10);
  ProcessPendingMessages();
}

// Shows the form and waits until its window is on screen and active.
template <class Form>
void ShowAndActivate(Form& F) {
  F.Show();
  controltest::PumpUntil([&] { return F.Window()->windowHandle() && F.Window()->windowHandle()->isExposed(); });
  F.Window()->activateWindow();
  controltest::PumpUntil([&] { return F.Active(); });
}

}  // namespace formtest
