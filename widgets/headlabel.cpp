/*
 * Most setters here store a value and call Changed, which only invalidates; those that alter the
 * content's size also call ContentChanged, which reaches AdjustBounds while autoBounds_ is on.
 * Paint then works from back to front: gradient, border lines, glyph, caption, sub-caption.
 * CaptionLeft and FittedCaption serve both Paint and ShownCaption, so the reported text matches
 * the drawn one. Presses are turned into click events at once, and a press may also start a form
 * drag that MouseMove carries on.
 */
#include "widgets/headlabel.h"

#include <algorithm>
#include <cmath>

#include "platform/core/sysutils.h"
#include "platform/gui/controls/drawtext.h"
#include "platform/gui/drawing/bitmapimage.h"
#include "platform/gui/drawing/canvas.h"
#include "platform/gui/window/cmmessages.h"
#include "platform/gui/window/form.h"
#include "widgets/transparentdraw.h"

namespace {

const char* const kEllipsis = "...";
// What the caption always leaves free for the ellipsis.
const char* const kEllipsisRoom = "... ";

// Drops the last character, a whole UTF-8 sequence.
void DropLastChar(std::string& Text) {
  while (!Text.empty() && (static_cast<unsigned char>(Text.back()) & 0xC0) == 0x80) Text.pop_back();
  // The loop has removed the continuation bytes (binary 10xxxxxx), so the byte left at the end is
  // the lead byte or a plain ASCII character. For C3 A9 the loop takes A9 and this line takes C3.
  if (!Text.empty()) Text.pop_back();
}

}  // namespace

std::array<TColor, 255> GradientTable(TColor A, TColor B, int Steps) {
  std::array<TColor, 255> table{};
  // The table has 255 entries, so the clamp keeps the loop inside it and the division by Steps
  // away from zero. Entries from Steps onward stay 0.
  Steps = std::clamp(Steps, 1, 255);
  const uint32_t a = ColorToRGB(A), b = ColorToRGB(B);
  auto channel = [Steps](uint8_t From, uint8_t To, int I) {
    // The last entry stops one step short of To. From 0 to 255 in 64 steps, entry 63 is 255 / 64 *
    // 63 = 251.02, cut to 251. The arithmetic is in double because To - From is negative when a
    // channel falls.
    return static_cast<uint8_t>(std::trunc((static_cast<double>(To) - From) / Steps * I + From));
  };
  for (int i = 0; i < Steps; ++i)
    table[i] = RGB(channel(GetRValue(a), GetRValue(b), i), channel(GetGValue(a), GetGValue(b), i),
                   channel(GetBValue(a), GetBValue(b), i));
  return table;
}

// ---------------------------------------------------------------- TGradient

void TGradient::SetColorSteps(int Value) {
  // Clamping comes before the comparison, so asking for 300 when the value is already 255 causes
  // no repaint.
  Value = std::clamp(Value, 1, 255);
  if (Value == colorSteps_) return;
  colorSteps_ = Value;
  label_.Changed();
}

void TGradient::SetEndColor(TColor Value) {
  if (Value == endColor_) return;
  endColor_ = Value;
  label_.Changed();
}

void TGradient::SetStartColor(TColor Value) {
  if (Value == startColor_) return;
  startColor_ = Value;
  label_.Changed();
}

void TGradient::SetStyle(TGradientStyle Value) {
  if (Value == style_) return;
  style_ = Value;
  label_.Changed();
}

// -------------------------------------------------------------- TSubCaption

void TSubCaption::SetCaption(const std::string& Value) {
  if (Value == caption_) return;
  caption_ = Value;
  // The sub-caption occupies the right side, so a change of its text puts the main caption back to
  // the left. SetAlignment accepts taLeft whatever the sub-caption holds, so this call is not
  // refused.
  label_.SetAlignment(TTextAlignmt::taLeft);
  label_.Changed();
  label_.ContentChanged();
}

void TSubCaption::SetColor(TColor Value) {
  if (Value == color_) return;
  color_ = Value;
  label_.Changed();
}

