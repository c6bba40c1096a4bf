// TfIOPreviews: the pages' controls, their captions, and their layout for
// the captions each language gives them.

#include <algorithm>

#include "imaging/dialogs/iopreviews.h"
#include "imaging/views/raster.h"
#include "platform/core/sysutils.h"
#include "platform/graphics/bitmap.h"
#include "platform/gui/controls/comctrls.h"
#include "platform/gui/controls/extctrls.h"
#include "platform/gui/controls/pagecontrol.h"
#include "platform/gui/controls/stdctrls.h"
#include "platform/gui/controls/trackbar.h"
#include "platform/gui/drawing/canvas.h"
#include "widgets/updownedit.h"

namespace {

// Rows start kPitch apart and controls are kHeight high, so 27 - 21 leaves 6 pixels between them;
// the rows of a page start at 10, 37, 64 and so on.
constexpr int kLeft = 8, kTop = 10, kPitch = 27, kHeight = 21, kGap = 6;
constexpr int kComboWidth = 150, kNumberWidth = 80, kPanelWidth = 50, kEditWidth = 48;

// 2 to the power of Bits, for a colour count; no table is that long past 24 bits.
int32_t PaletteEntries(int32_t Bits) { return Bits <= 0 ? 1 : Bits >= 30 ? (1 << 30) : (1 << Bits); }

}  // namespace

// New must already have its parent, because the label is put on the same one; the helpers below
// set it before they return. The order of the calls is the order on the page, as ArrangePage
// places row i at i * kPitch. Handing New back lets the caller create, caption and store a control
// in one expression.
template <class Control>
Control* TfIOPreviews::Row(std::vector<TCaptionedControl>& Rows, TCaption Caption, Control* New, const char* After) {
  auto* label = new TLabel(this);
  label->SetParent(New->Parent());
  // This only registers the caption; the label gets its text, with After behind it, when
  // SetLanguage runs.
  this->Translate(label, Caption, "", After);
  Rows.push_back(TCaptionedControl{label, New});
  return New;
}

// An empty list gives a box without items, as for the colour boxes that AddColorChoices fills once
// the pages exist.
TComboBox* TfIOPreviews::Combo(TWinControl* Parent, std::initializer_list<const char*> Items) {
  auto* box = new TComboBox(this);
  box->SetParent(Parent);
  box->SetStyle(csDropDownList);
  for (const char* item : Items) box->Items().Add(item);
  box->OnChange = [this](TObject*) { ControlsChanged(); };
  return box;
}

TUpDownEdit* TfIOPreviews::NumberBox(TWinControl* Parent, int Min, int Max) {
  auto* box = new TUpDownEdit(this, Min, Max);
  box->SetParent(Parent);
  box->OnChange = [this](TObject*) { ControlsChanged(); };
  return box;
}

TEdit* TfIOPreviews::TextBox(TWinControl* Parent) {
  auto* edit = new TEdit(this);
  edit->SetParent(Parent);
  edit->OnChange = [this](TObject*) { ControlsChanged(); };
  return edit;
}

TCheckBox* TfIOPreviews::CheckBox(TWinControl* Parent) {
  auto* box = new TCheckBox(this);
  box->SetParent(Parent);
  box->OnClick = [this](TObject*) { ControlsChanged(); };
  return box;
}

// The panel comes without a click handler: the page that makes it adds one, since each colour
// belongs to a different field of the working copy.
TPanel* TfIOPreviews::ColorPanel(TWinControl* Parent) {
  auto* panel = new TPanel(this);
  panel->SetParent(Parent);
  panel->SetBevelOuter(bvLowered);
  return panel;
}

// Group boxes are framed by one blank on each side of their caption.
TGroupBox* TfIOPreviews::Group(TTabSheet* Page, TCaption Caption) {
  auto* group = new TGroupBox(this);
  group->SetParent(Page);
  this->Translate([group](const std::string& Text) { group->SetCaption(Text); }, Caption, " ", " ");
  return group;
}

