/*
 * Runs a dialog that shows how a picture looks and how many bytes it takes with chosen save
 * parameters, one tab per file format. Opening it or changing tab copies the caller's parameters
 * to a working set, fills the controls and encodes a preview. A user's change goes from the
 * controls to the working set, and starts another preview if it alters the encoded image. The
 * ready flag keeps the controls quiet while code fills them. On OK the fields of the active tab
 * alone go back to the caller, so edits made on a tab are dropped when another is chosen.
 */
#include "imaging/iopreviews.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <algorithm>
#include <span>

#include "imaging/base/bitmaproutines.h"
#include "imaging/base/nulstream.h"
#include "imaging/palettedialog.h"
#include "imaging/raster.h"
#include "platform/core/streams.h"
#include "platform/gui/dialogs/dialogs.h"
#include "platform/gui/window/messageloop.h"
#include "platform/gui/window/form.h"
#include "platform/gui/window/qtstring.h"

namespace {

constexpr int kClientWidth = 640, kClientHeight = 430;

// Colour choices and the (bits per sample, samples per pixel) they store.
struct TColorChoice {
  const char* Caption;
  int32_t Bits, Samples;
};
// The position in a list is the combo index, and the index functions below name those positions as
// plain numbers. Reordering or inserting a choice means changing them and kTiffBW or kTiff16M as
// well.
constexpr TColorChoice kTiffColors[] = {{"B/W", 1, 1}, {"16", 4, 1}, {"256", 8, 1}, {"65536", 16, 1}, {"16M", 8, 3}};
constexpr TColorChoice kBmpColors[] = {{"B/W", 1, 1}, {"16", 4, 1},  {"256", 8, 1},
                                       {"65536", 5, 3}, {"16M", 8, 3}, {"16M (32bit)", 8, 3}};
constexpr TColorChoice kPcxColors[] = {{"B/W", 1, 1}, {"16", 4, 1}, {"256", 8, 1}, {"16M", 8, 3}};
constexpr TColorChoice kPngColors[] = {{"B/W", 1, 1}, {"256", 8, 1}, {"16M", 8, 3}};
constexpr int kTiffBW = 0, kTiff16M = 4;
// These values double as positions in the photometric combo, whose index is stored as
// TiffPhotometric without translation. Its entries must keep their order: CMYK is the sixth, index
// 5.
constexpr uint8_t kTiffWhiteIsZero = 0, kTiffBlackIsZero = 1, kTiffCMYK = 5, kTiffYCbCr = 6, kTiffCIELab = 7;

// Turns stored depths back into a combo position. One sample of 8 bits gives 2, "256". Whatever
// has no entry of its own ends at 16M: 8 x 3, CMYK's 8 x 4, and also one sample of 2 bits.
int TiffColorIndex(const TIOParamsVals& P) {
  if (P.SamplesPerPixel == 1)
    switch (P.BitsPerSample) {
      case 1: return 0;
      case 4: return 1;
      case 8: return 2;
      case 16: return 3;
    }
  return kTiff16M;
}

int BmpColorIndex(const TIOParamsVals& P) {
  // With one sample, a depth other than 1 or 4 shows as 256 colours.
  if (P.SamplesPerPixel == 1) return P.BitsPerSample == 1 ? 0 : P.BitsPerSample == 4 ? 1 : 2;
  return P.BitsPerSample == 5 ? 3 : 4;
}

int PcxColorIndex(const TIOParamsVals& P) {
  if (P.SamplesPerPixel != 1) return 3;
  return P.BitsPerSample == 1 ? 0 : P.BitsPerSample == 4 ? 1 : 2;
}

// The PNG list has no 16-colour entry, so one sample of 4 bits shows as "256", index 1.
int PngColorIndex(const TIOParamsVals& P) {
  if (P.SamplesPerPixel != 1) return 2;
  return P.BitsPerSample == 1 ? 0 : 1;
}

// Photometrics that fix the colour choice at 16M. The dialog locks the colour box for them, and
// the preview skips the palette reduction.
bool FullColorTiff(uint8_t Photometric) {
  return Photometric == kTiffCMYK || Photometric == kTiffYCbCr || Photometric == kTiffCIELab;
}

template <size_t N>
void StoreColors(TIOParamsVals& P, const TColorChoice (&Choices)[N], int Index) {
  // A combo with nothing selected reports -1. The clamp turns that into the first choice, and an
  // index past the end into the last one, so the table is not read outside its bounds.
  const TColorChoice& c = Choices[std::clamp<int>(Index, 0, static_cast<int>(N) - 1)];
  P.BitsPerSample = c.Bits;
  P.SamplesPerPixel = c.Samples;
}

QComboBox* Combo(QWidget* Parent, std::initializer_list<const char*> Items) {
  auto* box = new QComboBox(Parent);
  for (const char* item : Items) box->addItem(item);
  return box;
}

template <size_t N>
QComboBox* ColorCombo(QWidget* Parent, const TColorChoice (&Choices)[N]) {
  auto* box = new QComboBox(Parent);
  for (const TColorChoice& c : Choices) box->addItem(c.Caption);
  return box;
}

QSpinBox* Spin(QWidget* Parent, int Min, int Max) {
  auto* box = new QSpinBox(Parent);
  box->setRange(Min, Max);
  return box;
}

// The cast is unchecked: it holds because AddPage and Group give their widgets a grid layout as
// soon as they create them.
QGridLayout* Grid(QWidget* Holder) { return static_cast<QGridLayout*>(Holder->layout()); }

// A framed group of the page, below its own rows.
QGroupBox* Group(QWidget* Page) {
  // A fixed row well below the page's own ones. Adding the group raises the grid's row count to
  // 21, so rows have to be added before it or they land underneath.
  constexpr int kGroupRow = 20;
  auto* group = new QGroupBox(Page);
  new QGridLayout(group);
  Grid(Page)->addWidget(group, kGroupRow, 0, 1, 2);
  return group;
}

// Each control in a row of the group after a label of its own (captioned by
// SetLanguage); the row that follows them.
int LabelledRows(QGroupBox* Box, std::initializer_list<QWidget*> Controls, int Span = 1) {
  int row = 0;
  for (QWidget* control : Controls) {
    Grid(Box)->addWidget(new QLabel(Box), row, 0);
    Grid(Box)->addWidget(control, row++, 1, 1, Span);
  }
  return row;
}

// 2 to the power of Bits, for a colour count; no table is that long past 24 bits.
int32_t PaletteEntries(int32_t Bits) { return Bits <= 0 ? 1 : Bits >= 30 ? (1 << 30) : (1 << Bits); }

std::string Digits(int64_t Value) { return std::to_string(Value); }

// A parameter a page owns: OK copies it to the caller's parameters, and a
// change of it may ask for a new preview.
struct TParamField {
  // Plain function pointers, so the tables of fields can be compile-time constants and one loop
  // can handle members of different types.
  void (*Copy)(TIOParamsVals& To, const TIOParamsVals& From);
  bool (*Differs)(const TIOParamsVals& A, const TIOParamsVals& B);
};

template <auto Member>
constexpr TParamField Field() {
  // The member is a template argument, so the lambdas capture nothing and convert to function
  // pointers. The comparison is written as a negated ==, so a field's type needs no != of its own.
  return {[](TIOParamsVals& To, const TIOParamsVals& From) { To.*Member = From.*Member; },
          [](const TIOParamsVals& A, const TIOParamsVals& B) { return !(A.*Member == B.*Member); }};
}

using Vals = TIOParamsVals;
constexpr TParamField kJpegFields[] = {
    Field<&Vals::JpegQuality>(),        Field<&Vals::JpegColorSpace>(), Field<&Vals::JpegDctMethod>(),
    Field<&Vals::JpegOptimalHuffman>(), Field<&Vals::JpegSmoothing>(),  Field<&Vals::JpegProgressive>()};
// Order matters: the first four fields change the encoded preview and the others merely describe
// the page. A new field that affects the encoding belongs in the first part, and the count in
// kPageFields must grow with it.
constexpr TParamField kTiffFields[] = {
    Field<&Vals::TiffCompression>(),  Field<&Vals::TiffPhotometric>(), Field<&Vals::BitsPerSample>(),
    Field<&Vals::SamplesPerPixel>(),  Field<&Vals::TiffImageIndex>(),  Field<&Vals::TiffXPosition>(),
    Field<&Vals::TiffYPosition>(),    Field<&Vals::TiffDocumentName>(), Field<&Vals::TiffDescription>(),
    Field<&Vals::TiffPageName>(),     Field<&Vals::TiffPageNumber>(),  Field<&Vals::TiffPageCount>()};
// SamplesPerPixel is absent, so OK on the GIF page leaves the caller's value alone although the
// depth is shared with other formats.
constexpr TParamField kGifFields[] = {
    Field<&Vals::BitsPerSample>(),     Field<&Vals::GifInterlaced>(),       Field<&Vals::GifPictureIndex>(),
    Field<&Vals::GifXPosition>(),      Field<&Vals::GifYPosition>(),        Field<&Vals::GifDelay>(),
    Field<&Vals::GifHasTransparent>(), Field<&Vals::GifTransparentColor>(), Field<&Vals::GifBackgroundColor>()};
constexpr TParamField kBmpFields[] = {Field<&Vals::BmpRle>(), Field<&Vals::BitsPerSample>(), Field<&Vals::SamplesPerPixel>()};
constexpr TParamField kPcxFields[] = {Field<&Vals::PcxRle>(), Field<&Vals::BitsPerSample>(), Field<&Vals::SamplesPerPixel>()};
constexpr TParamField kPngFields[] = {
    Field<&Vals::BitsPerSample>(), Field<&Vals::SamplesPerPixel>(), Field<&Vals::PngInterlaced>(),
    Field<&Vals::PngFilter>(),     Field<&Vals::PngCompression>(),  Field<&Vals::PngBackgroundColor>()};

// Each page's fields; the first Encoding of them reach the encoded image.
struct TPageFields {
  std::span<const TParamField> Fields;
  size_t Encoding;
};
// Indexed by the active page, so the rows must stay in tab order: JPEG, TIFF, GIF, BMP, PCX, PNG.
// With 2 for GIF, a change of depth or interlacing asks for a preview and a change of the delay
// does not.
constexpr TPageFields kPageFields[kIOPreviewPageCount] = {
    {kJpegFields, 6}, {kTiffFields, 4}, {kGifFields, 2}, {kBmpFields, 3}, {kPcxFields, 3}, {kPngFields, 5}};

}  // namespace

