/*
 * Paints a speed button as flat, raised or sunken and keeps the state that decides between them.
 * The mouse handlers and WndProc update pressed_ and invalidate; Paint then rebuilds the rest from
 * the current properties. Its steps depend on their order: the corner size and the chosen glyph
 * feed LayoutContent, whose rectangles and text format PaintPicture uses.
 */
#include "widgets/flatbutton.h"

#include "platform/gui/controls/drawtext.h"
#include "platform/gui/drawing/roundrect.h"
#include "platform/gui/window/accelerator.h"
#include "platform/gui/window/cmmessages.h"
#include "widgets/transparentdraw.h"

TsiFlatBtn::TsiFlatBtn(TComponent* AOwner) : TSpeedButton(AOwner), currentGlyph_(std::make_unique<TBitmap>()) {
  SetBounds(0, 0, 75, 25);
}

TsiFlatBtn::~TsiFlatBtn() = default;

void TsiFlatBtn::Changed() { Invalidate(); }

void TsiFlatBtn::FontChanged() {
  parentFont_.FontChanged();
  Changed();
}

void TsiFlatBtn::SetGlyph(const TBitmap& Value) {
  Glyph().Assign(Value);
  if (Glyph().Height() > 0) {
    const int w = Glyph().Width(), h = Glyph().Height();
    // Guesses the number of cells from square proportions: 64x16 gives 4 and 16x16 gives 1, while
    // 40x16 (not a multiple) and 80x16 (five cells) fall back to 1.
    SetNumGlyphs((w % h == 0 && w / h >= 1 && w / h <= 4) ? w / h : 1);
  }
  Changed();
}

void TsiFlatBtn::SetDrawFrame(bool Value) {
  // This setter and the ones below skip the repaint when the value does not change.
  if (Value == drawFrame_) return;
  drawFrame_ = Value;
  Changed();
}

void TsiFlatBtn::SetFrameColor(TColor Value) {
  if (Value == frameColor_) return;
  frameColor_ = Value;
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
    case CM_MOUSELEAVE:
      TSpeedButton::WndProc(Message);
      if (Enabled()) {
        // Leaving with the left button held drops the pressed look, and coming back does not
        // restore it until the next press.
        pressed_ = false;
        Changed();
      }
      return;
    case CM_PARENTFONTCHANGED: parentFont_.ParentFontChanged(); return;
    case CM_DIALOGCHAR: {
      if (Enabled() && IsAccel(static_cast<unsigned>(Message.WParam), Caption())) {
        Click();
        // A nonzero result marks the accelerator as handled; otherwise the message goes on to the
        // base class.
        Message.Result = 1;
        return;
      }
      break;
    }
    default: break;
  }
  TSpeedButton::WndProc(Message);
}

void TsiFlatBtn::Click() {
  // Cleared before the inherited Click, so a repaint during the click handler does not show the
  // button sunken.
  pressed_ = false;
  TSpeedButton::Click();
}

void TsiFlatBtn::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TSpeedButton::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  pressed_ = true;
  Changed();
}

void TsiFlatBtn::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TSpeedButton::MouseUp(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  pressed_ = false;
  Changed();
}

// ---------------------------------------------------------------- painting

TColor TsiFlatBtn::BackgroundColor() const {
  // The button lies on its owner, a form; elsewhere its parent's colour fills.
  if (auto* owner = dynamic_cast<TControl*>(Owner())) return owner->Color();
  if (Parent()) return Parent()->Color();
  return clBtnFace;
}

