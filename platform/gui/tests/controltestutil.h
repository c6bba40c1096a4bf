#pragma once
// Helpers for the control tests: a shown top-level host widget to put
// controls in, pumping the event loop, and mouse input sent through the
// host's window as the platform plugin would deliver it.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

#include "platform/gui/window/messageloop.h"

// Qt's entry for input from the platform plugin, exported for test tools:
// the event takes Qt's whole path (double-click detection, implicit grab).
Q_GUI_EXPORT void qt_handleMouseEvent(QWindow* window, const QPointF& local, const QPointF& global,
                                      Qt::MouseButtons state, Qt::MouseButton button, QEvent::Type type,
                                      Qt::KeyboardModifiers mods, int timestamp);

namespace controltest {

// Pumps the event loop until Pred holds or a generous limit passes.
template <class Pred>
bool PumpUntil(Pred pred, int limitMs = 5000) {
  QElapsedTimer t;
  t.start();
  while (!pred() && t.elapsed() < limitMs) ProcessPendingMessages();
  return pred();
}

inline void PumpFor(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) ProcessPendingMessages();
}

class Host {
public:
  explicit Host(int width = 400, int height = 300) {
    widget.setGeometry(0, 0, width, height);
    widget.show();
    PumpUntil([this] { return widget.windowHandle() && widget.windowHandle()->isExposed(); });
  }
  QWidget widget;

  // Delivers one mouse event (press, release or move) at a point of Target,
  // 10 ms after the one before; a second press soon after a first at the same
  // place makes Qt's double click.
  void Mouse(QWidget& target, QEvent::Type type, QPoint local, Qt::MouseButton button, Qt::MouseButtons buttons,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWindow* window = widget.windowHandle();
    QPointF inWindow = target.mapTo(&widget, local);
    Clock() += 10;
    qt_handleMouseEvent(window, inWindow, window->mapToGlobal(inWindow.toPoint()), buttons, button, type, modifiers,
                        Clock());
  }
  // Lets more than the double-click time pass.
  static void Pause() { Clock() += 5000; }

private:
  static int& Clock() {
    static int clock = 100000;
    return clock;
  }
};

}  // namespace controltest