int64_t OriginalImageSize(int32_t Width, int32_t Height, bool OneBit) {
  const int64_t bits = OneBit ? 1 : 24;
  // Rows are rounded up to whole 32-bit words. A width of 97 at 24 bits gives 2328 bits, 73 words
  // or 292 bytes a row, so 61 rows take 17812 bytes. With one bit a row takes 16 bytes. The 64-bit
  // bits makes the whole product 64-bit, so large pictures do not overflow.
  return (bits * Width + 31) / 32 * 4 * Height;
}

TfIOPreviews::TfIOPreviews(TComponent* AOwner) : TPreviewForm(AOwner) {
  io_ = new TRasterIO(this);
  // Without the 12-byte block header the compressed size shown counts the image data alone.
  io_->StreamHeaders = false;
  io_->OnProgress = [this](TObject*, int Percent) { Progress(Percent); };
  proc_ = new TRasterProc(this);
  proc_->SetAutoUndo(false);

  Form()->resize(kClientWidth, kClientHeight);
  Form()->setFixedSize(kClientWidth, kClientHeight);
  PageControl1->setGeometry(8, 8, 400, 376);
  lblSource->setGeometry(416, 8, 216, 16);
  PlaceView(Raster1, 416, 24, 216, 150);
  lblResult->setGeometry(416, 180, 216, 16);
  PlaceView(Raster2, 416, 196, 216, 150);
  ProgressBar1 = new QProgressBar(Form());
  ProgressBar1->setRange(0, 100);
  ProgressBar1->setTextVisible(false);
  ProgressBar1->setGeometry(416, 352, 216, 14);
  lblOriginalSize = new QLabel(Form());
  lblOriginalSize->setGeometry(8, 390, 200, 16);
  lblCompressedSize = new QLabel(Form());
  lblCompressedSize->setGeometry(8, 408, 200, 16);
  btnLockPreview->setGeometry(216, 394, 120, 25);
  btnPreview->setGeometry(344, 394, 90, 25);
  btnOK->setGeometry(456, 394, 85, 25);
  btnCancel->setGeometry(547, 394, 85, 25);
  for (TRaster* view : {Raster1, Raster2}) view->SetMouseInteract(TRsMouseInteract(miZoom) | miScroll);
  // The result follows the source's zoom and scrolling.
  Raster1->OnViewChange = [this](TObject*, int) {
    Raster2->SetZoom(Raster1->Zoom());
    Raster2->SetViewXY(Raster1->ViewX(), Raster1->ViewY());
  };

  // The pages must exist before the signal is connected and before SetLanguage, which looks up the
  // labels beside their controls. Adding the first tab already changes the current index, and at
  // that point nobody listens yet.
  CreatePages();
  QObject::connect(PageControl1, &QTabWidget::currentChanged, [this](int) {
    if (ready_) PageChanged();
  });
  // The accepted signal carries the result to the caller's parameters. Closing the dialog with
  // Cancel does not send it, so the working values are simply left behind.
  QObject::connect(Form(), &QDialog::accepted, [this] { WriteActivePage(); });
  SetLanguage(msSystem);
}

