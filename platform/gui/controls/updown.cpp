/*
 * Steps an integer between two limits by a pair of arrow buttons, optionally tied to an edit box.
 * Mouse presses, timer ticks and the edit's filtered arrow keys all end in Step, which takes over
 * the number in the edit, works out the next one, asks OnChanging and stores the result through
 * SetPosition, which also rewrites the edit's text. The press state set in MouseDown drives both
 * the repeat and the sunken look until MouseUp clears it.
 */
#include "platform/gui/controls/updown.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPolygon>
#include <QWidget>
#include <algorithm>

#include "platform/core/sysutils.h"
#include "platform/gui/controls/stdctrls.h"
#include "platform/gui/drawing/framedraw.h"
#include "platform/gui/window/dispatch.h"
#include "platform/gui/window/timer.h"

namespace {

// The first step follows the press at once, the next after a pause, then quickly.
constexpr uint32_t kFirstRepeat = 400, kRepeat = 100;

// Digits with a comma between each group of three.
std::string WithThousands(int Value) {
  // The sign is copied first and left out of the grouping: -1234567 gives -1,234,567, and the i >
  // sign test keeps -123 from becoming -,123.
  const std::string digits = IntToStr(Value);
  const size_t sign = Value < 0 ? 1 : 0;
  std::string out = digits.substr(0, sign);
  for (size_t i = sign; i < digits.size(); ++i) {
    if (i > sign && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

}  // namespace

// Up and Down in the associate step the arrows.
class TUpDownKeys : public QObject {
public:
  explicit TUpDownKeys(TUpDown& UpDown) : upDown_(UpDown) {}

protected:
  bool eventFilter(QObject*, QEvent* Event) override {
    // False lets the edit handle the event itself; true, after a step, keeps the key from reaching
    // it.
    if (Event->type() != QEvent::KeyPress || !upDown_.arrowKeys_) return false;
    const int key = static_cast<QKeyEvent*>(Event)->key();
    if (key != Qt::Key_Up && key != Qt::Key_Down) return false;
    GuardedCall([&] { upDown_.Step(key == Qt::Key_Up ? btNext : btPrev); });
    return true;
  }

private:
  TUpDown& upDown_;
};

TUpDown::TUpDown(TComponent* AOwner) : TWinControl(AOwner), repeat_(new TTimer(this)) {
  // A click on the arrows leaves the focus where it is; with an associate,
  // that is the associate's.
  Widget()->setFocusPolicy(Qt::NoFocus);
  repeat_->SetEnabled(false);
  repeat_->OnTimer = [this](TObject*) { Repeat(); };
  SetBounds(0, 0, 16, 24);
}

// Detaching here takes the key filter off the edit while keys_ and the widget still exist.
TUpDown::~TUpDown() { SetAssociate(nullptr); }

// The old position is clamped again, so raising Min can move it: position 0 with limits 50 and 100
// becomes 50.
void TUpDown::SetMin(int Value) {
  min_ = Value;
  SetPosition(position_);
}

void TUpDown::SetMax(int Value) {
  max_ = Value;
  SetPosition(position_);
}

void TUpDown::SetPosition(int Value) {
  // std::clamp needs its bounds in order, so the limits are sorted first; Min may exceed Max, even
  // briefly while both are being set.
  position_ = std::clamp(Value, std::min(min_, max_), std::max(min_, max_));
  ShowInAssociate();
}

void TUpDown::SetThousands(bool Value) {
  thousands_ = Value;
  ShowInAssociate();
}

void TUpDown::SetOrientation(TUDOrientation Value) {
  orientation_ = Value;
  Invalidate();
}

void TUpDown::SetAlignButton(TUDAlignButton Value) {
  alignButton_ = Value;
  PlaceBesideAssociate();
}

void TUpDown::SetAssociate(TEdit* Value) {
  if (Value == associate_) return;
  if (associate_) {
    associate_->RemoveFreeNotification(this);
    // Key events go to the widget that holds the focus, which is the edit's focus proxy, so the
    // filter sits there.
    if (QWidget* edit = associate_->Widget()->focusProxy()) edit->removeEventFilter(keys_.get());
  }
  associate_ = Value;
  Widget()->setFocusProxy(associate_ ? associate_->Widget() : nullptr);
  // With ClickFocus a click on the arrows passes the focus through the proxy to the edit.
  Widget()->setFocusPolicy(associate_ ? Qt::ClickFocus : Qt::NoFocus);
  if (!associate_) return;
  // Has Notification called when the edit goes away, so associate_ doesn't dangle.
  associate_->FreeNotification(this);
  if (!keys_) keys_ = std::make_unique<TUpDownKeys>(*this);
  if (QWidget* edit = associate_->Widget()->focusProxy()) edit->installEventFilter(keys_.get());
  PlaceBesideAssociate();
  ShowInAssociate();
}

void TUpDown::Notification(TComponent* AComponent, TOperation Operation) {
  TWinControl::Notification(AComponent, Operation);
  // The edit is being destroyed, so only our own references are dropped and the edit isn't
  // touched; Qt forgets the event filter by itself.
  if (Operation != opRemove || AComponent != associate_) return;
  Widget()->setFocusProxy(nullptr);
  Widget()->setFocusPolicy(Qt::NoFocus);
  associate_ = nullptr;
}

void TUpDown::PlaceBesideAssociate() {
  if (!associate_) return;
  // Both controls need the same parent, since their bounds are set in the same coordinates. With
  // 16 wide arrows, an edit at 10 of width 100 shrinks to 84 and the arrows on the right start at
  // 94.
  SetParent(associate_->Parent());
  const int w = Width(), left = associate_->Left(), top = associate_->Top(), h = associate_->Height();
  const int editWidth = std::max(0, associate_->Width() - w);
  if (alignButton_ == udRight) {
    associate_->SetBounds(left, top, editWidth, h);
    SetBounds(left + editWidth, top, w, h);
  } else {
    SetBounds(left, top, w, h);
    associate_->SetBounds(left + w, top, editWidth, h);
  }
}

void TUpDown::ShowInAssociate() {
  if (associate_) associate_->SetText(thousands_ ? WithThousands(position_) : IntToStr(position_));
}

void TUpDown::Step(TUDBtnType Button) {
  if (associate_) {
    std::string text = associate_->Text();
    // Undoes the grouping of WithThousands, so 1,250 reads as 1250. Text that is no number leaves
    // the position as it was.
    text.erase(std::remove(text.begin(), text.end(), ','), text.end());
    int32_t typed = 0;
    if (TryStrToInt(text, typed)) position_ = std::clamp<int>(typed, std::min(min_, max_), std::max(min_, max_));
  }
  const int64_t low = std::min(min_, max_), high = std::max(min_, max_);
  // 64 bits keep the sum, and the negated increment, from overflowing near the ends of int.
  int64_t next = int64_t{position_} + (Button == btNext ? increment_ : -int64_t{increment_});
  // Wrapping lands on the far limit and drops the excess: with 0 to 100, 98 plus 5 gives 0, not 3.
  if (next > high) next = wrap_ ? low : high;
  if (next < low) next = wrap_ ? high : low;
  bool allow = true;
  // Position here is still the value before the step, though already taken from the edit.
  if (OnChanging) OnChanging(this, allow);
  if (!allow) return;
  if (next != position_) SetPosition(static_cast<int>(next));
  // Runs for any allowed step, even one that stopped at a limit and changed nothing.
  if (OnClick) OnClick(this, Button);
}

TUDBtnType TUpDown::ButtonAt(int X, int Y) const {
  // The split must match the rectangles in PaintClient: at height 25 rows 0 to 11 are the upper
  // button and the other 13 the lower.
  if (orientation_ == udVertical) return Y < Height() / 2 ? btNext : btPrev;
  return X >= Width() / 2 ? btNext : btPrev;
}

void TUpDown::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TWinControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  held_ = ButtonAt(X, Y);
  holding_ = true;
  Invalidate();
  // Repeat shortens this longer first interval once it has run out.
  repeat_->SetInterval(kFirstRepeat);
  repeat_->SetEnabled(true);
  Step(held_);
}

void TUpDown::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft) {
    holding_ = false;
    repeat_->SetEnabled(false);
    Invalidate();
  }
  TWinControl::MouseUp(Button, Shift, X, Y);
}

