/*
 * Paints panels and bevels and keeps a radio group's buttons in step with its lines. Panel setters
 * store a value and repaint, and those that change the frame's thickness also realign the
 * children. In the radio group, a change of the lines rebuilds and rearranges the buttons, while a
 * button's click comes back through ButtonClicked, which records the index and passes the click
 * on. The updating_ flag keeps the group's own changes of the checks from counting as clicks.
 */
#include "platform/gui/controls/extctrls.h"

#include <QFontMetrics>
#include <QPainter>
#include <QWidget>
#include <algorithm>

#include "platform/gui/drawing/framedraw.h"
#include "platform/gui/window/qtstring.h"

namespace {

// Must agree with the frames PaintClient draws, or aligned children would cover them. A raised
// outer bevel of 1, a border of 2 and no inner bevel give 1 + 2 + 0 = 3.
int BevelTotal(TPanelBevel Outer, TPanelBevel Inner, int BevelWidth, int BorderWidth) {
  return (Outer != bvNone ? BevelWidth : 0) + BorderWidth + (Inner != bvNone ? BevelWidth : 0);
}

// The highlight and shadow of a raised bevel, swapped for a lowered one; a
// space bevel is in the face colour.
void PanelFrame(QPainter& Painter, QRect& Rect, TPanelBevel Bevel, TColor Face, int Width) {
  // No bevel takes no room, whereas a space bevel still takes Width pixels.
  if (Bevel == bvNone) return;
  const TColor top = Bevel == bvLowered ? clBtnShadow : Bevel == bvRaised ? clBtnHighlight : Face;
  const TColor bottom = Bevel == bvLowered ? clBtnHighlight : Bevel == bvRaised ? clBtnShadow : Face;
  Frame3D(Painter, Rect, top, bottom, Width);
}

}  // namespace

// ------------------------------------------------------------------- TPanel

TPanel::TPanel(TComponent* AOwner) : TWinControl(AOwner) { SetBounds(0, 0, 185, 41); }

// For changes that alter the room inside the bevels; the caption and its alignment do not, so
// their setters only repaint.
void TPanel::Changed() {
  Invalidate();
  Realign();
}

void TPanel::SetCaption(const std::string& Value) {
  caption_ = Value;
  Invalidate();
}

void TPanel::SetAlignment(TAlignment Value) {
  alignment_ = Value;
  Invalidate();
}

void TPanel::SetBevelOuter(TPanelBevel Value) {
  bevelOuter_ = Value;
  Changed();
}

void TPanel::SetBevelInner(TPanelBevel Value) {
  bevelInner_ = Value;
  Changed();
}

void TPanel::SetBevelWidth(int Value) {
  bevelWidth_ = std::max(1, Value);
  Changed();
}

void TPanel::SetBorderWidth(int Value) {
  borderWidth_ = std::max(0, Value);
  Changed();
}

void TPanel::PaintClient(QPainter& Painter, const QRegion& Region) {
  QRect r(0, 0, ClientWidth(), ClientHeight());
  // From the outside in: each frame leaves r as the room for the next step, and the face and
  // caption go into what remains.
  PanelFrame(Painter, r, bevelOuter_, Color(), bevelWidth_);
  Frame3D(Painter, r, Color(), Color(), borderWidth_);
  PanelFrame(Painter, r, bevelInner_, Color(), bevelWidth_);
  Painter.fillRect(r, QtColor(Color()));
  if (caption_.empty()) return;
  const int align = alignment_ == taCenter ? Qt::AlignHCenter : alignment_ == taRightJustify ? Qt::AlignRight : Qt::AlignLeft;
  Painter.setFont(QtFont(TFontData()));
  Painter.setPen(QtColor(Enabled() ? clBtnText : clGrayText));
  Painter.drawText(r, align | Qt::AlignVCenter | Qt::TextShowMnemonic, ToQString(caption_));
}

void TPanel::AdjustClientRect(TRect& Rect) {
  // The same inset on all four sides: 3 pixels turn a 185 x 41 client area into 179 x 35 for the
  // children.
  const int inset = BevelTotal(bevelOuter_, bevelInner_, bevelWidth_, borderWidth_);
  Rect = TRect{Rect.Left + inset, Rect.Top + inset, Rect.Right - inset, Rect.Bottom - inset};
}

// ------------------------------------------------------------------- TBevel

TBevel::TBevel(TComponent* AOwner) : TControl(AOwner) {
  // Only the lines are painted; the parent shows between them.
  Widget()->setAttribute(Qt::WA_OpaquePaintEvent, false);
  SetBounds(0, 0, 50, 50);
}

void TBevel::SetShape(TBevelShape Value) {
  shape_ = Value;
  Invalidate();
}

void TBevel::SetStyle(TBevelStyle Value) {
  style_ = Value;
  Invalidate();
}