TfIOPreviews::~TfIOPreviews() = default;

QWidget* TfIOPreviews::AddPage(TIOPreviewPage Page, const char* Title) {
  auto* page = new QWidget;
  new QGridLayout(page);
  // Tabs are appended, and ActivePage() turns the tab index straight into a page value. The calls
  // therefore have to come in the order of the enumeration, or the wrong page's controls would be
  // read.
  PageControl1->addTab(page, Title);
  Pages_[Page] = page;
  return page;
}

void TfIOPreviews::CreatePages() {
  // Captures this and nothing else, and Qt keeps a copy of it in each connection. It stays valid
  // after this method returns, unlike the helpers below that capture locals by reference.
  auto changed = [this] { ControlsChanged(); };
  auto row = [](QWidget* Page, QWidget* Label, QWidget* Control) {
    // The row count taken before anything is added is the index of the next free row, so label and
    // control land side by side on a new one.
    const int r = Grid(Page)->rowCount();
    if (Label) Grid(Page)->addWidget(Label, r, 0);
    Grid(Page)->addWidget(Control, r, 1);
  };
  // A row with a label of its own (captioned by SetLanguage); the control.
  auto labelled = [&](QWidget* Page, auto* Control) {
    row(Page, new QLabel(Page), Control);
    return Control;
  };
  auto watch = [&](QComboBox* Box) { QObject::connect(Box, &QComboBox::currentIndexChanged, changed); };
  auto watchCheck = [&](QCheckBox* Box) { QObject::connect(Box, &QCheckBox::toggled, changed); };
  auto watchSpin = [&](QSpinBox* Box) { QObject::connect(Box, &QSpinBox::valueChanged, changed); };
  // textEdited fires for typing but not for setText, so filling these boxes from code does not
  // report a change.
  auto watchEdit = [&](QLineEdit* Edit) { QObject::connect(Edit, &QLineEdit::textEdited, changed); };

  // JPEG
  QWidget* page = AddPage(ippJPEG, "JPEG");
  tbJpegQuality = new QSlider(Qt::Horizontal, page);
  tbJpegQuality->setRange(0, 100);
  tbJpegQuality->setTickInterval(5);
  tbJpegQuality->setTickPosition(QSlider::TicksBelow);
  edJpegQuality = new QLineEdit(page);
  edJpegQuality->setMaximumWidth(48);
  auto* quality = new QWidget(page);
  auto* qualityRow = new QHBoxLayout(quality);
  qualityRow->setContentsMargins(0, 0, 0, 0);
  qualityRow->addWidget(tbJpegQuality);
  qualityRow->addWidget(edJpegQuality);
  labelled(page, quality);
  // The slider rewrites the box; a typed number moves the slider.
  QObject::connect(tbJpegQuality, &QSlider::valueChanged, [this](int Value) {
    if (!ready_) return;
    // setText does not emit textEdited, so the handler of the box below is not called back from
    // here.
    edJpegQuality->setText(QString::number(Value));
    ControlsChanged();
  });
  QObject::connect(edJpegQuality, &QLineEdit::textEdited, [this](const QString& Text) {
    if (!ready_) return;
    // Blocked because the slider's handler would rewrite the box while the user is still typing in
    // it.
    const QSignalBlocker quiet(tbJpegQuality);
    tbJpegQuality->setValue(EditInteger(FromQString(Text), 50));
    ControlsChanged();
  });
  cbJpegPhotometric = labelled(page, Combo(page, {"RGB", "GrayScale", "YCbCr", "CMYK", "YCbCrK"}));
  cbJpegDctMethod = labelled(page, Combo(page, {"ISLOW", "IFAST", "FLOAT"}));
  edJpegSmoothing = labelled(page, Spin(page, 0, 100));
  chJpegOptimalHuffman = new QCheckBox(page);
  row(page, nullptr, chJpegOptimalHuffman);
  chJpegProgressive = new QCheckBox(page);
  row(page, nullptr, chJpegProgressive);
  for (QComboBox* box : {cbJpegPhotometric, cbJpegDctMethod}) watch(box);
  for (QCheckBox* box : {chJpegOptimalHuffman, chJpegProgressive}) watchCheck(box);
  watchSpin(edJpegSmoothing);

  // TIFF
  page = AddPage(ippTIFF, "TIFF");
  // The index is stored directly as TiffCompression, so the entries must keep their order; G4FAX,
  // for one, is 4.
  cbTiffCompression = labelled(page, Combo(page, {"UNCOMPRESSED", "CCITT1D", "G3FAX1D", "G3FAX2D", "G4FAX", "LZW",
                                                   "OLDJPEG", "JPEG", "PACKBITS"}));
  edTiffImageIndex = labelled(page, Spin(page, 0, 1000));
  cbTiffPhotometric = labelled(page, Combo(page, {"WHITEISZERO", "BLACKISZERO", "RGB", "RGBPALETTE", "TRANSPMASK",
                                                   "CMYK", "YCBCR", "CIELAB"}));
  cbTiffColors = labelled(page, ColorCombo(page, kTiffColors));
  QGroupBox* document = Group(page);
  edTiffXPosition = new QLineEdit(document);
  edTiffYPosition = new QLineEdit(document);
  edTiffName = new QLineEdit(document);
  edTiffDescription = new QLineEdit(document);
  edTiffPageName = new QLineEdit(document);
  // Page numbers and counts stop at 65535, the largest 16-bit value.
  edTiffPageNumber = Spin(document, 0, 65535);
  edTiffPageCount = Spin(document, 0, 65535);
  const int pageRow =
      LabelledRows(document, {edTiffXPosition, edTiffYPosition, edTiffName, edTiffDescription, edTiffPageName}, 3);
  Grid(document)->addWidget(new QLabel(document), pageRow, 0);
  Grid(document)->addWidget(edTiffPageNumber, pageRow, 1);
  Grid(document)->addWidget(new QLabel(document), pageRow, 2);
  Grid(document)->addWidget(edTiffPageCount, pageRow, 3);
  for (QComboBox* box : {cbTiffCompression, cbTiffPhotometric, cbTiffColors}) watch(box);
  for (QSpinBox* box : {edTiffImageIndex, edTiffPageNumber, edTiffPageCount}) watchSpin(box);
  for (QLineEdit* edit : {edTiffXPosition, edTiffYPosition, edTiffName, edTiffDescription, edTiffPageName})
    watchEdit(edit);

  // GIF
  page = AddPage(ippGIF, "GIF");
  edGifImageIndex = labelled(page, Spin(page, 0, 1000));
  // Entry n stands for n + 1 bits: "B/W" is index 0 and one bit, "256" is index 7 and eight bits.
  cbGifColors = labelled(page, Combo(page, {"B/W", "4", "8", "16", "32", "64", "128", "256"}));
  chGifTransparent = labelled(page, new QCheckBox(page));
  lblGifTransparentColor = new QLabel(page);
  pnlGifTransparentColor = new QPushButton(page);
  row(page, lblGifTransparentColor, pnlGifTransparentColor);
  chGifInterlaced = labelled(page, new QCheckBox(page));
  pnlGifBackground = labelled(page, new QPushButton(page));
  QGroupBox* advanced = Group(page);
  edGifDelay = Spin(advanced, 0, 65535);
  edGifXPosition = Spin(advanced, 0, 65535);
  edGifYPosition = Spin(advanced, 0, 65535);
  LabelledRows(advanced, {edGifDelay, edGifXPosition, edGifYPosition});
  Grid(advanced)->addWidget(new QLabel("1/100 s", advanced), 0, 2);
  watch(cbGifColors);
  for (QCheckBox* box : {chGifTransparent, chGifInterlaced}) watchCheck(box);
  for (QSpinBox* box : {edGifImageIndex, edGifDelay, edGifXPosition, edGifYPosition}) watchSpin(box);
  // PickColor gets a reference into the working values and writes the chosen colour there itself.
  // ReadControls does not read the colour buttons, so this is how their values arrive. A GIF pixel
  // is one sample, so the depth alone gives the number of palette entries.
  QObject::connect(pnlGifTransparentColor, &QPushButton::clicked,
                   [this] { PickColor(pnlGifTransparentColor, work_.GifTransparentColor, PaletteEntries(work_.BitsPerSample)); });
  QObject::connect(pnlGifBackground, &QPushButton::clicked,
                   [this] { PickColor(pnlGifBackground, work_.GifBackgroundColor, PaletteEntries(work_.BitsPerSample)); });

  // BMP and PCX
  page = AddPage(ippBMP, "BMP");
  cbBmpCompression = labelled(page, Combo(page, {"UNCOMPRESSED", "RLE"}));
  cbBmpColors = labelled(page, ColorCombo(page, kBmpColors));
  page = AddPage(ippPCX, "PCX");
  cbPcxCompression = labelled(page, Combo(page, {"UNCOMPRESSED", "RLE"}));
  cbPcxColors = labelled(page, ColorCombo(page, kPcxColors));
  for (QComboBox* box : {cbBmpCompression, cbBmpColors, cbPcxCompression, cbPcxColors}) watch(box);

  // PNG
  page = AddPage(ippPNG, "PNG");
  cbPngColors = labelled(page, ColorCombo(page, kPngColors));
  pnlPngBackground = labelled(page, new QPushButton(page));
  advanced = Group(page);
  cbPngFilter = Combo(advanced, {"NONE", "SUB", "PAETH"});
  cbPngCompression = Combo(advanced, {"NONE", "1", "2", "3", "4", "5", "6", "7", "8", "MAX"});
  chPngInterlaced = new QCheckBox(advanced);
  LabelledRows(advanced, {cbPngFilter, cbPngCompression, chPngInterlaced});
  for (QComboBox* box : {cbPngColors, cbPngFilter, cbPngCompression}) watch(box);
  watchCheck(chPngInterlaced);
  QObject::connect(pnlPngBackground, &QPushButton::clicked, [this] {
    // Here the samples count too: 8 x 3 gives 24 bits and 16777216 possible entries, so the size
    // of the colour map becomes the limit.
    PickColor(pnlPngBackground, work_.PngBackgroundColor, PaletteEntries(work_.BitsPerSample * work_.SamplesPerPixel));
  });

  // Every page keeps its rows at the top.
  for (QWidget* p : Pages_) {
    // The row behind the last one takes the spare height. It has to be set after the page is
    // complete, because the row count is read at this moment.
    Grid(p)->setRowStretch(Grid(p)->rowCount(), 1);
    Grid(p)->setColumnStretch(1, 1);
  }
}

