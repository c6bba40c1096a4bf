#pragma once
// Helpers for the view tests: a shown host window holding a TRasterView,
// bitmaps made in code, and reading back the view's surface.

#include <QImage>
#include <QScrollBar>

#include "imaging/rasterview.h"
#include "platform/gui/drawing/canvas.h"
#include "platform/gui/tests/controltestutil.h"

namespace viewtest {

inline TColor ToColor(QRgb c) { return RGB(static_cast<uint8_t>(qRed(c)), static_cast<uint8_t>(qGreen(c)), static_cast<uint8_t>(qBlue(c))); }
inline TColor Solid(TColor c) { return static_cast<TColor>(ColorToRGB(c)); }

inline void Fill(TBitmap& Bitmap, int Width, int Height, TColor Color) {
  Bitmap.SetPixelFormat(pf24bit);
  Bitmap.SetSize(Width, Height);
  Bitmap.Canvas().Brush().SetColor(Color);
  Bitmap.Canvas().FillRect(TRect{0, 0, Width, Height});
}

// A view (or another control of the imaging dialogs) of the given outer size
// in a shown window, without a border unless asked.
template <class View = TRasterView>
struct Fixture {
  explicit Fixture(int Width = 400, int Height = 400, TBorderStyle Border = bsNone) : host(Width + 40, Height + 40) {
    view.reset(new View(nullptr));
    // The dialog boxes have no border to choose.
    if constexpr (requires { view->SetBorderStyle(Border); }) view->SetBorderStyle(Border);
    view->SetParentWidget(&host.widget);
    view->SetBounds(0, 0, Width, Height);
    controltest::PumpFor(20);
  }
  // Runs what is invalid and returns the surface.
  QImage Surface() {
    view->UpdateWindow();
    return view->SurfaceImage();
  }
  TColor Pixel(int X, int Y) { return ToColor(Surface().pixel(X, Y)); }
  QScrollBar* Bar(Qt::Orientation Which) {
    QWidget* widget = view->Widget();
    for (QScrollBar* bar : widget->findChildren<QScrollBar*>())
      if (bar->orientation() == Which) return bar;
    return nullptr;
  }
  void Mouse(QEvent::Type Type, int X, int Y, Qt::MouseButton Button, Qt::MouseButtons Buttons,
             Qt::KeyboardModifiers Mods = Qt::NoModifier) {
    const int edge = view->ClientToScreen(TPoint{0, 0}).X - view->Widget()->mapToGlobal(QPoint(0, 0)).x();
    host.Mouse(*view->Widget(), Type, QPoint(X + edge, Y + edge), Button, Buttons, Mods);
    controltest::PumpFor(1);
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

  controltest::Host host;
  TOwnedPtr<View> view;
};

}  // namespace viewtest
