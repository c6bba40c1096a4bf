// TfPreviews: the equalization page. The upper ruler sets the levels, the
// lower one the thresholds, for the channels ticked in the list; the
// histogram between them is the source's.

#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QSignalBlocker>
#include <QToolButton>
#include <cmath>

#include "imaging/histogrambox.h"
#include "imaging/previews.h"
#include "imaging/rulerbox.h"
#include "platform/gui/window/qtstring.h"

namespace {

constexpr TColor kGripColor = 0x808080;
// Row numbers in clbChannels; the list must be filled in this order.
constexpr int kRed = 0, kGreen = 1, kBlue = 2, kGray = 3;

QLabel* LabelAt(QWidget* Parent, int Left, int Top, int Width) {
  auto* label = new QLabel(Parent);
  label->setGeometry(Left, Top, Width, 16);
  return label;
}

// The row must exist, since item() returns null for a row outside the list.
bool Ticked(const QListWidget* List, int Row) { return List->item(Row)->checkState() == Qt::Checked; }

}  // namespace

void TfPreviews::CreateEqualizationPage() {
  QWidget* page = NewPage(ppEqualization);
  Caption(LabelAt(page, 4, 2, 104), TCaption::Equalization);
  lblLevelLow = LabelAt(page, 4, 18, 40);
  lblLevelHigh = LabelAt(page, 46, 18, 40);
  Caption(LabelAt(page, 4, 130, 104), TCaption::Threshold);
  lblThresholdLow = LabelAt(page, 4, 146, 40);
  lblThresholdHigh = LabelAt(page, 46, 146, 40);

  rulerLevels = new TRulerBox(this);
  rulerThreshold = new TRulerBox(this);
  Histogram = new THistogramBox(this);
  Histogram->SetParentWidget(page);
  Histogram->SetBounds(110, 34, 252, 94);
  Histogram->SetAttachedRasterProc(sourceProc_);
  for (TRulerBox* ruler : {rulerLevels, rulerThreshold}) {
    ruler->SetParentWidget(page);
    // The three boxes stack without a gap: levels 0 to 34, histogram 34 to 128, thresholds from
    // 128. AlignRulers later changes the rulers' left edge and width but keeps these tops and
    // heights.
    ruler->SetBounds(110, ruler == rulerLevels ? 0 : 128, 252, 34);
    ruler->SetGripsDir(ruler == rulerLevels ? gdDown : gdUp);
    ruler->SetViewMin(0);
    ruler->SetViewMax(256);
    ruler->SetFitInView(true);
    ruler->SetFrequency(16);
    ruler->SetLabelFreq(64);
    ruler->SetGripsCount(2);
    // The ruler is captured by value, so one handler serves both and knows which of them moved.
    ruler->OnRulerPosChange = [this, ruler](TObject*, int32_t Grip) { RulerMoved(ruler, Grip); };
  }

  auto* group = new QGroupBox(page);
  group->setGeometry(368, 0, 125, 128);
  Caption([group](const QString& Text) { group->setTitle(Text); }, TCaption::Histogram, " ", " ");
  clbChannels = new QListWidget(group);
  clbChannels->setGeometry(8, 22, 109, 98);
  // Same order as kRed to kGray and as kKinds in ChannelsChanged, which both address the rows by
  // number.
  for (TCaption channel : {TCaption::Red, TCaption::Green, TCaption::Blue, TCaption::Gray}) {
    auto* item = new QListWidgetItem(clbChannels);
    // Without the selectable flag a row can be ticked but not highlighted.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
    Caption([item](const QString& Text) { item->setText(Text); }, channel, "", "");
  }
  btnEqualize = new QToolButton(page);
  btnEqualize->setCheckable(true);
  btnEqualize->setGeometry(368, 134, 125, 25);
  Caption([this](const QString& Text) { btnEqualize->setText(Text); }, TCaption::Equalize, "", "");

  // Connected only after the list is full: setCheckState above emits itemChanged, and
  // ChannelsChanged reads four rows that would not all exist yet.
  QObject::connect(clbChannels, &QListWidget::itemChanged, [this] { ChannelsChanged(); });
  QObject::connect(btnEqualize, &QToolButton::toggled, [this] { ValuesChanged(); });
}

