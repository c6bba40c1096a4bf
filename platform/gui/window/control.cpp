/*
 * Runs controls as receivers of Win32-style messages on top of Qt widgets. A Qt input event
 * reaches WidgetEvent, becomes a message and goes through Dispatch and WndProc to virtual methods
 * that call the handlers. In the other direction, setters such as SetBounds and SetCursor store
 * the value in the control and then push it to the widget, so that a replacement widget can be set
 * up from the fields. Windowed controls add a handle, a frame, scroll bars, keyboard input and the
 * layout of aligned children, and the stored client size decides when WM_SIZE is sent.
 */
#include "platform/gui/window/control.h"

#include <QFocusEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

#include "platform/core/exceptions.h"
#include "platform/core/sysutils.h"
#include "platform/gui/window/cmmessages.h"
#include "platform/gui/window/controlwidget.h"
#include "platform/gui/window/dispatch.h"
#include "platform/gui/window/messageloop.h"
#include "platform/gui/window/qtinput.h"
#include "platform/gui/window/qtstring.h"
#include "platform/gui/window/screen.h"

namespace {

// What WM_PAINT carries (LParam) from the window system to the default handling.
struct TPaintRequest {
  // Both members are references to objects of the paint event in progress, so a request must not
  // be kept after the message returns.
  QPainter& painter;
  const QRegion& region;
};

QColor SysQColor(int index) {
  uint32_t c = GetSysColor(index);
  return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

QColor ToQColor(TColor color) {
  uint32_t c = ColorToRGB(color);
  return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

}  // namespace

// ---------------------------------------------------------------- TControl

TControl::TControl(TComponent* AOwner) : TComponent(AOwner), widget_(new TControlWidget(this)) {
  widget_->hide();
}

TControl::~TControl() {
  if (parent_) parent_->RemoveControl(this);
  widget_->Detach();
  delete widget_;
}

QWidget* TControl::Widget() const { return widget_; }

// Moves the control between parents. It leaves the old parent's list while parent_ still names
// that parent, joins the new one, and only then brings the widget into line. A windowed control
// gets its handle before ApplyGeometry, and the font message comes last, when the control is fully
// placed.
void TControl::SetParent(TWinControl* AParent) {
  if (AParent == parent_) return;
  if (AParent == this) throw EInvalidOperation("A control cannot have itself as its parent");
  if (parent_) parent_->RemoveControl(this);
  // A control hangs under a parent control or under a foreign widget, not both; SetParentWidget
  // keeps the same rule by leaving the parent control first.
  parentWidget_ = nullptr;
  parent_ = AParent;
  if (parent_) {
    parent_->InsertControl(this);
    if (auto* self = dynamic_cast<TWinControl*>(this)) self->HandleNeeded();
  }
  ApplyGeometry();
  ApplyVisibility();
  ApplyCursor();
  ApplyHint();
  RequestAlign();
  if (parent_) Perform(CM_PARENTFONTCHANGED, 0, 0);
}

void TControl::SetParentWidget(QWidget* AParent) {
  if (parent_) SetParent(nullptr);
  parentWidget_ = AParent;
  if (parentWidget_)
    if (auto* self = dynamic_cast<TWinControl*>(this)) self->HandleNeeded();
  ApplyGeometry();
  ApplyVisibility();
}

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  AWidth = std::max(0, AWidth);
  AHeight = std::max(0, AHeight);
  // Unchanged bounds end here, so laying out controls that already lie right causes no further
  // geometry calls or alignment requests.
  if (ALeft == left_ && ATop == top_ && AWidth == width_ && AHeight == height_) return;
  // The fields are set before the widget is. The resize event that setGeometry causes then finds
  // equal sizes in TWinControl::WidgetEvent and does nothing.
  left_ = ALeft;
  top_ = ATop;
  width_ = AWidth;
  height_ = AHeight;
  ApplyGeometry();
  BoundsChanged();
  RequestAlign();
}

TRect TControl::ClientRect() { return TRect{0, 0, width_, height_}; }

TPoint TControl::ScreenToClient(const TPoint& Point) const {
  // The widget's origin is the outer corner of the frame, while client coordinates start inside
  // it. With an edge of 2, widget point (12, 7) is client point (10, 5).
  QPoint p = widget_->mapFromGlobal(QPoint(Point.X, Point.Y));
  return TPoint{p.x() - ClientEdge(), p.y() - ClientEdge()};
}

TPoint TControl::ClientToScreen(const TPoint& Point) const {
  QPoint p = widget_->mapToGlobal(QPoint(Point.X + ClientEdge(), Point.Y + ClientEdge()));
  return TPoint{p.x(), p.y()};
}

void TControl::SetVisible(bool Value) {
  if (Value == visible_) return;
  visible_ = Value;
  ApplyVisibility();
  // Realign counts visible controls only, so showing or hiding an aligned one changes the room
  // left for its siblings.
  if (parent_ && align_ != alNone) parent_->Realign();
  if (parent_) parent_->ControlsChanged();
}

void TControl::SetEnabled(bool Value) {
  if (Value == enabled_) return;
  enabled_ = Value;
  widget_->setEnabled(Value);
  Perform(CM_ENABLEDCHANGED, 0, 0);
}

void TControl::SetColor(TColor Value) {
  if (Value == color_) return;
  color_ = Value;
  Invalidate();
}

void TControl::SetCursor(TCursor Value) {
  cursor_ = Value;
  ApplyCursor();
}

void TControl::SetAlign(TAlign Value) {
  if (Value == align_) return;
  align_ = Value;
  RequestAlign();
}

void TControl::SetHint(const std::string& Value) {
  hint_ = Value;
  ApplyHint();
}

// Follows the chain of parents upwards for as long as each control has parentShowHint_ set; a
// control without a parent falls back on its own value.
bool TControl::ShowHint() const { return parentShowHint_ && parent_ ? parent_->ShowHint() : showHint_; }

void TControl::SetShowHint(bool Value) {
  showHint_ = Value;
  // Setting an own value ends the following of the parent, so later changes of the parent's
  // ShowHint pass this control by.
  parentShowHint_ = false;
  ApplyHint();
}

void TControl::SetParentShowHint(bool Value) {
  parentShowHint_ = Value;
  ApplyHint();
}

// Children that follow this control's ShowHint follow its change.
void TControl::ApplyHint() {
  widget_->setToolTip(ShowHint() ? ToQString(hint_) : QString());
  if (auto* self = dynamic_cast<TWinControl*>(this))
    for (TControl* c : self->controls_)
      if (c->parentShowHint_) c->ApplyHint();
}

void TControl::Invalidate() { widget_->update(); }

void TControl::Repaint() {
  Invalidate();
  UpdateWindow();
}

void TControl::Update() { UpdateWindow(); }

void TControl::FlushPaint() {
  if (widget_->isVisible()) widget_->repaint();
}

// Runs the window procedure at once and returns its result; exceptions go on to the caller.
// Dispatch makes the same call through GuardedCall and drops the result, which suits messages
// raised from Qt events.
LRESULT TControl::Perform(UINT Msg, WPARAM WParam, LPARAM LParam) {
  TMessage m{Msg, WParam, LParam, 0};
  WndProc(m);
  return m.Result;
}

void TControl::Dispatch(UINT Msg, WPARAM WParam, LPARAM LParam) {
  GuardedCall([&] { Perform(Msg, WParam, LParam); });
}

void TControl::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_LBUTTONDOWN: WMLButtonDown(Message); break;
    case WM_LBUTTONUP: WMLButtonUp(Message); break;
    case WM_LBUTTONDBLCLK: WMLButtonDblClk(Message); break;
    case WM_RBUTTONDOWN: DoMouseDown(Message, mbRight, {}); break;
    case WM_RBUTTONDBLCLK: DoMouseDown(Message, mbRight, ssDouble); break;
    case WM_RBUTTONUP: DoMouseUp(Message, mbRight); break;
    case WM_MBUTTONDOWN: DoMouseDown(Message, mbMiddle, {}); break;
    case WM_MBUTTONDBLCLK: DoMouseDown(Message, mbMiddle, ssDouble); break;
    case WM_MBUTTONUP: DoMouseUp(Message, mbMiddle); break;
    case WM_MOUSEMOVE: WMMouseMove(Message); break;
    default: break;
  }
}

