// TfPreviews: the pages' controls, the values they show and their captions.

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSlider>
#include <QTabWidget>
#include <algorithm>

#include "imaging/hsvbox.h"
#include "imaging/previews.h"
#include "imaging/updownedit.h"
#include "platform/gui/window/qtstring.h"

namespace {

// A box of rows laid out in a grid, placed at fixed coordinates of its page.
QGridLayout* GridAt(QWidget* Parent, int Left, int Top, int Width, int Height) {
  // The box belongs to Parent and the grid to the box. Callers that need the box itself get it
  // back with parentWidget().
  auto* box = new QWidget(Parent);
  box->setGeometry(Left, Top, Width, Height);
  auto* grid = new QGridLayout(box);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setVerticalSpacing(4);
  return grid;
}

QGroupBox* GroupAt(QWidget* Parent, int Left, int Top, int Width, int Height) {
  auto* group = new QGroupBox(Parent);
  group->setGeometry(Left, Top, Width, Height);
  return group;
}

}  // namespace

// Lays out label and box pairs, two pairs to a grid row, and hands each new box back through
// row.Edit. The fifth entry has i = 4, so it goes to row 2, columns 0 and 1; the fourth goes to
// row 1, columns 2 and 3.
void TfPreviews::AddUpDownPairs(QGridLayout* Grid, TPreviewPage Page, std::initializer_list<TUpDownRow> Rows) {
  QWidget* parent = Grid->parentWidget();
  int i = 0;
  for (const TUpDownRow& row : Rows) {
    *row.Edit = AddUpDown(parent, Page, 0, 32767, row.Step, row.Value);
    auto* label = new QLabel(parent);
    Caption(label, row.Label);
    Grid->addWidget(label, i / 2, (i % 2) * 2);
    Grid->addWidget(*row.Edit, i / 2, (i % 2) * 2 + 1);
    ++i;
  }
}

// A tab's index is its order of creation, while LabelPages uses the TPreviewPage value as the
// index. Pages must therefore be created in the order of that enumeration. The title stays empty
// until LabelPages runs.
QWidget* TfPreviews::NewPage(TPreviewPage Page) {
  auto* page = new QWidget;
  PageControl1->addTab(page, QString());
  Pages_[Page] = page;
  return page;
}

void TfPreviews::Caption(std::function<void(const QString&)> Set, TCaption Caption, const char* Before,
                         const char* After) {
  // Only records the setter; no text is shown until LabelPages calls it. It is called again at
  // every relabelling, so the control it captures must still exist then.
  captions_.push_back(TCaptioned{std::move(Set), Caption, Before, After});
}

void TfPreviews::Caption(QLabel* Label, TCaption Caption, const char* Before, const char* After) {
  // The parameter named Caption hides the method, hence the explicit this.
  this->Caption([Label](const QString& Text) { Label->setText(Text); }, Caption, Before, After);
}

// The track bar rewrites the edit box; a typed number moves the track bar.
void TfPreviews::AddTrackRow(QWidget* Grid, int Row, TPreviewPage Page, QSlider*& Bar, QLineEdit*& Edit, int Min,
                             int Max, int32_t* Value) {
  // Grid must carry a QGridLayout, as the boxes from GridAt do; the cast does not check it. Column
  // 0 is left for the label.
  auto* grid = static_cast<QGridLayout*>(Grid->layout());
  Bar = new QSlider(Qt::Horizontal, Grid);
  Bar->setRange(Min, Max);
  Bar->setPageStep(10);
  Edit = new QLineEdit(Grid);
  Edit->setFixedWidth(48);
  grid->addWidget(Bar, Row, 1);
  grid->addWidget(Edit, Row, 2);
  grid->setColumnStretch(1, 1);
  // The handlers keep an index because it stays right while bindings_ grows, where a reference to
  // an element might not.
  const size_t index = bindings_.size();
  // A null box marks a track bar row; ShowValues tells the two kinds apart by Bar.
  bindings_.push_back(TBinding{Page, Bar, Edit, nullptr, Value});
  QObject::connect(Bar, &QSlider::valueChanged, [this, index] { TrackMoved(bindings_[index]); });
  // textEdited fires for typing only, not for setText, so the text written by TrackMoved does not
  // come back through EditTyped.
  QObject::connect(Edit, &QLineEdit::textEdited, [this, index] { EditTyped(bindings_[index]); });
}