void TSubCaption::SetEllipsis(bool Value) {
  if (Value == ellipsis_ || (Value && caption_.empty())) return;
  ellipsis_ = Value;
  label_.Changed();
  label_.ContentChanged();
}

void TSubCaption::SetSize(uint8_t Value) {
  if (Value == size_) return;
  size_ = Value;
  label_.Changed();
}

void TSubCaption::SetMargin(uint8_t Value) {
  if (Value == margin_) return;
  margin_ = Value;
  label_.Changed();
  label_.ContentChanged();
}

void TSubCaption::SetStyle(TFontStyles Value) {
  if (Value == style_) return;
  style_ = Value;
  label_.Changed();
}

// ------------------------------------------------------------- TKZHeadLabel

TKZHeadLabel::TKZHeadLabel(TComponent* AOwner)
    : TGraphicControl(AOwner), glyph_(std::make_unique<TBitmap>()),
      gradient_(std::make_unique<TGradient>(*this)), subCaption_(std::make_unique<TSubCaption>(*this)) {
  captionFont_.SetName("Arial");
  captionFont_.SetSize(10);
  captionFont_.SetStyle({fsBold});
  font_.Assign(captionFont_);
  // The handler is attached after the fonts have their first values. Attached earlier, it would
  // run FontChanged during construction and count the default font as a change made by the user.
  font_.OnChange = [this](TObject*) { FontChanged(); };
  SetBounds(0, 0, 65, 17);
}

// The handler captures this, so it is detached before the members are destroyed.
TKZHeadLabel::~TKZHeadLabel() { font_.OnChange = nullptr; }

void TKZHeadLabel::Changed() { Invalidate(); }

void TKZHeadLabel::ContentChanged() {
  if (autoBounds_) AdjustBounds();
}

void TKZHeadLabel::WndProc(TMessage& Message) {
  if (Message.Msg == CM_PARENTFONTCHANGED) {
    parentFont_.ParentFontChanged();
    return;
  }
  TGraphicControl::WndProc(Message);
}

// Painting and measuring use captionFont_, not font_, so each change must be copied over here
// before the repaint.
void TKZHeadLabel::FontChanged() {
  parentFont_.FontChanged();
  captionFont_.Assign(font_);
  Changed();
}

void TKZHeadLabel::SetCaption(const std::string& Value) {
  if (Value == caption_) return;
  caption_ = Value;
  Changed();
  ContentChanged();
}

void TKZHeadLabel::SetAlignment(TTextAlignmt Value) {
  if (Value == alignment_) return;
  // A centred or right-aligned caption would run into the sub-caption at the right edge.
  if (!subCaption_->Caption().empty() && Value != TTextAlignmt::taLeft) return;
  alignment_ = Value;
  Changed();
}

void TKZHeadLabel::SetAlign(TAlign Value) {
  // With alClient the parent decides the size. Self-sizing is switched off before the base class
  // aligns the label, so that the two do not compete.
  if (Value == alClient && autoBounds_) autoBounds_ = false;
  TGraphicControl::SetAlign(Value);
}

void TKZHeadLabel::SetAutoBounds(bool Value) {
  if (Value == autoBounds_ || (Value && Align() == alClient)) return;
  autoBounds_ = Value;
  if (Value) AdjustBounds();
}

void TKZHeadLabel::SetBoundLines(TBoundLines Value) {
  if (Value == boundLines_) return;
  boundLines_ = Value;
  Changed();
}

void TKZHeadLabel::SetBoundColor(TColor Value) {
  if (Value == boundColor_) return;
  boundColor_ = Value;
  Changed();
}

void TKZHeadLabel::SetGlyph(const TBitmap& Value) {
  // Glyph() hands out the label's own bitmap, so a caller can pass it back here; assigning it to
  // itself is skipped.
  if (&Value == glyph_.get()) return;
  glyph_->Assign(Value);
  const int w = glyph_->Width(), h = glyph_->Height();
  // A strip counts as square cells only if its width is a multiple of its height: 64 x 16 gives 4,
  // 96 x 16 gives 6 limited to 4, and 40 x 16 gives 1. Empty is tested first, so w % h is not
  // evaluated for an empty picture.
  numGlyphs_ = !glyph_->Empty() && w % h == 0 ? std::clamp(w / h, 1, 4) : 1;
  Changed();
  ContentChanged();
}

