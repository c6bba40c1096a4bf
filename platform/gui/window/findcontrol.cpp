/*
 * Searches every widget of the application for the control with a given handle.
 */
#include "platform/gui/window/findcontrol.h"

#include <QApplication>

#include "platform/gui/window/control.h"
#include "platform/gui/window/controlwidget.h"

TWinControl* FindControl(HWND Handle) {
  if (!Handle) return nullptr;
  for (QWidget* widget : QApplication::allWidgets()) {
    auto* shown = dynamic_cast<TControlWidget*>(widget);
    auto* control = shown ? dynamic_cast<TWinControl*>(shown->Control()) : nullptr;
    // HandleAllocated comes first, because Handle would create the window of a control without
    // one.
    if (control && control->HandleAllocated() && control->Handle() == Handle) return control;
  }
  return nullptr;
}
