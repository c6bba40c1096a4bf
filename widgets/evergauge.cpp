/*
 * Animates a shaded block across a control, driven by a timer. Start resets the motion, draws the
 * two block bitmaps and enables the timer. Each Tick then paints the block at the current position
 * and works out the next one, and PaintBlock records what it drew so that Paint can repeat it
 * between ticks.
 */
#include "widgets/evergauge.h"

#include "platform/core/sysutils.h"
#include "platform/gui/window/timer.h"

namespace {

constexpr TColor kSilver = 0xC0C0C0;
constexpr int kBands = 20;

}  // namespace

TqelEverGauge::TqelEverGauge(TComponent* AOwner) : TCustomControl(AOwner), timer_(std::make_unique<TTimer>(nullptr)) {
  timer_->SetEnabled(false);
  timer_->SetInterval(40);
  timer_->OnTimer = [this](TObject*) { Tick(); };
  SetBounds(Left(), Top(), 50, 30);
}

// Defined here because the header only forward-declares TTimer, and unique_ptr needs the complete
// type to delete it.
TqelEverGauge::~TqelEverGauge() = default;

bool TqelEverGauge::Running() const { return timer_->Enabled(); }

void TqelEverGauge::BuildStrips() {
  const int w = Width(), h = Height();
  blockWidth_ = Round(w * 0.5);
  const int band = Round(blockWidth_ / static_cast<double>(kBands));
  for (TBitmap* strip : {&stripA_, &stripB_}) {
    strip->SetPixelFormat(pf24bit);
    strip->SetSize(blockWidth_, h);
    strip->Canvas().Brush().SetColor(kSilver);
    strip->Canvas().FillRect(TRect{0, 0, blockWidth_, h});
  }
  // The greys run from 128 to 185, mirrored between the strips. At width 200 the block is 100 wide
  // and each band 5, so 20 bands fill it; at width 50 the block is 25 and a band 1, which leaves 5
  // silver columns.
  for (int k = 0; k < kBands; ++k) {
    const TColor grey = RGB(static_cast<uint8_t>(128 + 3 * k), static_cast<uint8_t>(128 + 3 * k),
                            static_cast<uint8_t>(128 + 3 * k));
    stripB_.Canvas().Brush().SetColor(grey);
    stripB_.Canvas().FillRect(TRect{k * band, 0, (k + 1) * band, h});
    stripA_.Canvas().Brush().SetColor(grey);
    stripA_.Canvas().FillRect(TRect{blockWidth_ - (k + 1) * band, 0, blockWidth_ - k * band, h});
  }
}

void TqelEverGauge::Start() {
  position_ = 0;
  movingRight_ = true;
  step_ = 8;
  BuildStrips();
  timer_->SetEnabled(true);
}

void TqelEverGauge::Stop() {
  timer_->SetEnabled(false);
  shown_ = false;
  Canvas().Brush().SetColor(kSilver);
  Canvas().FillRect(ClientRect());
}

void TqelEverGauge::PaintBlock(int Position, bool MovingRight) {
  TCanvas& c = Canvas();
  const int w = ClientWidth(), h = ClientHeight();
  c.Brush().SetColor(kSilver);
  c.FillRect(TRect{0, 0, Position, h});
  c.Draw(Position, 0, MovingRight ? stripA_ : stripB_);
  c.FillRect(TRect{Position + blockWidth_, 0, w, h});
  // Tick has already advanced position_ when a repaint arrives, so the drawn place is kept
  // separately.
  shownPosition_ = Position;
  shownMovingRight_ = MovingRight;
  shown_ = true;
}

void TqelEverGauge::Tick() {
  PaintBlock(position_, movingRight_);
  if (movingRight_) {
    position_ += step_;
    // With width 200 and block 100, position 96 is the last one painted going right: 104 would
    // overrun, so the block goes to 200, just outside, and comes back leftwards.
    if (position_ + blockWidth_ > Width()) {
      position_ = Width();
      movingRight_ = false;
    }
  } else {
    position_ -= step_;
    if (position_ < 0) {
      position_ = -blockWidth_;
      movingRight_ = true;
    }
  }
}

void TqelEverGauge::Paint() {
  if (shown_) {
    PaintBlock(shownPosition_, shownMovingRight_);
    return;
  }
  Canvas().Brush().SetColor(kSilver);
  Canvas().FillRect(ClientRect());
}

void TqelEverGauge::Resize() {
  BuildStrips();
  TCustomControl::Resize();
}