void TKZHeadLabel::SetGlyphMode(TGlyphMode Value) {
  if (Value == glyphMode_) return;
  glyphMode_ = Value;
  Changed();
}

void TKZHeadLabel::SetMargin(uint8_t Value) {
  if (Value == margin_) return;
  margin_ = Value;
  Changed();
  ContentChanged();
}

void TKZHeadLabel::SetNumGlyphs(int Value) {
  numGlyphs_ = std::clamp(Value, 1, 4);
  Changed();
}

void TKZHeadLabel::SetSpacing(uint8_t Value) {
  if (Value == spacing_) return;
  spacing_ = Value;
  Changed();
  ContentChanged();
}

// Measures each text on the label's canvas in its own font. The sub-caption keeps the caption's
// typeface and changes only size and style, so captionFont_ must be assigned first. Room for the
// ellipsis is added even when nothing is cut, because FittedCaption subtracts that room from the
// width.
void TKZHeadLabel::AdjustBounds() {
  if (!autoBounds_ || Align() == alClient) return;
  TCanvas& canvas = Canvas();
  const int gw = glyph_->Width(), gh = glyph_->Height();
  canvas.Font().Assign(captionFont_);
  const int captionWidth = canvas.TextWidth(caption_), captionHeight = canvas.TextHeight(caption_);
  const int ellipsisWidth = canvas.TextWidth(kEllipsisRoom);
  canvas.Font().SetSize(subCaption_->Size());
  canvas.Font().SetStyle(subCaption_->Style());
  const std::string sub = subCaption_->Text();
  const int subWidth = sub.empty() ? 0 : canvas.TextWidth(sub), subHeight = sub.empty() ? 0 : canvas.TextHeight(sub);
  const int th = std::max(captionHeight, subHeight);
  int w = Width(), h = Height();
  // Only the dimension that the alignment leaves free is computed: the width for alLeft and
  // alRight, the height for alTop and alBottom, both for alNone. The other keeps its present
  // value. With text 16 high, a glyph 20 high and both horizontal lines, the height becomes 22.
  if (Align() == alNone || Align() == alLeft || Align() == alRight)
    w = captionWidth + gw + margin_ + spacing_ + subWidth + subCaption_->Margin() + ellipsisWidth +
        ((boundLines_ & blRight) ? 1 : 0) + ((boundLines_ & blLeft) ? 1 : 0);
  if (Align() == alNone || Align() == alTop || Align() == alBottom)
    h = std::max(th, gh) + ((boundLines_ & blBottom) ? 1 : 0) + ((boundLines_ & blTop) ? 1 : 0);
  SetBounds(Left(), Top(), w, h);
}

// ---------------------------------------------------------------- input

bool TKZHeadLabel::OverGlyph(int X) const { return !glyph_->Empty() && X >= margin_ && X <= margin_ + glyph_->Width(); }

void TKZHeadLabel::WMLButtonDown(TMessage& Message) {
  TGraphicControl::WMLButtonDown(Message);
  const TPoint p = LParamToPoint(Message.LParam);
  // The starting point is kept in screen coordinates, because client coordinates shift as the form
  // moves under the cursor. It is recorded before the click handlers run.
  if (formMove_)
    if (auto* form = dynamic_cast<TCustomForm*>(Owner())) {
      dragging_ = true;
      dragCursor_ = ClientToScreen(p);
      dragForm_ = TPoint{form->Left(), form->Top()};
    }
  // Only X is compared with the glyph. A press on the glyph falls through to OnClick when
  // OnGlyphClick has no handler.
  if (OverGlyph(p.X) && OnGlyphClick)
    OnGlyphClick(this);
  else if (OnClick)
    OnClick(this);
}

