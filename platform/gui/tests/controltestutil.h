#pragma once
// Helpers for the control tests: a shown top-level host widget to put
// controls in, pumping the event loop, and mouse input sent through the
// host's window as the platform plugin would deliver it.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWidget>
#include <QWindow>

#include "platform/core/component.h"
#include "platform/graphics/colors.h"
#include "platform/gui/window/control.h"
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

inline QRgb Rgb(TColor Color) {
  const uint32_t c = ColorToRGB(Color);
  return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}
// The control's widget as it paints now.
inline QImage Grab(TControl& Control) {
  return Control.Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}
inline TColor ToColor(QRgb c) {
  return RGB(static_cast<uint8_t>(qRed(c)), static_cast<uint8_t>(qGreen(c)), static_cast<uint8_t>(qBlue(c)));
}
inline TColor Solid(TColor c) { return static_cast<TColor>(ColorToRGB(c)); }

// A control of the given outer size in a shown window, without a border
// unless asked, its surface read back and real mouse input sent to it.
template <class Control>
struct ShownControl {
  explicit ShownControl(int Width = 400, int Height = 400, TBorderStyle Border = bsNone)
      : host(Width + 40, Height + 40) {
    view.reset(new Control(nullptr));
    if constexpr (requires { view->SetBorderStyle(Border); }) view->SetBorderStyle(Border);
    view->SetParentWidget(&host.widget);
    view->SetBounds(0, 0, Width, Height);
    PumpFor(20);
  }
  // Runs what is invalid and returns the surface.
  QImage Surface() {
    view->UpdateWindow();
    return view->SurfaceImage();
  }
  TColor Pixel(int X, int Y) { return ToColor(Surface().pixel(X, Y)); }
  QScrollBar* Bar(Qt::Orientation Which) {
    for (QScrollBar* bar : view->Widget()->template findChildren<QScrollBar*>())
      if (bar->orientation() == Which) return bar;
    return nullptr;
  }
  void Mouse(QEvent::Type Type, int X, int Y, Qt::MouseButton Button, Qt::MouseButtons Buttons,
             Qt::KeyboardModifiers Mods = Qt::NoModifier) {
    const int edge = view->ClientToScreen(TPoint{0, 0}).X - view->Widget()->mapToGlobal(QPoint(0, 0)).x();
    host.Mouse(*view->Widget(), Type, QPoint(X + edge, Y + edge), Button, Buttons, Mods);
    PumpFor(1);
  }
  void Click(int X, int Y, Qt::MouseButton Button = Qt::LeftButton) {
    host.Pause();
    Mouse(QEvent::MouseButtonPress, X, Y, Button, Button);
    Mouse(QEvent::MouseButtonRelease, X, Y, Button, Qt::NoButton);
  }
  void Drag(TPoint From, TPoint To, Qt::KeyboardModifiers Mods = Qt::NoModifier) {
    host.Pause();
    Mouse(QEvent::MouseButtonPress, From.X, From.Y, Qt::LeftButton, Qt::LeftButton, Mods);
    Mouse(QEvent::MouseMove, To.X, To.Y, Qt::NoButton, Qt::LeftButton, Mods);
    Mouse(QEvent::MouseButtonRelease, To.X, To.Y, Qt::LeftButton, Qt::NoButton, Mods);
  }

  Host host;
  TOwnedPtr<Control> view;
};

}  // namespace controltest
