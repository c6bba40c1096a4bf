/*
 * Keeps a bar's button list in step with the parent links of its buttons. A button's SetParent and
 * destructor go through AddButton and RemoveButton, and both end in ArrangeButtons, which sets the
 * position and height of the visible buttons from the bar's settings. Mouse events set a button's
 * pressed and hot flags, which PaintWidget combines with the down flag and with the bar's colour,
 * flat setting and image list. Links to actions, menu items and image lists are plain pointers, so
 * Notification clears them when their target goes.
 */
#include "platform/gui/controls/toolbar.h"

#include <QEvent>
#include <QPainter>
#include <QWidget>
#include <algorithm>

#include "platform/core/exceptions.h"
#include "platform/core/sysutils.h"
#include "platform/gui/controls/actions.h"
#include "platform/gui/controls/imagelist.h"
#include "platform/gui/controls/menus.h"
#include "platform/gui/drawing/framedraw.h"

namespace {
// An etched edge line is two pixels: shadow, then highlight.
constexpr int kEtchedEdge = 2;
// SetStyle gives this width to a button that becomes a separator or divider. ArrangeButtons reads
// the control's own width, so a gap can be resized afterwards.
constexpr int kSeparatorWidth = 8;
}  // namespace

// -------------------------------------------------------------- TToolButton

TToolButton::TToolButton(TComponent* AOwner) : TControl(AOwner) { SetBounds(0, 0, 23, 22); }

TToolButton::~TToolButton() {
  // The bar holds plain pointers to its buttons, so the button must leave the list before it is
  // gone. SetAction(nullptr) likewise withdraws the change callback, which captures this.
  if (TToolBar* bar = Bar()) bar->RemoveButton(this);
  if (menuItem_) menuItem_->RemoveFreeNotification(this);
  SetAction(nullptr);
}

TToolBar* TToolButton::Bar() const { return dynamic_cast<TToolBar*>(Parent()); }

void TToolButton::SetParent(TWinControl* AParent) {
  // Bar() follows the current parent, so the old bar has to be left before the base class changes
  // the parent and the new one joined after. Setting the same bar again moves the button to the
  // end of the row.
  if (TToolBar* bar = Bar()) bar->RemoveButton(this);
  TControl::SetParent(AParent);
  if (TToolBar* bar = Bar()) bar->AddButton(this);
}

void TToolButton::SetImageIndex(int Value) {
  imageIndex_ = Value;
  Invalidate();
}

void TToolButton::SetStyle(TToolButtonStyle Value) {
  const bool wasGap = style_ == tbsSeparator || style_ == tbsDivider;
  style_ = Value;
  const bool gap = Value == tbsSeparator || Value == tbsDivider;
  // The width changes just when the button turns into a gap or back: a 23 wide button made a
  // separator becomes 8 wide, and made a button again takes the bar's ButtonWidth. Going from
  // separator to divider keeps the width.
  if (gap != wasGap) SetWidth(gap ? kSeparatorWidth : (Bar() ? Bar()->ButtonWidth() : 23));
  if (TToolBar* bar = Bar()) bar->ArrangeButtons();
  Invalidate();
}

void TToolButton::SetDown(bool Value) {
  if (Value == down_) return;
  down_ = Value;
  Invalidate();
}

void TToolButton::SetMenuItem(TMenuItem* Value) {
  if (menuItem_) menuItem_->RemoveFreeNotification(this);
  menuItem_ = Value;
  if (menuItem_) menuItem_->FreeNotification(this);
}

void TToolButton::SetAction(TAction* Value) {
  // Setting the same action again must not register a second callback.
  if (Value == action_) return;
  if (action_) action_->UnRegisterChanges(this);
  action_ = Value;
  if (action_) action_->RegisterChanges(this, [this](const TAction& Action) { ActionChanged(Action); });
}

void TToolButton::ActionChanged(const TAction& Action) {
  // Values flow from the action to the button. Comparing first spares the setters, and with them a
  // repaint, when an action reports a change that does not concern this property.
  if (Action.Hint() != Hint()) SetHint(Action.Hint());
  if (Action.ImageIndex() != imageIndex_) SetImageIndex(Action.ImageIndex());
  if (Action.Enabled() != Enabled()) SetEnabled(Action.Enabled());
}