void TKZHeadLabel::MouseMove(TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseMove(Shift, X, Y);
  if (!dragging_) return;
  auto* form = dynamic_cast<TCustomForm*>(Owner());
  // A drag lasts as long as the mouse capture; the first move without it clears the flag.
  if (!form || !MouseCapture()) {
    dragging_ = false;
    return;
  }
  // The form follows the cursor as a title bar drags it.
  const TPoint cursor = ClientToScreen(TPoint{X, Y});
  // The position is computed from the start of the drag, not from the last move, so errors do not
  // add up. A form at 100 pressed at screen 300 goes to 120 when the cursor reaches 320.
  form->SetBounds(dragForm_.X + cursor.X - dragCursor_.X, dragForm_.Y + cursor.Y - dragCursor_.Y, form->Width(),
                  form->Height());
}

void TKZHeadLabel::WMLButtonDblClk(TMessage& Message) {
  TGraphicControl::WMLButtonDblClk(Message);
  const TPoint p = LParamToPoint(Message.LParam);
  if (OverGlyph(p.X) && OnGlyphDblClick)
    OnGlyphDblClick(this);
  else if (OnDblClick)
    OnDblClick(this);
}

// ---------------------------------------------------------------- painting

void TKZHeadLabel::PaintGradient(TCanvas& Canvas, int W, int H) {
  const TGradient& g = *gradient_;
  Canvas.Brush().SetStyle(bsSolid);
  if (g.Style() == gsNone) {
    Canvas.Brush().SetColor(g.StartColor());
    Canvas.FillRect(TRect{0, 0, W, H});
    return;
  }
  const int n = g.ColorSteps();
  // Bands are painted from left or top, so for gsBottom and gsRight the table is built from
  // EndColor to StartColor, which puts StartColor's side at the bottom or right.
  const bool reversed = g.Style() == gsBottom || g.Style() == gsRight;
  const auto table = reversed ? GradientTable(g.EndColor(), g.StartColor(), n) : GradientTable(g.StartColor(), g.EndColor(), n);
  const bool bands = g.Style() == gsLeft || g.Style() == gsRight;
  // Each band ends where the next begins, so rounding leaves no gaps, and the last ends exactly at
  // W or H. With W = 100 and 64 steps, the first bands are 0 to 2 and 2 to 3. With more steps than
  // pixels, some bands are empty.
  for (int i = 0; i < n; ++i) {
    Canvas.Brush().SetColor(table[i]);
    if (bands)
      Canvas.FillRect(TRect{MulDiv(i, W, n), 0, MulDiv(i + 1, W, n), H});
    else
      Canvas.FillRect(TRect{0, MulDiv(i, H, n), W, MulDiv(i + 1, H, n)});
  }
}

namespace {

// The glyph cell's size in a W x H label: a label too small squeezes it.
TSize GlyphSize(int CellWidth, int CellHeight, int W, int H) {
  int gw = CellWidth, gh = CellHeight;
  if (W < gw) {
    gw = W - 2;
    gh -= 4 * (CellWidth - gw);
  }
  // A cell of 16 x 16 in a wide label 12 high becomes 10 high, and a quarter of the 6 lost rows,
  // cut to 1, comes off the width: 15 x 10.
  if (H < gh) {
    gh = H - 2;
    gw -= (CellHeight - gh) / 4;
  }
  return TSize{gw, gh};
}

}  // namespace

int TKZHeadLabel::CaptionLeft(int W, int H) const {
  // An overlaid glyph takes no room: the caption starts at the margin and is drawn over it. In
  // gmNormal, margin 5, an unsqueezed cell of 16 and spacing 5 give 26.
  if (glyph_->Empty() || glyphMode_ != gmNormal) return margin_;
  return margin_ + GlyphSize(glyph_->Width() / numGlyphs_, glyph_->Height(), W, H).cx + spacing_;
}

