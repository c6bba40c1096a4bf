// TfPreviews: the user filter page, its presets and filter files.

#include "imaging/dialogs/previews.h"
#include "platform/gui/controls/pagecontrol.h"
#include "platform/gui/controls/stdctrls.h"
#include "platform/gui/dialogs/dialogs.h"
#include "widgets/updownedit.h"

// Nine weights and then the divisor. The weights' sum against the divisor tells what becomes of an
// even area: with Blur a level of 200 stays 1800 / 9 = 200, with Low Pass 1 it drops to 1800 / 10
// = 180, and with Edges, whose weights sum to 0, nothing is left of it. Weights outside -100 to
// 100 would not fit the boxes of the page.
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

// Builds the filter boxes, the preset list and the file buttons. The boxes are bound to the
// members of values_.Filter, so a preset or a file replaces the filter by assignment, which keeps
// those addresses, and ShowValues then refreshes the boxes.
void TfPreviews::CreateUserFilterPage() {
  TTabSheet* page = Pages_[ppUserFilter];
  grpFilterValues = NewGroup(page, TCaption::FilterValues);
  // Boxes 0 to 8 are the weights in the order of the presets, and box 9 is the divisor.
  for (size_t i = 0; i < 10; ++i)
    // Invalid text in the divisor stands for 1, the divisor of no division.
    edFilter[i] = i < 9 ? AddUpDown(grpFilterValues, ppUserFilter, -100, 100, 1, &values_.Filter.Weights[i])
                        : AddUpDown(grpFilterValues, ppUserFilter, -100, 100, 1, &values_.Filter.Divisor, 1);
  lblDivisor = NewLabel(grpFilterValues, TCaption::Divisor);
  lblDivisor->SetAlignment(taRightJustify);

  grpPresets = NewGroup(page, TCaption::Presets);
  lbPresets = new TListBox(this);
  lbPresets->SetParent(grpPresets);
  // The rows keep the order of kFilterPresets, because PresetChosen uses the row as an index into
  // it; a sorted list would pick the wrong filter.
  for (const TFilterPreset& preset : kFilterPresets) lbPresets->Items().Add(preset.Name);
  btnLoadFilter = new TButton(this);
  btnSaveFilter = new TButton(this);
  for (TButton* button : {btnLoadFilter, btnSaveFilter}) button->SetParent(grpPresets);
  // The "&" in front makes the caption's first letter the access key.
  Translate([this](const std::string& Text) { btnLoadFilter->SetCaption(Text); }, TCaption::Load, "&", "");
  Translate([this](const std::string& Text) { btnSaveFilter->SetCaption(Text); }, TCaption::Save, "&", "");

  dlgOpenFilter = new TOpenDialog(this);
  dlgSaveFilter = new TSaveDialog(this);
  // The cast gives both list elements the same type, without which the loop would not compile.
  for (TOpenDialog* dialog : {dlgOpenFilter, static_cast<TOpenDialog*>(dlgSaveFilter)}) {
    dialog->SetDefaultExt("flt");
    dialog->SetFilter("Filter (*.flt)|*.flt");
  }
  dlgOpenFilter->SetTitle("Load filter");
  dlgSaveFilter->SetTitle("Save filter");

  lbPresets->OnClick = [this](TObject*) { PresetChosen(lbPresets->ItemIndex()); };
  btnLoadFilter->OnClick = [this](TObject*) { LoadFilterFile(); };
  btnSaveFilter->OnClick = [this](TObject*) { SaveFilterFile(); };
}

// A row of -1, meaning no selection, is ignored like one past the table.
void TfPreviews::PresetChosen(int Row) {
  if (!ready_ || Row < 0 || Row >= static_cast<int>(kFilterPresets.size())) return;
  values_.Filter = kFilterPresets[static_cast<size_t>(Row)].Filter;
  ShowValues(ppUserFilter);
  ValuesChanged();
}

// A file that cannot be read leaves the filter as it was.
void TfPreviews::LoadFilterFile() {
  if (!dlgOpenFilter->Execute()) return;
  // The file is read into a copy, so values_ stays untouched if LoadFilter throws.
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