// The tabs must be made in the order of TIOPreviewPage, because ShowPages matches them to the page
// bits by position: JPEG at index 0 has bit 4, PNG at index 5 has 4 << 5 = 128. The sheets come
// before the controls that take them as parent, and AddColorChoices comes last because it needs
// the colour boxes.
void TfIOPreviews::CreatePages() {
  Pages_[ippJPEG] = NewPage("JPEG");
  Pages_[ippTIFF] = NewPage("TIFF");
  Pages_[ippGIF] = NewPage("GIF");
  Pages_[ippBMP] = NewPage("BMP");
  Pages_[ippPCX] = NewPage("PCX");
  Pages_[ippPNG] = NewPage("PNG");
  CreateJpegPage();
  CreateTiffPage();
  CreateGifPage();
  CreateBitmapPages();
  CreatePngPage();
  AddColorChoices();
}

void TfIOPreviews::CreateJpegPage() {
  TTabSheet* page = Pages_[ippJPEG];
  std::vector<TCaptionedControl>& rows = rows_[ippJPEG];
  tbJpegQuality = new TTrackBar(this);
  tbJpegQuality->SetParent(page);
  tbJpegQuality->SetMax(100);
  tbJpegQuality->SetFrequency(5);
  tbJpegQuality->SetThumbLength(10);
  Row(rows, TCaption::Quality, tbJpegQuality);
  // The box has no row of its own, as it shares the track bar's; ArrangePage places it. The
  // handler TextBox gave it is replaced below.
  edJpegQuality = TextBox(page);
  // The track bar rewrites the box; a typed number moves the track bar.
  tbJpegQuality->OnChange = [this](TObject*) {
    // Both handlers clear ready_ while they set the other control, so the change this raises there
    // returns at once. Without it the two would call each other, and a number being typed would be
    // rewritten under the caret. ControlsChanged then runs once, with both controls in step.
    if (!ready_) return;
    ready_ = false;
    edJpegQuality->SetText(IntToStr(tbJpegQuality->Position()));
    ready_ = true;
    ControlsChanged();
  };
  edJpegQuality->OnChange = [this](TObject*) {
    if (!ready_) return;
    ready_ = false;
    tbJpegQuality->SetPosition(EditInteger(edJpegQuality->Text(), 50));
    ready_ = true;
    ControlsChanged();
  };
  cbJpegPhotometric = Row(rows, TCaption::Photometric, Combo(page, {"RGB", "GrayScale", "YCbCr", "CMYK", "YCbCrK"}));
  cbJpegDctMethod = Row(rows, TCaption::DctMethod, Combo(page, {"ISLOW", "IFAST", "FLOAT"}));
  edJpegSmoothing = Row(rows, TCaption::SmoothingFactor, NumberBox(page, 0, 100));
  // These two carry their captions themselves, so they are left out of the rows and ArrangePage
  // puts them below the last one.
  chJpegOptimalHuffman = CheckBox(page);
  chJpegProgressive = CheckBox(page);
  Translate([this](const std::string& Text) { chJpegOptimalHuffman->SetCaption(Text); }, TCaption::OptimalHuffman,
          "", "");
  Translate([this](const std::string& Text) { chJpegProgressive->SetCaption(Text); }, TCaption::Progressive, "", "");
}