void TControl::WMLButtonDown(TMessage& Message) {
  mouseCapture_ = true;
  // Remembers that the press began here. WMLButtonUp makes a click of it only if the release also
  // falls inside the client area, so dragging off the control before letting go cancels the click.
  clicked_ = true;
  DoMouseDown(Message, mbLeft, {});
}

void TControl::WMLButtonUp(TMessage& Message) {
  mouseCapture_ = false;
  if (clicked_) {
    // Cleared before Click runs, so a handler that causes another release message does not click
    // twice.
    clicked_ = false;
    if (PtInRect(ClientRect(), LParamToPoint(Message.LParam))) Click();
  }
  DoMouseUp(Message, mbLeft);
}

void TControl::WMLButtonDblClk(TMessage& Message) {
  // clicked_ stays unset here, so the release that follows a double click brings no further Click.
  mouseCapture_ = true;
  DblClick();
  DoMouseDown(Message, mbLeft, ssDouble);
}

void TControl::WMMouseMove(TMessage& Message) {
  TPoint p = LParamToPoint(Message.LParam);
  MouseMove(KeysToShiftState(Message.WParam), p.X, p.Y);
  // While the button is held the window system keeps entering and leaving
  // to itself: the moves tell it.
  if (mouseCapture_) SetMouseInside(p.X >= 0 && p.Y >= 0 && p.X < width_ && p.Y < height_);
}

