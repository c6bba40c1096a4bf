// TfPreviews: the controls sized and placed for the captions they show, so
// that every language shows its texts whole.

#include <algorithm>
#include <tuple>
#include <utility>

#include "imaging/dialogs/histogrambox.h"
#include "imaging/dialogs/previews.h"
#include "platform/gui/controls/checklistbox.h"
#include "platform/gui/controls/pagecontrol.h"
#include "platform/gui/controls/speedbutton.h"
#include "platform/gui/controls/stdctrls.h"
#include "platform/gui/controls/trackbar.h"
#include "widgets/hsvbox.h"
#include "widgets/rulerbox.h"
#include "widgets/updownedit.h"

namespace {

constexpr int kPreviewsGap = 6, kPreviewsEditWidth = 48, kBoxWidth = 72, kBoxHeight = 21, kRow = 28;

}  // namespace

void TfPreviews::Arrange() {
  lblSource->SetBounds(8, 4, lblSource->Width(), lblSource->Height());
  lblResult->SetBounds(277, 4, lblResult->Width(), lblResult->Height());
  // "<<" in the middle of the gap between the views.
  const int copy = FittedWidth(*btnCopyToSource, 25);
  btnCopyToSource->SetBounds((244 + 277 - copy) / 2, 72, copy, 25);
  for (TPreviewPage page : {ppContrast, ppHSL, ppRGB}) ArrangeTrackRows(page, 488);
  ArrangeTrackRows(ppHSV, 298);
  ArrangeColorBoxes();
  ArrangeUserFilter();
  ArrangeEqualization();

  // The light's boxes in two columns, its colour at the group's right.
  grpLight->SetBounds(4, 2, 489, 124);
  const int boxesRight = ArrangeRows(lightBoxes_[1], ArrangeRows(lightBoxes_[0], 8, 20, kRow, kBoxWidth, kBoxHeight) +
                                                          2 * kPreviewsGap, 20, kRow, kBoxWidth, kBoxHeight);
  // Its caption before it, or above it when longer than the room there.
  const int color = lblLightColor->CaptionWidth();
  if (boxesRight + 2 * kPreviewsGap + color + kPreviewsGap <= 388) {
    hsvLight->SetBounds(388, 18, 92, 98);
    PlaceLabel(*lblLightColor, 388 - kPreviewsGap - color, color, 20, kBoxHeight);
  } else {
    lblLightColor->SetBounds(480 - color, 16, color, lblLightColor->Height());
    const int top = 16 + lblLightColor->Height() + 2;
    hsvLight->SetBounds(388, top, 92, 116 - top);
  }
  const int quantity = lblSourceQuantity->CaptionWidth();
  edSourceQuantity->SetBounds(12 + quantity + kPreviewsGap, 134, kBoxWidth, kBoxHeight);
  PlaceLabel(*lblSourceQuantity, 12, quantity, 134, kBoxHeight);

  grpLens->SetBounds(4, 2, 489, 124);
  ArrangeRows(lensBoxes_[1], ArrangeRows(lensBoxes_[0], 8, 20, kRow, kBoxWidth, kBoxHeight) + 2 * kPreviewsGap, 20, kRow,
              kBoxWidth, kBoxHeight);

  const int waveRight = ArrangeRows(waveBoxes_, 8, 12, kRow, kBoxWidth, kBoxHeight);
  chReflective->SetBounds(waveRight - kBoxWidth, 12 + 3 * kRow, FittedWidth(*chReflective, 97), 17);

  ArrangeButtons(360, 8, true, 166, 110, 84);
}

