// The preview panel's title bar: its caption in the panel's title font.

#include "browser/thumbnail.h"
#include "platform/gui/controls/drawtext.h"
#include "platform/gui/drawing/canvas.h"
#include "platform/gui/drawing/framering.h"

TThumbTitle::TThumbTitle(TComponent* AOwner) : TThumbPart(AOwner) {
  // Font() hands out a mutable reference, so this handler is what repaints the title after a
  // change made through it.
  font_.OnChange = [this](TObject*) { Invalidate(); };
}

void TThumbTitle::SetCaption(const std::string& Value) {
  if (Value == caption_) return;
  caption_ = Value;
  Invalidate();
}

void TThumbTitle::SetAlignment(TAlignment Value) {
  if (Value == alignment_) return;
  alignment_ = Value;
  Invalidate();
}

void TThumbTitle::SetBevelOuter(TPanelBevel Value) {
  if (Value == bevelOuter_) return;
  bevelOuter_ = Value;
  Invalidate();
}

void TThumbTitle::Paint() {
  TCanvas& c = Canvas();
  TRect r{0, 0, Width(), Height()};
  if (bevelOuter_ == bvLowered || bevelOuter_ == bvRaised) {
    const bool lowered = bevelOuter_ == bvLowered;
    FrameRing(c, r, lowered ? clBtnShadow : clBtnHighlight, lowered ? clBtnHighlight : clBtnShadow);
  }
  // Every bevel but bvNone costs one pixel per side, so the fill leaves the ring intact: 100 by 15
  // becomes 98 by 13.
  if (bevelOuter_ != bvNone) r = TRect{r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
  c.Brush().SetStyle(bsSolid);
  c.Brush().SetColor(Color());
  c.FillRect(r);
  if (caption_.empty()) return;
  c.Font().Assign(font_);
  // With a clear brush the text is drawn over the fill without a background box of its own.
  c.Brush().SetStyle(bsClear);
  const UINT align = alignment_ == taCenter ? DT_CENTER : alignment_ == taRightJustify ? DT_RIGHT : DT_LEFT;
  // DT_VCENTER takes effect only with DT_SINGLELINE; DT_NOPREFIX shows an ampersand in a caption
  // as it is instead of underlining the next letter.
  DrawText(&c, caption_, r, align | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}