void TfIOPreviews::SetLanguage(TMsgLanguage Language) {
  TPreviewForm::SetLanguage(Language);
  Form()->setWindowTitle(ToQString(Text(TCaption::ParametersPreview)));
  // The label before each control, by the caption it takes.
  auto labelOf = [](QWidget* Control) -> QLabel* {
    auto* grid = qobject_cast<QGridLayout*>(Control->parentWidget()->layout());
    if (!grid) return nullptr;
    int index = grid->indexOf(Control);
    if (index < 0) {  // inside a row of its own
      index = grid->indexOf(Control->parentWidget());
      if (index < 0) return nullptr;
    }
    int row, column, rowSpan, columnSpan;
    grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
    // The label is whatever sits one column to the left in the same row. This also finds the
    // second label of the page number row, where the count is in column 3 and its label in column
    // 2.
    QLayoutItem* item = column > 0 ? grid->itemAtPosition(row, column - 1) : nullptr;
    return item ? qobject_cast<QLabel*>(item->widget()) : nullptr;
  };
  // A control without a label is passed over silently. The suffix is a colon unless the caller
  // passes another, as for the word between page number and page count.
  auto caption = [&](QWidget* Control, TCaption Caption, const std::string& Suffix = ":") {
    if (QLabel* label = labelOf(Control)) label->setText(ToQString(Text(Caption) + Suffix));
  };
  auto check = [&](QCheckBox* Box, TCaption Caption) { Box->setText(ToQString(Text(Caption))); };
  // The slider sits in a small row widget together with its edit box, and that widget is what the
  // page's grid holds. So its parent is passed, not the slider.
  caption(tbJpegQuality->parentWidget(), TCaption::Quality);
  caption(cbJpegPhotometric, TCaption::Photometric);
  caption(cbJpegDctMethod, TCaption::DctMethod);
  caption(edJpegSmoothing, TCaption::SmoothingFactor);
  check(chJpegOptimalHuffman, TCaption::OptimalHuffman);
  check(chJpegProgressive, TCaption::Progressive);
  caption(cbTiffCompression, TCaption::Compression);
  caption(edTiffImageIndex, TCaption::ImageIndex);
  caption(cbTiffPhotometric, TCaption::Photometric);
  caption(cbTiffColors, TCaption::Colors);
  static_cast<QGroupBox*>(edTiffName->parentWidget())
      ->setTitle(ToQString(" " + Text(TCaption::ScannedDocumentInfo) + " "));
  caption(edTiffXPosition, TCaption::HorizPositionInch);
  caption(edTiffYPosition, TCaption::VertPositionInch);
  caption(edTiffName, TCaption::Name);
  caption(edTiffDescription, TCaption::Description);
  caption(edTiffPageName, TCaption::PageName);
  caption(edTiffPageNumber, TCaption::PageNumber);
  caption(edTiffPageCount, TCaption::Of, "");
  caption(edGifImageIndex, TCaption::ImageIndex);
  caption(cbGifColors, TCaption::Colors);
  caption(chGifTransparent, TCaption::Transparent);
  caption(pnlGifTransparentColor, TCaption::TransparentColor);
  caption(chGifInterlaced, TCaption::Interlaced);
  caption(pnlGifBackground, TCaption::Background);
  static_cast<QGroupBox*>(edGifDelay->parentWidget())->setTitle(ToQString(" " + Text(TCaption::Advanced) + " "));
  caption(edGifDelay, TCaption::DelayTime);
  caption(edGifXPosition, TCaption::HorizPosition);
  caption(edGifYPosition, TCaption::VertPosition);
  caption(cbBmpCompression, TCaption::Compression);
  caption(cbBmpColors, TCaption::Colors);
  caption(cbPcxCompression, TCaption::Compression);
  caption(cbPcxColors, TCaption::Colors);
  caption(cbPngColors, TCaption::Colors);
  caption(pnlPngBackground, TCaption::Background);
  static_cast<QGroupBox*>(cbPngFilter->parentWidget())->setTitle(ToQString(" " + Text(TCaption::Advanced) + " "));
  caption(cbPngFilter, TCaption::Filter, "");
  caption(cbPngCompression, TCaption::Compression, "");
  caption(chPngInterlaced, TCaption::Interlaced);
}

