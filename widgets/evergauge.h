#pragma once
// TqelEverGauge: an endless progress indicator. While it runs, a shaded
// block slides back and forth every 40 ms, its dark edge leading.

#include <memory>

#include "platform/graphics/bitmap.h"
#include "platform/gui/window/customcontrol.h"

class TTimer;

class TqelEverGauge : public TCustomControl {
public:
  explicit TqelEverGauge(TComponent* AOwner);
  ~TqelEverGauge() override;

  // From the left edge, moving right.
  void Start();
  // Leaves the control plain silver.
  void Stop();
  // One step of the timer: paints the block where it is, then moves it.
  void Tick();

  bool Running() const;
  int Position() const { return position_; }
  int BlockWidth() const { return blockWidth_; }

protected:
  void Paint() override;
  void Resize() override;

private:
  void BuildStrips();
  void PaintBlock(int Position, bool MovingRight);

  std::unique_ptr<TTimer> timer_;
  // A has its dark edge at the right, B at the left.
  TBitmap stripA_, stripB_;
  int position_ = 0, step_ = 8, blockWidth_ = 0;
  bool movingRight_ = true;
  // The block as last painted, for a repaint between ticks.
  int shownPosition_ = 0;
  bool shownMovingRight_ = true, shown_ = false;
};