void TControl::SetMouseInside(bool Inside) {
  // Enter and leave events and captured moves may report the same state repeatedly; just the
  // changes become messages.
  if (Inside == mouseInside_) return;
  mouseInside_ = Inside;
  Dispatch(Inside ? CM_MOUSEENTER : CM_MOUSELEAVE, 0, 0);
}

void TControl::DoMouseDown(const TMessage& Message, TMouseButton Button, TShiftState Extra) {
  TPoint p = LParamToPoint(Message.LParam);
  MouseDown(Button, KeysToShiftState(Message.WParam) | Extra, p.X, p.Y);
}

void TControl::DoMouseUp(const TMessage& Message, TMouseButton Button) {
  TPoint p = LParamToPoint(Message.LParam);
  MouseUp(Button, KeysToShiftState(Message.WParam), p.X, p.Y);
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
}

void TControl::MouseMove(TShiftState Shift, int X, int Y) {
  if (OnMouseMove) OnMouseMove(this, Shift, X, Y);
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (OnMouseUp) OnMouseUp(this, Button, Shift, X, Y);
}

void TControl::Click() {
  if (OnClick) OnClick(this);
}

void TControl::DblClick() {
  if (OnDblClick) OnDblClick(this);
}

void TControl::Resize() {
  if (OnResize) OnResize(this);
}

void TControl::Loaded() {
  TComponent::Loaded();
  RequestAlign();
}

void TControl::PaintWidget(QPainter& Painter, const QRegion& Region) {
  for (const QRect& r : Region) Painter.fillRect(r, ToQColor(color_));
}

bool TControl::WidgetEvent(QEvent* Event) {
  switch (Event->type()) {
    case QEvent::Paint: {
      QPainter painter(widget_);
      const QRegion region = static_cast<QPaintEvent*>(Event)->region();
      GuardedCall([&] { PaintWidget(painter, region); });
      return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
      // A disabled control takes no mouse input, as on the platform.
      return widget_->isEnabled() && MouseEvent(*static_cast<QMouseEvent*>(Event));
    case QEvent::Enter: SetMouseInside(true); return false;
    // A leave while the button is held comes on release; the move that left has told it.
    case QEvent::Leave:
      if (!mouseCapture_) SetMouseInside(false);
      return false;
    default: return false;
  }
}

// Only presses in the client area reach the control (the border and the bars
// are the window's frame); what follows such a press goes with it, wherever
// the mouse is, as under capture.
bool TControl::MouseEvent(QMouseEvent& Event) {
  const QPoint local = Event.position().toPoint();
  const TPoint p{local.x() - ClientEdge(), local.y() - ClientEdge()};
  const bool inClient = PtInRect(ClientRect(), p);
  const int button = static_cast<int>(Event.button());
  QEvent::Type type = Event.type();
  // For a control that does not want double clicks, the second press of a fast pair counts as an
  // ordinary press, so two quick clicks on a button give two clicks.
  if (type == QEvent::MouseButtonDblClick && !WantsDoubleClicks()) type = QEvent::MouseButtonPress;

  UINT msg = 0;
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
      // A press on the frame is consumed without being recorded, which is why its release is
      // dropped below as well.
      if (!inClient) return true;
      pressedButtons_ |= button;
      const bool dbl = type == QEvent::MouseButtonDblClick;
      if (Event.button() == Qt::LeftButton) msg = dbl ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN;
      else if (Event.button() == Qt::RightButton) msg = dbl ? WM_RBUTTONDBLCLK : WM_RBUTTONDOWN;
      else if (Event.button() == Qt::MiddleButton) msg = dbl ? WM_MBUTTONDBLCLK : WM_MBUTTONDOWN;
      break;
    }
    case QEvent::MouseButtonRelease:
      // Drops a release whose press was not accepted, for instance one that began on the border
      // and ended in the client area.
      if (!(pressedButtons_ & button)) return true;
      pressedButtons_ &= ~button;
      if (Event.button() == Qt::LeftButton) msg = WM_LBUTTONUP;
      else if (Event.button() == Qt::RightButton) msg = WM_RBUTTONUP;
      else if (Event.button() == Qt::MiddleButton) msg = WM_MBUTTONUP;
      break;
    default:
      // Moves outside the client area pass only during a press that began inside it.
      if (!inClient && pressedButtons_ == 0) return true;
      msg = WM_MOUSEMOVE;
      break;
  }
  // Buttons other than left, right and middle have no message; their events are consumed.
  if (msg == 0) return true;
  SetInputShiftState(Event.buttons(), Event.modifiers());
  // The position is in client coordinates and may be negative or beyond the client size while a
  // button is held.
  Dispatch(msg, MouseKeys(Event.buttons(), Event.modifiers()), PointToLParam(p.X, p.Y));
  return true;
}

