/*
 * Turns a drag on the bar into a new size for the control beside it. A left press picks that
 * control and works out the largest size it may take; each move computes a clamped size from the
 * mouse position and offers it to OnCanResize, and the release applies the last accepted one.
 * control_ is set for the length of the drag and serves as its flag, so without it moves and
 * releases go no further than the base class. ApplySize reads control_, so StopSizing must come
 * after it.
 */
#include "platform/gui/controls/splitter.h"

#include <QWidget>
#include <algorithm>

#include "platform/gui/drawing/framedraw.h"

TSplitter::TSplitter(TComponent* AOwner) : TCustomControl(AOwner) {
  SetAlign(alLeft);
  SetBounds(0, 0, 3, 100);
}

// Defined here because line_'s unique_ptr needs the complete QWidget to delete it, and the header
// only declares that class.
TSplitter::~TSplitter() = default;

void TSplitter::SetAlign(TAlign Value) {
  TCustomControl::SetAlign(Value);
  // Vertical() reads Align(), so the base class must have stored the new value first.
  SetCursor(Vertical() ? crHSplit : crVSplit);
}

void TSplitter::SetBeveled(bool Value) {
  beveled_ = Value;
  Invalidate();
}

void TSplitter::SetMinSize(int Value) { minSize_ = std::max(1, Value); }

TControl* TSplitter::AdjacentControl() {
  TWinControl* parent = Parent();
  if (!parent) return nullptr;
  // The probe point lies one pixel outside the bar, level with its top left corner: at Left 100 an
  // alLeft bar probes X 99, an alRight one of width 3 probes X 103.
  TPoint p{Left(), Top()};
  switch (Align()) {
    case alLeft: --p.X; break;
    case alRight: p.X += Width(); break;
    case alTop: --p.Y; break;
    case alBottom: p.Y += Height(); break;
    default: return nullptr;
  }
  for (int i = 0; i < parent->ControlCount(); ++i) {
    TControl* c = parent->Controls(i);
    if (c == this || !c->Visible() || !c->Enabled()) continue;
    TRect r = c->BoundsRect();
    // A control squeezed to nothing still counts as lying against the bar.
    if (r.Width() == 0) --r.Left;
    if (r.Height() == 0) --r.Top;
    if (PtInRect(r, p)) return c;
  }
  return nullptr;
}

int TSplitter::ControlSize() const { return Vertical() ? control_->Width() : control_->Height(); }

bool TSplitter::DoCanResize(int& NewSize) {
  bool accept = true;
  if (OnCanResize) OnCanResize(this, NewSize, accept);
  return accept;
}

void TSplitter::Paint() {
  TCanvas& canvas = Canvas();
  const TRect client = ClientRect();
  canvas.Brush().SetStyle(bsSolid);
  canvas.Brush().SetColor(Color());
  canvas.FillRect(client);
  if (!beveled_) return;
  // A raised ridge along the bar: a highlight frame down-right of a shadow one.
  TRect r = Vertical() ? TRect{client.Left + 1, client.Top - 2, client.Right - 1, client.Bottom + 2}
                       : TRect{client.Left - 2, client.Top + 1, client.Right + 2, client.Bottom - 1};
  canvas.Brush().SetColor(clBtnHighlight);
  canvas.FrameRect(TRect{r.Left + 1, r.Top + 1, r.Right + 1, r.Bottom + 1});
  canvas.Brush().SetColor(clBtnShadow);
  canvas.FrameRect(TRect{r.Left - 1, r.Top - 1, r.Right - 1, r.Bottom - 1});
}