// Copies the cell for the current state into currentGlyph_: 1 normal, 2 disabled, 3 under the
// mouse, 4 pressed. A single cell serves every state. Where cell 0 is chosen, as for a pressed
// button with three cells, hasGlyph_ stays false and the button is laid out and painted without a
// picture.
void TsiFlatBtn::ChooseGlyph() {
  hasGlyph_ = false;
  if (Glyph().Empty()) return;
  int cell = 0;  // 1-based; 0: none
  const int numGlyphs = NumGlyphs();
  if (numGlyphs == 1)
    cell = 1;
  else if (!Enabled())
    cell = 2;
  else if (!MouseInControl())
    cell = 1;
  else if (pressed_)
    cell = numGlyphs == 4 ? 4 : 0;
  else
    cell = numGlyphs >= 3 ? 3 : 0;
  if (cell == 0) return;
  const int gw = Glyph().Width() / numGlyphs, gh = Glyph().Height();
  if (gw <= 0) return;
  currentGlyph_->SetPixelFormat(pf24bit);
  currentGlyph_->SetSize(gw, gh);
  // In a 64-pixel strip of four cells, cell 3 is copied from x 32 to 48.
  currentGlyph_->Canvas().CopyRect(TRect{0, 0, gw, gh}, Glyph().Canvas(), TRect{(cell - 1) * gw, 0, cell * gw, gh});
  hasGlyph_ = true;
}

// Places glyph and caption from the button's size. Needs the caption font already set on the
// canvas, since it measures the text, without the hotkey marker.
void TsiFlatBtn::LayoutContent(TCanvas& Canvas) {
  const int w = Width(), h = Height();
  const int gw = hasGlyph_ ? currentGlyph_->Width() : 0, gh = hasGlyph_ ? currentGlyph_->Height() : 0;
  const int textWidth = Canvas.TextWidth(StripHotkey(Caption()));
  textFormat_ = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
  switch (glyphLayout_) {
    case glGlyphLeft:
      captionRect_ = TRect{corner_ / 4 + 5, 0, w, h};
      glyphX_ = w / 8;
      if (hasGlyph_) {
        // For a 75x25 horizontal button with a 16x16 glyph, glyphX_ is 9 and the limit is 75 - 16
        // - 9 - 2 = 48. Wider text gives up centring and starts at 27, clear of the glyph.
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
        // The mirror case: in the same button the glyph starts at 57, and text wider than 55 is
        // right-aligned to end at 55.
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
  // A disabled caption is drawn twice, a highlight copy and then a shadow copy one pixel up and
  // left, which looks engraved. Rect is passed by value, so the shift does not reach captionRect_.
  if (!Enabled()) {
    Canvas.Font().SetColor(clBtnHighlight);
    DrawText(&Canvas, Caption(), Rect, textFormat_);
    Rect = TRect{Rect.Left - 1, Rect.Top - 1, Rect.Right - 1, Rect.Bottom - 1};
    Canvas.Font().SetColor(clBtnShadow);
  } else {
    Canvas.Font().SetColor(Font().Color());
  }
  DrawText(&Canvas, Caption(), Rect, textFormat_);
}

void TsiFlatBtn::DrawOutline(TCanvas& Canvas, TColor Color, int X1, int Y1, int X2, int Y2) {
  // Outlines are drawn after the caption, so the shape must not be filled or it would cover the
  // text.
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
  Canvas.Font().Assign(Font());
  // Rectangular outlines start one column further in than rounded ones.
  const int e = elliptic_ ? 0 : 1;
  int dx = 0;
  switch (Picture) {
    case picRaised:
    case picSunken: {
      const bool sunken = Picture == picSunken;
      if (sunken) {
        TRect r = captionRect_;
        // Only the left and top edges move, so a centred caption shifts by about one pixel while
        // the glyph shifts by two.
        r.Left += 2;
        r.Top += 2;
        DrawCaption(Canvas, r);
        dx = 2;
      } else {
        DrawCaption(Canvas, captionRect_);
      }
      // The three outlines build the bevel by overlap, so their order matters. The second covers
      // the first's right and bottom edges; the third, in the face colour, covers the second's
      // left and top. That leaves one colour at the left and top and the other at the right and
      // bottom, swapped when sunken.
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

void TsiFlatBtn::Paint() {
  clientRect_ = TRect{0, 0, Width(), Height()};
  corner_ = orientation_ == boHorizontal ? clientRect_.Height() : clientRect_.Width();
  ChooseGlyph();
  TCanvas& canvas = Canvas();
  canvas.Font().Assign(Font());
  LayoutContent(canvas);
  // Disabled wins over pressed_, so a button disabled while held down is painted flat.
  if (!Enabled() || (!pressed_ && !MouseInControl()))
    PaintPicture(canvas, picFlat);
  else
    PaintPicture(canvas, pressed_ ? picSunken : picRaised);
}
