// TfPreviews: the pages' controls, the values they show and their captions.

#include <algorithm>

#include "imaging/dialogs/previews.h"
#include "platform/core/sysutils.h"
#include "platform/gui/controls/pagecontrol.h"
#include "platform/gui/controls/stdctrls.h"
#include "platform/gui/controls/trackbar.h"
#include "widgets/hsvbox.h"
#include "widgets/updownedit.h"

// The label is owned by this object, and After goes behind the translated text: AddTrackRow hands
// on endings such as " (H):", so that one caption serves both the HSV and the HSL page.
TLabel* TfPreviews::NewLabel(TWinControl* Parent, TCaption Text, const char* After) {
  auto* label = new TLabel(this);
  label->SetParent(Parent);
  Translate(label, Text, "", After);
  return label;
}

// Group boxes are framed by one blank on each side of their caption.
TGroupBox* TfPreviews::NewGroup(TTabSheet* Page, TCaption Text) {
  auto* group = new TGroupBox(this);
  group->SetParent(Page);
  // The setter keeps a pointer to the group, which is good for as long as this object, the group's
  // owner, keeps it.
  Translate([group](const std::string& Caption) { group->SetCaption(Caption); }, Text, " ", " ");
  return group;
}

// The track bar rewrites the edit box; a typed number moves the track bar.
void TfPreviews::AddTrackRow(TPreviewPage Page, TCaption Caption, const char* After, TTrackBar*& Bar, TEdit*& Edit,
                             int Min, int Max, int32_t* Value) {
  // The page must exist by now, which is why CreatePages fills Pages_ before it adds the first
  // row.
  TTabSheet* page = Pages_[Page];
  TLabel* label = NewLabel(page, Caption, After);
  // Bar and Edit are references to the caller's members. They are filled before the binding below
  // copies both pointers.
  Bar = new TTrackBar(this);
  Bar->SetParent(page);
  Bar->SetMin(Min);
  Bar->SetMax(Max);
  Bar->SetPageSize(10);
  Bar->SetThumbLength(10);
  Bar->SetTickStyle(tsNone);
  Edit = new TEdit(this);
  Edit->SetParent(page);
  trackRows_[Page].push_back(TTrackRow{label, Bar, Edit});
  // The handlers capture an index and not a reference, because later rows make the vector grow and
  // may move its elements. The index stays right as long as bindings are only appended, not
  // removed or reordered.
  const size_t index = bindings_.size();
  // A track row's binding has a bar and an edit box but no up-down box, and ShowValues tells the
  // two kinds apart by that. Value points into values_, which must therefore keep its address
  // while the handlers can run.
  bindings_.push_back(TBinding{Page, Bar, Edit, nullptr, Value});
  // Both handlers are attached last, so setting the range above cannot reach them.
  Bar->OnChange = [this, index](TObject*) { TrackMoved(bindings_[index]); };
  Edit->OnChange = [this, index](TObject*) { EditTyped(bindings_[index]); };
}

// Ties an up-down box to one number of values_. The binding leaves bar and edit box null, and its
// handler finds it by index for the same reason as in AddTrackRow. Invalid is passed on to the box
// as the value for text that is no number.
TUpDownEdit* TfPreviews::AddUpDown(TWinControl* Parent, TPreviewPage Page, int Min, int Max, int Step,
                                   int32_t* Value, int32_t Invalid) {
  auto* box = new TUpDownEdit(this, Min, Max, Step, Invalid);
  box->SetParent(Parent);
  box->SetWidth(72);
  const size_t index = bindings_.size();
  bindings_.push_back(TBinding{Page, nullptr, nullptr, box, Value});
  box->OnChange = [this, index](TObject*) { UpDownChanged(bindings_[index]); };
  return box;
}

// Makes a label and a box with the fixed range 0 to 32767, and records them as a pair in Boxes. A
// number with another range, such as the phase, has to call AddUpDown and add its pair itself.
TUpDownEdit* TfPreviews::AddCaptionedUpDown(TWinControl* Parent, TPreviewPage Page, TCaption Caption, int Step,
                                            int32_t* Value, std::vector<TCaptionedControl>& Boxes) {
  TLabel* label = NewLabel(Parent, Caption);
  TUpDownEdit* box = AddUpDown(Parent, Page, 0, 32767, Step, Value);
  Boxes.push_back(TCaptionedControl{label, box});
  return box;
}

// Copies the bar's position to the edit box and then to the value. ready_ is off while the text is
// set, as EditTyped would otherwise answer the change; it is on again before ValuesChanged.
void TfPreviews::TrackMoved(TBinding& Binding) {
  if (!ready_) return;
  {
    const TNotReady quiet(ready_);
    Binding.Edit->SetText(IntToStr(Binding.Bar->Position()));
  }
  // The text is refreshed even when the number is the same, but only a real change is reported.
  if (Binding.Bar->Position() == *Binding.Value) return;
  *Binding.Value = Binding.Bar->Position();
  ValuesChanged();
}

