#pragma once
// A dialog control of the imaging dialogs in a shown window, its surface
// read back and real mouse input sent to it.

#include <QImage>

#include "imaging/tests/rasterview_testutil.h"

namespace boxtest {

template <class Control>
struct Fixture {
  Fixture(int Width, int Height) : host(Width + 40, Height + 40) {
    view.reset(new Control(nullptr));
    view->SetParentWidget(&host.widget);
    view->SetBounds(0, 0, Width, Height);
    controltest::PumpFor(20);
  }
  QImage Surface() {
    view->UpdateWindow();
    return view->SurfaceImage();
  }
  TColor Pixel(int X, int Y) { return viewtest::ToColor(Surface().pixel(X, Y)); }
  void Mouse(QEvent::Type Type, int X, int Y, Qt::MouseButton Button, Qt::MouseButtons Buttons) {
    host.Mouse(*view->Widget(), Type, QPoint(X, Y), Button, Buttons);
    controltest::PumpFor(1);
  }
  void Click(int X, int Y) {
    host.Pause();
    Mouse(QEvent::MouseButtonPress, X, Y, Qt::LeftButton, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, X, Y, Qt::LeftButton, Qt::NoButton);
  }
  void Drag(TPoint From, TPoint To) {
    host.Pause();
    Mouse(QEvent::MouseButtonPress, From.X, From.Y, Qt::LeftButton, Qt::LeftButton);
    Mouse(QEvent::MouseMove, To.X, To.Y, Qt::NoButton, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, To.X, To.Y, Qt::LeftButton, Qt::NoButton);
  }

  controltest::Host host;
  TOwnedPtr<Control> view;
};

}  // namespace boxtest
