// The preview panel's title bar: its caption in the panel's title font.

#include <QPainter>

#include "browser/thumbnail.h"
#include "platform/gui/drawing/framedraw.h"
#include "platform/gui/window/qtstring.h"

TThumbTitle::TThumbTitle(TComponent* AOwner) : TThumbPart(AOwner) {
  font_.OnChange = [this](TObject*) { Invalidate(); };
}

void TThumbTitle::SetCaption(const std::string& Value) {
  if (Value == caption_) return;
  caption_ = Value;
  Invalidate();
}

void TThumbTitle::PaintClient(QPainter& Painter, const QRegion& Region) {
  TPanel::PaintClient(Painter, Region);
  if (caption_.empty()) return;
  const int inset = BevelOuter() != bvNone ? BevelWidth() : 0;
  const QRect r(inset, inset, ClientWidth() - 2 * inset, ClientHeight() - 2 * inset);
  const int align = Alignment() == taCenter ? Qt::AlignHCenter : Alignment() == taRightJustify ? Qt::AlignRight : Qt::AlignLeft;
  Painter.setFont(QtFont(font_.Data()));
  Painter.setPen(QtColor(font_.Color()));
  Painter.drawText(r, align | Qt::AlignVCenter | Qt::TextSingleLine, ToQString(caption_));
}