TUpDownEdit* TfPreviews::AddUpDown(QWidget* Parent, TPreviewPage Page, int Min, int Max, int Step, int32_t* Value,
                                   int32_t Invalid) {
  auto* box = new TUpDownEdit(Parent, Min, Max, Step, Invalid);
  box->setFixedWidth(72);
  const size_t index = bindings_.size();
  bindings_.push_back(TBinding{Page, nullptr, nullptr, box, Value});
  box->OnChange = [this, index] { UpDownChanged(bindings_[index]); };
  return box;
}

void TfPreviews::TrackMoved(TBinding& Binding) {
  if (!ready_) return;
  // Written before the comparison, so the text follows the bar even when the value is already
  // stored.
  Binding.Edit->setText(QString::number(Binding.Bar->value()));
  if (Binding.Bar->value() == *Binding.Value) return;
  *Binding.Value = Binding.Bar->value();
  ValuesChanged();
}

void TfPreviews::EditTyped(TBinding& Binding) {
  if (!ready_) return;
  {
    // Without the block TrackMoved would rewrite the text while the user is typing in it.
    const QSignalBlocker quiet(Binding.Bar);
    // Text that is not an integer, such as a lone minus sign, counts as 0, and the bar limits the
    // rest: 150 typed for a range of -100 to 100 stores 100, while the box still shows 150.
    Binding.Bar->setValue(EditInteger(FromQString(Binding.Edit->text()), 0));
  }
  if (Binding.Bar->value() == *Binding.Value) return;
  *Binding.Value = Binding.Bar->value();
  ValuesChanged();
}

void TfPreviews::UpDownChanged(TBinding& Binding) {
  // An unchanged value ends here, which spares a needless ValuesChanged.
  if (!ready_ || Binding.Box->Value() == *Binding.Value) return;
  *Binding.Value = Binding.Box->Value();
  ValuesChanged();
}

// Copies stored values to one page's controls without reporting a change. Call it after writing
// values_ from elsewhere, as a preset or a loaded filter does, and call ValuesChanged separately.
void TfPreviews::ShowValues(TPreviewPage Page) {
  for (TBinding& b : bindings_) {
    if (b.Page != Page) continue;
    if (b.Bar) {
      const QSignalBlocker quiet(b.Bar);
      b.Bar->setValue(*b.Value);
      b.Edit->setText(QString::number(*b.Value));
    } else {
      // No blocker is needed for a value within the box's range: should OnChange fire,
      // UpDownChanged finds both values equal and returns.
      b.Box->SetValue(*b.Value);
    }
  }
  if (Page == ppBumpMap) hsvLight->SetRGB(values_.LightColor.r, values_.LightColor.g, values_.LightColor.b);
  if (Page == ppWave) {
    const QSignalBlocker quiet(chReflective);
    chReflective->setChecked(values_.Reflective);
  }
}

// The HSV offsets are the new colour less the base colour.
void TfPreviews::HSVBoxesChanged() {
  if (!ready_) return;
  // A base saturation of 20 and a new one of 90 give an offset of 70. Differences beyond the track
  // bar's range are cut to its nearest end, so the stored offset is one the bar can show.
  values_.HSVHue = std::clamp(hsvNew->Hue() - hsvBase->Hue(), tbHSVHue->minimum(), tbHSVHue->maximum());
  values_.HSVSat = std::clamp(hsvNew->Sat() - hsvBase->Sat(), tbHSVSat->minimum(), tbHSVSat->maximum());
  values_.HSVVal = std::clamp(hsvNew->Val() - hsvBase->Val(), tbHSVVal->minimum(), tbHSVVal->maximum());
  // Moves the three track bars silently, so ValuesChanged runs once for the whole change. The link
  // is one way: moving a track bar leaves both colour boxes alone.
  ShowValues(ppHSV);
  ValuesChanged();
}

void TfPreviews::LightColorChanged() {
  if (!ready_) return;
  // The braces list blue first and red last, an order that has to match the fields of TRsRGB.
  values_.LightColor = TRsRGB{hsvLight->Blue(), hsvLight->Green(), hsvLight->Red()};
  ValuesChanged();
}

