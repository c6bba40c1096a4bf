#include "platform/gui/controls/speedbutton.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

#include "platform/gui/drawing/bitmapimage.h"
#include "platform/gui/drawing/canvas.h"
#include "platform/gui/drawing/framedraw.h"

namespace {

// Room between the edge and the content.
constexpr int kEdge = 4;

}  // namespace

TSpeedButton::TSpeedButton(TComponent* AOwner) : TControl(AOwner), glyph_(std::make_unique<TBitmap>()) {
  glyph_->OnChange = [this](TObject*) { Invalidate(); };
  font_.OnChange = [this](TObject*) { Invalidate(); };
  SetBounds(0, 0, 23, 22);
}

TSpeedButton::~TSpeedButton() {
  glyph_->OnChange = nullptr;
  font_.OnChange = nullptr;
}

void TSpeedButton::SetCaption(const std::string& Value) {
  caption_ = Value;
  Invalidate();
}

void TSpeedButton::SetNumGlyphs(int Value) {
  numGlyphs_ = std::clamp(Value, 1, 4);
  Invalidate();
}

void TSpeedButton::SetFlat(bool Value) {
  flat_ = Value;
  Invalidate();
}

void TSpeedButton::SetGroupIndex(int Value) {
  groupIndex_ = Value;
  if (groupIndex_ == 0) down_ = false;
  Invalidate();
}

template <class Visit>
void TSpeedButton::ForGroup(Visit visit) {
  if (!Parent() || groupIndex_ == 0) {
    visit(*this);
    return;
  }
  for (int i = 0; i < Parent()->ControlCount(); ++i)
    if (auto* other = dynamic_cast<TSpeedButton*>(Parent()->Controls(i)); other && other->groupIndex_ == groupIndex_)
      visit(*other);
}

void TSpeedButton::SetDown(bool Value) {
  if (groupIndex_ == 0) Value = false;
  if (Value == down_ || (down_ && !allowAllUp_)) return;
  down_ = Value;
  Invalidate();
  if (Value)
    ForGroup([this](TSpeedButton& Other) {
      if (&Other != this && Other.down_) {
        Other.down_ = false;
        Other.Invalidate();
      }
    });
}

void TSpeedButton::SetAllowAllUp(bool Value) {
  ForGroup([Value](TSpeedButton& Other) { Other.allowAllUp_ = Value; });
}

void TSpeedButton::SetLayout(TButtonLayout Value) {
  layout_ = Value;
  Invalidate();
}

void TSpeedButton::SetSpacing(int Value) {
  spacing_ = Value;
  Invalidate();
}

void TSpeedButton::Click() {
  if (groupIndex_ != 0) SetDown(!down_);
  TControl::Click();
}

bool TSpeedButton::WidgetEvent(QEvent* Event) {
  if (Event->type() == QEvent::Enter || Event->type() == QEvent::Leave) {
    hot_ = Event->type() == QEvent::Enter;
    if (flat_) Invalidate();
  }
  return TControl::WidgetEvent(Event);
}

void TSpeedButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft) {
    pressed_ = true;
    Invalidate();
  }
  TControl::MouseDown(Button, Shift, X, Y);
}

// Pressed while the mouse that holds it is over it.
void TSpeedButton::MouseMove(TShiftState Shift, int X, int Y) {
  if (MouseCapture()) {
    const bool over = X >= 0 && Y >= 0 && X < Width() && Y < Height();
    if (over != pressed_) {
      pressed_ = over;
      Invalidate();
    }
  }
  TControl::MouseMove(Shift, X, Y);
}

void TSpeedButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft && pressed_) {
    pressed_ = false;
    Invalidate();
  }
  TControl::MouseUp(Button, Shift, X, Y);
}