// Sets the controls only. values_ is not written here, so the two agree only when its levels and
// thresholds also hold 0 and 255.
void TfPreviews::ResetEqualization() {
  const TNotReady quiet(ready_);
  {
    // ChannelsChanged does not test ready_, so the guard above would not stop it; the list's
    // signals are blocked instead and the histogram kind is set by hand below.
    const QSignalBlocker quietList(clbChannels);
    for (int row = 0; row < clbChannels->count(); ++row)
      clbChannels->item(row)->setCheckState(row == kGray ? Qt::Checked : Qt::Unchecked);
  }
  Histogram->SetHistogramKind(hkGray);
  for (TRulerBox* ruler : {rulerLevels, rulerThreshold})
    for (int32_t grip = 0; grip < 2; ++grip) {
      ruler->SetGripPosition(grip, grip == 0 ? 0 : 255);
      ruler->SetGripColor(grip, kGripColor);
      if (ruler == rulerThreshold) ruler->SetGripKind(grip, gkTab);
    }
  for (QLabel* low : {lblLevelLow, lblThresholdLow}) low->setText("0");
  for (QLabel* high : {lblLevelHigh, lblThresholdHigh}) high->setText("255");
  // toggled leads straight to ValuesChanged, without a test of ready_ on the way.
  const QSignalBlocker quietButton(btnEqualize);
  btnEqualize->setChecked(false);
}

// Keeps grip 0 at or below grip 1, then copies both positions to the labels and to the ticked
// channels. With grips at 50 and 200, moving grip 1 to 30 takes grip 0 to 30 as well, and both
// limits become 30.
void TfPreviews::RulerMoved(TRulerBox* Ruler, int32_t Grip) {
  if (!ready_) return;
  // The grips never cross: the other one follows.
  const double position = Ruler->GetGripPosition(Grip);
  if (Grip == 1 && position < Ruler->GetGripPosition(0)) {
    // Moving the other grip from here must not enter RulerMoved again; ready_ is restored at the
    // end of the block, before ValuesChanged runs.
    const TNotReady quiet(ready_);
    Ruler->SetGripPosition(0, position);
  } else if (Grip == 0 && position > Ruler->GetGripPosition(1)) {
    const TNotReady quiet(ready_);
    Ruler->SetGripPosition(1, position);
  }
  // The fraction is dropped, not rounded: 99.7 gives 99.
  const auto low = static_cast<uint8_t>(std::trunc(Ruler->GetGripPosition(0)));
  const auto high = static_cast<uint8_t>(std::trunc(Ruler->GetGripPosition(1)));
  const bool levels = Ruler == rulerLevels;
  (levels ? lblLevelLow : lblThresholdLow)->setText(QString::number(low));
  (levels ? lblLevelHigh : lblThresholdHigh)->setText(QString::number(high));
  TRsRGB& lows = levels ? values_.LevelsLow : values_.ThresholdLow;
  TRsRGB& highs = levels ? values_.LevelsHigh : values_.ThresholdHigh;
  // Gray stands for all three channels. Unticked channels keep their earlier limits, so each can
  // have its own: with only red ticked, levels 20 and 200 change LevelsLow.r and LevelsHigh.r and
  // nothing else. The labels show the ruler, not the stored limits.
  const bool gray = Ticked(clbChannels, kGray);
  if (gray || Ticked(clbChannels, kRed)) lows.r = low, highs.r = high;
  if (gray || Ticked(clbChannels, kGreen)) lows.g = low, highs.g = high;
  if (gray || Ticked(clbChannels, kBlue)) lows.b = low, highs.b = high;
  ValuesChanged();
}

// Ticks choose what the histogram draws and which channels the next ruler move will write; the
// stored limits stay as they are. With no tick the kind is 0.
void TfPreviews::ChannelsChanged() {
  static constexpr THistogramKindItem kKinds[] = {hkRed, hkGreen, hkBlue, hkGray};
  THistogramKind kind = 0;
  for (int row = 0; row < 4; ++row)
    if (Ticked(clbChannels, row)) kind |= kKinds[row];
  Histogram->SetHistogramKind(kind);
  AlignRulers();
}

void TfPreviews::UpdateHistogram() {
  Histogram->Update();
  AlignRulers();
}

// Keeps both rulers over the histogram's drawn area, whose left edge is asked for anew after each
// change of kind or content. For a box at 110 of width 252 the right edge is 362, so a
// HistogramLeft of 130 gives rulers at 130 with width 232. Rulers already in place are not
// touched.
void TfPreviews::AlignRulers() {
  const int left = Histogram->HistogramLeft(), right = Histogram->Left() + Histogram->Width();
  for (TRulerBox* ruler : {rulerLevels, rulerThreshold})
    if (ruler->Left() != left || ruler->Width() != right - left)
      ruler->SetBounds(left, ruler->Top(), right - left, ruler->Height());
}