// Creates the pages in tab order and ties their controls to fields of values_. The bindings keep
// the addresses of those fields, so values_ may be assigned to but must stay where it is.
void TfPreviews::CreatePages() {
  TPreviewValues& v = values_;
  // Puts a caption in column 0, beside the bar and edit box that AddTrackRow places in columns 1
  // and 2 of the same row.
  auto label = [this](QWidget* Grid, int Row, TCaption Text, const char* After = ":") {
    auto* l = new QLabel(Grid);
    static_cast<QGridLayout*>(Grid->layout())->addWidget(l, Row, 0);
    Caption(l, Text, "", After);
  };

  // Contrast
  QWidget* page = NewPage(ppContrast);
  QWidget* rows = GridAt(page, 8, 12, 480, 60)->parentWidget();
  label(rows, 0, TCaption::Contrast);
  AddTrackRow(rows, 0, ppContrast, tbContrast, edContrast, -100, 100, &v.Contrast);
  label(rows, 1, TCaption::Brightness);
  AddTrackRow(rows, 1, ppContrast, tbBrightness, edBrightness, -100, 100, &v.Brightness);

  // HSV: the offsets, or a base and a new colour whose difference they become
  page = NewPage(ppHSV);
  rows = GridAt(page, 8, 12, 290, 90)->parentWidget();
  label(rows, 0, TCaption::Hue, " (H):");
  AddTrackRow(rows, 0, ppHSV, tbHSVHue, edHSVHue, -180, 180, &v.HSVHue);
  label(rows, 1, TCaption::Saturation, " (S):");
  AddTrackRow(rows, 1, ppHSV, tbHSVSat, edHSVSat, -100, 100, &v.HSVSat);
  label(rows, 2, TCaption::Value, " (V):");
  AddTrackRow(rows, 2, ppHSV, tbHSVVal, edHSVVal, -100, 100, &v.HSVVal);
  hsvBase = new THSVBox(this);
  hsvNew = new THSVBox(this);
  int left = 306;
  // The boxes stand at 306 and 402: each is 88 wide and the step of 96 leaves a gap of 8.
  for (auto [box, text] : {std::pair{hsvBase, TCaption::BaseColor}, std::pair{hsvNew, TCaption::NewColor}}) {
    // Two lines for the longer translations.
    auto* l = new QLabel(page);
    l->setGeometry(left, 2, 92, 32);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    Caption(l, text);
    box->SetParentWidget(page);
    box->SetBounds(left, 36, 88, 88);
    // Both boxes share one handler, since the offset depends on the two colours together.
    box->OnChange = [this](TObject*) { HSVBoxesChanged(); };
    left += 96;
  }

  // HSL
  page = NewPage(ppHSL);
  rows = GridAt(page, 8, 12, 480, 90)->parentWidget();
  label(rows, 0, TCaption::Hue, " (H):");
  AddTrackRow(rows, 0, ppHSL, tbHSLHue, edHSLHue, -180, 180, &v.HSLHue);
  label(rows, 1, TCaption::Saturation, " (S):");
  AddTrackRow(rows, 1, ppHSL, tbHSLSat, edHSLSat, -100, 100, &v.HSLSat);
  label(rows, 2, TCaption::Luminosity, " (L):");
  AddTrackRow(rows, 2, ppHSL, tbHSLLum, edHSLLum, -100, 100, &v.HSLLum);

  // RGB
  page = NewPage(ppRGB);
  rows = GridAt(page, 8, 12, 480, 90)->parentWidget();
  label(rows, 0, TCaption::Red, " (R):");
  AddTrackRow(rows, 0, ppRGB, tbRed, edRed, -255, 255, &v.Red);
  label(rows, 1, TCaption::Green, " (G):");
  AddTrackRow(rows, 1, ppRGB, tbGreen, edGreen, -255, 255, &v.Green);
  label(rows, 2, TCaption::Blue, " (B):");
  AddTrackRow(rows, 2, ppRGB, tbBlue, edBlue, -255, 255, &v.Blue);

  // These two calls stand here because their place fixes the tab index: after RGB and before the
  // bump map.
  CreateUserFilterPage();
  CreateEqualizationPage();

  // Bump map: a light spot over the relief of the picture
  page = NewPage(ppBumpMap);
  QGroupBox* group = GroupAt(page, 4, 2, 489, 124);
  Caption([group](const QString& Text) { group->setTitle(Text); }, TCaption::Light, " ", " ");
  QGridLayout* grid = GridAt(group, 8, 22, 300, 56);
  AddUpDownPairs(grid, ppBumpMap,
                 {{&edLightLeft, TCaption::Left, &v.LightX, 10},
                  {&edLightTop, TCaption::Top, &v.LightY, 10},
                  {&edLightWidth, TCaption::Width, &v.LightWidth, 10},
                  {&edLightHeight, TCaption::Height, &v.LightHeight, 10}});
  auto* colorLabel = new QLabel(group);
  colorLabel->setGeometry(316, 22, 70, 16);
  Caption(colorLabel, TCaption::Color);
  hsvLight = new THSVBox(this);
  hsvLight->SetParentWidget(group);
  hsvLight->SetBounds(388, 18, 92, 98);
  hsvLight->OnChange = [this](TObject*) { LightColorChanged(); };
  grid = GridAt(page, 12, 134, 300, 26);
  auto* quantityLabel = new QLabel(grid->parentWidget());
  Caption(quantityLabel, TCaption::SourceImageQuantity, "", " (%):");
  grid->addWidget(quantityLabel, 0, 0);
  edSourceQuantity = AddUpDown(grid->parentWidget(), ppBumpMap, 0, 100, 10, &v.SourcePercent);
  grid->addWidget(edSourceQuantity, 0, 1);
  // The empty third column takes the spare width, which keeps the edit box next to its label.
  grid->setColumnStretch(2, 1);

  // Lens
  page = NewPage(ppLens);
  group = GroupAt(page, 4, 2, 489, 124);
  Caption([group](const QString& Text) { group->setTitle(Text); }, TCaption::Lens, " ", " ");
  grid = GridAt(group, 8, 22, 300, 92);
  // Five entries fill two full rows and put the refraction alone on a third. It is stored as an
  // integer in RefractionBox and steps by 1, not 10.
  AddUpDownPairs(grid, ppLens,
                 {{&edLensLeft, TCaption::Left, &v.LensX, 10},
                  {&edLensTop, TCaption::Top, &v.LensY, 10},
                  {&edLensWidth, TCaption::Width, &v.LensWidth, 10},
                  {&edLensHeight, TCaption::Height, &v.LensHeight, 10},
                  {&edRefraction, TCaption::Refraction, &v.RefractionBox, 1}});

  // Wave
  page = NewPage(ppWave);
  grid = GridAt(page, 8, 12, 300, 120);
  rows = grid->parentWidget();
  edAmplitude = AddUpDown(rows, ppWave, 0, 32767, 1, &v.Amplitude);
  edWaveLength = AddUpDown(rows, ppWave, 0, 32767, 1, &v.WaveLength);
  // A full circle in degrees, ending at 359 because 360 would repeat 0.
  edPhase = AddUpDown(rows, ppWave, 0, 359, 1, &v.Phase);
  // Filled after the boxes are created, because it copies their pointers.
  const std::pair<TUpDownEdit*, TCaption> waveBoxes[] = {
      {edAmplitude, TCaption::Amplitude}, {edWaveLength, TCaption::WaveLength}, {edPhase, TCaption::Phase}};
  for (int i = 0; i < 3; ++i) {
    auto* l = new QLabel(rows);
    Caption(l, waveBoxes[i].second);
    grid->addWidget(l, i, 0);
    grid->addWidget(waveBoxes[i].first, i, 1);
  }
  chReflective = new QCheckBox(rows);
  grid->addWidget(chReflective, 3, 1);
  grid->setColumnStretch(2, 1);
  Caption([this](const QString& Text) { chReflective->setText(Text); }, TCaption::Reflective, "", "");
  // The check box has no entry in bindings_, so it tests ready_ and stores its value itself, and
  // ShowValues handles it apart from the loop.
  QObject::connect(chReflective, &QCheckBox::toggled, [this](bool Down) {
    if (!ready_) return;
    values_.Reflective = Down;
    ValuesChanged();
  });
}

// May run again after a change of language: every recorded setter receives fresh text, so nothing
// is appended to an old caption.
void TfPreviews::LabelPages() {
  static constexpr std::pair<TPreviewPage, TCaption> kTitles[] = {
      {ppContrast, TCaption::Contrast}, {ppUserFilter, TCaption::UserFilter},
      {ppEqualization, TCaption::Equalization}, {ppLens, TCaption::Lens}, {ppWave, TCaption::Wave}};
  for (auto [page, title] : kTitles) PageControl1->setTabText(page, ToQString(Text(title)));
  PageControl1->setTabText(ppHSV, "HSV");
  PageControl1->setTabText(ppHSL, "HSL");
  PageControl1->setTabText(ppRGB, "RGB");
  PageControl1->setTabText(ppBumpMap, "Bump map");
  // The added parts surround the translated text: the HSV hue row gets its caption followed by "
  // (H):", a group title gets a space on either side.
  for (const TCaptioned& c : captions_) c.Set(ToQString(c.Before + Text(c.Caption) + c.After));
}
