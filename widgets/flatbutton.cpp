#include "widgets/flatbutton.h"

#include <QEvent>
#include <QPainter>
#include <QWidget>

#include "platform/gui/controls/drawtext.h"
#include "platform/gui/drawing/roundrect.h"
#include "platform/gui/window/accelerator.h"
#include "platform/gui/window/cmmessages.h"
#include "widgets/transparentdraw.h"

namespace {

}  // namespace

TsiFlatBtn::TsiFlatBtn(TComponent* AOwner)
    : TControl(AOwner), glyph_(std::make_unique<TBitmap>()), buffer_(std::make_unique<TBitmap>()),
      currentGlyph_(std::make_unique<TBitmap>()) {
  SetBounds(0, 0, 75, 25);
  // Only what the button draws covers its parent.
  Widget()->setAttribute(Qt::WA_OpaquePaintEvent, false);
  font_.OnChange = [this](TObject*) {
    parentFont_.FontChanged();
    Changed();
  };
}

TsiFlatBtn::~TsiFlatBtn() = default;

void TsiFlatBtn::Changed() { Invalidate(); }

void TsiFlatBtn::SetGlyph(const TBitmap& Value) {
  glyph_->Assign(Value);
  if (glyph_->Height() > 0) {
    const int w = glyph_->Width(), h = glyph_->Height();
    numGlyphs_ = (w % h == 0 && w / h >= 1 && w / h <= 4) ? w / h : 1;
  }
  Changed();
}

void TsiFlatBtn::SetCaption(const std::string& Value) {
  if (Value == caption_) return;
  caption_ = Value;
  Changed();
}

void TsiFlatBtn::SetDrawFrame(bool Value) {
  if (Value == drawFrame_) return;
  drawFrame_ = Value;
  Changed();
}

void TsiFlatBtn::SetFrameColor(TColor Value) {
  if (Value == frameColor_) return;
  frameColor_ = Value;
  Changed();
}

void TsiFlatBtn::SetNumGlyphs(int Value) {
  Value = Value > 4 ? 4 : Value < 1 ? 1 : Value;
  if (Value == numGlyphs_) return;
  numGlyphs_ = Value;
  Changed();
}

void TsiFlatBtn::SetGlyphLayout(TGlyphLayout Value) {
  if (Value == glyphLayout_) return;
  glyphLayout_ = Value;
  Changed();
}

void TsiFlatBtn::SetButtonOrientation(TButtonOrientation Value) {
  if (Value == orientation_) return;
  orientation_ = Value;
  Changed();
}

void TsiFlatBtn::SetA3DTopCl(TColor Value) {
  if (Value == topColor_) return;
  topColor_ = Value;
  Changed();
}

void TsiFlatBtn::SetA3DBotCl(TColor Value) {
  if (Value == botColor_) return;
  botColor_ = Value;
  Changed();
}

void TsiFlatBtn::SetElliptic(bool Value) {
  if (Value == elliptic_) return;
  elliptic_ = Value;
  Changed();
}

// ---------------------------------------------------------------- input

void TsiFlatBtn::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case CM_MOUSEENTER:
      TControl::WndProc(Message);
      if (Enabled()) {
        mouseInside_ = true;
        pressed_ = false;
        Changed();
      }
      return;
    case CM_MOUSELEAVE:
      if (Enabled()) {
        mouseInside_ = false;
        pressed_ = false;
        Changed();
      }
      return;
    case CM_PARENTFONTCHANGED: parentFont_.ParentFontChanged(); return;
    case CM_DIALOGCHAR: {
      if (Enabled() && IsAccel(static_cast<unsigned>(Message.WParam), caption_)) {
        Click();
        Message.Result = 1;
        return;
      }
      break;
    }
    default: break;
  }
  TControl::WndProc(Message);
}

void TsiFlatBtn::SetHover(bool Inside) {
  if (Inside == hover_) return;
  hover_ = Inside;
  Perform(Inside ? CM_MOUSEENTER : CM_MOUSELEAVE, 0, 0);
}

