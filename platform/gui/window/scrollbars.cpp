/*
 * Gives a host widget two QScrollBars that behave like the platform's window scroll bars. The
 * logical state lives in a TBar; SetInfo changes and clamps it, and Apply copies it to the Qt
 * widget. User input runs the other way: Action and Released turn it into WM_HSCROLL or WM_VSCROLL
 * messages through send_, and the bar moves only when the owner answers with SetInfo.
 */
#include "platform/gui/window/scrollbars.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>
#include <climits>
#include <cstdlib>

// Tells its bar's owner when the mouse lets go of the bar.
class TBarReleaseFilter : public QObject {
public:
  explicit TBarReleaseFilter(std::function<void()> OnRelease) : onRelease_(std::move(OnRelease)) {}
  bool eventFilter(QObject*, QEvent* Event) override {
    if (Event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton)
      onRelease_();
    return false;
  }

private:
  std::function<void()> onRelease_;
};

// Range, page and position are kept here and not read back from the widget, so they outlast it:
// the QPointer turns null when the host deletes its child bars.
struct TWindowScrollBars::TBar {
  UINT Msg = 0;
  QPointer<QScrollBar> Widget;
  TBarReleaseFilter* Filter = nullptr;
  int Min = 0, Max = 0;
  UINT Page = 0;
  int Pos = 0, TrackPos = 0;
  bool Tracking = false;

  // The highest position: the platform's nMax - (nPage - 1), never below nMin.
  int MaxPos() const {
    // With Min 0, Max 99 and Page 10 this gives 99 - 9 = 90; with Page 200 it gives -100, and Min
    // is used. The 64-bit sum cannot overflow, however large the unsigned Page is.
    int64_t top = int64_t{Max} - std::max<int64_t>(int64_t{Page} - 1, 0);
    return static_cast<int>(std::max<int64_t>(top, Min));
  }
  bool HasRoom() const { return MaxPos() > Min; }
};

TWindowScrollBars::TWindowScrollBars(QWidget& Host, TSend Send, std::function<void()> Resized)
    : send_(std::move(Send)), resized_(std::move(Resized)) {
  for (int which : {SB_HORZ, SB_VERT}) {
    auto bar = std::make_unique<TBar>();
    bar->Msg = which == SB_HORZ ? WM_HSCROLL : WM_VSCROLL;
    auto* widget = new QScrollBar(which == SB_HORZ ? Qt::Horizontal : Qt::Vertical, &Host);
    widget->setFocusPolicy(Qt::NoFocus);
    widget->setContextMenuPolicy(Qt::NoContextMenu);
    widget->setSingleStep(1);
    widget->hide();
    // The callbacks hold this address, which stays the same when the unique_ptr moves into horz_
    // or vert_.
    TBar* raw = bar.get();
    QObject::connect(widget, &QAbstractSlider::actionTriggered, widget, [this, raw](int action) { Action(*raw, action); });
    bar->Filter = new TBarReleaseFilter([this, raw] { Released(*raw); });
    bar->Filter->setParent(widget);
    widget->installEventFilter(bar->Filter);
    bar->Widget = widget;
    (which == SB_HORZ ? horz_ : vert_) = std::move(bar);
  }
}

TWindowScrollBars::~TWindowScrollBars() {
  // The pointer is null when the host has already destroyed the bars, and deleting null does
  // nothing.
  for (TBar* bar : {horz_.get(), vert_.get()}) delete bar->Widget.data();
}

TWindowScrollBars::TBar& TWindowScrollBars::BarOf(int Bar) const { return Bar == SB_HORZ ? *horz_ : *vert_; }

bool TWindowScrollBars::Visible(int Bar) const {
  const TBar& bar = BarOf(Bar);
  // isHidden looks at the bar's own flag, so a bar counts as visible even while its host is not on
  // screen.
  return bar.Widget && !bar.Widget->isHidden();
}

void TWindowScrollBars::Show(int Bar, bool Visible) {
  bool changed = false;
  for (int which : {SB_HORZ, SB_VERT}) {
    if (Bar != which && Bar != SB_BOTH) continue;
    TBar& bar = BarOf(which);
    if (!bar.Widget || Visible == !bar.Widget->isHidden()) continue;
    bar.Widget->setVisible(Visible);
    changed = true;
  }
  if (changed) resized_();
}

int TWindowScrollBars::SetInfo(int Bar, const TScrollInfo& Info) {
  TBar& bar = BarOf(Bar);
  if (Info.fMask & SIF_RANGE) {
    bar.Min = Info.nMin;
    bar.Max = Info.nMax;
  }
  if (Info.fMask & SIF_PAGE) bar.Page = Info.nPage;
  if (Info.fMask & SIF_POS) bar.Pos = Info.nPos;
  // MaxPos is never below Min, as std::clamp requires, even when Max is.
  bar.Pos = std::clamp(bar.Pos, bar.Min, bar.MaxPos());
  Apply(bar);
  if ((Info.fMask & (SIF_RANGE | SIF_PAGE)) && bar.Widget) {
    // With Min 0, Max 9 and Page 10 there is no room, so the bar is hidden; under
    // SIF_DISABLENOSCROLL it is only disabled, and its visibility stays as it was.
    const bool room = bar.HasRoom();
    const bool keep = (Info.fMask & SIF_DISABLENOSCROLL) != 0;
    bar.Widget->setEnabled(room || !keep);
    if (room || !keep) Show(Bar, room);
  }
  return bar.Pos;
}

