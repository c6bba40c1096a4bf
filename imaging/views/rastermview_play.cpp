// TRasterMView: playing the items as frames on a window timer.

#include <algorithm>

#include "imaging/views/rastermview.h"
#include "platform/gui/window/messageloop.h"

namespace {
// Shows the items in turn in a single cell. Each PlayStep kills the timer, paints a frame and sets
// the timer again with that frame's own delay, while SetPlaying starts and ends this chain and
// restores the display mode and selection.
constexpr uintptr_t kPlayTimer = 0;
constexpr int32_t kLeastDelay = 10;  // ms
}  // namespace

void TRasterMView::SetPlaying(bool Value) {
  if (Value == playing_) return;
  if (Value) {
    savedDisplayMode_ = displayMode_;
    savedSelected_ = selected_;
    DeselectAndUpdate();
    playing_ = true;
    PlayStep();
  } else {
    // Cleared first, so that PlayStep just kills the timer and SetDisplayMode applies the saved
    // mode instead of storing it.
    playing_ = false;
    PlayStep();
    SetDisplayMode(savedDisplayMode_);
    SelectItem(savedSelected_);
  }
}

void TRasterMView::StopPlaying() {
  if (playing_) SetPlaying(false);
}

void TRasterMView::WMTimer(TMessage& Message) {
  TRsView::WMTimer(Message);
  if (Message.WParam == kPlayTimer) PlayStep();
}

void TRasterMView::PlayStep() {
  // Painting and handlers called below may lead back here; a nested step would advance the frame
  // twice.
  if (inPlayStep_ || ComponentState().Contains(csDestroying)) return;
  inPlayStep_ = true;
  struct TRelease {
    bool& Flag;
    ~TRelease() { Flag = false; }
  } release{inPlayStep_};
  if (timerActive_) {
    KillTimer(Handle(), kPlayTimer);
    timerActive_ = false;
  }
  if (!playing_) return;
  if (displayMode_ != mdSingle) {
    displayMode_ = mdSingle;
    Update();
  }
  playFrame_ = std::min(playFrame_, ImageCount() - 1);
  if (ImageCount() == 0) return;
  playFrame_ = std::max(playFrame_, 0);
  // playFrame_ moves on before the delay is read, which must be that of the frame on screen.
  const int32_t shown = playFrame_;
  // Painted now and final: a paint still pending would show the next frame.
  Paint();
  Validate();
  if (playFrame_ == ImageCount() - 1) {
    playFrame_ = 0;
    NotifyChange();
  } else {
    ++playFrame_;
  }
  timerActive_ = SetTimer(Handle(), kPlayTimer, static_cast<UINT>(std::max(records_[shown].Delay, kLeastDelay))) != 0;
}
