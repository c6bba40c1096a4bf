/*
 * Reads Qt's pointer position; without a GUI application object the cast gives null.
 */
#include "platform/gui/window/cursorpos.h"

#include <QCursor>
#include <QGuiApplication>

bool GetCursorPos(TPoint& Point) {
  Point = TPoint{0, 0};
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return false;
  const QPoint at = QCursor::pos();
  Point = TPoint{at.x(), at.y()};
  return true;
}
