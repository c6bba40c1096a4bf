/*
 * Draws a push button with a glyph and a caption, and lets buttons of one parent act as a group.
 * Mouse and hover messages set flags, State reduces these to one button state, and Paint chooses
 * frame, offset and picture from it. Group members keep no list of each other: a change is sent to
 * all the parent's children as CM_BUTTONPRESSED, and each button decides in ButtonPressed whether
 * it is concerned.
 */
#include "platform/gui/controls/speedbutton.h"

#include <algorithm>

#include "platform/gui/controls/drawtext.h"
#include "platform/gui/controls/imagelist.h"
#include "platform/gui/drawing/canvas.h"
#include "platform/gui/drawing/framedraw.h"
#include "platform/gui/drawing/framering.h"
#include "platform/gui/window/accelerator.h"
#include "platform/gui/window/cmmessages.h"

namespace {

// Room between the edge and the content.
constexpr int kEdge = 4;

TRect Shrunk(const TRect& R) { return TRect{R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1}; }

}  // namespace

TSpeedButton::TSpeedButton(TComponent* AOwner) : TGraphicControl(AOwner), glyph_(std::make_unique<TBitmap>()) {
  glyph_->OnChange = [this](TObject*) { Invalidate(); };
  font_.OnChange = [this](TObject*) { FontChanged(); };
  SetBounds(0, 0, 23, 22);
}

TSpeedButton::~TSpeedButton() {
  // The handlers capture this, so they are taken off before the members are destroyed.
  glyph_->OnChange = nullptr;
  font_.OnChange = nullptr;
}

void TSpeedButton::SetCaption(const std::string& Value) {
  if (Value == caption_) return;
  caption_ = Value;
  Invalidate();
}

void TSpeedButton::SetNumGlyphs(int Value) {
  Value = std::clamp(Value, 1, 4);
  if (Value == numGlyphs_) return;
  numGlyphs_ = Value;
  Invalidate();
}

void TSpeedButton::SetFlat(bool Value) {
  if (Value == flat_) return;
  flat_ = Value;
  Invalidate();
}

void TSpeedButton::SetGroupIndex(int Value) {
  if (Value == groupIndex_) return;
  groupIndex_ = Value;
  // Staying down needs a group, so a button that leaves its group comes up.
  if (groupIndex_ == 0 && down_) {
    down_ = false;
    Invalidate();
  }
}

void TSpeedButton::SetDown(bool Value) {
  if (groupIndex_ == 0) Value = false;
  // Without AllowAllUp a down button refuses to come up by itself, which keeps one of the group
  // down. It is released when another goes down, through ButtonPressed.
  if (Value == down_ || (down_ && !allowAllUp_)) return;
  down_ = Value;
  Invalidate();
  if (Value) UpdateExclusive();
}

void TSpeedButton::SetAllowAllUp(bool Value) {
  if (Value == allowAllUp_) return;
  allowAllUp_ = Value;
  // Sent even when this button is up, because the message also carries the new AllowAllUp to the
  // rest of the group.
  UpdateExclusive();
}

void TSpeedButton::SetLayout(TButtonLayout Value) {
  if (Value == layout_) return;
  layout_ = Value;
  Invalidate();
}

void TSpeedButton::SetSpacing(int Value) {
  if (Value == spacing_) return;
  spacing_ = Value;
  Invalidate();
}

// ---------------------------------------------------------------- grouping

void TSpeedButton::UpdateExclusive() {
  // Group 0 means no group, and without a parent there are no siblings to tell. The message also
  // comes back to this button, which ignores it as its own sender.
  if (groupIndex_ == 0 || !Parent()) return;
  for (int i = 0; i < Parent()->ControlCount(); ++i)
    Parent()->Controls(i)->Perform(CM_BUTTONPRESSED, static_cast<WPARAM>(groupIndex_), reinterpret_cast<LPARAM>(this));
}

// Another button of the group went down, or changed AllowAllUp for the group.
void TSpeedButton::ButtonPressed(int Group, TSpeedButton* Sender) {
  if (Sender == this || Group != groupIndex_ || groupIndex_ == 0) return;
  if (Sender->down_ && down_) {
    // Set directly, not through SetDown, which would refuse the release when AllowAllUp is off.
    // Copying the sender's setting below also avoids a new round of messages.
    down_ = false;
    Invalidate();
  }
  allowAllUp_ = Sender->allowAllUp_;
}