bool TsiFlatBtn::WidgetEvent(QEvent* Event) {
  if (Event->type() == QEvent::Enter) SetHover(true);
  // While the button is held Qt reports the leave on release; the move
  // that left has already told us.
  if (Event->type() == QEvent::Leave && !MouseCapture()) SetHover(false);
  return TControl::WidgetEvent(Event);
}

void TsiFlatBtn::Click() {
  pressed_ = false;
  TControl::Click();
}

void TsiFlatBtn::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  pressed_ = true;
  mouseInside_ = true;
  Changed();
}

void TsiFlatBtn::MouseMove(TShiftState Shift, int X, int Y) {
  TControl::MouseMove(Shift, X, Y);
  if (MouseCapture()) SetHover(X >= 0 && Y >= 0 && X < Width() && Y < Height());
}

void TsiFlatBtn::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TControl::MouseUp(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  pressed_ = false;
  if (X >= 0 && Y >= 0 && X <= Width() && Y <= Height() && mouseInside_) Changed();
}

// ---------------------------------------------------------------- painting

TColor TsiFlatBtn::BackgroundColor() const {
  // The button lies on its owner, a form; elsewhere its parent's colour fills.
  if (auto* owner = dynamic_cast<TControl*>(Owner())) return owner->Color();
  if (Parent()) return Parent()->Color();
  return clBtnFace;
}

void TsiFlatBtn::ChooseGlyph() {
  hasGlyph_ = false;
  if (glyph_->Empty()) return;
  int cell = 0;  // 1-based; 0: none
  if (numGlyphs_ == 1)
    cell = 1;
  else if (!Enabled())
    cell = 2;
  else if (!mouseInside_)
    cell = 1;
  else if (pressed_)
    cell = numGlyphs_ == 4 ? 4 : 0;
  else
    cell = numGlyphs_ >= 3 ? 3 : 0;
  if (cell == 0) return;
  const int gw = glyph_->Width() / numGlyphs_, gh = glyph_->Height();
  if (gw <= 0) return;
  currentGlyph_->SetPixelFormat(pf24bit);
  currentGlyph_->SetSize(gw, gh);
  currentGlyph_->Canvas().CopyRect(TRect{0, 0, gw, gh}, glyph_->Canvas(), TRect{(cell - 1) * gw, 0, cell * gw, gh});
  hasGlyph_ = true;
}

void TsiFlatBtn::LayoutContent(TCanvas& Canvas) {
  const int w = Width(), h = Height();
  const int gw = hasGlyph_ ? currentGlyph_->Width() : 0, gh = hasGlyph_ ? currentGlyph_->Height() : 0;
  const int textWidth = Canvas.TextWidth(StripHotkey(caption_));
  textFormat_ = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
  switch (glyphLayout_) {
    case glGlyphLeft:
      captionRect_ = TRect{corner_ / 4 + 5, 0, w, h};
      glyphX_ = w / 8;
      if (hasGlyph_) {
        if (textWidth > w - gw - glyphX_ - 2) {
          textFormat_ = DT_VCENTER | DT_SINGLELINE;
          captionRect_ = TRect{gw + w / 8 + 2, 0, w, h};
        }
        glyphY_ = h / 2 - gh / 2;
      }
      break;
    case glGlyphRight:
      glyphX_ = w - w / 4;
      captionRect_ = TRect{0, 0, corner_ / 4 + glyphX_, h};
      if (hasGlyph_) {
        glyphY_ = h / 2 - gh / 2;
        if (textWidth > glyphX_ - 2) {
          textFormat_ = DT_RIGHT | DT_VCENTER | DT_SINGLELINE;
          captionRect_ = TRect{0, 0, glyphX_ - 2, h};
        }
      }
      break;
    case glGlyphTop:
    case glGlyphBottom:
      captionRect_ = TRect{0, 0, w, h};
      if (hasGlyph_) {
        glyphX_ = w / 2 - gw / 2;
        glyphY_ = glyphLayout_ == glGlyphTop ? h / 8 : h - h / 4;
      }
      break;
  }
}