void TToolButton::Notification(TComponent* AComponent, TOperation Operation) {
  TControl::Notification(AComponent, Operation);
  // The pointers are cleared directly instead of through the setters, so nothing more is called on
  // a component that is going away.
  if (Operation == opRemove && AComponent == menuItem_) menuItem_ = nullptr;
  if (Operation == opRemove && AComponent == action_) action_ = nullptr;
}

void TToolButton::Click() {
  if (style_ == tbsSeparator || style_ == tbsDivider) return;
  // Toggled before the handlers run, so that OnClick already reads the new Down state.
  if (style_ == tbsCheck) SetDown(!down_);
  if (OnClick) OnClick(this);
  else if (action_) action_->Execute();
  else if (menuItem_) menuItem_->Click();
}

void TToolButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft) {
    pressed_ = true;
    Invalidate();
  }
  TControl::MouseDown(Button, Shift, X, Y);
}

void TToolButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft) {
    pressed_ = false;
    Invalidate();
  }
  TControl::MouseUp(Button, Shift, X, Y);
}

bool TToolButton::WidgetEvent(QEvent* Event) {
  if (Event->type() == QEvent::Enter || Event->type() == QEvent::Leave) {
    hot_ = Event->type() == QEvent::Enter;
    Invalidate();
  }
  return TControl::WidgetEvent(Event);
}

// Flat: an edge only under the mouse (raised) or when pressed or down
// (sunken); a check button that is down shows a checked face. Not flat: the
// raised edge always. The picture moves a pixel down and right when sunken.
void TToolButton::PaintWidget(QPainter& Painter, const QRegion& Region) {
  TToolBar* bar = Bar();
  const TColor face = bar ? bar->Color() : Color();
  Painter.fillRect(QRect(0, 0, Width(), Height()), QtColor(face));
  if (style_ == tbsSeparator || style_ == tbsDivider) {
    if (bar && bar->Flat()) {
      // The two lines straddle the middle: at a width of 8 the shadow is at x 3 and the highlight
      // at x 4.
      const int x = Width() / 2 - 1;
      Painter.fillRect(QRect(x, 0, 1, Height()), QtColor(clBtnShadow));
      Painter.fillRect(QRect(x + 1, 0, 1, Height()), QtColor(clBtnHighlight));
    }
    return;
  }
  const bool flat = bar && bar->Flat();
  // A pressed button looks sunken only while it is hot as well; a button that is down stays sunken
  // wherever the mouse is.
  const bool sunken = down_ || (pressed_ && hot_);
  QRect r(0, 0, Width(), Height());
  if (sunken) {
    if (down_ && !pressed_) {
      QBrush checked(QtColor(clBtnHighlight), Qt::Dense4Pattern);
      Painter.fillRect(r, QtColor(face));
      Painter.fillRect(r, checked);
    }
    Frame3D(Painter, r, clBtnShadow, clBtnHighlight, 1);
  } else if (!flat || (hot_ && Enabled())) {
    Frame3D(Painter, r, clBtnHighlight, clBtnShadow, 1);
  }
  TImageList* images = bar ? bar->Images() : nullptr;
  // An index of -1, the default, or one past the end of the list draws no picture, so the image
  // list may be shorter than the buttons expect.
  if (!images || imageIndex_ < 0 || imageIndex_ >= images->Count()) return;
  const QImage glyph = images->Image(imageIndex_, Enabled());
  const int shift = sunken ? 1 : 0;
  // A 16 pixel picture on a 23 by 22 button starts at (3, 3), or at (4, 4) when sunken.
  Painter.drawImage(QPoint((Width() - glyph.width()) / 2 + shift, (Height() - glyph.height()) / 2 + shift), glyph);
}

// ----------------------------------------------------------------- TToolBar

TToolBar::TToolBar(TComponent* AOwner) : TWinControl(AOwner) {
  SetAlign(alTop);
  SetBounds(0, 0, 150, 29);
}

// Each SetParent(nullptr) calls RemoveButton, which shortens buttons_ and so ends the loop. This
// has to happen in this destructor, while Bar() can still see the parent as a TToolBar. The
// buttons are detached, not deleted.
TToolBar::~TToolBar() {
  while (!buttons_.empty()) buttons_.back()->SetParent(nullptr);
  if (images_) images_->RemoveFreeNotification(this);
}