void TSpeedButton::Click() {
  // The toggle comes before the base's Click, so that a click handler run there reads the new
  // Down.
  if (groupIndex_ != 0) SetDown(!down_);
  TGraphicControl::Click();
}

// ---------------------------------------------------------------- hover and press

void TSpeedButton::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE:
      mouseInControl_ = Message.Msg == CM_MOUSEENTER;
      // Hovering alters the look of flat buttons alone, so others are not repainted.
      if (flat_ && Enabled()) Invalidate();
      break;
    case CM_BUTTONPRESSED:
      ButtonPressed(static_cast<int>(Message.WParam), reinterpret_cast<TSpeedButton*>(Message.LParam));
      // The message is used up here and does not go on to the base.
      return;
    default: break;
  }
  TGraphicControl::WndProc(Message);
}

void TSpeedButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft && Enabled() && PushesAt(X, Y)) {
    pushing_ = true;
    // A press counts as inside even if no enter message came first. Later leave and enter messages
    // change this flag while pushing_ stays, so the button rises and sinks as the pointer is
    // dragged off and back.
    mouseInControl_ = true;
    Invalidate();
  }
  TGraphicControl::MouseDown(Button, Shift, X, Y);
}

void TSpeedButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // Click, from the base, still sees the press.
  TGraphicControl::MouseUp(Button, Shift, X, Y);
  if (Button == mbLeft && pushing_) {
    pushing_ = false;
    Invalidate();
  }
}

TButtonState TSpeedButton::State() const {
  // The order ranks the states: disabled hides everything else, and a press under way shows over a
  // group button that is down.
  if (!Enabled()) return bsDisabled;
  if (pushing_ && mouseInControl_) return bsDown;
  if (down_) return bsExclusive;
  return bsUp;
}

// ---------------------------------------------------------------- painting

TPoint TSpeedButton::GlyphSize() const {
  if (glyph_->Empty()) return TPoint{0, 0};
  // The bitmap is a row of numGlyphs_ equal pictures: 64 wide with 4 pictures makes each 16 wide.
  // The count is clamped to at least 1, so the division holds.
  return TPoint{glyph_->Width() / numGlyphs_, glyph_->Height()};
}

void TSpeedButton::DrawGlyph(TCanvas& Canvas, int X, int Y, TButtonState State) const {
  const TPoint size = GlyphSize();
  if (size.X <= 0 || size.Y <= 0) return;
  // A missing picture falls back to the first.
  const int cell = State < numGlyphs_ ? State : 0;
  // The picture is cut out of the row into a bitmap of its own; cell 2 at width 16 comes from 32
  // to 48.
  TBitmap picture;
  picture.SetPixelFormat(pf24bit);
  picture.SetSize(size.X, size.Y);
  picture.Canvas().CopyRect(TRect{0, 0, size.X, size.Y}, glyph_->Canvas(),
                            TRect{cell * size.X, 0, (cell + 1) * size.X, size.Y});
  TImageList images(nullptr);
  images.SetWidth(size.X);
  images.SetHeight(size.Y);
  // The bottom left pixel of the whole row names the transparent colour, for whichever picture is
  // drawn.
  images.AddMasked(picture, glyph_->Canvas().Pixels(0, glyph_->Height() - 1));
  // The last argument is false just for a disabled button with a single picture. With two or more,
  // the picture is drawn as it is.
  images.Draw(Canvas, X, Y, 0, !(State == bsDisabled && numGlyphs_ < 2));
}

// With a 40 wide text, a 16 wide glyph and spacing 4, this gives 8 + 40 + 20 = 68 side by side, or
// 48 when the glyph is above or below. An empty caption gives 0, whatever the glyph.
int TSpeedButton::CaptionWidth() const {
  if (caption_.empty()) return 0;
  const int glyph = glyph_->Empty() ? 0 : glyph_->Width() / numGlyphs_ + spacing_;
  const bool across = layout_ == blGlyphLeft || layout_ == blGlyphRight;
  return 2 * kEdge + CaptionTextWidth(QtFont(font_.Data()), caption_) + (across ? glyph : 0);
}

