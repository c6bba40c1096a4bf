/*
 * Shows hints through Qt's tooltip and keeps the text beside it, so CurrentHint never asks Qt. A
 * hint whose time has run out stays recorded until CancelHint or the next ActivateHint.
 */
#include "platform/gui/window/hintwindow.h"

#include <QToolTip>

#include "platform/gui/window/qtstring.h"

namespace {

std::string& Shown() {
  static std::string text;
  return text;
}

}  // namespace

void ActivateHint(const TPoint& ScreenPoint, const std::string& Text, int HideAfterMs) {
  Shown() = Text;
  QToolTip::showText(QPoint(ScreenPoint.X, ScreenPoint.Y), ToQString(Text), nullptr, QRect(),
                     HideAfterMs > 0 ? HideAfterMs : -1);
}

void CancelHint() {
  Shown().clear();
  QToolTip::hideText();
}

const std::string& CurrentHint() { return Shown(); }