// Stores the set of pages to show, one bit a page in tab order from JPEG at 4 to PNG at 128. Bit 2
// asks for the page of the file type in params_, so the parameters must be set before this call.
// With a GIF, 2 becomes 2 + 16 = 18.
bool TfIOPreviews::SetPages(uint8_t Pages) {
  if (Pages & 2) {
    switch (params_ ? params_->FileType : FileKind::None) {
      case FileKind::TIFF: Pages |= 8; break;
      case FileKind::GIF: Pages |= 16; break;
      case FileKind::JPEG: Pages |= 4; break;
      case FileKind::PCX: Pages |= 64; break;
      case FileKind::BMP: Pages |= 32; break;
      case FileKind::PNG: Pages |= 128; break;
      default: break;
    }
  }
  pages_ = Pages;
  // False means that the file type's page was all that was asked for and the type has none. An
  // empty set of 0 returns true.
  return Pages != 2;
}

TIOPreviewPage TfIOPreviews::ActivePage() const { return static_cast<TIOPreviewPage>(PageControl1->currentIndex()); }

void TfIOPreviews::SetActivePage(TIOPreviewPage Page) { PageControl1->setCurrentIndex(Page); }

// Prepares the form each time it is shown. The order counts: choosing the pages can change the
// current tab, and with ready_ off that starts nothing. The direct call to PageChanged at the end
// then makes the first preview, once the source has been fitted and pending messages are handled.
void TfIOPreviews::Activate() {
  ready_ = false;
  ResetLock();
  ShowPages(pages_, 4);
  lblOriginalSize->setText(ToQString(Text(TCaption::OriginalSize) + ": " +
                                     Digits(OriginalImageSize(Raster1->Bitmap().Width(), Raster1->Bitmap().Height(),
                                                              Raster1->Bitmap().PixelFormat() == pf1bit)) +
                                     " bytes"));
  Raster1->Fit();
  ProcessPendingMessages();
  ready_ = true;
  PageChanged();
}

