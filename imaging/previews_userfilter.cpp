// TfPreviews: the user filter page, its presets and filter files.

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>

#include "imaging/previews.h"
#include "imaging/updownedit.h"
#include "platform/gui/dialogs/dialogs.h"
#include "platform/gui/window/dispatch.h"
#include "platform/gui/window/qtstring.h"

// The order is that of the rows in lbPresets. The sum of the weights over the divisor sets the
// brightness of even areas: Low Pass 2 has 16 / 16 and keeps it, Low Pass 1 has 9 / 10 and darkens
// to 90 percent, and Edges sums to 0 and turns them black. The divisor 0 of None counts as 1.
const std::array<TFilterPreset, 9> kFilterPresets = {{
    {"None", {{0, 0, 0, 0, 1, 0, 0, 0, 0}, 0}},
    {"Blur", {{1, 1, 1, 1, 1, 1, 1, 1, 1}, 9}},
    {"Edges", {{1, 1, 1, 1, -8, 1, 1, 1, 1}, 1}},
    {"Emboss", {{-1, 0, 1, -1, 1, 1, -1, 0, 1}, 1}},
    {"High Pass 1", {{0, -1, 0, -1, 5, -1, 0, -1, 0}, 1}},
    {"High Pass 2", {{-1, -1, -1, -1, 9, -1, -1, -1, -1}, 1}},
    {"High Pass 3", {{1, -2, 1, -2, 5, -2, 1, -2, 1}, 1}},
    {"Low Pass 1", {{1, 1, 1, 1, 1, 1, 1, 1, 1}, 10}},
    {"Low Pass 2", {{1, 2, 1, 2, 4, 2, 1, 2, 1}, 16}},
}};

void TfPreviews::CreateUserFilterPage() {
  QWidget* page = NewPage(ppUserFilter);
  auto* values = new QGroupBox(page);
  values->setGeometry(4, 2, 252, 160);
  Caption([values](const QString& Text) { values->setTitle(Text); }, TCaption::FilterValues, " ", " ");
  auto* weights = new QWidget(values);
  weights->setGeometry(8, 22, 236, 132);
  auto* grid = new QGridLayout(weights);
  grid->setContentsMargins(0, 0, 0, 0);
  // Boxes 0 to 8 are the weights, row by row: weight 5 sits in row 1, column 2. Box 9 is the
  // divisor and is placed after the loop, beside its label.
  for (int i = 0; i < 10; ++i) {
    const auto at = static_cast<size_t>(i);
    // Invalid text in the divisor stands for 1, the divisor of no division.
    edFilter[at] = i < 9 ? AddUpDown(weights, ppUserFilter, -100, 100, 1, &values_.Filter.Weights[at])
                         : AddUpDown(weights, ppUserFilter, -100, 100, 1, &values_.Filter.Divisor, 1);
    if (i < 9) grid->addWidget(edFilter[at], i / 3, i % 3);
  }
  auto* divisor = new QLabel(weights);
  Caption(divisor, TCaption::Divisor);
  divisor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // The label spans the first two columns, so the divisor's box lines up under the last column of
  // weights.
  grid->addWidget(divisor, 3, 0, 1, 2);
  grid->addWidget(edFilter[9], 3, 2);

  auto* presets = new QGroupBox(page);
  presets->setGeometry(262, 2, 231, 160);
  Caption([presets](const QString& Text) { presets->setTitle(Text); }, TCaption::Presets, " ", " ");
  lbPresets = new QListWidget(presets);
  lbPresets->setGeometry(8, 22, 120, 130);
  for (const TFilterPreset& preset : kFilterPresets) lbPresets->addItem(preset.Name);
  btnLoadFilter = new QPushButton(presets);
  btnLoadFilter->setGeometry(136, 22, 87, 25);
  Caption([this](const QString& Text) { btnLoadFilter->setText(Text); }, TCaption::Load, "&", "");
  btnSaveFilter = new QPushButton(presets);
  btnSaveFilter->setGeometry(136, 52, 87, 25);
  Caption([this](const QString& Text) { btnSaveFilter->setText(Text); }, TCaption::Save, "&", "");

  dlgOpenFilter = new TOpenDialog(this);
  dlgSaveFilter = new TSaveDialog(this);
  // The list in braces needs a single type, hence the cast of the save dialog to its base.
  for (TOpenDialog* dialog : {dlgOpenFilter, static_cast<TOpenDialog*>(dlgSaveFilter)}) {
    dialog->SetDefaultExt("flt");
    dialog->SetFilter("Filter (*.flt)|*.flt");
  }
  dlgOpenFilter->SetTitle("Load filter");
  dlgSaveFilter->SetTitle("Save filter");

  QObject::connect(lbPresets, &QListWidget::currentRowChanged, [this](int Row) { PresetChosen(Row); });
  // LoadFilter can raise EFilterInvalid, and an exception must not travel through Qt's event loop,
  // so the slot goes through GuardedCall.
  QObject::connect(btnLoadFilter, &QPushButton::clicked, [this] { GuardedCall([this] { LoadFilterFile(); }); });
  QObject::connect(btnSaveFilter, &QPushButton::clicked, [this] { GuardedCall([this] { SaveFilterFile(); }); });
}

void TfPreviews::PresetChosen(int Row) {
  // Qt reports row -1 when the list has no current row, which must not reach the array.
  if (!ready_ || Row < 0 || Row >= static_cast<int>(kFilterPresets.size())) return;
  // The whole filter is replaced before the boxes are refreshed, so they already match their
  // stored values and ValuesChanged runs once rather than for each of the ten boxes.
  values_.Filter = kFilterPresets[static_cast<size_t>(Row)].Filter;
  ShowValues(ppUserFilter);
  ValuesChanged();
}

// A file that cannot be read leaves the filter as it was.
void TfPreviews::LoadFilterFile() {
  if (!dlgOpenFilter->Execute()) return;
  // Loading goes into a copy. If LoadFilter raises, the assignment below is skipped, and values_
  // and the boxes still agree.
  TUserFilter filter = values_.Filter;
  LoadFilter(dlgOpenFilter->FileName(), filter);
  values_.Filter = filter;
  ShowValues(ppUserFilter);
  ValuesChanged();
}

void TfPreviews::SaveFilterFile() {
  // A cancelled dialog writes nothing.
  if (dlgSaveFilter->Execute()) SaveFilter(dlgSaveFilter->FileName(), values_.Filter);
}
