/*
 * Keeps a progress bar's position within its range and draws it as a solid bar or as blocks. The
 * setters hold min_ <= position_ <= max_, moving the other limit or the position when needed, and
 * Paint relies on this to turn the position into a pixel length.
 */
#include "platform/gui/controls/comctrls.h"

#include <algorithm>
#include <cstdint>

TProgressBar::TProgressBar(TComponent* AOwner) : TCustomControl(AOwner) { SetBounds(0, 0, 150, 16); }

void TProgressBar::Changed() { Invalidate(); }

void TProgressBar::SetMin(int Value) {
  min_ = Value;
  // The limit just set wins: a minimum of 120 over a maximum of 100 makes both 120, and the
  // position follows.
  max_ = std::max(max_, min_);
  position_ = std::clamp(position_, min_, max_);
  Changed();
}

void TProgressBar::SetMax(int Value) {
  max_ = Value;
  min_ = std::min(min_, max_);
  position_ = std::clamp(position_, min_, max_);
  Changed();
}

void TProgressBar::SetPosition(int Value) {
  Value = std::clamp(Value, min_, max_);
  if (Value == position_) return;
  position_ = Value;
  Changed();
}

void TProgressBar::SetSmooth(bool Value) {
  smooth_ = Value;
  Changed();
}

void TProgressBar::StepIt() {
  // 64-bit: a step near the int range must not overflow.
  const int64_t next = int64_t{position_} + step_;
  // A step past either end starts again at the minimum: at 95 of 0..100, a step of 10 goes to 0.
  // StepBy stops at the end instead.
  if (next > max_ || next < min_)
    SetPosition(min_);
  else
    SetPosition(static_cast<int>(next));
}

void TProgressBar::StepBy(int Delta) {
  SetPosition(static_cast<int>(std::clamp<int64_t>(int64_t{position_} + Delta, min_, max_)));
}

void TProgressBar::Paint() {
  TCanvas& canvas = Canvas();
  const TRect client = ClientRect();
  canvas.Brush().SetStyle(bsSolid);
  canvas.Brush().SetColor(clBtnFace);
  canvas.FillRect(client);
  // A sunken frame round the trough.
  canvas.Brush().SetColor(clBtnShadow);
  canvas.FillRect(TRect{client.Left, client.Top, client.Right, client.Top + 1});
  canvas.FillRect(TRect{client.Left, client.Top, client.Left + 1, client.Bottom});
  canvas.Brush().SetColor(clBtnHighlight);
  canvas.FillRect(TRect{client.Left, client.Bottom - 1, client.Right, client.Bottom});
  canvas.FillRect(TRect{client.Right - 1, client.Top, client.Right, client.Bottom});
  const TRect trough{client.Left + 2, client.Top + 2, client.Right - 2, client.Bottom - 2};
  const int length = trough.Width();
  // An empty range would divide by zero below, and a tiny control has no trough to fill.
  if (length <= 0 || trough.Height() <= 0 || max_ == min_) return;
  // Multiplied in 64 bits before dividing, to keep precision without overflow: a trough of 146 at
  // 50 of 0..100 fills 73 pixels.
  const int filled =
      static_cast<int>(int64_t{length} * (int64_t{position_} - min_) / (int64_t{max_} - min_));
  canvas.Brush().SetColor(clHighlight);
  if (smooth_) {
    canvas.FillRect(TRect{trough.Left, trough.Top, trough.Left + filled, trough.Bottom});
    return;
  }
  // Blocks two thirds as wide as the bar is high, two pixels apart; a block
  // shows once the position reaches into it.
  const int block = std::max(2, trough.Height() * 2 / 3);
  // A trough 12 high gives blocks of 8, one every 10 pixels. With 73 filled, the eighth starts at
  // 70 and is drawn whole; only the trough's right edge cuts a block short.
  for (int x = 0; x < filled; x += block + 2)
    canvas.FillRect(TRect{trough.Left + x, trough.Top, std::min(trough.Right, trough.Left + x + block), trough.Bottom});
}