void TfIOPreviews::PageChanged() {
  // Starts again from the caller's values, so what was changed on the page just left is discarded.
  // Without caller parameters the working values stay as they are.
  if (params_) work_.Assign(*params_);
  FillControls();
  RunPreview();
}

void TfIOPreviews::FillControls() {
  const bool wasReady = ready_;
  // Setting a slider, combo, check box or spin box emits the same signals as a user's change.
  // Unguarded, the first one would run ReadControls and overwrite work_, which is still being read
  // here, with the contents of controls not yet filled.
  ready_ = false;
  const TIOParamsVals& w = work_;
  tbJpegQuality->setValue(w.JpegQuality);
  edJpegQuality->setText(QString::number(w.JpegQuality));
  cbJpegPhotometric->setCurrentIndex(w.JpegColorSpace);
  cbJpegDctMethod->setCurrentIndex(w.JpegDctMethod);
  chJpegOptimalHuffman->setChecked(w.JpegOptimalHuffman);
  edJpegSmoothing->setValue(w.JpegSmoothing);
  chJpegProgressive->setChecked(w.JpegProgressive);
  cbTiffCompression->setCurrentIndex(w.TiffCompression);
  edTiffImageIndex->setValue(w.TiffImageIndex);
  cbTiffPhotometric->setCurrentIndex(w.TiffPhotometric);
  cbTiffColors->setCurrentIndex(TiffColorIndex(w));
  edTiffXPosition->setText(QString::number(w.TiffXPosition));
  edTiffYPosition->setText(QString::number(w.TiffYPosition));
  edTiffName->setText(ToQString(w.TiffDocumentName));
  edTiffDescription->setText(ToQString(w.TiffDescription));
  edTiffPageName->setText(ToQString(w.TiffPageName));
  edTiffPageNumber->setValue(w.TiffPageNumber);
  edTiffPageCount->setValue(w.TiffPageCount);
  edGifImageIndex->setValue(w.GifPictureIndex);
  // The reverse of the GIF colour list: 3 bits give index 2, "8". Depths above 8, which another
  // format may have left, show as 256 colours.
  cbGifColors->setCurrentIndex(std::clamp(w.BitsPerSample, 1, 8) - 1);
  chGifTransparent->setChecked(w.GifHasTransparent);
  ShowColor(pnlGifTransparentColor, w.GifTransparentColor);
  chGifInterlaced->setChecked(w.GifInterlaced);
  ShowColor(pnlGifBackground, w.GifBackgroundColor);
  edGifDelay->setValue(w.GifDelay);
  edGifXPosition->setValue(w.GifXPosition);
  edGifYPosition->setValue(w.GifYPosition);
  cbBmpCompression->setCurrentIndex(w.BmpRle ? 1 : 0);
  cbBmpColors->setCurrentIndex(BmpColorIndex(w));
  cbPcxCompression->setCurrentIndex(w.PcxRle ? 1 : 0);
  cbPcxColors->setCurrentIndex(PcxColorIndex(w));
  cbPngColors->setCurrentIndex(PngColorIndex(w));
  ShowColor(pnlPngBackground, w.PngBackgroundColor);
  cbPngFilter->setCurrentIndex(std::clamp<int>(w.PngFilter, 0, 2));
  cbPngCompression->setCurrentIndex(std::clamp(w.PngCompression, 0, 9));
  chPngInterlaced->setChecked(w.PngInterlaced);
  UpdateTiffColorBox();
  const bool transparent = chGifTransparent->isChecked();
  lblGifTransparentColor->setEnabled(transparent);
  pnlGifTransparentColor->setEnabled(transparent);
  // Restored and not simply set to true, so a caller that had the controls silenced keeps them so.
  ready_ = wasReady;
}