int TKZHeadLabel::PaintGlyph(TCanvas& Canvas, int X, int W, int H) {
  const int cellWidth = glyph_->Width() / numGlyphs_, cellHeight = glyph_->Height();
  // Paint passes margin_ as X, so this early return gives the same edge as CaptionLeft does for an
  // empty glyph. The cell width is also 0 when the strip has fewer pixels than cells.
  if (glyph_->Empty() || cellWidth <= 0) return X;
  TBitmap cell;
  cell.SetSize(cellWidth, cellHeight);
  // The first cell is copied to a bitmap of its own, so the transparent drawing below handles that
  // cell alone, stretched to the squeezed size and centred vertically.
  cell.Canvas().CopyRect(TRect{0, 0, cellWidth, cellHeight}, glyph_->Canvas(), TRect{0, 0, cellWidth, cellHeight});
  const TSize size = GlyphSize(cellWidth, cellHeight, W, H);
  DrawTransparent(Canvas, Bounds(X, (H - size.cy) / 2, size.cx, size.cy), cell);
  return CaptionLeft(W, H);
}

std::string TKZHeadLabel::ShownCaption() {
  TCanvas& canvas = Canvas();
  canvas.Font().Assign(captionFont_);
  return FittedCaption(canvas, CaptionLeft(Width(), Height()), Width());
}

// Measures with whatever font the canvas holds, so callers assign captionFont_ first. With W =
// 200, X = 26, no sub-caption text, its margin 8 and an ellipsis room of 14, 152 pixels are
// available.
std::string TKZHeadLabel::FittedCaption(TCanvas& Canvas, int X, int W) {
  const std::string sub = subCaption_->Text();
  const int available = W - X - (sub.empty() ? 0 : Canvas.TextWidth(sub)) - subCaption_->Margin() - Canvas.TextWidth(kEllipsisRoom);
  std::string text = caption_;
  bool shortened = false;
  while (!text.empty() && Canvas.TextWidth(text) > available) {
    DropLastChar(text);
    shortened = true;
  }
  // A caption cut down to nothing stays empty and gets no dots, as happens when the available
  // width is negative.
  if (shortened && !text.empty()) text += kEllipsis;
  return text;
}

void TKZHeadLabel::Paint() {
  TCanvas& Canvas = this->Canvas();
  const int W = Width(), H = Height();
  PaintGradient(Canvas, W, H);
  Canvas.Pen().SetStyle(psSolid);
  Canvas.Pen().SetWidth(1);
  Canvas.Pen().SetColor(boundColor_);
  auto line = [&Canvas](int X1, int Y1, int X2, int Y2) {
    Canvas.MoveTo(X1, Y1);
    Canvas.LineTo(X2, Y2);
  };
  if (boundLines_ & blLeft) line(0, 0, 0, H - 1);
  if (boundLines_ & blTop) line(0, 0, W - 1, 0);
  if (boundLines_ & blRight) line(W - 1, 0, W - 1, H - 1);
  if (boundLines_ & blBottom) line(0, H - 1, W - 1, H - 1);

  const int x = PaintGlyph(Canvas, margin_, W, H);
  // A clear brush lets the gradient show behind both texts.
  Canvas.Brush().SetStyle(bsClear);
  Canvas.Font().Assign(captionFont_);
  TRect captionRect{x, 0, W, H};
  const UINT align = alignment_ == TTextAlignmt::taCenter ? DT_CENTER : alignment_ == TTextAlignmt::taRight ? DT_RIGHT : DT_LEFT;
  DrawText(&Canvas, FittedCaption(Canvas, x, W), captionRect, DT_SINGLELINE | DT_VCENTER | align);

  const std::string sub = subCaption_->Text();
  // Caption is tested, not Text, since Text still gives "..." if the caption was cleared with
  // Ellipsis on.
  if (subCaption_->Caption().empty()) return;
  Canvas.Font().SetColor(subCaption_->Color());
  Canvas.Font().SetSize(subCaption_->Size());
  Canvas.Font().SetStyle(subCaption_->Style());
  // A sub-caption is left out unless it is more than 8 pixels narrower than the label: at W = 100,
  // a width of 91 is drawn and 92 is not.
  if (Canvas.TextWidth(sub) + 8 >= W) return;
  TRect subRect{0, 0, W - subCaption_->Margin(), H};
  DrawText(&Canvas, sub, subRect, DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
}