void TControl::WidgetDestroyed(TControlWidget* Old) {
  // Qt deleted the widget with a foreign parent: go on with a new one.
  parentWidget_ = nullptr;
  widget_ = new TControlWidget(this);
  // The new widget starts with Qt's defaults, so the control's state is applied again from its
  // fields. The child widgets are taken over from the old widget before the new one is placed and
  // shown.
  widget_->setEnabled(enabled_);
  WidgetReplaced(*Old);
  ApplyGeometry();
  ApplyVisibility();
  ApplyCursor();
  ApplyHint();
}

void TControl::ApplyGeometry() {
  QWidget* inner = parent_ ? parent_->ChildHost() : nullptr;
  // Three hosts are possible, in this order: the parent's inner child host, the parent's own
  // widget, or the foreign widget. With none of them the widget has no parent, and ApplyVisibility
  // keeps it hidden.
  QWidget* host = inner ? inner : parent_ ? parent_->Widget() : parentWidget_;
  if (widget_->parentWidget() != host) {
    widget_->setParent(host);
    // QWidget::setParent hides the widget, so its visibility has to be set again.
    ApplyVisibility();
  }
  // Directly in the parent's widget, positions start at the frame's outer corner, so the edge is
  // added: Left 10 in a parent with an edge of 2 gives x = 12. Inside a child host no edge is
  // added.
  const int edge = parent_ && !inner ? parent_->ClientEdge() : 0;
  widget_->setGeometry(left_ + edge, top_ + edge, width_, height_);
}

void TControl::ApplyVisibility() {
  // A control shows only inside a parent, as on the platform.
  const bool placed = parent_ || parentWidget_;
  widget_->setVisible(visible_ && placed);
}

void TControl::ApplyCursor() {
  if (cursor_ == crDefault) widget_->unsetCursor();
  else widget_->setCursor(Screen->Cursors(cursor_));
}

void TControl::RequestAlign() {
  if (!parent_) return;
  // An unaligned control takes no room from its siblings, so the parent lays out nothing for it
  // and is only told of the change.
  if (align_ != alNone) parent_->Realign();
  parent_->ControlsChanged();
}

// ------------------------------------------------------------- TWinControl

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {}

// The children leave before the base destructor deletes the widget, because a QWidget deletes its
// child widgets with it. SetParent(nullptr) takes each child out of controls_, which is what ends
// the loop. The scroll bars and the handle go while this object's members still exist, since their
// callbacks capture this.
TWinControl::~TWinControl() {
  widget_->Detach();
  aligning_ = true;  // the children only leave; nothing is laid out any more
  while (!controls_.empty()) controls_.back()->SetParent(nullptr);
  scrollBars_.reset();
  if (handle_) DeallocateHWnd(handle_);
}

HWND TWinControl::Handle() {
  HandleNeeded();
  return handle_;
}

void TWinControl::HandleNeeded() {
  if (handle_) return;
  // The handle is stored first. ClientAreaChanged and ClientRect below come back to HandleNeeded
  // or test handle_, and would otherwise recurse or return without measuring.
  handle_ = AllocateHWnd([this](TMessage& m) { WndProc(m); });
  params_ = TCreateParams{};
  CreateParams(params_);
  ClientAreaChanged();
  CreateWnd();
}

// Works out the window parameters again while keeping the handle. A changed style can change
// ClientEdge, so the children are moved to the new client origin before the new client size is
// announced. Before the handle exists there is nothing to redo, as HandleNeeded will ask
// CreateParams itself.
void TWinControl::RecreateWnd() {
  if (!handle_) return;
  params_ = TCreateParams{};
  CreateParams(params_);
  for (TControl* c : controls_) c->ApplyGeometry();
  ClientAreaChanged();
  Invalidate();
  widget_->update();
}