// The photometric decides the colours where it fixes them.
void TfIOPreviews::UpdateTiffColorBox() {
  // Changing the colour box would otherwise call ControlsChanged again from inside ReadControls,
  // which uses this method.
  const QSignalBlocker quiet(cbTiffColors);
  const int photometric = cbTiffPhotometric->currentIndex();
  if (FullColorTiff(static_cast<uint8_t>(photometric))) {
    cbTiffColors->setCurrentIndex(kTiff16M);
    cbTiffColors->setEnabled(false);
  } else if (photometric == kTiffWhiteIsZero || photometric == kTiffBlackIsZero) {
    cbTiffColors->setCurrentIndex(kTiffBW);
    cbTiffColors->setEnabled(false);
  } else {
    // Any other photometric leaves the choice to the user but does not go with B/W. Going from
    // BLACKISZERO to RGB therefore moves the box from B/W to 16M, while a choice such as 256 is
    // kept.
    if (cbTiffColors->currentIndex() == kTiffBW) cbTiffColors->setCurrentIndex(kTiff16M);
    cbTiffColors->setEnabled(true);
  }
}

void TfIOPreviews::ReadControls() {
  TIOParamsVals& w = work_;
  // Reads the controls of the active page and no others. Several pages share BitsPerSample and
  // SamplesPerPixel, so reading them all would let the last page decide the depth.
  switch (ActivePage()) {
    case ippJPEG:
      w.JpegQuality = EditInteger(FromQString(edJpegQuality->text()), 50);
      w.JpegColorSpace = static_cast<uint8_t>(cbJpegPhotometric->currentIndex());
      w.JpegDctMethod = static_cast<uint8_t>(cbJpegDctMethod->currentIndex());
      w.JpegOptimalHuffman = chJpegOptimalHuffman->isChecked();
      w.JpegSmoothing = edJpegSmoothing->value();
      w.JpegProgressive = chJpegProgressive->isChecked();
      break;
    case ippTIFF:
      // Has to run before the colours are stored, since a new photometric may move the colour box.
      UpdateTiffColorBox();
      w.TiffCompression = static_cast<uint8_t>(cbTiffCompression->currentIndex());
      w.TiffImageIndex = edTiffImageIndex->value();
      w.TiffPhotometric = static_cast<uint8_t>(cbTiffPhotometric->currentIndex());
      StoreColors(w, kTiffColors, cbTiffColors->currentIndex());
      // The colour list has no four-sample entry. CMYK shows as 16M, which StoreColors writes as 8
      // x 3, and this line corrects it to 8 x 4.
      if (w.TiffPhotometric == kTiffCMYK) w.SamplesPerPixel = 4, w.BitsPerSample = 8;
      w.TiffXPosition = EditInteger(FromQString(edTiffXPosition->text()), 0);
      w.TiffYPosition = EditInteger(FromQString(edTiffYPosition->text()), 0);
      w.TiffDocumentName = FromQString(edTiffName->text());
      w.TiffDescription = FromQString(edTiffDescription->text());
      w.TiffPageName = FromQString(edTiffPageName->text());
      w.TiffPageNumber = edTiffPageNumber->value();
      w.TiffPageCount = edTiffPageCount->value();
      break;
    case ippGIF:
      w.GifPictureIndex = edGifImageIndex->value();
      w.BitsPerSample = cbGifColors->currentIndex() + 1;
      w.GifHasTransparent = chGifTransparent->isChecked();
      // The colour button and its label follow the check box at once, so a colour can be picked
      // only while transparency is on.
      lblGifTransparentColor->setEnabled(w.GifHasTransparent);
      pnlGifTransparentColor->setEnabled(w.GifHasTransparent);
      w.GifInterlaced = chGifInterlaced->isChecked();
      w.GifDelay = edGifDelay->value();
      w.GifXPosition = edGifXPosition->value();
      w.GifYPosition = edGifYPosition->value();
      break;
    case ippBMP:
      w.BmpRle = cbBmpCompression->currentIndex() == 1;
      StoreColors(w, kBmpColors, cbBmpColors->currentIndex());
      break;
    case ippPCX:
      w.PcxRle = cbPcxCompression->currentIndex() == 1;
      StoreColors(w, kPcxColors, cbPcxColors->currentIndex());
      break;
    case ippPNG:
      StoreColors(w, kPngColors, cbPngColors->currentIndex());
      w.PngFilter = static_cast<uint8_t>(cbPngFilter->currentIndex());
      w.PngCompression = cbPngCompression->currentIndex();
      w.PngInterlaced = chPngInterlaced->isChecked();
      break;
  }
}

void TfIOPreviews::ControlsChanged() {
  if (!ready_) return;
  // A full copy taken before the controls are read, since the comparison below needs the old
  // values.
  const TIOParamsVals before(work_);
  ReadControls();
  // Only what reaches the encoded image asks for a new preview.
  const TPageFields& page = kPageFields[ActivePage()];
  const bool encodingChanged = std::ranges::any_of(
      page.Fields.first(page.Encoding), [&](const TParamField& F) { return F.Differs(work_, before); });
  // The working values are already updated whatever the outcome; a TIFF page name, for instance,
  // is stored without a new preview. LockDown() is asked only after a change that affects the
  // encoding.
  if (encodingChanged && LockDown()) RunPreview();
}

// Maps one operation's percentage to its share of the bar. For JPEG, 60 percent of the save shows
// as 30 and 60 percent of the load as 60 / 2 + 50 = 80. Other formats use the bar in full.
void TfIOPreviews::Progress(int Percent) { ProgressBar1->setValue(Percent / progressDivisor_ + progressOffset_); }