void TsiFlatBtn::DrawCaption(TCanvas& Canvas, TRect Rect) {
  Canvas.Brush().SetStyle(bsClear);
  if (!Enabled()) {
    Canvas.Font().SetColor(clBtnHighlight);
    DrawText(&Canvas, caption_, Rect, textFormat_);
    Rect = TRect{Rect.Left - 1, Rect.Top - 1, Rect.Right - 1, Rect.Bottom - 1};
    Canvas.Font().SetColor(clBtnShadow);
  } else {
    Canvas.Font().SetColor(font_.Color());
  }
  DrawText(&Canvas, caption_, Rect, textFormat_);
}

void TsiFlatBtn::DrawOutline(TCanvas& Canvas, TColor Color, int X1, int Y1, int X2, int Y2) {
  Canvas.Brush().SetStyle(bsClear);
  Canvas.Pen().SetStyle(psSolid);
  Canvas.Pen().SetWidth(1);
  Canvas.Pen().SetColor(Color);
  if (elliptic_)
    RoundRect(Canvas, X1, Y1, X2, Y2, corner_, corner_);
  else
    Canvas.Rectangle(X1, Y1, X2, Y2);
}

void TsiFlatBtn::PaintPicture(TCanvas& Canvas, TPicture Picture) {
  const TRect c = clientRect_;
  Canvas.Brush().SetStyle(bsSolid);
  Canvas.Brush().SetColor(BackgroundColor());
  Canvas.FillRect(c);
  Canvas.Font().Assign(font_);
  // Rectangular outlines start one column further in than rounded ones.
  const int e = elliptic_ ? 0 : 1;
  int dx = 0;
  switch (Picture) {
    case picRaised:
    case picSunken: {
      const bool sunken = Picture == picSunken;
      if (sunken) {
        TRect r = captionRect_;
        r.Left += 2;
        r.Top += 2;
        DrawCaption(Canvas, r);
        dx = 2;
      } else {
        DrawCaption(Canvas, captionRect_);
      }
      DrawOutline(Canvas, sunken ? botColor_ : topColor_, c.Left + e, c.Top, c.Right, c.Bottom);
      DrawOutline(Canvas, sunken ? topColor_ : botColor_, c.Left + 1 + e, c.Top + 1, c.Right, c.Bottom);
      DrawOutline(Canvas, clBtnFace, c.Left + 1 + e, c.Top + 1, c.Right - 1, c.Bottom - 1);
      break;
    }
    case picFlat:
      DrawCaption(Canvas, captionRect_);
      if (drawFrame_) DrawOutline(Canvas, frameColor_, c.Left + 2 * e, c.Top, c.Right, c.Bottom);
      break;
  }
  if (hasGlyph_ && !currentGlyph_->Empty())
    DrawTransparent(Canvas, Bounds(glyphX_ + dx, glyphY_ + dx, currentGlyph_->Width(), currentGlyph_->Height()),
                    *currentGlyph_);
}

void TsiFlatBtn::PaintBuffer() {
  buffer_->SetPixelFormat(pf24bit);
  buffer_->SetSize(Width(), Height());
  clientRect_ = TRect{0, 0, Width(), Height()};
  corner_ = orientation_ == boHorizontal ? clientRect_.Height() : clientRect_.Width();
  ChooseGlyph();
  TCanvas& canvas = buffer_->Canvas();
  canvas.Font().Assign(font_);
  LayoutContent(canvas);
  if (!Enabled() || (!pressed_ && !mouseInside_))
    PaintPicture(canvas, picFlat);
  else
    PaintPicture(canvas, pressed_ ? picSunken : picRaised);
}

void TsiFlatBtn::PaintWidget(QPainter& Painter, const QRegion&) {
  if (Width() <= 0 || Height() <= 0) return;
  PaintBuffer();
  Painter.drawImage(0, 0, TransparentImage(*buffer_));
}