void TWinControl::CreateParams(TCreateParams& Params) {
  Params.WindowClass.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
}

TControl* TWinControl::Controls(int Index) const {
  if (Index < 0 || Index >= ControlCount()) throw EListError(Format(SysConst::SListIndexError, Index));
  return controls_[static_cast<size_t>(Index)];
}

void TWinControl::InsertControl(TControl* Control) { controls_.push_back(Control); }

void TWinControl::RemoveControl(TControl* Control) {
  auto it = std::find(controls_.begin(), controls_.end(), Control);
  if (it == controls_.end()) return;
  controls_.erase(it);
  // Only a visible, aligned control leaves a gap for the others to fill. During destruction
  // aligning_ is set, so this Realign returns at once.
  if (Control->Align() != alNone && Control->Visible()) Realign();
  ControlsChanged();
}

bool TWinControl::Ctl3D() const { return parentCtl3D_ && parent_ ? parent_->Ctl3D() : ctl3D_; }

void TWinControl::SetCtl3D(bool Value) {
  // The effective value is compared, not the stored one: setting true on a control whose parent
  // already gave true only ends the following and rebuilds nothing.
  const bool before = Ctl3D();
  ctl3D_ = Value;
  parentCtl3D_ = false;
  if (Ctl3D() == before) return;
  RecreateWnd();
  for (TControl* c : controls_)
    if (auto* w = dynamic_cast<TWinControl*>(c); w && w->parentCtl3D_) w->RecreateWnd();
}

void TWinControl::SetParentCtl3D(bool Value) {
  const bool before = Ctl3D();
  parentCtl3D_ = Value;
  if (Ctl3D() != before) RecreateWnd();
}

void TWinControl::SetTabStop(bool Value) {
  tabStop_ = Value;
  // Without a tab stop the control can still take the focus by a click; it just drops out of the
  // Tab order.
  widget_->setFocusPolicy(Value ? Qt::StrongFocus : Qt::ClickFocus);
}

void TWinControl::SetFocus() { widget_->setFocus(Qt::OtherFocusReason); }

bool TWinControl::Focused() const { return widget_->hasFocus(); }

// Makes the scroll bars on first use. Their messages come back through Dispatch, and a change in
// the room they take comes back through ClientAreaChanged, so showing a bar can lead to WM_SIZE.
TWindowScrollBars& TWinControl::ScrollBars() {
  if (!scrollBars_) {
    scrollBars_ = std::make_unique<TWindowScrollBars>(
        *widget_, [this](UINT msg, WPARAM w, LPARAM l) { Dispatch(msg, w, l); }, [this] { ClientAreaChanged(); });
  }
  return *scrollBars_;
}

void TWinControl::ShowScrollBar(int Bar, bool Show) {
  HandleNeeded();
  ScrollBars().Show(Bar, Show);
}

int TWinControl::SetScrollInfo(int Bar, const TScrollInfo& Info, bool) {
  if (Bar != SB_HORZ && Bar != SB_VERT) return 0;
  HandleNeeded();
  return ScrollBars().SetInfo(Bar, Info);
}

bool TWinControl::GetScrollInfo(int Bar, TScrollInfo& Info) {
  if (Bar != SB_HORZ && Bar != SB_VERT) return false;
  const UINT mask = Info.fMask;
  // Copies every field whatever the mask asks for, then gives the caller's mask back, so the same
  // struct can be passed on to SetScrollInfo.
  Info = ScrollBars().Info(Bar);
  Info.fMask = mask;
  return true;
}

int TWinControl::SetScrollPos(int Bar, int Pos, bool Redraw) {
  // The old position is read before it is overwritten, because it is the return value. An unknown
  // Bar gives 0 and changes nothing.
  const int before = GetScrollPos(Bar);
  TScrollInfo info;
  info.fMask = SIF_POS;
  info.nPos = Pos;
  SetScrollInfo(Bar, info, Redraw);
  return before;
}

int TWinControl::GetScrollPos(int Bar) {
  TScrollInfo info;
  return GetScrollInfo(Bar, info) ? info.nPos : 0;
}

bool TWinControl::SetScrollRange(int Bar, int MinPos, int MaxPos, bool Redraw) {
  if (Bar != SB_HORZ && Bar != SB_VERT) return false;
  TScrollInfo info;
  info.fMask = SIF_RANGE;
  info.nMin = MinPos;
  info.nMax = MaxPos;
  SetScrollInfo(Bar, info, Redraw);
  return true;
}