QImage TSpeedButton::GlyphImage() const {
  if (glyph_->Empty()) return QImage();
  const int w = glyph_->Width() / numGlyphs_, h = glyph_->Height();
  const TColor transparent = glyph_->Canvas().Pixels(0, h - 1);
  const QImage strip = TransparentImage(*glyph_, transparent);
  // Up, disabled, pressed, down: a missing picture falls back to the first.
  const int cell = !Enabled() ? 1 : pressed_ ? 2 : down_ ? 3 : 0;
  if (!Enabled() && numGlyphs_ < 2) return EngravedImage(strip.copy(0, 0, w, h));
  return strip.copy((cell < numGlyphs_ ? cell : 0) * w, 0, w, h);
}

int TSpeedButton::CaptionWidth() const {
  if (caption_.empty()) return 0;
  const int glyph = glyph_->Empty() ? 0 : glyph_->Width() / numGlyphs_ + spacing_;
  const bool across = layout_ == blGlyphLeft || layout_ == blGlyphRight;
  return 2 * kEdge + CaptionTextWidth(QtFont(font_.Data()), caption_) + (across ? glyph : 0);
}

void TSpeedButton::PaintWidget(QPainter& Painter, const QRegion& Region) {
  TControl::PaintWidget(Painter, Region);
  QRect r(0, 0, Width(), Height());
  const bool sunken = pressed_ || down_;
  if (down_ && !pressed_) Painter.fillRect(r, QBrush(QtColor(clBtnHighlight), Qt::Dense4Pattern));
  if (flat_) {
    if (sunken) Frame3D(Painter, r, clBtnShadow, clBtnHighlight, 1);
    else if (hot_ && Enabled()) Frame3D(Painter, r, clBtnHighlight, clBtnShadow, 1);
  } else if (sunken) {
    Frame3D(Painter, r, cl3DDkShadow, clBtnHighlight, 1);
    Frame3D(Painter, r, clBtnShadow, cl3DLight, 1);
  } else {
    Frame3D(Painter, r, clBtnHighlight, cl3DDkShadow, 1);
    Frame3D(Painter, r, cl3DLight, clBtnShadow, 1);
  }

  // The glyph and the caption as one block, centred; one pixel down and right while sunken.
  const QImage glyph = GlyphImage();
  const QFont font = QtFont(font_.Data());
  const QFontMetrics metrics(font);
  const QSize textSize = caption_.empty() ? QSize() : QSize(CaptionTextWidth(font, caption_), metrics.height());
  const bool across = layout_ == blGlyphLeft || layout_ == blGlyphRight;
  const int gap = glyph.isNull() || caption_.empty() ? 0 : spacing_;
  const QSize block = across ? QSize(glyph.width() + gap + textSize.width(), std::max(glyph.height(), textSize.height()))
                             : QSize(std::max(glyph.width(), textSize.width()), glyph.height() + gap + textSize.height());
  QPoint origin((Width() - block.width()) / 2, (Height() - block.height()) / 2);
  if (sunken) origin += QPoint(1, 1);
  QPoint glyphAt = origin, textAt = origin;
  switch (layout_) {
    case blGlyphLeft:
      glyphAt.ry() += (block.height() - glyph.height()) / 2;
      textAt += QPoint(glyph.width() + gap, (block.height() - textSize.height()) / 2);
      break;
    case blGlyphRight:
      glyphAt += QPoint(textSize.width() + gap, (block.height() - glyph.height()) / 2);
      textAt.ry() += (block.height() - textSize.height()) / 2;
      break;
    case blGlyphTop:
      glyphAt.rx() += (block.width() - glyph.width()) / 2;
      textAt += QPoint((block.width() - textSize.width()) / 2, glyph.height() + gap);
      break;
    case blGlyphBottom:
      glyphAt += QPoint((block.width() - glyph.width()) / 2, textSize.height() + gap);
      textAt.rx() += (block.width() - textSize.width()) / 2;
      break;
  }
  if (!glyph.isNull()) Painter.drawImage(glyphAt, glyph);
  if (caption_.empty()) return;
  Painter.setFont(font);
  DrawCaption(Painter, QRect(textAt, textSize), Qt::AlignCenter | Qt::TextShowMnemonic, caption_, font_.Color(),
              Enabled());
}