// What is typed stays as typed: the track bar's handler keeps out meanwhile.
void TfPreviews::EditTyped(TBinding& Binding) {
  if (!ready_) return;
  {
    const TNotReady quiet(ready_);
    // Text that is no number counts as 0. The value is read back from the bar afterwards, so what
    // is stored is the position the bar took and not the number as typed.
    Binding.Bar->SetPosition(EditInteger(Binding.Edit->Text(), 0));
  }
  if (Binding.Bar->Position() == *Binding.Value) return;
  *Binding.Value = Binding.Bar->Position();
  ValuesChanged();
}

// The box holds text and number in one control, so there is no partner to update. Setting the
// value it already has reports nothing.
void TfPreviews::UpDownChanged(TBinding& Binding) {
  if (!ready_ || Binding.Box->Value() == *Binding.Value) return;
  *Binding.Value = Binding.Box->Value();
  ValuesChanged();
}

// Writes the stored numbers into the controls of one page, the opposite way to the handlers.
// ready_ stays off throughout, so no handler writes back or reports a change; callers that changed
// values_ call ValuesChanged themselves.
void TfPreviews::ShowValues(TPreviewPage Page) {
  const TNotReady quiet(ready_);
  for (TBinding& b : bindings_) {
    if (b.Page != Page) continue;
    if (b.Bar) {
      b.Bar->SetPosition(*b.Value);
      b.Edit->SetText(IntToStr(*b.Value));
    } else {
      b.Box->SetValue(*b.Value);
    }
  }
  // The light colour and the check box are not plain numbers and have no binding, so they are
  // shown separately.
  if (Page == ppBumpMap) hsvLight->SetRGB(values_.LightColor.r, values_.LightColor.g, values_.LightColor.b);
  if (Page == ppWave) chReflective->SetChecked(values_.Reflective);
}

// The HSV offsets are the new colour less the base colour.
void TfPreviews::HSVBoxesChanged() {
  if (!ready_) return;
  // The bars' own limits bound the offsets, so each stored number is one its row can show. A base
  // saturation of 80 and a new one of 30 give -50.
  values_.HSVHue = std::clamp(hsvNew->Hue() - hsvBase->Hue(), tbHSVHue->Min(), tbHSVHue->Max());
  values_.HSVSat = std::clamp(hsvNew->Sat() - hsvBase->Sat(), tbHSVSat->Min(), tbHSVSat->Max());
  values_.HSVVal = std::clamp(hsvNew->Val() - hsvBase->Val(), tbHSVVal->Min(), tbHSVVal->Max());
  // The three rows are rewritten quietly, so one change of colour leads to a single ValuesChanged
  // and not to three.
  ShowValues(ppHSV);
  ValuesChanged();
}

// The colour box has no binding, so this handler does the work of one: it stores the whole colour
// at once and reports it.
void TfPreviews::LightColorChanged() {
  if (!ready_) return;
  values_.LightColor = TRsRGB{hsvLight->Blue(), hsvLight->Green(), hsvLight->Red()};
  ValuesChanged();
}

