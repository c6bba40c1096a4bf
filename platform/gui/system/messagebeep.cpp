/*
 * Beeps only under a QApplication; a plain QCoreApplication answers false.
 */
#include "platform/gui/system/messagebeep.h"

#include <QApplication>

bool MessageBeep(UINT) {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return false;
  QApplication::beep();
  return true;
}