void TfIOPreviews::CreateTiffPage() {
  TTabSheet* page = Pages_[ippTIFF];
  std::vector<TCaptionedControl>& rows = rows_[ippTIFF];
  cbTiffCompression = Row(rows, TCaption::Compression,
                          Combo(page, {"UNCOMPRESSED", "CCITT1D", "G3FAX1D", "G3FAX2D", "G4FAX", "LZW", "OLDJPEG",
                                       "JPEG", "PACKBITS"}));
  edTiffImageIndex = Row(rows, TCaption::ImageIndex, NumberBox(page, 0, 1000));
  cbTiffPhotometric = Row(rows, TCaption::Photometric,
                          Combo(page, {"WHITEISZERO", "BLACKISZERO", "RGB", "RGBPALETTE", "TRANSPMASK", "CMYK",
                                       "YCBCR", "CIELAB"}));
  cbTiffColors = Row(rows, TCaption::Colors, Combo(page, {}));

  // The fields take the group as parent, so their positions count from the group's corner and not
  // from the page's.
  TGroupBox* document = groups_[ippTIFF] = Group(page, TCaption::ScannedDocumentInfo);
  std::vector<TCaptionedControl>& fields = groupRows_[ippTIFF];
  edTiffXPosition = Row(fields, TCaption::HorizPositionInch, TextBox(document));
  edTiffYPosition = Row(fields, TCaption::VertPositionInch, TextBox(document));
  edTiffName = Row(fields, TCaption::Name, TextBox(document));
  edTiffDescription = Row(fields, TCaption::Description, TextBox(document));
  edTiffPageName = Row(fields, TCaption::PageName, TextBox(document));
  edTiffPageNumber = Row(fields, TCaption::PageNumber, NumberBox(document, 0, 65535));
  // The count stands on the page number's line after "of", so neither it nor that label is added
  // to the rows; a row would give it a line of its own.
  edTiffPageCount = NumberBox(document, 0, 65535);
  lblTiffOf = new TLabel(this);
  lblTiffOf->SetParent(document);
  Translate(lblTiffOf, TCaption::Of, "", "");
}

void TfIOPreviews::CreateGifPage() {
  TTabSheet* page = Pages_[ippGIF];
  std::vector<TCaptionedControl>& rows = rows_[ippGIF];
  edGifImageIndex = Row(rows, TCaption::ImageIndex, NumberBox(page, 0, 1000));
  cbGifColors = Row(rows, TCaption::Colors, Combo(page, {"B/W", "4", "8", "16", "32", "64", "128", "256"}));
  chGifTransparent = Row(rows, TCaption::Transparent, CheckBox(page));
  pnlGifTransparentColor = Row(rows, TCaption::TransparentColor, ColorPanel(page));
  // This has to follow its Row call directly, since back() is the newest row. The pointer stays
  // good when the vector grows, because the rows hold pointers to labels the dialog owns.
  lblGifTransparentColor = rows.back().Label;
  chGifInterlaced = Row(rows, TCaption::Interlaced, CheckBox(page));
  pnlGifBackground = Row(rows, TCaption::Background, ColorPanel(page));

  TGroupBox* advanced = groups_[ippGIF] = Group(page, TCaption::Advanced);
  std::vector<TCaptionedControl>& fields = groupRows_[ippGIF];
  edGifDelay = Row(fields, TCaption::DelayTime, NumberBox(advanced, 0, 65535));
  edGifXPosition = Row(fields, TCaption::HorizPosition, NumberBox(advanced, 0, 65535));
  edGifYPosition = Row(fields, TCaption::VertPosition, NumberBox(advanced, 0, 65535));
  lblGifDelayUnit = new TLabel(this);
  lblGifDelayUnit->SetParent(advanced);
  lblGifDelayUnit->SetCaption("1/100 s");
  // The number of entries is worked out at the click, not here, so it follows the colour depth
  // chosen by then: 1 bit gives 2 entries, 8 bits give 256.
  pnlGifTransparentColor->OnClick = [this](TObject*) {
    PickColor(pnlGifTransparentColor, work_.GifTransparentColor, PaletteEntries(work_.BitsPerSample));
  };
  pnlGifBackground->OnClick = [this](TObject*) {
    PickColor(pnlGifBackground, work_.GifBackgroundColor, PaletteEntries(work_.BitsPerSample));
  };
}

// Neither page gets a group box, so their entries in groups_ stay null and ArrangePage ends after
// the rows.
void TfIOPreviews::CreateBitmapPages() {
  cbBmpCompression = Row(rows_[ippBMP], TCaption::Compression, Combo(Pages_[ippBMP], {"UNCOMPRESSED", "RLE"}));
  cbBmpColors = Row(rows_[ippBMP], TCaption::Colors, Combo(Pages_[ippBMP], {}));
  cbPcxCompression = Row(rows_[ippPCX], TCaption::Compression, Combo(Pages_[ippPCX], {"UNCOMPRESSED", "RLE"}));
  cbPcxColors = Row(rows_[ippPCX], TCaption::Colors, Combo(Pages_[ippPCX], {}));
}