TToolButton* TToolBar::Buttons(int Index) const {
  if (Index < 0 || Index >= ButtonCount()) throw EListError(Format(SysConst::SListIndexError, Index));
  return buttons_[static_cast<size_t>(Index)];
}

void TToolBar::AddButton(TToolButton* Button) {
  buttons_.push_back(Button);
  // A button gives up its own width for the bar's, while separators and dividers keep theirs;
  // SetButtonWidth makes the same distinction.
  if (Button->style_ != tbsSeparator && Button->style_ != tbsDivider) Button->SetWidth(buttonWidth_);
  ArrangeButtons();
}

void TToolBar::RemoveButton(TToolButton* Button) {
  auto it = std::find(buttons_.begin(), buttons_.end(), Button);
  if (it == buttons_.end()) return;
  buttons_.erase(it);
  ArrangeButtons();
}

void TToolBar::SetButtonWidth(int Value) {
  buttonWidth_ = std::max(0, Value);
  for (TToolButton* b : buttons_)
    if (b->style_ != tbsSeparator && b->style_ != tbsDivider) b->SetWidth(buttonWidth_);
  ArrangeButtons();
}

void TToolBar::SetButtonHeight(int Value) {
  buttonHeight_ = std::max(0, Value);
  ArrangeButtons();
}

void TToolBar::SetFlat(bool Value) {
  flat_ = Value;
  Invalidate();
  for (TToolButton* b : buttons_) b->Invalidate();
}

void TToolBar::SetImages(TImageList* Value) {
  if (images_) images_->RemoveFreeNotification(this);
  images_ = Value;
  if (images_) images_->FreeNotification(this);
  for (TToolButton* b : buttons_) b->Invalidate();
}

void TToolBar::SetEdgeBorders(TEdgeBorders Value) {
  edgeBorders_ = Value;
  // The left and top edges shift the buttons by two pixels, so a change of borders needs a new
  // layout as well as a repaint.
  ArrangeButtons();
  Invalidate();
}

void TToolBar::SetIndent(int Value) {
  indent_ = std::max(0, Value);
  ArrangeButtons();
}

void TToolBar::Notification(TComponent* AComponent, TOperation Operation) {
  TWinControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == images_) images_ = nullptr;
}

// Buttons in a row below the top edge; a separator is as high as the buttons.
void TToolBar::ArrangeButtons() {
  // With the default top edge and no indent, two buttons of 23, a separator of 8 and another
  // button start at x 0, 23, 46 and 54, all at y 2. Hidden buttons take no room, and the row never
  // wraps.
  int x = indent_ + ((edgeBorders_ & ebLeft) ? kEtchedEdge : 0);
  const int y = (edgeBorders_ & ebTop) ? kEtchedEdge : 0;
  for (TToolButton* b : buttons_) {
    if (!b->Visible()) continue;
    b->SetBounds(x, y, b->Width(), buttonHeight_);
    x += b->Width();
  }
}

void TToolBar::WMSize(TMessage& Message) {
  TWinControl::WMSize(Message);
  // The right and bottom edge lines are placed from the current size, so the whole bar is
  // repainted for them to move along.
  Invalidate();
}

void TToolBar::PaintClient(QPainter& Painter, const QRegion& Region) {
  TWinControl::PaintClient(Painter, Region);
  const QColor shadow = QtColor(clBtnShadow), highlight = QtColor(clBtnHighlight);
  const int w = Width(), h = Height();
  if (edgeBorders_ & ebTop) {
    Painter.fillRect(QRect(0, 0, w, 1), shadow);
    Painter.fillRect(QRect(0, 1, w, 1), highlight);
  }
  if (edgeBorders_ & ebBottom) {
    Painter.fillRect(QRect(0, h - 2, w, 1), shadow);
    Painter.fillRect(QRect(0, h - 1, w, 1), highlight);
  }
  // The side edges are painted after the top and bottom ones and therefore cover them in the
  // corners.
  if (edgeBorders_ & ebLeft) {
    Painter.fillRect(QRect(0, 0, 1, h), shadow);
    Painter.fillRect(QRect(1, 0, 1, h), highlight);
  }
  if (edgeBorders_ & ebRight) {
    Painter.fillRect(QRect(w - 2, 0, 1, h), shadow);
    Painter.fillRect(QRect(w - 1, 0, 1, h), highlight);
  }
}