// Label, track bar and edit box in rows from the page's left to Right.
void TfPreviews::ArrangeTrackRows(TPreviewPage Page, int Right) {
  int captions = 0;
  for (const TTrackRow& row : trackRows_[Page]) captions = std::max(captions, row.Label->CaptionWidth());
  const int barLeft = 8 + captions + kPreviewsGap, editLeft = Right - kPreviewsEditWidth;
  int top = 12;
  for (const TTrackRow& row : trackRows_[Page]) {
    PlaceLabel(*row.Label, 8, captions, top, 24);
    row.Bar->SetBounds(barLeft, top, std::max(0, editLeft - kPreviewsGap - barLeft), 24);
    row.Edit->SetBounds(editLeft, top + 1, kPreviewsEditWidth, kBoxHeight);
    top += 30;
  }
}

// Each colour box under its caption, which may take two lines.
void TfPreviews::ArrangeColorBoxes() {
  int left = 306;
  for (auto [label, box] : {std::pair{lblBaseColor, hsvBase}, std::pair{lblNewColor, hsvNew}}) {
    box->SetBounds(left, 36, 88, 88);
    label->SetBounds(left, 0, 92, label->Height());
    label->SetAutoSize(true);
    label->SetTop(34 - label->Height());
    left += 96;
  }
}

// The weights three by three with the divisor below the last column;
// the presets' buttons right of their list.
void TfPreviews::ArrangeUserFilter() {
  constexpr int kPitch = 80, kWeights = 3;
  const int divisorTop = 20 + kWeights * 26;
  for (int i = 0; i < 9; ++i) edFilter[size_t(i)]->SetBounds(8 + i % 3 * kPitch, 20 + i / 3 * 26, kBoxWidth, kBoxHeight);
  edFilter[9]->SetBounds(8 + 2 * kPitch, divisorTop, kBoxWidth, kBoxHeight);
  PlaceLabel(*lblDivisor, 8, 2 * kPitch - kPreviewsGap, divisorTop, kBoxHeight);
  grpFilterValues->SetBounds(4, 2, FittedWidth(*grpFilterValues, 252), 160);

  const int presetsLeft = grpFilterValues->Left() + grpFilterValues->Width() + kPreviewsGap;
  grpPresets->SetBounds(presetsLeft, 2, std::max(493 - presetsLeft, grpPresets->CaptionWidth()), 160);
  const int buttons = FittedWidth(*btnSaveFilter, FittedWidth(*btnLoadFilter, 87));
  const int buttonsLeft = grpPresets->Width() - 8 - buttons;
  btnLoadFilter->SetBounds(buttonsLeft, 20, buttons, 25);
  btnSaveFilter->SetBounds(buttonsLeft, 50, buttons, 25);
  lbPresets->SetBounds(8, 20, std::max(0, buttonsLeft - 16), 130);
}

// The histogram between the levels ruler and the threshold ruler, right of
// their captions; the channels and "Equalize" on the right.
void TfPreviews::ArrangeEqualization() {
  const int captions = std::max(100, WidestCaption({lblEqualization, lblThreshold}));
  PlaceLabel(*lblEqualization, 4, captions, 2, lblEqualization->Height());
  PlaceLabel(*lblThreshold, 4, captions, 130, lblThreshold->Height());
  for (auto [label, left, top] : {std::tuple{lblLevelLow, 4, 18}, std::tuple{lblLevelHigh, 46, 18},
                                  std::tuple{lblThresholdLow, 4, 146}, std::tuple{lblThresholdHigh, 46, 146}})
    label->SetBounds(left, top, label->Width(), label->Height());

  const int equalize = FittedWidth(*btnEqualize, 125), groupLeft = 493 - equalize;
  grpHistogram->SetBounds(groupLeft, 0, equalize, 128);
  clbChannels->SetBounds(8, 20, equalize - 16, 100);
  btnEqualize->SetBounds(groupLeft, 134, equalize, 25);
  const int plotLeft = 4 + captions + kPreviewsGap, plotWidth = std::max(0, groupLeft - kPreviewsGap - plotLeft);
  Histogram->SetBounds(plotLeft, 34, plotWidth, 94);
  rulerLevels->SetBounds(plotLeft, 0, plotWidth, 34);
  rulerThreshold->SetBounds(plotLeft, 128, plotWidth, 34);
  AlignRulers();
}