void TfIOPreviews::CreatePngPage() {
  TTabSheet* page = Pages_[ippPNG];
  cbPngColors = Row(rows_[ippPNG], TCaption::Colors, Combo(page, {}));
  pnlPngBackground = Row(rows_[ippPNG], TCaption::Background, ColorPanel(page));
  TGroupBox* advanced = groups_[ippPNG] = Group(page, TCaption::Advanced);
  std::vector<TCaptionedControl>& fields = groupRows_[ippPNG];
  cbPngFilter = Row(fields, TCaption::Filter, Combo(advanced, {"NONE", "SUB", "PAETH"}), "");
  cbPngCompression =
      Row(fields, TCaption::Compression, Combo(advanced, {"NONE", "1", "2", "3", "4", "5", "6", "7", "8", "MAX"}), "");
  chPngInterlaced = Row(fields, TCaption::Interlaced, CheckBox(advanced));
  pnlPngBackground->OnClick = [this](TObject*) {
    // The whole pixel's bits count here: one sample of 8 bits gives 256 entries, three give 1 <<
    // 24. Three samples of 16 bits make 48, which PaletteEntries holds at 1 << 30 so that the
    // shift can't overflow.
    PickColor(pnlPngBackground, work_.PngBackgroundColor, PaletteEntries(work_.BitsPerSample * work_.SamplesPerPixel));
  };
}

// SetLanguage calls this after the registered captions, so this title replaces the plain "Preview"
// the base form has just set.
void TfIOPreviews::LanguageChanged() { SetCaption(Text(TCaption::ParametersPreview)); }

// Each row's control at its kind's width; text boxes reach the group's edge.
void TfIOPreviews::ArrangePage(TIOPreviewPage Page) {
  // The page's width must be final by now, which is why Arrange sizes the page control before it
  // lays out the pages.
  const int pageWidth = Pages_[Page]->ClientWidth();
  // A control of none of the named kinds takes the rest of the row; here these are the text boxes
  // and the quality's track bar. A new kind of control needs a line here unless it should stretch
  // too.
  auto width = [](TControl* Control, int Fill) {
    if (dynamic_cast<TComboBox*>(Control)) return kComboWidth;
    if (dynamic_cast<TUpDownEdit*>(Control)) return kNumberWidth;
    if (dynamic_cast<TPanel*>(Control)) return kPanelWidth;
    if (dynamic_cast<TCheckBox*>(Control)) return Control->CaptionWidth();
    return Fill;
  };
  auto arrange = [&](std::vector<TCaptionedControl>& Rows, int Left, int Top, int Right) {
    // All controls of one set of rows start at the same x, just right of its widest caption, so a
    // longer translation moves the whole column and narrows what fills the row.
    const int controlLeft = Left + WidestLabel(Rows) + kGap;
    ArrangeRows(Rows, Left, Top, kPitch, 0, kHeight);
    for (size_t i = 0; i < Rows.size(); ++i)
      Rows[i].Control->SetBounds(controlLeft, Top + static_cast<int>(i) * kPitch,
                                 std::max(0, width(Rows[i].Control, Right - controlLeft)), kHeight);
    // The y where a next row would start: the JPEG page's four rows from 10 end at 10 + 4 * 27 =
    // 118, where its first check box goes.
    return Top + static_cast<int>(Rows.size()) * kPitch;
  };
  int bottom = arrange(rows_[Page], kLeft, kTop, pageWidth - kLeft);
  if (Page == ippJPEG) {
    // The quality's box at the right end of its track bar, whose ticks
    // reach below the row; the check boxes line up with the controls.
    const int left = tbJpegQuality->Left(), editLeft = pageWidth - kLeft - kEditWidth;
    // It spans y 7 to 35 and so stays clear of the second row at 37. The width is held at 0 or
    // more in case wide captions leave no room before the box.
    tbJpegQuality->SetBounds(left, kTop - 3, std::max(0, editLeft - kGap - left), kPitch + 1);
    edJpegQuality->SetBounds(editLeft, kTop, kEditWidth, kHeight);
    for (TCheckBox* box : {chJpegOptimalHuffman, chJpegProgressive}) {
      box->SetBounds(left, bottom, FittedWidth(*box, 97), kHeight);
      bottom += kPitch;
    }
  }
  TGroupBox* group = groups_[Page];
  if (!group) return;
  const int groupWidth = pageWidth - 2 * kLeft;
  // The group's rows are placed before the group itself because its height depends on them. They
  // start at 22 to clear the caption. On the TIFF page six rows end at 22 + 6 * 27 = 184, so the
  // group is 190 high.
  const int groupBottom = arrange(groupRows_[Page], kLeft, 22, groupWidth - kLeft);
  group->SetBounds(kLeft, bottom + 4, groupWidth, groupBottom + 6);
  if (Page == ippTIFF) {
    // "of" and the page count after the page number.
    const TControl* number = edTiffPageNumber;
    lblTiffOf->SetBounds(number->Left() + number->Width() + kGap, number->Top() + 4, lblTiffOf->Width(),
                         lblTiffOf->Height());
    edTiffPageCount->SetBounds(lblTiffOf->Left() + lblTiffOf->Width() + kGap, number->Top(), kNumberWidth, kHeight);
    // As plain text boxes these two were stretched to the group's edge; they hold numbers, so they
    // are cut back to the number boxes' width.
    for (TEdit* position : {edTiffXPosition, edTiffYPosition})
      position->SetBounds(position->Left(), position->Top(), kNumberWidth, kHeight);
  }
  if (Page == ippGIF) {
    const TControl* delay = edGifDelay;
    // The unit stands right of the delay box, so this must follow the arranging of the group's
    // rows; the 4 pixels bring its text level with the box's.
    lblGifDelayUnit->SetBounds(delay->Left() + delay->Width() + kGap, delay->Top() + 4, lblGifDelayUnit->Width(),
                               lblGifDelayUnit->Height());
  }
}

