/*
 * Scrolls by moving the children: a new bar position becomes a distance for ScrollBy, and the
 * window's scroll bar is set afterwards. Ranges come from CalcAutoRange, which measures the
 * children, or from SetRange; either way UpdateScrollBars clamps the positions and passes the
 * figures to the window. While scrolling_ is set, child moves do not recompute the range, and
 * updatingBars_ stops the bar update from entering itself. Without a window handle the range and
 * bar updates do nothing, so CreateWnd places the client and updates the bars.
 */
#include "platform/gui/controls/scrollbox.h"

#include <QWidget>
#include <algorithm>

// ------------------------------------------------------- TControlScrollBar

TControlScrollBar::TControlScrollBar(TScrollBox& Box, TScrollBarKind Kind) : box_(Box), kind_(Kind) {}

int TControlScrollBar::Bar() const { return kind_ == sbHorizontal ? SB_HORZ : SB_VERT; }

// Read afresh on each call, because the other bar's coming or going changes the client area.
int TControlScrollBar::ControlSize() const {
  const TRect client = box_.ClientRect();
  return kind_ == sbHorizontal ? client.Right : client.Bottom;
}

// A range equal to the client extent fits exactly and needs no bar.
bool TControlScrollBar::IsScrollBarVisible() const { return visible_ && range_ > ControlSize(); }

void TControlScrollBar::SetPosition(int Value) {
  // With a range of 500 and a client extent of 200 the limit is 300. A bar that is not shown has
  // the limit 0, which brings the children back to their unscrolled places.
  const int top = IsScrollBarVisible() ? range_ - ControlSize() : 0;
  Value = std::clamp(Value, 0, top);
  if (Value == position_) return;
  // Children move against the position: going from 100 to 140 gives -40, so they shift left or up.
  const int delta = position_ - Value;
  position_ = Value;
  if (kind_ == sbHorizontal) box_.ScrollBy(delta, 0);
  else box_.ScrollBy(0, delta);
  box_.SetScrollPos(Bar(), Value, true);
}

void TControlScrollBar::SetRange(int Value) {
  // The flag is cleared directly because SetAutoScroll(false) would also zero both ranges, the
  // other bar's included.
  box_.autoScroll_ = false;
  SetRangeValue(Value);
}

void TControlScrollBar::SetRangeValue(int Value) {
  range_ = std::max(0, Value);
  box_.UpdateScrollBars();
}

void TControlScrollBar::SetVisible(bool Value) {
  visible_ = Value;
  box_.UpdateScrollBars();
}

void TControlScrollBar::Update() {
  // What no longer needs scrolling scrolls back first.
  SetPosition(position_);
  TScrollInfo info;
  info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  if (IsScrollBarVisible()) {
    // The maximum is inclusive. Range 500 and page 200 give 499, and the thumb stops at 499 - 200
    // + 1 = 300, the same limit SetPosition uses.
    info.nMax = range_ - 1;
    info.nPage = static_cast<UINT>(ControlSize());
    info.nPos = position_;
  }
  box_.SetScrollInfo(Bar(), info, true);
}

// Steps may overshoot here, even SB_BOTTOM with the whole range, because SetPosition clamps them.
void TControlScrollBar::ScrollMessage(const TMessage& Message) {
  const int page = ControlSize();
  switch (LoWord(Message.WParam)) {
    case SB_LINEUP: SetPosition(position_ - increment_); break;
    case SB_LINEDOWN: SetPosition(position_ + increment_); break;
    case SB_PAGEUP: SetPosition(position_ - page); break;
    case SB_PAGEDOWN: SetPosition(position_ + page); break;
    case SB_THUMBPOSITION: SetPosition(ScrollMessagePos(Message)); break;
    case SB_THUMBTRACK:
      if (tracking_) SetPosition(ScrollMessagePos(Message));
      break;
    case SB_TOP: SetPosition(0); break;
    case SB_BOTTOM: SetPosition(range_); break;
    default: break;
  }
}

// --------------------------------------------------------------- TScrollBox

TScrollBox::TScrollBox(TComponent* AOwner)
    : TWinControl(AOwner), horz_(*this, sbHorizontal), vert_(*this, sbVertical), client_(new QWidget(Widget())) {
  SetBounds(0, 0, 185, 41);
}

void TScrollBox::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  if (borderStyle_ != bsSingle) return;
  if (Ctl3D()) Params.ExStyle |= WS_EX_CLIENTEDGE;
  else Params.Style |= WS_BORDER;
}

