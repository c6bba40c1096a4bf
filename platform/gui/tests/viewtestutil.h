#pragma once
// Helpers for the tree and list view tests: the Qt view inside a control,
// keys sent as the platform plugin would, the client area's pixels, and
// the popup-menu hooks reset when a test ends.

#include <QAbstractItemView>
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QWidget>
#include <cstdlib>

#include "platform/gui/controls/menus.h"
#include "platform/gui/controls/popupmenu.h"
#include "platform/gui/tests/controltestutil.h"
#include "platform/gui/window/control.h"

namespace viewtest {

// The Qt view the control shows now.
inline QAbstractItemView* ViewOf(TControl& Control) {
  for (QAbstractItemView* view : Control.Widget()->findChildren<QAbstractItemView*>())
    if (view->isVisible()) return view;
  return nullptr;
}

// A press and a release to the widget with the keyboard focus (or Target).
inline void Key(QWidget* Target, int QtKey, Qt::KeyboardModifiers Modifiers = Qt::NoModifier, const QString& Text = {}) {
  QWidget* to = QApplication::focusWidget() ? QApplication::focusWidget() : Target;
  QKeyEvent press(QEvent::KeyPress, QtKey, Modifiers, Text);
  QKeyEvent release(QEvent::KeyRelease, QtKey, Modifiers, Text);
  QCoreApplication::sendEvent(to, &press);
  QCoreApplication::sendEvent(to, &release);
}

// The control painted now, client area only: pixel (0, 0) is the client origin.
inline QImage ClientPixels(TWinControl& Control) {
  const TRect client = Control.ClientRect();
  const TPoint origin = Control.ScreenToClient(TPoint{0, 0});
  const QPoint at(-origin.X - Control.Widget()->mapToGlobal(QPoint(0, 0)).x(),
                  -origin.Y - Control.Widget()->mapToGlobal(QPoint(0, 0)).y());
  return Control.Widget()->grab(QRect(at, QSize(client.Right, client.Bottom))).toImage().convertToFormat(QImage::Format_RGB32);
}

using controltest::Rgb;

// Pixels of Color inside Area.
inline int CountColor(const QImage& Image, const QRect& Area, TColor Color) {
  const QRgb want = Rgb(Color);
  int n = 0;
  const QRect r = Area.intersected(Image.rect());
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if ((Image.pixel(x, y) & 0xFFFFFF) == (want & 0xFFFFFF)) ++n;
  return n;
}

// Pixels within Tolerance of Color in every channel (text is smoothed).
inline int CountNear(const QImage& Image, const QRect& Area, TColor Color, int Tolerance = 60) {
  const QRgb want = Rgb(Color);
  int n = 0;
  const QRect r = Area.intersected(Image.rect());
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) {
      const QRgb p = Image.pixel(x, y);
      if (std::abs(qRed(p) - qRed(want)) <= Tolerance && std::abs(qGreen(p) - qGreen(want)) <= Tolerance &&
          std::abs(qBlue(p) - qBlue(want)) <= Tolerance)
        ++n;
    }
  return n;
}

// Shows Control in a host window, with the keyboard focus.
struct Shown {
  explicit Shown(TWinControl& Control, int Width = 300, int Height = 200) : host(Width + 20, Height + 20) {
    Control.SetParentWidget(&host.widget);
    Control.SetBounds(0, 0, Width, Height);
    host.widget.activateWindow();
    Control.SetFocus();
    controltest::PumpUntil([&] { return Control.Focused(); }, 2000);
    controltest::PumpFor(20);
  }
  controltest::Host host;
};

// Hooks that answer menus in place of shown ones, removed at the end.
struct MenuHooks {
  ~MenuHooks() {
    SetTrackPopupMenuHook({});
    TPopupMenu::SetPopupHook({});
  }
};

}  // namespace viewtest