int TWinControl::ClientEdge() const {
  // The width of the frame on one side: 2 for the sunken edge plus 1 for the border, so 3 with
  // both. PaintFrame draws exactly this many lines.
  return ((params_.ExStyle & WS_EX_CLIENTEDGE) ? 2 : 0) + ((params_.Style & WS_BORDER) ? 1 : 0);
}

TRect TWinControl::ClientRect() {
  HandleNeeded();
  // The frame counts on both sides: a width of 100 with an edge of 2 leaves 96, less the thickness
  // of a visible vertical bar. The result is cut off at 0, so a tiny control has an empty client
  // area rather than a negative one.
  int w = Width() - 2 * ClientEdge(), h = Height() - 2 * ClientEdge();
  if (scrollBars_) {
    if (scrollBars_->Visible(SB_VERT)) w -= scrollBars_->Thickness();
    if (scrollBars_->Visible(SB_HORZ)) h -= scrollBars_->Thickness();
  }
  return TRect{0, 0, std::max(0, w), std::max(0, h)};
}

// Places the scroll bars, measures the client area again and reports a change. The bars come
// first, since ClientRect subtracts the visible ones.
void TWinControl::ClientAreaChanged() {
  if (!handle_) return;
  const int edge = ClientEdge();
  if (scrollBars_)
    scrollBars_->Place(QRect(edge, edge, std::max(0, Width() - 2 * edge), std::max(0, Height() - 2 * edge)));
  const TRect client = ClientRect();
  if (client.Right == clientWidth_ && client.Bottom == clientHeight_) return;
  const int oldWidth = clientWidth_, oldHeight = clientHeight_;
  // The new size is stored before anyone is told, so a nested call during ClientResized or WM_SIZE
  // compares against it and stops if nothing changed again.
  clientWidth_ = client.Right;
  clientHeight_ = client.Bottom;
  if (oldWidth < 0) return;  // the window is new: its first size is no change
  ClientResized(oldWidth, oldHeight);
  Dispatch(WM_SIZE, SIZE_RESTORED, static_cast<LPARAM>(MakeWParam(LoWord(clientWidth_), LoWord(clientHeight_))));
}

// Gives each visible aligned child a strip of what is left of the client area, in the fixed order
// top, bottom, left, right, client. In an area of 200 by 100, a top control 20 high gets (0, 0,
// 200, 20), a left one 50 wide gets (0, 20, 50, 80), and a client one gets the remaining (50, 20,
// 150, 80).
void TWinControl::Realign() {
  // SetBounds on a child asks this parent to align again; aligning_ turns that request away. While
  // loading, the layout waits for Loaded.
  if (aligning_ || ComponentState().Contains(csLoading) || ComponentState().Contains(csDestroying)) return;
  aligning_ = true;
  TRect r = ClientRect();
  AdjustClientRect(r);
  for (TAlign a : {alTop, alBottom, alLeft, alRight, alClient}) {
    std::vector<TControl*> list;
    for (TControl* c : controls_)
      if (c->Align() == a && c->Visible()) list.push_back(c);
    // Nearest the edge it sticks to first, as the controls lie now.
    std::stable_sort(list.begin(), list.end(), [a](TControl* x, TControl* y) {
      switch (a) {
        case alTop: return x->Top() < y->Top();
        case alBottom: return x->Top() + x->Height() > y->Top() + y->Height();
        case alLeft: return x->Left() < y->Left();
        case alRight: return x->Left() + x->Width() > y->Left() + y->Width();
        default: return false;
      }
    });
    // The sorted copy is walked rather than controls_, and the sort is stable, so children at
    // equal positions keep the order in which they were inserted.
    for (TControl* c : list) {
      const int w = std::max(0, r.Width()), h = std::max(0, r.Height());
      switch (a) {
        case alTop:
          c->SetBounds(r.Left, r.Top, w, c->Height());
          // The height is read after SetBounds, so the strip matches what the control really took.
          // The limit keeps r from turning inside out when the children need more room than there
          // is.
          r.Top = std::min(r.Bottom, r.Top + c->Height());
          break;
        case alBottom:
          c->SetBounds(r.Left, r.Bottom - c->Height(), w, c->Height());
          r.Bottom = std::max(r.Top, r.Bottom - c->Height());
          break;
        case alLeft:
          c->SetBounds(r.Left, r.Top, c->Width(), h);
          r.Left = std::min(r.Right, r.Left + c->Width());
          break;
        case alRight:
          c->SetBounds(r.Right - c->Width(), r.Top, c->Width(), h);
          r.Right = std::max(r.Left, r.Right - c->Width());
          break;
        // A client control does not shrink r, so several of them get the same rectangle and lie
        // over each other.
        default: c->SetBounds(r.Left, r.Top, w, h); break;
      }
    }
  }
  aligning_ = false;
}

