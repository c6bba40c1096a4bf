#include "platform/gui/window/systemmetrics.h"

#include <QApplication>
#include <QFontMetrics>

namespace {

QFont MenuFont() {
  return qobject_cast<QApplication*>(QCoreApplication::instance()) ? QApplication::font("QMenu") : QFont();
}

}  // namespace

int GetSystemMetrics(int Index) {
  // The platform's menu bar leaves three pixels above and below the text.
  return Index == SM_CYMENU ? QFontMetrics(MenuFont()).height() + 6 : 0;
}

TFontData MenuFontData() {
  const QFont font = MenuFont();
  TFontData data;
  data.Name = font.family().toStdString();
  if (font.pointSize() > 0) data.SetSize(font.pointSize());
  return data;
}
