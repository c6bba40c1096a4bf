#include <QFontMetrics>
#include <QPainter>

#include "platform/gui/controls/stdctrls.h"
#include "platform/gui/drawing/framedraw.h"
#include "platform/gui/window/qtstring.h"

TGroupBox::TGroupBox(TComponent* AOwner) : TWinControl(AOwner) { SetBounds(0, 0, 185, 105); }

void TGroupBox::SetCaption(const std::string& Value) {
  caption_ = Value;
  Invalidate();
}

// The caption starts 8 pixels in, on a gap 2 pixels wider each side, and
// leaves the frame's corner free on the right.
int TGroupBox::CaptionWidth() const {
  return caption_.empty() ? 0 : 8 + 4 + CaptionTextWidth(QtFont(TFontData()), caption_) + 8;
}

int TGroupBox::CaptionHeight() const { return QFontMetrics(QtFont(TFontData())).height(); }

// An etched frame from the middle of the caption down, the caption on a gap of its own.
void TGroupBox::PaintClient(QPainter& Painter, const QRegion& Region) {
  TWinControl::PaintClient(Painter, Region);
  const QFont font = QtFont(TFontData());
  const QFontMetrics metrics(font);
  const int top = metrics.height() / 2;
  QRect outer(0, top, Width(), Height() - top);
  QRect inner = outer.adjusted(1, 1, 0, 0);
  Frame3D(Painter, inner, clBtnHighlight, clBtnHighlight, 1);
  outer.adjust(0, 0, -1, -1);
  Frame3D(Painter, outer, clBtnShadow, clBtnShadow, 1);
  if (caption_.empty()) return;
  const QString text = ToQString(caption_);
  const QRect label(8, 0, CaptionTextWidth(font, caption_) + 4, metrics.height());
  Painter.fillRect(label, QtColor(Color()));
  Painter.setFont(font);
  Painter.setPen(QtColor(Enabled() ? clWindowText : clGrayText));
  Painter.drawText(label.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic, text);
}

void TGroupBox::AdjustClientRect(TRect& Rect) {
  Rect = TRect{Rect.Left + 2, Rect.Top + CaptionHeight(), Rect.Right - 2, Rect.Bottom - 2};
}