// Encodes the source with the working values and shows size and result. JPEG data is kept and
// decoded again, so its real losses are visible. For the other formats the bytes are merely
// counted, and the result is a copy of the source reduced to the colours the file would have.
void TfIOPreviews::RunPreview() {
  TBitmap& source = Raster1->Bitmap();
  TBitmap& target = Raster2->Bitmap();
  if (source.Empty()) return;
  // The working values with the preview's own colour map: the caller's stays as it is.
  std::vector<TRsRGB> map = std::move(io_->Params().ColorMap);
  io_->Params().Assign(work_);
  io_->Params().ColorMap = std::move(map);
  // The GIF page does not set the samples, so 3 may still be there from the caller. Then 8 x 3
  // would count as 24 bits, and ReduceLikeTheFile would leave the picture unreduced.
  if (ActivePage() == ippGIF) io_->Params().SamplesPerPixel = 1;
  io_->AttachBitmap(&source);
  progressOffset_ = 0;
  progressDivisor_ = ActivePage() == ippJPEG ? 2 : 1;
  Raster2->LockUpdate();
  int64_t compressed = 0;
  if (ActivePage() == ippJPEG) {
    TMemoryStream stream;
    io_->SaveJPEGStream(stream);
    compressed = stream.Size();
    // The save leaves the stream at its end, so it must be rewound before loading.
    stream.Seek(0, TSeekOrigin::soBeginning);
    // Without this the load would decode into the source picture. The next preview attaches the
    // source again before it saves.
    io_->AttachBitmap(&target);
    progressOffset_ = 50;
    io_->LoadJPEGStream(stream);
  } else {
    TNulStream counter;
    switch (ActivePage()) {
      case ippTIFF: io_->SaveTIFFStream(counter); break;
      case ippGIF: io_->SaveGIFStream(counter); break;
      case ippBMP: io_->SaveBMPStream(counter); break;
      case ippPCX: io_->SavePCXStream(counter); break;
      default: io_->SavePNGStream(counter); break;
    }
    // The size is all that is wanted from the counting stream; the encoded bytes are not read
    // back.
    compressed = counter.Size();
    CopyBitmap(source, target);
    ReduceLikeTheFile(target);
  }
  ProgressBar1->setValue(0);
  Raster2->SetZoom(Raster1->Zoom());
  Raster2->SetViewXY(Raster1->ViewX(), Raster1->ViewY());
  Raster2->UnlockUpdate();
  Raster2->Update();
  lblCompressedSize->setText(ToQString(Text(TCaption::CompressedSize) + ": " + Digits(compressed) + " bytes"));
}

// The result in the colours the file will hold; palette formats keep the
// palette in the preview's own parameters.
void TfIOPreviews::ReduceLikeTheFile(TBitmap& Target) {
  // These are the preview's parameters and not work_, because RunPreview may have adjusted the
  // samples in them.
  const TIOParamsVals& p = io_->Params();
  const int64_t bits = int64_t{p.BitsPerSample} * p.SamplesPerPixel;
  // Up to 8 bits in all means a palette: 4 x 1 gives 16 colours. Deeper choices such as BMP's 5 x
  // 3 = 15 bits or 8 x 3 = 24 leave the copy as it is.
  if (bits < 1 || bits > 8) return;
  const auto colors = static_cast<int32_t>(1 << bits);
  proc_->AttachBitmap(&Target);
  switch (ActivePage()) {
    case ippTIFF:
      // The caller's values can pair such a photometric with a small depth before the controls
      // have been read. The picture is then shown in full colour.
      if (FullColorTiff(p.TiffPhotometric)) break;
      [[fallthrough]];
    case ippGIF:
    case ippPNG: {
      // A new map of exactly that many entries replaces the previous one.
      std::vector<TRsRGB> map(static_cast<size_t>(colors));
      proc_->ReduceColorsPalette(colors, map);
      io_->Params().ColorMap = std::move(map);
      break;
    }
    case ippBMP:
    // No palette is kept for these two formats, so the stored map remains the one from an earlier
    // reduction, if there was any.
    case ippPCX: proc_->ReduceColors(colors); break;
    default: break;
  }
}

void TfIOPreviews::ShowColor(QPushButton* Panel, const TRsRGB& Value) {
  Panel->setStyleSheet(QString("background-color: rgb(%1, %2, %3)").arg(Value.r).arg(Value.g).arg(Value.b));
}

// From the preview's colour map when there is one (never more entries than it
// holds), else from the colour dialog.
void TfIOPreviews::PickColor(QPushButton* Panel, TRsRGB& Value, int32_t Entries) {
  const std::vector<TRsRGB>& map = io_->Params().ColorMap;
  // The smaller of the two limits: a map of 16 colours offers 16 even if the depth allows 256, and
  // a map of 256 offers 16 at 4 bits. An empty map gives 0 and leads to the colour dialog.
  const int32_t shown = std::min<int32_t>(static_cast<int32_t>(map.size()), Entries);
  TColor chosen;
  if (shown > 0) {
    TRasterPaletteDialog palette(nullptr);
    palette.SetPalette(map.data(), shown);
    // A cancelled dialog leaves both the value and the button's colour unchanged.
    if (!palette.Execute()) return;
    chosen = palette.Color();
  } else {
    TColorDialog dialog(nullptr);
    dialog.SetColor(TripleToColor(PackTriple(Value)));
    if (!dialog.Execute()) return;
    chosen = dialog.Color();
  }
  Value = ColorToTriple(chosen);
  ShowColor(Panel, Value);
}

void TfIOPreviews::WriteActivePage() {
  if (!params_) return;
  // Reads the controls once more, so what they show at the moment of OK is what gets stored.
  ReadControls();
  // Copies this page's fields one by one instead of assigning the whole set. Parameters that
  // belong to other formats, or to no page, keep the caller's values.
  for (const TParamField& field : kPageFields[ActivePage()].Fields) field.Copy(*params_, work_);
}
