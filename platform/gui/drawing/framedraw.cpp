/*
 * Turns the class library's colours, fonts and captions into Qt's and paints captions and 3-D
 * frames with a QPainter. The functions keep no state; CaptionTextWidth measures what ShownCaption
 * returns, while DrawCaption hands Qt the caption with its "&" marks still in, leaving their
 * treatment to Flags.
 */
#include "platform/gui/drawing/framedraw.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cstdlib>

QColor QtColor(TColor Color) {
  const uint32_t c = ColorToRGB(Color);
  return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

QFont QtFont(const TFontData& Font) {
  QFont font(QString::fromUtf8(Font.Name.data(), static_cast<qsizetype>(Font.Name.size())));
  // The sign of Height is dropped and 0 means the default height; the floor of 1 is there because
  // Qt accepts only positive pixel sizes.
  font.setPixelSize(std::max(1, std::abs(Font.Height != 0 ? Font.Height : TFontData::DefaultHeight())));
  font.setBold(Font.Style.Contains(fsBold));
  font.setItalic(Font.Style.Contains(fsItalic));
  font.setUnderline(Font.Style.Contains(fsUnderline));
  font.setStrikeOut(Font.Style.Contains(fsStrikeOut));
  return font;
}

QString ShownCaption(const std::string& Caption) {
  QString shown;
  const QString text = QString::fromUtf8(Caption.data(), static_cast<qsizetype>(Caption.size()));
  for (qsizetype i = 0; i < text.size(); ++i) {
    // Skips the "&" and lets the next character through unexamined, so "&&" yields one "&"; a lone
    // "&" at the end is dropped.
    if (text[i] == '&' && ++i >= text.size()) break;
    shown += text[i];
  }
  return shown;
}

int CaptionTextWidth(const QFont& Font, const std::string& Caption) {
  return QFontMetrics(Font).horizontalAdvance(ShownCaption(Caption));
}

void DrawCaption(QPainter& Painter, const QRect& Box, int Flags, const std::string& Caption, TColor Color,
                 bool Enabled) {
  const QString text = QString::fromUtf8(Caption.data(), static_cast<qsizetype>(Caption.size()));
  if (!Enabled) {
    Painter.setPen(QtColor(clBtnHighlight));
    Painter.drawText(Box.translated(1, 1), Flags, text);
  }
  Painter.setPen(QtColor(Enabled ? Color : clBtnShadow));
  Painter.drawText(Box, Flags, text);
}

void Frame3D(QPainter& Painter, QRect& Rect, TColor TopColor, TColor BottomColor, int Width) {
  const QColor top = QtColor(TopColor), bottom = QtColor(BottomColor);
  // Stops early once Rect is used up: a 4 by 4 Rect with Width 3 gets two rings and ends empty.
  for (; Width > 0 && Rect.width() > 0 && Rect.height() > 0; --Width) {
    Painter.fillRect(QRect(Rect.left(), Rect.top(), 1, Rect.height() - 1), top);
    Painter.fillRect(QRect(Rect.left(), Rect.top(), Rect.width() - 1, 1), top);
    Painter.fillRect(QRect(Rect.right(), Rect.top(), 1, Rect.height()), bottom);
    Painter.fillRect(QRect(Rect.left(), Rect.bottom(), Rect.width(), 1), bottom);
    Rect.adjust(1, 1, -1, -1);
  }
}