void TWinControl::Loaded() {
  TControl::Loaded();
  Realign();
}

void TWinControl::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_KEYDOWN:
    case WM_KEYUP: {
      uint16_t key = static_cast<uint16_t>(Message.WParam);
      // The input state may hold more than the keyboard part, so only Shift, Alt and Ctrl are
      // passed to the key handlers.
      TShiftState all = InputShiftState(), shift;
      for (TShiftStateItem item : {ssShift, ssAlt, ssCtrl})
        if (all.Contains(item)) shift |= item;
      if (Message.Msg == WM_KEYDOWN) KeyDown(key, shift);
      else KeyUp(key, shift);
      // KeyDown and KeyUp take the key by reference, so what a handler made of it goes back into
      // the message for an override that called this method first.
      Message.WParam = key;
      break;
    }
    case WM_CHAR: {
      char key = static_cast<char>(Message.WParam);
      KeyPress(key);
      Message.WParam = static_cast<uint8_t>(key);
      break;
    }
    case WM_SIZE: WMSize(Message); break;
    case WM_HSCROLL: WMHScroll(Message); break;
    case WM_VSCROLL: WMVScroll(Message); break;
    case WM_TIMER: WMTimer(Message); break;
    case WM_PAINT:
      // A WM_PAINT without a request, LParam 0, paints nothing.
      if (auto* request = reinterpret_cast<TPaintRequest*>(Message.LParam)) PaintWindow(request->painter, request->region);
      break;
    default: TControl::WndProc(Message); break;
  }
}

void TWinControl::KeyDown(uint16_t& Key, TShiftState Shift) {
  if (OnKeyDown) OnKeyDown(this, Key, Shift);
}

void TWinControl::KeyUp(uint16_t& Key, TShiftState Shift) {
  if (OnKeyUp) OnKeyUp(this, Key, Shift);
}

void TWinControl::KeyPress(char& Key) {
  if (OnKeyPress) OnKeyPress(this, Key);
}

void TWinControl::DoEnter() {
  if (OnEnter) OnEnter(this);
}

void TWinControl::DoExit() {
  if (OnExit) OnExit(this);
}

bool TWinControl::FocusEvent(QEvent* Event) {
  Dispatch(Event->type() == QEvent::FocusIn ? WM_SETFOCUS : WM_KILLFOCUS, 0, 0);
  const auto reason = static_cast<QFocusEvent*>(Event)->reason();
  // The focus messages go out on every change, but the enter and exit handlers are spared when
  // only the active window changed or a popup opened: the control is still the focused one within
  // its window.
  if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) return false;
  GuardedCall([&] {
    if (Event->type() == QEvent::FocusIn) DoEnter();
    else DoExit();
  });
  return false;
}

void TWinControl::WMSize(TMessage&) {
  // The children are laid out first, so an OnResize handler sees their new bounds.
  Realign();
  Resize();
}

bool TWinControl::WidgetEvent(QEvent* Event) {
  switch (Event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: return KeyEvent(Event);
    case QEvent::FocusIn:
    case QEvent::FocusOut: return FocusEvent(Event);
    case QEvent::Resize: {
      // Qt resized the widget itself (a top-level window, a foreign layout).
      const QSize size = widget_->size();
      if (size.width() != Width() || size.height() != Height()) {
        // The fields are written directly instead of through SetBounds, which would set the
        // widget's geometry again while Qt is still reporting it.
        width_ = size.width();
        height_ = size.height();
        ClientAreaChanged();
        RequestAlign();
      }
      return false;
    }
    default: return TControl::WidgetEvent(Event);
  }
}

