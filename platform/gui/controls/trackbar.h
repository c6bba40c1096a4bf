#pragma once
// TTrackBar: a slider from Min to Max over Qt's slider. Position is kept
// within them; every change of it, dragged, keyed or set, runs OnChange.
// Ticks every Frequency positions; ThumbLength is the thumb's size across
// the channel.

#include <memory>

#include "platform/gui/window/widgetcontrol.h"

class QSlider;
class QStyle;

enum TTrackBarOrientation { trHorizontal, trVertical };
enum TTickMark { tmBottomRight, tmTopLeft, tmBoth };
enum TTickStyle { tsNone, tsAuto };

class TTrackBar : public TWidgetControl {
public:
  explicit TTrackBar(TComponent* AOwner);
  ~TTrackBar() override;

  int Min() const;
  void SetMin(int Value);
  int Max() const;
  void SetMax(int Value);
  int Position() const;
  void SetPosition(int Value);
  int Frequency() const { return frequency_; }
  void SetFrequency(int Value);
  // The arrow keys' step, and Page Up and Page Down's.
  int LineSize() const;
  void SetLineSize(int Value);
  int PageSize() const;
  void SetPageSize(int Value);
  int ThumbLength() const { return thumbLength_; }
  void SetThumbLength(int Value);
  TTrackBarOrientation Orientation() const { return orientation_; }
  void SetOrientation(TTrackBarOrientation Value);
  TTickMark TickMarks() const { return tickMarks_; }
  void SetTickMarks(TTickMark Value);
  TTickStyle TickStyle() const { return tickStyle_; }
  void SetTickStyle(TTickStyle Value);

  TNotifyEvent OnChange;

private:
  void ApplyTicks();

  QSlider* slider_;
  std::unique_ptr<QStyle> style_;
  int frequency_ = 1, thumbLength_ = 20;
  TTrackBarOrientation orientation_ = trHorizontal;
  TTickMark tickMarks_ = tmBottomRight;
  TTickStyle tickStyle_ = tsAuto;
};