void TUpDown::Repeat() {
  // A tick that arrives with no button held must not step.
  if (!holding_) return;
  repeat_->SetInterval(kRepeat);
  Step(held_);
}

// Two raised buttons, each with a triangle toward its end; the held one sunken.
void TUpDown::PaintClient(QPainter& Painter, const QRegion& Region) {
  TWinControl::PaintClient(Painter, Region);
  const bool vertical = orientation_ == udVertical;
  const int w = Width(), h = Height();
  for (TUDBtnType button : {btNext, btPrev}) {
    // The second half takes the odd pixel, so the two buttons cover the whole client area.
    QRect r = vertical ? QRect(0, button == btNext ? 0 : h / 2, w, button == btNext ? h / 2 : h - h / 2)
                       : QRect(button == btNext ? w / 2 : 0, 0, button == btNext ? w - w / 2 : w / 2, h);
    const bool sunken = holding_ && held_ == button;
    if (sunken) {
      Frame3D(Painter, r, clBtnShadow, clBtnShadow, 1);
    } else {
      Frame3D(Painter, r, cl3DLight, cl3DDkShadow, 1);
      Frame3D(Painter, r, clBtnHighlight, clBtnShadow, 1);
    }
    const QPoint c = r.center() + (sunken ? QPoint(1, 1) : QPoint());
    // At least 1, so a tiny button still gets an arrow.
    const int s = std::max(1, std::min(r.width(), r.height()) / 4);
    QPolygon arrow;
    // The base spans s to each side of the centre. With s = 3 it lies 1 below the centre and the
    // tip 2 above; the extra 1 keeps tip and base apart when s / 2 is 0.
    if (vertical && button == btNext) arrow << QPoint(c.x() - s, c.y() + s / 2) << QPoint(c.x() + s, c.y() + s / 2)
                                            << QPoint(c.x(), c.y() - s / 2 - 1);
    else if (vertical) arrow << QPoint(c.x() - s, c.y() - s / 2) << QPoint(c.x() + s, c.y() - s / 2)
                             << QPoint(c.x(), c.y() + s / 2 + 1);
    else if (button == btNext) arrow << QPoint(c.x() - s / 2, c.y() - s) << QPoint(c.x() - s / 2, c.y() + s)
                                     << QPoint(c.x() + s / 2 + 1, c.y());
    else arrow << QPoint(c.x() + s / 2, c.y() - s) << QPoint(c.x() + s / 2, c.y() + s)
               << QPoint(c.x() - s / 2 - 1, c.y());
    const QColor ink = QtColor(Enabled() ? clBtnText : clGrayText);
    Painter.setPen(ink);
    Painter.setBrush(ink);
    Painter.drawPolygon(arrow);
  }
}