void TScrollBox::CreateWnd() {
  PlaceClient();
  UpdateScrollBars();
}

void TScrollBox::SetBorderStyle(TBorderStyle Value) {
  if (Value == borderStyle_) return;
  borderStyle_ = Value;
  // The border is a window style picked in CreateParams, so a change needs a new window.
  RecreateWnd();
  PlaceClient();
}

void TScrollBox::SetAutoScroll(bool Value) {
  if (Value == autoScroll_) return;
  autoScroll_ = Value;
  if (Value) {
    CalcAutoRange();
  } else {
    // Both ranges are zeroed before the one update, which then scrolls the children back to the
    // origin.
    horz_.range_ = vert_.range_ = 0;
    UpdateScrollBars();
  }
}

void TScrollBox::PlaceClient() {
  if (!HandleAllocated()) return;
  const TRect client = ClientRect();
  const int edge = ClientEdge();
  client_->setGeometry(edge, edge, client.Right, client.Bottom);
  client_->show();
}

void TScrollBox::BoundsChanged() {
  TWinControl::BoundsChanged();
  PlaceClient();
}

void TScrollBox::ClientResized(int, int) {
  PlaceClient();
  UpdateScrollBars();
}

void TScrollBox::UpdateScrollBars() {
  // Showing or hiding a bar can resize the client area and lead back here through ClientResized;
  // the flag ends that loop.
  if (updatingBars_ || !HandleAllocated()) return;
  updatingBars_ = true;
  // A bar that comes or goes changes the other's room: a second pass settles both.
  for (int pass = 0; pass < 2; ++pass) {
    horz_.Update();
    vert_.Update();
  }
  updatingBars_ = false;
  PlaceClient();
}

void TScrollBox::WMHScroll(TMessage& Message) { horz_.ScrollMessage(Message); }
void TScrollBox::WMVScroll(TMessage& Message) { vert_.ScrollMessage(Message); }

void TScrollBox::ScrollBy(int DeltaX, int DeltaY) {
  if (DeltaX == 0 && DeltaY == 0) return;
  // The range stays what it is while every child moves by the same distance.
  scrolling_ = true;
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    c->SetBounds(c->Left() + DeltaX, c->Top() + DeltaY, c->Width(), c->Height());
  }
  scrolling_ = false;
}

void TScrollBox::ScrollInView(TControl* Control) {
  if (!Control || Control->Parent() != this) return;
  const TRect r = Control->BoundsRect(), client = ClientRect();
  // With room 200 and position 50, a control from 180 to 240 gives 50 + 240 - 200 = 90. One larger
  // than the room, from 50 to 400, is cut to 250, giving 100, so its near edge lands at 0.
  auto bring = [](TControlScrollBar& bar, int low, int high, int room) {
    if (low < 0) bar.SetPosition(bar.Position() + low);
    else if (high > room) bar.SetPosition(bar.Position() + std::min(high, low + room) - room);
  };
  bring(horz_, r.Left, r.Right, client.Right);
  bring(vert_, r.Top, r.Bottom, client.Bottom);
}

void TScrollBox::DisableAutoRange() { ++autoRangeDisabled_; }

void TScrollBox::EnableAutoRange() {
  // Calls nest, and only the one that brings the count to 0 measures. A surplus call is ignored.
  if (autoRangeDisabled_ > 0 && --autoRangeDisabled_ == 0) CalcAutoRange();
}

void TScrollBox::ControlsChanged() {
  if (!scrolling_) CalcAutoRange();
}

void TScrollBox::CalcAutoRange() {
  if (!autoScroll_ || autoRangeDisabled_ > 0 || !HandleAllocated()) return;
  int right = 0, bottom = 0;
  // A child's Left is where it shows, so the position is added back: Left -40, width 100 and
  // position 60 reach to 120. Hidden children do not count.
  for (int i = 0; i < ControlCount(); ++i) {
    const TControl* c = Controls(i);
    if (!c->Visible()) continue;
    const TAlign a = c->Align();
    // Aligned children fill the client area along their edge: they widen nothing there.
    if (a != alTop && a != alBottom && a != alClient)
      right = std::max(right, c->Left() + c->Width() + horz_.position_);
    if (a != alLeft && a != alRight && a != alClient)
      bottom = std::max(bottom, c->Top() + c->Height() + vert_.position_);
  }
  // Written directly, since SetRange would switch AutoScroll off.
  horz_.range_ = right;
  vert_.range_ = bottom;
  UpdateScrollBars();
}