// Turns one Qt key event into WM_KEYDOWN and WM_CHAR, or into WM_KEYUP. A key without a
// virtual-key code sends no WM_KEYDOWN but can still send its character.
bool TWinControl::KeyEvent(QEvent* Event) {
  auto& key = *static_cast<QKeyEvent*>(Event);
  // Tab moves the focus; controls do not see it, as on the platform.
  if (key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab) return false;
  SetInputShiftState(QGuiApplication::mouseButtons(), key.modifiers());
  const uint16_t vk = VirtualKeyOf(key);
  // Repeat count 1; bit 29 says Alt was down, bits 30 and 31 mark a release.
  LPARAM data = 1 | ((key.modifiers() & Qt::AltModifier) ? (LPARAM{1} << 29) : 0);
  if (Event->type() == QEvent::KeyRelease) {
    // Qt reports a release for each repeat of a held key; those are dropped, so holding a key ends
    // in a single WM_KEYUP.
    if (!key.isAutoRepeat() && vk) Dispatch(WM_KEYUP, vk, data | (LPARAM{3} << 30));
    return true;
  }
  // Bit 30 on a key-down says that the key was already down, which marks a repeat.
  if (key.isAutoRepeat()) data |= LPARAM{1} << 30;
  if (vk) Dispatch(WM_KEYDOWN, vk, data);
  const QByteArray text = key.text().toUtf8();
  // Only a single ASCII character becomes WM_CHAR; a letter such as 'é' takes two bytes in UTF-8
  // and sends none.
  if (text.size() == 1 && static_cast<uint8_t>(text[0]) < 0x80) Dispatch(WM_CHAR, static_cast<uint8_t>(text[0]), data);
  return true;
}

// The paint goes through the window procedure as WM_PAINT, so that a control
// can act around its painting the class library's way.
void TWinControl::PaintWidget(QPainter& Painter, const QRegion& Region) {
  // The request lives on the stack and travels as a pointer, which works because Perform returns
  // only after the window procedure is done.
  TPaintRequest request{Painter, Region};
  Perform(WM_PAINT, 0, reinterpret_cast<LPARAM>(&request));
}

void TWinControl::PaintWindow(QPainter& Painter, const QRegion& Region) {
  PaintFrame(Painter);
  const int edge = ClientEdge();
  const TRect client = ClientRect();
  const QRect clientArea(edge, edge, client.Right, client.Bottom);
  if (scrollBars_ && scrollBars_->Visible(SB_HORZ) && scrollBars_->Visible(SB_VERT)) {
    const int t = scrollBars_->Thickness();
    // With both bars visible, the square where they would meet belongs to neither the bars nor the
    // client area, so it is filled here. QRect::right() is the last column inside, hence the + 1.
    Painter.fillRect(QRect(clientArea.right() + 1, clientArea.bottom() + 1, t, t), SysQColor(COLOR_BTNFACE));
  }
  // The region is cut to the client area, so PaintClient overrides are not asked to paint the
  // frame or the bars. It stays in widget coordinates, with the edge included.
  PaintClient(Painter, Region.intersected(clientArea));
}

void TWinControl::PaintClient(QPainter& Painter, const QRegion& Region) {
  for (const QRect& r : Region) Painter.fillRect(r, ToQColor(Color()));
}

// The platform's frames: WS_BORDER a black line, WS_EX_CLIENTEDGE a sunken
// edge of two lines (shadow and dark shadow above and left, highlight and
// light below and right).
void TWinControl::PaintFrame(QPainter& Painter) {
  QRect r(0, 0, Width(), Height());
  // Draws a box one pixel thick. Bottom and right come last, so the top right and bottom left
  // corners take the second colour.
  auto line = [&](const QRect& box, const QColor& topLeft, const QColor& bottomRight) {
    Painter.fillRect(QRect(box.left(), box.top(), box.width(), 1), topLeft);
    Painter.fillRect(QRect(box.left(), box.top(), 1, box.height()), topLeft);
    Painter.fillRect(QRect(box.left(), box.bottom(), box.width(), 1), bottomRight);
    Painter.fillRect(QRect(box.right(), box.top(), 1, box.height()), bottomRight);
  };
  if (params_.Style & WS_BORDER) {
    line(r, SysQColor(COLOR_WINDOWFRAME), SysQColor(COLOR_WINDOWFRAME));
    // Moves one pixel inwards, so that a sunken edge lies inside the border line instead of over
    // it.
    r.adjust(1, 1, -1, -1);
  }
  if (params_.ExStyle & WS_EX_CLIENTEDGE) {
    line(r, SysQColor(COLOR_BTNSHADOW), SysQColor(COLOR_BTNHIGHLIGHT));
    r.adjust(1, 1, -1, -1);
    line(r, SysQColor(COLOR_3DDKSHADOW), SysQColor(COLOR_3DLIGHT));
  }
}

void TWinControl::WidgetReplaced(QWidget& Old) {
  for (QObject* child : Old.children()) {
    auto* w = qobject_cast<QWidget*>(child);
    if (!w) continue;
    // Read before setParent, which hides the widget. isHidden() tells whether the child itself was
    // hidden, whereas isVisible() would also be false under a hidden parent.
    const bool shown = !w->isHidden();
    w->setParent(widget_);
    w->setVisible(shown);
  }
}
