/*
 * Wraps a QSlider and leaves range, position and step sizes to it, so their getters ask the slider
 * directly. Tick settings, orientation and thumb length are kept here as well; the tick setters
 * store their value and then call ApplyTicks, which hands the combined result to Qt.
 */
#include "platform/gui/controls/trackbar.h"

#include <QProxyStyle>
#include <QSlider>
#include <algorithm>

#include "platform/gui/window/dispatch.h"

namespace {

// The application's style with the thumb's size across the channel set.
class TThumbStyle : public QProxyStyle {
public:
  explicit TThumbStyle(const int& Length) : length_(Length) {}
  int pixelMetric(PixelMetric Metric, const QStyleOption* Option, const QWidget* Widget) const override {
    if (Metric == PM_SliderControlThickness) return length_;
    return QProxyStyle::pixelMetric(Metric, Option, Widget);
  }

private:
  // Refers to the track bar's thumbLength_ itself, so SetThumbLength needs no new style, and the
  // track bar must outlive this object.
  const int& length_;
};

}  // namespace

TTrackBar::TTrackBar(TComponent* AOwner)
    : TWidgetControl(AOwner, new QSlider(Qt::Horizontal)), slider_(static_cast<QSlider*>(Native())),
      style_(std::make_unique<TThumbStyle>(thumbLength_)) {
  // QWidget::setStyle does not take ownership; style_ keeps the object alive.
  slider_->setStyle(style_.get());
  slider_->setRange(0, 10);
  slider_->setPageStep(2);
  ApplyTicks();
  QObject::connect(slider_, &QSlider::valueChanged, [this] {
    if (OnChange) GuardedCall([this] { OnChange(this); });
  });
  SetBounds(0, 0, 150, 45);
}

// The slider lets go of the style before the style goes.
TTrackBar::~TTrackBar() { slider_->setStyle(nullptr); }

int TTrackBar::Min() const { return slider_->minimum(); }

// Qt keeps the range ordered: with 0 to 10, a minimum of 20 raises the maximum to 20 too. The
// position moves into the new range, which can run OnChange.
void TTrackBar::SetMin(int Value) { slider_->setMinimum(Value); }

int TTrackBar::Max() const { return slider_->maximum(); }

void TTrackBar::SetMax(int Value) { slider_->setMaximum(Value); }

int TTrackBar::Position() const { return slider_->value(); }

// The clamp relies on that ordering.
void TTrackBar::SetPosition(int Value) { slider_->setValue(std::clamp(Value, Min(), Max())); }

void TTrackBar::SetFrequency(int Value) {
  // Zero or less becomes 1, a tick at every position.
  frequency_ = std::max(1, Value);
  ApplyTicks();
}

int TTrackBar::LineSize() const { return slider_->singleStep(); }

void TTrackBar::SetLineSize(int Value) { slider_->setSingleStep(Value); }

int TTrackBar::PageSize() const { return slider_->pageStep(); }

void TTrackBar::SetPageSize(int Value) { slider_->setPageStep(Value); }

void TTrackBar::SetThumbLength(int Value) {
  thumbLength_ = std::max(1, Value);
  slider_->update();
}

void TTrackBar::SetOrientation(TTrackBarOrientation Value) {
  orientation_ = Value;
  slider_->setOrientation(Value == trHorizontal ? Qt::Horizontal : Qt::Vertical);
}

void TTrackBar::SetTickMarks(TTickMark Value) {
  tickMarks_ = Value;
  ApplyTicks();
}

void TTrackBar::SetTickStyle(TTickStyle Value) {
  tickStyle_ = Value;
  ApplyTicks();
}

void TTrackBar::ApplyTicks() {
  slider_->setTickInterval(frequency_);
  // Qt gives TicksAbove and TicksLeft the same value, and likewise TicksBelow and TicksRight, so
  // this mapping serves both orientations.
  const QSlider::TickPosition marks = tickMarks_ == tmBoth      ? QSlider::TicksBothSides
                                      : tickMarks_ == tmTopLeft ? QSlider::TicksAbove
                                                                : QSlider::TicksBelow;
  slider_->setTickPosition(tickStyle_ == tsNone ? QSlider::NoTicks : marks);
}