// Builds the controls page by page and ties them to values_. The pages come first, because the
// rows, the groups and the two Create calls below look them up in Pages_.
void TfPreviews::CreatePages() {
  TPreviewValues& v = values_;
  Pages_[ppContrast] = NewPage(TCaption::Contrast);
  Pages_[ppHSV] = NewPage("HSV");
  Pages_[ppHSL] = NewPage("HSL");
  Pages_[ppRGB] = NewPage("RGB");
  Pages_[ppUserFilter] = NewPage(TCaption::UserFilter);
  Pages_[ppEqualization] = NewPage(TCaption::Equalization);
  Pages_[ppBumpMap] = NewPage("Bump map");
  Pages_[ppLens] = NewPage(TCaption::Lens);
  Pages_[ppWave] = NewPage(TCaption::Wave);

  AddTrackRow(ppContrast, TCaption::Contrast, ":", tbContrast, edContrast, -100, 100, &v.Contrast);
  AddTrackRow(ppContrast, TCaption::Brightness, ":", tbBrightness, edBrightness, -100, 100, &v.Brightness);

  // HSV: the offsets, or a base and a new colour whose difference they become
  AddTrackRow(ppHSV, TCaption::Hue, " (H):", tbHSVHue, edHSVHue, -180, 180, &v.HSVHue);
  AddTrackRow(ppHSV, TCaption::Saturation, " (S):", tbHSVSat, edHSVSat, -100, 100, &v.HSVSat);
  AddTrackRow(ppHSV, TCaption::Value, " (V):", tbHSVVal, edHSVVal, -100, 100, &v.HSVVal);
  lblBaseColor = NewLabel(Pages_[ppHSV], TCaption::BaseColor);
  lblNewColor = NewLabel(Pages_[ppHSV], TCaption::NewColor);
  hsvBase = new THSVBox(this);
  hsvNew = new THSVBox(this);
  // Both boxes share one handler, since the offsets depend on the pair, whichever of the two was
  // changed.
  for (THSVBox* box : {hsvBase, hsvNew}) {
    box->SetParent(Pages_[ppHSV]);
    box->OnChange = [this](TObject*) { HSVBoxesChanged(); };
  }
  // The longer translations take two lines.
  for (TLabel* label : {lblBaseColor, lblNewColor}) {
    label->SetWordWrap(true);
    label->SetLayout(tlBottom);
  }

  AddTrackRow(ppHSL, TCaption::Hue, " (H):", tbHSLHue, edHSLHue, -180, 180, &v.HSLHue);
  AddTrackRow(ppHSL, TCaption::Saturation, " (S):", tbHSLSat, edHSLSat, -100, 100, &v.HSLSat);
  AddTrackRow(ppHSL, TCaption::Luminosity, " (L):", tbHSLLum, edHSLLum, -100, 100, &v.HSLLum);

  AddTrackRow(ppRGB, TCaption::Red, " (R):", tbRed, edRed, -255, 255, &v.Red);
  AddTrackRow(ppRGB, TCaption::Green, " (G):", tbGreen, edGreen, -255, 255, &v.Green);
  AddTrackRow(ppRGB, TCaption::Blue, " (B):", tbBlue, edBlue, -255, 255, &v.Blue);

  CreateUserFilterPage();
  CreateEqualizationPage();

  // Bump map: a light spot over the relief of the picture
  grpLight = NewGroup(Pages_[ppBumpMap], TCaption::Light);
  // Left and width go into the first list, top and height into the second, which keeps the
  // horizontal numbers apart from the vertical ones.
  edLightLeft = AddCaptionedUpDown(grpLight, ppBumpMap, TCaption::Left, 10, &v.LightX, lightBoxes_[0]);
  edLightTop = AddCaptionedUpDown(grpLight, ppBumpMap, TCaption::Top, 10, &v.LightY, lightBoxes_[1]);
  edLightWidth = AddCaptionedUpDown(grpLight, ppBumpMap, TCaption::Width, 10, &v.LightWidth, lightBoxes_[0]);
  edLightHeight = AddCaptionedUpDown(grpLight, ppBumpMap, TCaption::Height, 10, &v.LightHeight, lightBoxes_[1]);
  lblLightColor = NewLabel(grpLight, TCaption::Color);
  hsvLight = new THSVBox(this);
  hsvLight->SetParent(grpLight);
  hsvLight->OnChange = [this](TObject*) { LightColorChanged(); };
  lblSourceQuantity = NewLabel(Pages_[ppBumpMap], TCaption::SourceImageQuantity, " (%):");
  // This box stands on the page itself, outside the light group, and has a range of its own, 0 to
  // 100.
  edSourceQuantity = AddUpDown(Pages_[ppBumpMap], ppBumpMap, 0, 100, 10, &v.SourcePercent);

  // Lens
  grpLens = NewGroup(Pages_[ppLens], TCaption::Lens);
  edLensLeft = AddCaptionedUpDown(grpLens, ppLens, TCaption::Left, 10, &v.LensX, lensBoxes_[0]);
  edLensTop = AddCaptionedUpDown(grpLens, ppLens, TCaption::Top, 10, &v.LensY, lensBoxes_[1]);
  edLensWidth = AddCaptionedUpDown(grpLens, ppLens, TCaption::Width, 10, &v.LensWidth, lensBoxes_[0]);
  edLensHeight = AddCaptionedUpDown(grpLens, ppLens, TCaption::Height, 10, &v.LensHeight, lensBoxes_[1]);
  edRefraction = AddCaptionedUpDown(grpLens, ppLens, TCaption::Refraction, 1, &v.RefractionBox, lensBoxes_[0]);

  // Wave
  TTabSheet* wave = Pages_[ppWave];
  edAmplitude = AddCaptionedUpDown(wave, ppWave, TCaption::Amplitude, 1, &v.Amplitude, waveBoxes_);
  edWaveLength = AddCaptionedUpDown(wave, ppWave, TCaption::WaveLength, 1, &v.WaveLength, waveBoxes_);
  TLabel* phase = NewLabel(wave, TCaption::Phase);
  // A phase is an angle in whole degrees, so it ends at 359 and cannot use the common range; label
  // and box are paired by hand below.
  edPhase = AddUpDown(wave, ppWave, 0, 359, 1, &v.Phase);
  waveBoxes_.push_back(TCaptionedControl{phase, edPhase});
  chReflective = new TCheckBox(this);
  chReflective->SetParent(wave);
  // The setter reads the member when it is called, so chReflective must be assigned before this
  // line.
  Translate([this](const std::string& Text) { chReflective->SetCaption(Text); }, TCaption::Reflective, "", "");
  chReflective->OnClick = [this](TObject*) {
    // Setting the box from ShowValues may also arrive here, and ready_ keeps that from being
    // reported as a user's choice.
    if (!ready_) return;
    values_.Reflective = chReflective->Checked();
    ValuesChanged();
  };
}
