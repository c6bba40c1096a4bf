// TfPreviews: the equalization page. The upper ruler sets the levels, the
// lower one the thresholds, for the channels ticked in the list; the
// histogram between them is the source's.

#include <cmath>

#include "imaging/dialogs/histogrambox.h"
#include "imaging/dialogs/previews.h"
#include "platform/core/sysutils.h"
#include "platform/gui/controls/checklistbox.h"
#include "platform/gui/controls/pagecontrol.h"
#include "platform/gui/controls/speedbutton.h"
#include "platform/gui/controls/stdctrls.h"
#include "widgets/rulerbox.h"

namespace {

constexpr TColor kGripColor = 0x808080;
// Row numbers in clbChannels; the caption and histogram kind arrays in this file must keep the
// same order.
constexpr int kRed = 0, kGreen = 1, kBlue = 2, kGray = 3;

}  // namespace

void TfPreviews::CreateEqualizationPage() {
  TTabSheet* page = Pages_[ppEqualization];
  lblEqualization = NewLabel(page, TCaption::Equalization);
  lblThreshold = NewLabel(page, TCaption::Threshold);
  for (TLabel** label : {&lblLevelLow, &lblLevelHigh, &lblThresholdLow, &lblThresholdHigh}) {
    *label = new TLabel(this);
    (*label)->SetParent(page);
  }

  rulerLevels = new TRulerBox(this);
  rulerThreshold = new TRulerBox(this);
  Histogram = new THistogramBox(this);
  Histogram->SetParent(page);
  Histogram->SetAttachedRasterProc(sourceProc_);
  for (TRulerBox* ruler : {rulerLevels, rulerThreshold}) {
    ruler->SetParent(page);
    // Both rulers' grips point at the histogram between them.
    ruler->SetGripsDir(ruler == rulerLevels ? gdDown : gdUp);
    ruler->SetViewMin(0);
    // The span of 256 gives each level from 0 to 255 a unit of its own.
    ruler->SetViewMax(256);
    ruler->SetFitInView(true);
    ruler->SetFrequency(16);
    ruler->SetLabelFreq(64);
    // Grip 0 is the low limit and grip 1 the high one throughout this page.
    ruler->SetGripsCount(2);
    ruler->OnRulerPosChange = [this, ruler](TObject*, int32_t Grip) { RulerMoved(ruler, Grip); };
  }

  grpHistogram = NewGroup(page, TCaption::Histogram);
  clbChannels = new TCheckListBox(this);
  clbChannels->SetParent(grpHistogram);
  const TCaption channels[] = {TCaption::Red, TCaption::Green, TCaption::Blue, TCaption::Gray};
  for (int row = 0; row < 4; ++row) {
    // The row must exist before the setter registered next can fill in its text, which happens
    // again at each language change.
    clbChannels->Items().Add("");
    Translate([this, row](const std::string& Text) { clbChannels->Items().SetStrings(row, Text); }, channels[row], "",
            "");
  }
  btnEqualize = new TSpeedButton(this);
  btnEqualize->SetParent(page);
  // A group of its own makes the button stay down, and AllowAllUp lets a second click release it.
  btnEqualize->SetGroupIndex(2);
  btnEqualize->SetAllowAllUp(true);
  Translate([this](const std::string& Text) { btnEqualize->SetCaption(Text); }, TCaption::Equalize, "", "");

  // Ticking a channel changes the histogram and decides which channels the next grip move writes;
  // the limits already stored and the preview stay as they are.
  clbChannels->OnClickCheck = [this](TObject*) { ChannelsChanged(); };
  btnEqualize->OnClick = [this](TObject*) { ValuesChanged(); };
}