void TSplitter::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft || !Parent()) return;
  control_ = AdjacentControl();
  if (!control_) return;
  downPos_ = TPoint{X, Y};
  // Every other control aligned across the same axis keeps its size, and
  // the rest of the room keeps at least MinSize.
  TWinControl* parent = Parent();
  maxSize_ = (Vertical() ? parent->ClientWidth() : parent->ClientHeight()) - minSize_;
  for (int i = 0; i < parent->ControlCount(); ++i) {
    TControl* c = parent->Controls(i);
    if (!c->Visible()) continue;
    if (Vertical() && (c->Align() == alLeft || c->Align() == alRight)) maxSize_ -= c->Width();
    if (!Vertical() && (c->Align() == alTop || c->Align() == alBottom)) maxSize_ -= c->Height();
  }
  // The loop also took off the control being resized, so its size goes back in. Client width 400,
  // MinSize 30, a bar of 3 and a control of 100: 400 - 30 - 3 - 100 + 100 = 367, which leaves 30
  // for the rest.
  maxSize_ += ControlSize();
  oldSize_ = newSize_ = ControlSize();
  split_ = 0;
  ShowLine();
}

// Split is how far the bar travels from the press. Where the clamp cuts the size, Split is cut by
// the same amount, so the line stops with it: an alLeft control of 100 dragged by -90 proposes 10,
// is held at 30, and Split becomes -70.
void TSplitter::CalcSplitSize(int X, int Y, int& NewSize, int& Split) const {
  Split = Vertical() ? X - downPos_.X : Y - downPos_.Y;
  const int size = ControlSize();
  const bool grows = Align() == alLeft || Align() == alTop;
  const int proposed = grows ? size + Split : size - Split;
  // std::clamp needs its lower bound not above the upper one; in a cramped parent maxSize_ can
  // fall below minSize_.
  NewSize = std::clamp(proposed, minSize_, std::max(minSize_, maxSize_));
  Split += grows ? NewSize - proposed : proposed - NewSize;
}

void TSplitter::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  if (!control_) return;
  int size = 0, split = 0;
  CalcSplitSize(X, Y, size, split);
  if (!DoCanResize(size)) return;
  newSize_ = size;
  split_ = split;
  if (resizeStyle_ == rsUpdate) ApplySize();
  ShowLine();
}

void TSplitter::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseUp(Button, Shift, X, Y);
  if (Button != mbLeft || !control_) return;
  int size = 0, split = 0;
  CalcSplitSize(X, Y, size, split);
  // A refused release keeps the size of the last accepted move, or the starting size if there was
  // none.
  if (DoCanResize(size)) {
    newSize_ = size;
    split_ = split;
  }
  ApplySize();
  StopSizing();
}

void TSplitter::StopSizing() {
  control_ = nullptr;
  line_.reset();
}

void TSplitter::ApplySize() {
  // An unchanged size ends here, so a click without a drag does not run OnMoved.
  if (newSize_ == oldSize_) return;
  // A control on the far side keeps its far edge: the alignment moves it.
  switch (Align()) {
    case alLeft: control_->SetWidth(newSize_); break;
    case alTop: control_->SetHeight(newSize_); break;
    case alRight:
      control_->SetBounds(control_->Left() + control_->Width() - newSize_, control_->Top(), newSize_, control_->Height());
      break;
    case alBottom:
      control_->SetBounds(control_->Left(), control_->Top() + control_->Height() - newSize_, control_->Width(), newSize_);
      break;
    default: break;
  }
  oldSize_ = newSize_;
  UpdateWindow();
  if (OnMoved) OnMoved(this);
}

void TSplitter::ShowLine() {
  if (resizeStyle_ != rsLine && resizeStyle_ != rsPattern) return;
  // The line is a sibling of the bar, so the bar's geometry, shifted by split_, can be used for it
  // directly.
  QWidget* host = Widget()->parentWidget();
  if (!host) return;
  if (!line_) {
    line_ = std::make_unique<QWidget>(host);
    line_->setAttribute(Qt::WA_TransparentForMouseEvents);
    line_->setAutoFillBackground(true);
    QPalette palette = line_->palette();
    palette.setColor(QPalette::Window, QtColor(resizeStyle_ == rsLine ? clBlack : clGray));
    line_->setPalette(palette);
  }
  QRect r = Widget()->geometry();
  if (Vertical())
    r.translate(split_, 0);
  else
    r.translate(0, split_);
  line_->setGeometry(r);
  line_->show();
  line_->raise();
}