void TSpeedButton::Paint() {
  TCanvas& c = Canvas();
  const TRect all{0, 0, Width(), Height()};
  const TButtonState state = State();
  const bool sunken = state == bsDown || state == bsExclusive;
  c.Brush().SetStyle(bsSolid);
  c.Brush().SetColor(Color());
  c.FillRect(all);
  if (state == bsExclusive)
    // The class library's face and highlight dither.
    for (int y = 0; y < Height(); ++y)
      for (int x = (y & 1); x < Width(); x += 2) c.SetPixels(x, y, clBtnHighlight);
  // A flat button has no frame at rest; it gets one ring when down or under the pointer. Others
  // have two rings, with light and dark swapped while sunken.
  if (flat_) {
    if (sunken) FrameRing(c, all, clBtnShadow, clBtnHighlight);
    else if (mouseInControl_ && Enabled()) FrameRing(c, all, clBtnHighlight, clBtnShadow);
  } else if (sunken) {
    FrameRing(c, all, cl3DDkShadow, clBtnHighlight);
    FrameRing(c, Shrunk(all), clBtnShadow, cl3DLight);
  } else {
    FrameRing(c, all, clBtnHighlight, cl3DDkShadow);
    FrameRing(c, Shrunk(all), cl3DLight, clBtnShadow);
  }

  // The glyph and the caption as one block, centred; one pixel down and right while sunken.
  c.Font().Assign(font_);
  const TPoint glyph = GlyphSize();
  // Measured without the hotkey mark, which takes no room in the drawn text.
  const std::string shown = StripHotkey(caption_);
  const TPoint text = caption_.empty() ? TPoint{0, 0} : TPoint{c.TextWidth(shown), c.TextHeight(shown)};
  const bool across = layout_ == blGlyphLeft || layout_ == blGlyphRight;
  // Spacing counts only between two things, so a lone glyph or caption is centred exactly.
  const int gap = glyph.X == 0 || caption_.empty() ? 0 : spacing_;
  const TPoint block = across ? TPoint{glyph.X + gap + text.X, std::max(glyph.Y, text.Y)}
                              : TPoint{std::max(glyph.X, text.X), glyph.Y + gap + text.Y};
  // In a button 80 wide, a 16 by 16 glyph, gap 4 and a 40 by 13 text make a block 60 by 16,
  // starting at x 10. With the glyph on the left, the text starts at 10 + 16 + 4 = 30 and one
  // pixel lower than the glyph.
  TPoint origin{(Width() - block.X) / 2, (Height() - block.Y) / 2};
  if (sunken) origin = TPoint{origin.X + 1, origin.Y + 1};
  TPoint glyphAt = origin, textAt = origin;
  switch (layout_) {
    case blGlyphLeft:
      glyphAt.Y += (block.Y - glyph.Y) / 2;
      textAt = TPoint{textAt.X + glyph.X + gap, textAt.Y + (block.Y - text.Y) / 2};
      break;
    case blGlyphRight:
      glyphAt = TPoint{glyphAt.X + text.X + gap, glyphAt.Y + (block.Y - glyph.Y) / 2};
      textAt.Y += (block.Y - text.Y) / 2;
      break;
    case blGlyphTop:
      glyphAt.X += (block.X - glyph.X) / 2;
      textAt = TPoint{textAt.X + (block.X - text.X) / 2, textAt.Y + glyph.Y + gap};
      break;
    case blGlyphBottom:
      glyphAt = TPoint{glyphAt.X + (block.X - glyph.X) / 2, glyphAt.Y + text.Y + gap};
      textAt.X += (block.X - text.X) / 2;
      break;
  }
  DrawGlyph(c, glyphAt.X, glyphAt.Y, state);
  if (caption_.empty()) return;
  TRect box{textAt.X, textAt.Y, textAt.X + text.X, textAt.Y + text.Y};
  // A clear brush keeps the text from painting a box over the face and its dither.
  c.Brush().SetStyle(bsClear);
  if (state == bsDisabled) {
    // Disabled text looks engraved: a light copy one pixel down and right goes first, and the
    // shadow-coloured text is drawn over it.
    TRect light{box.Left + 1, box.Top + 1, box.Right + 1, box.Bottom + 1};
    c.Font().SetColor(clBtnHighlight);
    DrawText(&c, caption_, light, DT_CENTER | DT_SINGLELINE);
    c.Font().SetColor(clBtnShadow);
  }
  DrawText(&c, caption_, box, DT_CENTER | DT_SINGLELINE);
}
