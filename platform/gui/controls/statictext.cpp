/*
 * Paints a caption with an optional one-pixel frame and keeps the control's size fitted to it.
 * Setters that can affect the size, and the font's OnChange, go through Changed, which resizes
 * under AutoSize and then repaints; the alignment only needs a repaint.
 */
#include <QFontMetrics>
#include <QPainter>

#include "platform/gui/controls/stdctrls.h"
#include "platform/gui/drawing/framedraw.h"
#include "platform/gui/window/qtstring.h"

TStaticText::TStaticText(TComponent* AOwner) : TWinControl(AOwner) {
  font_.OnChange = [this](TObject*) { Changed(); };
  SetBounds(0, 0, 65, 17);
}

void TStaticText::SetCaption(const std::string& Value) {
  caption_ = Value;
  Changed();
}

void TStaticText::SetAlignment(TAlignment Value) {
  alignment_ = Value;
  Invalidate();
}

void TStaticText::SetBorderStyle(TStaticBorderStyle Value) {
  borderStyle_ = Value;
  Changed();
}

void TStaticText::SetAutoSize(bool Value) {
  autoSize_ = Value;
  Changed();
}

int TStaticText::FrameWidth() const { return borderStyle_ == sbsNone ? 0 : 1; }

int TStaticText::CaptionWidth() const {
  return CaptionTextWidth(QtFont(font_.Data()), caption_) + 2 * FrameWidth();
}

// The frame counts on both sides: text 40 wide and 15 high gives 42 x 17 with a border, 40 x 15
// without. With AutoSize off the bounds stay as they are.
void TStaticText::Changed() {
  if (autoSize_)
    SetBounds(Left(), Top(), CaptionWidth(), QFontMetrics(QtFont(font_.Data())).height() + 2 * FrameWidth());
  Invalidate();
}

// A single frame is a black line; a sunken one has the shadow above and left.
void TStaticText::PaintClient(QPainter& Painter, const QRegion& Region) {
  TWinControl::PaintClient(Painter, Region);
  QRect box(0, 0, Width(), Height());
  if (borderStyle_ == sbsSingle) Frame3D(Painter, box, clWindowFrame, clWindowFrame, 1);
  if (borderStyle_ == sbsSunken) Frame3D(Painter, box, clBtnShadow, clBtnHighlight, 1);
  const int align = alignment_ == taCenter ? Qt::AlignHCenter : alignment_ == taRightJustify ? Qt::AlignRight : Qt::AlignLeft;
  Painter.setFont(QtFont(font_.Data()));
  Painter.setPen(QtColor(Enabled() ? font_.Color() : clGrayText));
  // TextShowMnemonic takes an ampersand as a mark: "&Name" is drawn as "Name" with the N
  // underlined.
  Painter.drawText(box, align | Qt::AlignTop | Qt::TextShowMnemonic, ToQString(caption_));
}