// A lowered bevel has its shadow outside and highlight inside; a raised one
// the other way round.
void TBevel::PaintWidget(QPainter& Painter, const QRegion&) {
  const TColor first = style_ == bsLowered ? clBtnShadow : clBtnHighlight;
  const TColor second = style_ == bsLowered ? clBtnHighlight : clBtnShadow;
  const int w = Width(), h = Height();
  auto fill = [&](int x, int y, int cw, int ch, TColor c) { Painter.fillRect(QRect(x, y, cw, ch), QtColor(c)); };
  switch (shape_) {
    case bsBox: {
      QRect r(0, 0, w, h);
      Frame3D(Painter, r, first, second, 1);
      break;
    }
    case bsFrame: {
      // Two frames one pixel apart: with w = 50 the outer one spans columns 0 to 48 and the inner
      // one 1 to 49. The outer one is drawn last, so its colour wins where they cross.
      QRect outer(0, 0, w - 1, h - 1), inner(1, 1, w - 1, h - 1);
      Frame3D(Painter, inner, second, second, 1);
      Frame3D(Painter, outer, first, first, 1);
      break;
    }
    case bsTopLine: fill(0, 0, w, 1, first), fill(0, 1, w, 1, second); break;
    // The pair of lines lies on the last two rows, h - 2 and h - 1, so nothing falls outside the
    // control.
    case bsBottomLine: fill(0, h - 2, w, 1, first), fill(0, h - 1, w, 1, second); break;
    case bsLeftLine: fill(0, 0, 1, h, first), fill(1, 0, 1, h, second); break;
    case bsRightLine: fill(w - 2, 0, 1, h, first), fill(w - 1, 0, 1, h, second); break;
    case bsSpacer: break;
  }
}

// -------------------------------------------------------------- TRadioGroup

TRadioGroup::TRadioGroup(TComponent* AOwner) : TGroupBox(AOwner) {
  // Any edit of the lines, through Items() too, reaches the buttons this way.
  items_.OnChange = [this](TObject*) { ItemsChanged(); };
}

// Members go in reverse order, so buttons_ is gone before items_; a notification from the list at
// that point would reach a destroyed vector.
TRadioGroup::~TRadioGroup() { items_.OnChange = nullptr; }

TRadioButton* TRadioGroup::Buttons(int Index) const {
  return Index >= 0 && Index < static_cast<int>(buttons_.size()) ? buttons_[static_cast<size_t>(Index)] : nullptr;
}

// The buttons follow the lines: as many, in their order, with their texts.
void TRadioGroup::ItemsChanged() {
  // Set while checks are moved below, so that ButtonClicked ignores clicks these cause.
  updating_ = true;
  // Surplus buttons go from the end and the rest are reused with new captions, so a button belongs
  // to a position, not to a text.
  while (static_cast<int>(buttons_.size()) > items_.Count()) {
    buttons_.back()->Free();
    buttons_.pop_back();
  }
  while (static_cast<int>(buttons_.size()) < items_.Count()) {
    auto* button = new TRadioButton(this);
    button->SetParent(this);
    button->OnClick = [this, button](TObject*) { ButtonClicked(button); };
    buttons_.push_back(button);
  }
  for (int i = 0; i < items_.Count(); ++i) buttons_[static_cast<size_t>(i)]->SetCaption(items_[i]);
  // The index keeps its number when lines are inserted or removed above it, so the check may pass
  // to another text; only an index past the end becomes -1.
  if (itemIndex_ >= items_.Count()) itemIndex_ = -1;
  for (int i = 0; i < items_.Count(); ++i) buttons_[static_cast<size_t>(i)]->SetChecked(i == itemIndex_);
  updating_ = false;
  ArrangeButtons();
}

void TRadioGroup::SetItemIndex(int Value) {
  // With three lines, 7 becomes 2 and -5 becomes -1; with no lines only -1 is left.
  Value = std::clamp(Value, -1, items_.Count() - 1);
  if (Value == itemIndex_) return;
  if (TRadioButton* old = Buttons(itemIndex_)) {
    // Unchecking the old button is not a choice by itself and must not run OnClick.
    updating_ = true;
    old->SetChecked(false);
    updating_ = false;
  }
  // Stored before the new button is checked, so a handler run by that already reads the new index.
  // The check is made with updating_ off, which lets its click through to Click.
  itemIndex_ = Value;
  if (TRadioButton* now = Buttons(itemIndex_)) now->SetChecked(true);
}

void TRadioGroup::ButtonClicked(TRadioButton* Button) {
  // A button that reports a click without being checked has not been chosen.
  if (updating_ || !Button->Checked()) return;
  itemIndex_ = static_cast<int>(std::find(buttons_.begin(), buttons_.end(), Button) - buttons_.begin());
  Click();
}

void TRadioGroup::SetColumns(int Value) {
  columns_ = std::clamp(Value, 1, 16);
  ArrangeButtons();
}

void TRadioGroup::BoundsChanged() {
  TGroupBox::BoundsChanged();
  ArrangeButtons();
}

// Equal cells below the caption, the rows' spare pixels split above and below.
void TRadioGroup::ArrangeButtons() {
  if (buttons_.empty()) return;
  const int count = static_cast<int>(buttons_.size());
  // Rounded up: 5 buttons in 2 columns make 3 rows, so buttons 0 to 2 fill the first column and 3
  // and 4 the second. The early return above keeps this at 1 or more, as it is a divisor below.
  const int perColumn = (count + columns_ - 1) / columns_;
  const int captionHeight = QFontMetrics(QtFont(TFontData())).height();
  // A width of 185 with 2 columns gives (185 - 10) / 2 = 87, so the columns start at 8 and 95.
  const int buttonWidth = (Width() - 10) / columns_;
  const int spare = Height() - captionHeight - 5;
  const int buttonHeight = spare / perColumn;
  // With height 105 and a caption 13 high, spare is 87; 5 rows get 17 pixels each, and half of the
  // 2 left over moves the top from 14 to 15.
  const int topMargin = captionHeight + 1 + (spare % perColumn) / 2;
  for (int i = 0; i < count; ++i)
    buttons_[static_cast<size_t>(i)]->SetBounds((i / perColumn) * buttonWidth + 8,
                                                (i % perColumn) * buttonHeight + topMargin, buttonWidth, buttonHeight);
}
