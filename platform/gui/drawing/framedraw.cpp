#include "platform/gui/drawing/framedraw.h"

#include <QPainter>
#include <algorithm>
#include <cstdlib>

QColor QtColor(TColor Color) {
  const uint32_t c = ColorToRGB(Color);
  return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

QFont QtFont(const TFontData& Font) {
  QFont font(QString::fromUtf8(Font.Name.data(), static_cast<qsizetype>(Font.Name.size())));
  font.setPixelSize(std::max(1, std::abs(Font.Height != 0 ? Font.Height : TFontData::DefaultHeight())));
  font.setBold(Font.Style.Contains(fsBold));
  font.setItalic(Font.Style.Contains(fsItalic));
  font.setUnderline(Font.Style.Contains(fsUnderline));
  font.setStrikeOut(Font.Style.Contains(fsStrikeOut));
  return font;
}

void Frame3D(QPainter& Painter, QRect& Rect, TColor TopColor, TColor BottomColor, int Width) {
  const QColor top = QtColor(TopColor), bottom = QtColor(BottomColor);
  for (; Width > 0 && Rect.width() > 0 && Rect.height() > 0; --Width) {
    Painter.fillRect(QRect(Rect.left(), Rect.top(), 1, Rect.height() - 1), top);
    Painter.fillRect(QRect(Rect.left(), Rect.top(), Rect.width() - 1, 1), top);
    Painter.fillRect(QRect(Rect.right(), Rect.top(), 1, Rect.height()), bottom);
    Painter.fillRect(QRect(Rect.left(), Rect.bottom(), Rect.width(), 1), bottom);
    Rect.adjust(1, 1, -1, -1);
  }
}
