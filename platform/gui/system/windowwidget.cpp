/*
 * Walks all widgets of the application and compares handles. HandleAllocated comes first, so
 * Handle is asked only of controls that already have one. Without a QApplication there is nothing
 * to search.
 */
#include "platform/gui/system/windowwidget.h"

#include <QApplication>

#include "platform/gui/window/control.h"
#include "platform/gui/window/controlwidget.h"

TControlWidget* ControlWidgetOfHandle(HWND Wnd) {
  if (!Wnd || !qobject_cast<QApplication*>(QCoreApplication::instance())) return nullptr;
  for (QWidget* w : QApplication::allWidgets())
    if (auto* cw = dynamic_cast<TControlWidget*>(w))
      if (auto* control = dynamic_cast<TWinControl*>(cw->Control());
          control && control->HandleAllocated() && control->Handle() == Wnd)
        return cw;
  return nullptr;
}