void TfPreviews::ResetEqualization() {
  // Without this guard, each SetGripPosition below could enter RulerMoved and write limits while
  // the grips are half set.
  const TNotReady quiet(ready_);
  for (int row = 0; row < clbChannels->Items().Count(); ++row) clbChannels->SetChecked(row, row == kGray);
  // Matches the single ticked Gray row, since the histogram's kind is set separately from the
  // check marks.
  Histogram->SetHistogramKind(hkGray);
  for (TRulerBox* ruler : {rulerLevels, rulerThreshold})
    for (int32_t grip = 0; grip < 2; ++grip) {
      ruler->SetGripPosition(grip, grip == 0 ? 0 : 255);
      ruler->SetGripColor(grip, kGripColor);
      if (ruler == rulerThreshold) ruler->SetGripKind(grip, gkTab);
    }
  for (TLabel* low : {lblLevelLow, lblThresholdLow}) low->SetCaption("0");
  for (TLabel* high : {lblLevelHigh, lblThresholdHigh}) high->SetCaption("255");
  btnEqualize->SetDown(false);
}

void TfPreviews::RulerMoved(TRulerBox* Ruler, int32_t Grip) {
  if (!ready_) return;
  // The grips never cross: the other one follows.
  const double position = Ruler->GetGripPosition(Grip);
  // With the low grip at 100, dragging the high one to 80 takes both to 80. The guard stops the
  // second move from re-entering this method, and its scope ends before ValuesChanged, which needs
  // ready_ true again.
  if (Grip == 1 && position < Ruler->GetGripPosition(0)) {
    const TNotReady quiet(ready_);
    Ruler->SetGripPosition(0, position);
  } else if (Grip == 0 && position > Ruler->GetGripPosition(1)) {
    const TNotReady quiet(ready_);
    Ruler->SetGripPosition(1, position);
  }
  // Positions are fractional and limits are whole levels: 99.7 counts as 99.
  const auto low = static_cast<uint8_t>(std::trunc(Ruler->GetGripPosition(0)));
  const auto high = static_cast<uint8_t>(std::trunc(Ruler->GetGripPosition(1)));
  const bool levels = Ruler == rulerLevels;
  (levels ? lblLevelLow : lblThresholdLow)->SetCaption(IntToStr(low));
  (levels ? lblLevelHigh : lblThresholdHigh)->SetCaption(IntToStr(high));
  TRsRGB& lows = levels ? values_.LevelsLow : values_.ThresholdLow;
  TRsRGB& highs = levels ? values_.LevelsHigh : values_.ThresholdHigh;
  // Gray stands for the three colours together. With Red alone ticked, a move to 40 and 200
  // changes just the r limits, and green and blue keep theirs. With nothing ticked the labels
  // change but no limit does.
  const bool gray = clbChannels->Checked(kGray);
  if (gray || clbChannels->Checked(kRed)) lows.r = low, highs.r = high;
  if (gray || clbChannels->Checked(kGreen)) lows.g = low, highs.g = high;
  if (gray || clbChannels->Checked(kBlue)) lows.b = low, highs.b = high;
  ValuesChanged();
}

void TfPreviews::ChannelsChanged() {
  static constexpr THistogramKindItem kKinds[] = {hkRed, hkGreen, hkBlue, hkGray};
  // The kinds are bits, so ticking Red and Blue gives hkRed | hkBlue, and no tick gives 0.
  THistogramKind kind = 0;
  for (int row = 0; row < 4; ++row)
    if (clbChannels->Checked(row)) kind |= kKinds[row];
  Histogram->SetHistogramKind(kind);
  AlignRulers();
}

// RefreshPreview calls this while the equalization page is active, so the histogram follows the
// source; a changed value alone leaves it as it is.
void TfPreviews::UpdateHistogram() {
  Histogram->Update();
  AlignRulers();
}

void TfPreviews::AlignRulers() {
  // The plot may start inside the box, but its right end is taken as the box's edge. A box at 110,
  // 252 wide, with its plot starting at 140 gives rulers at 140, 362 - 140 = 222 wide.
  const int left = Histogram->HistogramLeft(), right = Histogram->Left() + Histogram->Width();
  for (TRulerBox* ruler : {rulerLevels, rulerThreshold})
    if (ruler->Left() != left || ruler->Width() != right - left)
      ruler->SetBounds(left, ruler->Top(), right - left, ruler->Height());
}