int TfIOPreviews::SizeLabelsWidth() const {
  // Room for sizes of ten digits, as the labels will show them.
  TBitmap measure;
  int widest = 0;
  for (auto [label, caption] : {std::pair{lblOriginalSize, TCaption::OriginalSize},
                                std::pair{lblCompressedSize, TCaption::CompressedSize}}) {
    // The label's own font is taken on each call, so the room is right again after SetFont or a
    // change of language, both of which end in Arrange.
    measure.Canvas().Font().Assign(label->Font());
    widest = std::max(widest, measure.Canvas().TextWidth(Text(caption) + ": 9999999999 bytes"));
  }
  return widest;
}

// The order matters: the buttons may widen the form, the views and the page control are placed by
// the resulting width, and ArrangePage reads the width of the pages.
void TfIOPreviews::Arrange() {
  lblOriginalSize->SetBounds(8, 390, lblOriginalSize->Width(), lblOriginalSize->Height());
  lblCompressedSize->SetBounds(8, 408, lblCompressedSize->Width(), lblCompressedSize->Height());
  // The buttons may not start left of the size labels plus a margin of 8. With false they are
  // lined up from the right edge, and the three widths are minimums that longer captions exceed.
  ArrangeButtons(394, 8 + SizeLabelsWidth() + 8, false, 120, 90, 85);
  // The views keep to the right edge of a form the buttons widened; the pages take the rest.
  const int views = ClientWidth() - 8 - 216;
  // The page control ends 8 pixels before the views: in a client width of 640 the views start at
  // 416 and the pages run from 8 to 408.
  PageControl1->SetBounds(8, 8, views - 16, 376);
  lblSource->SetBounds(views, 8, lblSource->Width(), lblSource->Height());
  Raster1->SetBounds(views, 24, 216, 150);
  lblResult->SetBounds(views, 180, lblResult->Width(), lblResult->Height());
  Raster2->SetBounds(views, 196, 216, 150);
  ProgressBar1->SetBounds(views, 352, 216, 14);
  // Hidden pages are laid out as well, so showing another tab needs no new layout.
  for (int page = 0; page < kIOPreviewPageCount; ++page) ArrangePage(static_cast<TIOPreviewPage>(page));
}
