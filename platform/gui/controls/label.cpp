/*
 * Draws a static text and keeps the control's bounds in step with it. Each setter stores its value
 * and ends in Changed, which measures the caption when auto-size is on, resizes the control and
 * asks for a repaint; a change of the font object gets there too, through its OnChange hook.
 * Measuring and painting build their Qt flags with the same helper, so both treat wrapping and
 * mnemonics alike.
 */
#include <QFontMetrics>
#include <QPainter>
#include <QWidget>
#include <algorithm>

#include "platform/gui/controls/stdctrls.h"
#include "platform/gui/drawing/framedraw.h"
#include "platform/gui/window/qtstring.h"

namespace {

int TextFlags(TAlignment Alignment, TTextLayout Layout, bool WordWrap) {
  int flags = Qt::TextShowMnemonic;
  flags |= Alignment == taCenter ? Qt::AlignHCenter : Alignment == taRightJustify ? Qt::AlignRight : Qt::AlignLeft;
  flags |= Layout == tlCenter ? Qt::AlignVCenter : Layout == tlBottom ? Qt::AlignBottom : Qt::AlignTop;
  if (WordWrap) flags |= Qt::TextWordWrap;
  return flags;
}

}  // namespace

TLabel::TLabel(TComponent* AOwner) : TControl(AOwner) {
  font_.OnChange = [this](TObject*) { Changed(); };
  SetBounds(0, 0, 65, 17);
}

void TLabel::SetCaption(const std::string& Value) {
  caption_ = Value;
  Changed();
}

void TLabel::SetAlignment(TAlignment Value) {
  alignment_ = Value;
  Changed();
}

void TLabel::SetLayout(TTextLayout Value) {
  layout_ = Value;
  Changed();
}

void TLabel::SetAutoSize(bool Value) {
  autoSize_ = Value;
  Changed();
}

void TLabel::SetWordWrap(bool Value) {
  wordWrap_ = Value;
  Changed();
}

void TLabel::SetTransparent(bool Value) {
  transparent_ = Value;
  // Tells Qt that the widget paints its whole area itself, which holds just while PaintWidget
  // calls the inherited painting first; a transparent label must let what lies behind it show.
  Widget()->setAttribute(Qt::WA_OpaquePaintEvent, !Value);
  Changed();
}

// With AutoSize the label takes its text's size; a wrapping label keeps its width.
void TLabel::Changed() {
  if (autoSize_) {
    const QFontMetrics metrics(QtFont(font_.Data()));
    // An empty caption is measured as one blank, so the label keeps the height of a line instead
    // of collapsing.
    const QString text = ToQString(caption_.empty() ? std::string(" ") : caption_);
    const int wrapWidth = wordWrap_ ? std::max(1, Width()) : 1 << 20;
    // Alignment and layout move the text inside its box without changing its size, so fixed values
    // serve for measuring.
    const QRect box = metrics.boundingRect(QRect(0, 0, wrapWidth, 1 << 20), TextFlags(taLeftJustify, tlTop, wordWrap_),
                                           text);
    SetBounds(Left(), Top(), wordWrap_ ? Width() : box.width(), box.height());
  }
  Invalidate();
}

// For a wrapping label the answer is its widest single word, the least width at which no word has
// to be broken.
int TLabel::CaptionWidth() const {
  const QFont font = QtFont(font_.Data());
  if (!wordWrap_) return CaptionTextWidth(font, caption_);
  int widest = 0;
  for (const QString& word : ShownCaption(caption_).split(' ', Qt::SkipEmptyParts))
    widest = std::max(widest, QFontMetrics(font).horizontalAdvance(word));
  return widest;
}

void TLabel::PaintWidget(QPainter& Painter, const QRegion& Region) {
  if (!transparent_) TControl::PaintWidget(Painter, Region);
  Painter.setFont(QtFont(font_.Data()));
  DrawCaption(Painter, QRect(0, 0, Width(), Height()), TextFlags(alignment_, layout_, wordWrap_), caption_,
              font_.Color(), Enabled());
}