TScrollInfo TWindowScrollBars::Info(int Bar) const {
  const TBar& bar = BarOf(Bar);
  TScrollInfo info;
  info.fMask = SIF_ALL;
  info.nMin = bar.Min;
  info.nMax = bar.Max;
  info.nPage = bar.Page;
  info.nPos = bar.Pos;
  info.nTrackPos = bar.Tracking ? bar.TrackPos : bar.Pos;
  return info;
}

void TWindowScrollBars::Apply(TBar& Bar) {
  if (!Bar.Widget) return;
  QSignalBlocker block(Bar.Widget.data());
  Bar.Widget->setRange(Bar.Min, Bar.MaxPos());
  Bar.Widget->setPageStep(static_cast<int>(std::min<UINT>(Bar.Page, INT_MAX)));
  Bar.Widget->setValue(Bar.Pos);
}

int TWindowScrollBars::Thickness() const {
  QWidget* bar = vert_->Widget.data();
  QStyle* style = bar ? bar->style() : QApplication::style();
  return style->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, bar);
}

void TWindowScrollBars::Place(const QRect& Inside) {
  const int t = Thickness();
  const bool h = Visible(SB_HORZ), v = Visible(SB_VERT);
  // QRect's right() and bottom() are the last pixel inside, hence the + 1. For a 100 by 80 area at
  // the origin, t 16 and both bars, the vertical one gets x 84 and height 64, the horizontal one y
  // 64 and width 84.
  if (v) vert_->Widget->setGeometry(Inside.right() + 1 - t, Inside.top(), t, std::max(0, Inside.height() - (h ? t : 0)));
  if (h) horz_->Widget->setGeometry(Inside.left(), Inside.bottom() + 1 - t, std::max(0, Inside.width() - (v ? t : 0)), t);
  for (TBar* bar : {horz_.get(), vert_.get()})
    if (bar->Widget) bar->Widget->raise();
}

void TWindowScrollBars::Action(TBar& Bar, int SliderAction) {
  QScrollBar& widget = *Bar.Widget;
  // At this signal Qt has moved sliderPosition but not yet value, so both are read before the
  // position is put back.
  const int target = widget.sliderPosition();
  const int before = widget.value();
  // Only the owner moves the bar: it answers with a new position.
  widget.setSliderPosition(before);
  auto send = [&](uint16_t code, int pos = 0) {
    // WParam holds only the low 16 bits of the position, LParam all of it: 70000 travels as 4464
    // and 70000.
    send_(Bar.Msg, MakeWParam(code, static_cast<uint16_t>(pos)), static_cast<LPARAM>(pos));
  };
  switch (SliderAction) {
    case QAbstractSlider::SliderSingleStepAdd: send(SB_LINEDOWN); break;
    case QAbstractSlider::SliderSingleStepSub: send(SB_LINEUP); break;
    case QAbstractSlider::SliderPageStepAdd: send(SB_PAGEDOWN); break;
    case QAbstractSlider::SliderPageStepSub: send(SB_PAGEUP); break;
    case QAbstractSlider::SliderToMinimum: send(SB_TOP); break;
    case QAbstractSlider::SliderToMaximum: send(SB_BOTTOM); break;
    case QAbstractSlider::SliderMove:
      if (widget.isSliderDown()) {
        Bar.Tracking = true;
        Bar.TrackPos = target;
        send(SB_THUMBTRACK, target);
      } else if (target != before) {
        // The wheel: as many line steps as Qt would have scrolled.
        int lines = std::max(1, std::abs(target - before) / std::max(1, widget.singleStep()));
        for (int i = 0; i < lines; ++i) send(target > before ? SB_LINEDOWN : SB_LINEUP);
        send(SB_ENDSCROLL);
      }
      break;
    default: break;
  }
}

void TWindowScrollBars::Released(TBar& Bar) {
  auto send = [&](uint16_t code, int pos) {
    send_(Bar.Msg, MakeWParam(code, static_cast<uint16_t>(pos)), static_cast<LPARAM>(pos));
  };
  // The flag is cleared before sending, so Info called from the owner's handler reports Pos again
  // as the track position. A release without a drag sends only SB_ENDSCROLL.
  if (Bar.Tracking) {
    Bar.Tracking = false;
    send(SB_THUMBPOSITION, Bar.TrackPos);
  }
  send(SB_ENDSCROLL, 0);
}
