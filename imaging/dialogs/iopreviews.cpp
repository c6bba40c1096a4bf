/*
 * Lets the user tune encoding parameters per file format and see their effect on picture and size.
 * Edits go from the controls into work_, a working copy; RunPreview hands that copy to io_,
 * encodes the source from Raster1 and shows the outcome in Raster2. The caller's params_ change
 * when OK runs WriteActivePage, and then just in the active page's fields. Activate must run
 * before the page events do anything, since ready_ holds them back while controls are being
 * filled.
 */
#include "imaging/dialogs/iopreviews.h"

#include <algorithm>
#include <span>

#include "formats/imageformats.h"
#include "imaging/base/bitmaproutines.h"
#include "imaging/base/nulstream.h"
#include "imaging/dialogs/palettedialog.h"
#include "imaging/views/raster.h"
#include "platform/core/streams.h"
#include "platform/core/sysutils.h"
#include "platform/gui/controls/comctrls.h"
#include "platform/gui/controls/extctrls.h"
#include "platform/gui/controls/pagecontrol.h"
#include "platform/gui/controls/stdctrls.h"
#include "platform/gui/controls/trackbar.h"
#include "platform/gui/dialogs/dialogs.h"
#include "platform/gui/window/messageloop.h"
#include "widgets/updownedit.h"

namespace {

constexpr int kClientWidth = 640, kClientHeight = 430;

// Colour choices and the (bits per sample, samples per pixel) they store.
struct TColorChoice {
  const char* Caption;
  int32_t Bits, Samples;
};
// An entry's position is also its item index in the combo box, so the order here, the index
// functions below and AddColorChoices have to stay in step.
constexpr TColorChoice kTiffColors[] = {{"B/W", 1, 1}, {"16", 4, 1}, {"256", 8, 1}, {"65536", 16, 1}, {"16M", 8, 3}};
constexpr TColorChoice kBmpColors[] = {{"B/W", 1, 1}, {"16", 4, 1},  {"256", 8, 1},
                                       {"65536", 5, 3}, {"16M", 8, 3}, {"16M (32bit)", 8, 3}};
constexpr TColorChoice kPcxColors[] = {{"B/W", 1, 1}, {"16", 4, 1}, {"256", 8, 1}, {"16M", 8, 3}};
constexpr TColorChoice kPngColors[] = {{"B/W", 1, 1}, {"256", 8, 1}, {"16M", 8, 3}};
constexpr int kTiffBW = 0, kTiff16M = 4;
// These are compared with the item index of cbTiffPhotometric, which ReadControls stores unchanged
// as TiffPhotometric.
constexpr uint8_t kTiffWhiteIsZero = 0, kTiffBlackIsZero = 1, kTiffCMYK = 5, kTiffYCbCr = 6, kTiffCIELab = 7;

// Combinations without an entry of their own show as 16M, among them the four samples that
// ReadControls stores for CMYK.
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

int PngColorIndex(const TIOParamsVals& P) {
  if (P.SamplesPerPixel != 1) return 2;
  return P.BitsPerSample == 1 ? 0 : 1;
}

// Used both to lock the colour box and to keep ReduceLikeTheFile from cutting such an image down
// to a palette.
bool FullColorTiff(uint8_t Photometric) {
  return Photometric == kTiffCMYK || Photometric == kTiffYCbCr || Photometric == kTiffCIELab;
}

template <size_t N>
void StoreColors(TIOParamsVals& P, const TColorChoice (&Choices)[N], int Index) {
  // A box with nothing selected reports -1, which the clamp turns into the first choice.
  const TColorChoice& c = Choices[std::clamp<int>(Index, 0, static_cast<int>(N) - 1)];
  P.BitsPerSample = c.Bits;
  P.SamplesPerPixel = c.Samples;
}

std::string Digits(int64_t Value) { return std::to_string(Value); }

// A parameter a page owns: OK copies it to the caller's parameters, and a
// change of it may ask for a new preview.
struct TParamField {
  void (*Copy)(TIOParamsVals& To, const TIOParamsVals& From);
  bool (*Differs)(const TIOParamsVals& A, const TIOParamsVals& B);
};

// Makes the copy and compare functions for one member. The lambdas capture nothing and so convert
// to plain function pointers, which lets the tables below be constant. Comparing needs no more
// than the member type's operator==.
template <auto Member>
constexpr TParamField Field() {
  return {[](TIOParamsVals& To, const TIOParamsVals& From) { To.*Member = From.*Member; },
          [](const TIOParamsVals& A, const TIOParamsVals& B) { return !(A.*Member == B.*Member); }};
}

using Vals = TIOParamsVals;
constexpr TParamField kJpegFields[] = {
    Field<&Vals::JpegQuality>(),        Field<&Vals::JpegColorSpace>(), Field<&Vals::JpegDctMethod>(),
    Field<&Vals::JpegOptimalHuffman>(), Field<&Vals::JpegSmoothing>(),  Field<&Vals::JpegProgressive>()};
// The first four entries are the ones that trigger a preview, as kPageFields counts them, so a new
// field that doesn't alter the encoding belongs after them.
constexpr TParamField kTiffFields[] = {
    Field<&Vals::TiffCompression>(),  Field<&Vals::TiffPhotometric>(), Field<&Vals::BitsPerSample>(),
    Field<&Vals::SamplesPerPixel>(),  Field<&Vals::TiffImageIndex>(),  Field<&Vals::TiffXPosition>(),
    Field<&Vals::TiffYPosition>(),    Field<&Vals::TiffDocumentName>(), Field<&Vals::TiffDescription>(),
    Field<&Vals::TiffPageName>(),     Field<&Vals::TiffPageNumber>(),  Field<&Vals::TiffPageCount>()};
// Only the depth and interlacing lead to a new preview here; position, delay and the colours are
// stored without one.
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
  // Must not exceed the number of Fields, since ControlsChanged takes that many from the front of
  // the span.
  size_t Encoding;
};
// Indexed by ActivePage, so the rows must keep the order of the page values.
constexpr TPageFields kPageFields[kIOPreviewPageCount] = {
    {kJpegFields, 6}, {kTiffFields, 4}, {kGifFields, 2}, {kBmpFields, 3}, {kPcxFields, 3}, {kPngFields, 5}};

}  // namespace

int64_t OriginalImageSize(int32_t Width, int32_t Height, bool OneBit) {
  // Rows are padded to 32 bits: 10 pixels at 24 bits are 240 bits, which become 8 words or 32
  // bytes; 33 pixels at one bit take 8 bytes. The 64-bit type carries the whole product past 32
  // bits.
  const int64_t bits = OneBit ? 1 : 24;
  return (bits * Width + 31) / 32 * 4 * Height;
}

TfIOPreviews::TfIOPreviews(TComponent* AOwner) : TPreviewForm(AOwner) {
  SetName("IOPreviews");
  io_ = new TRasterIO(this);
  io_->StreamHeaders = false;
  io_->OnProgress = [this](TObject*, int Percent) { Progress(Percent); };
  proc_ = new TRasterProc(this);
  // The processor is attached to the result bitmap alone, which RunPreview fills again from the
  // source, so an undo copy would serve no purpose.
  proc_->SetAutoUndo(false);

  SetClientWidth(kClientWidth);
  SetClientHeight(kClientHeight);
  PageControl1->SetBounds(8, 8, 400, 376);
  ProgressBar1 = new TProgressBar(this);
  ProgressBar1->SetParent(this);
  ProgressBar1->SetSmooth(true);
  lblOriginalSize = new TLabel(this);
  lblCompressedSize = new TLabel(this);
  for (TLabel* size : {lblOriginalSize, lblCompressedSize}) size->SetParent(this);
  for (TRaster* view : {Raster1, Raster2}) view->SetMouseInteract(TRsMouseInteract(miZoom) | miScroll);
  // The result follows the source's zoom and scrolling.
  Raster1->OnViewChange = [this](TObject*, int) {
    Raster2->SetZoom(Raster1->Zoom());
    Raster2->SetViewXY(Raster1->ViewX(), Raster1->ViewY());
  };

  CreatePages();
  // While ready_ is off, page switches made during set-up do not start a preview.
  PageControl1->OnChange = [this](TObject*) {
    if (ready_) PageChanged();
  };
  btnOK->OnClick = [this](TObject*) { WriteActivePage(); };
  SetLanguage(msSystem);
  DoCreate();
}

TfIOPreviews::~TfIOPreviews() {
  DoDestroy();
  // The handler captures this and reaches into Raster2, so it is detached before the rest of the
  // form is torn down.
  Raster1->OnViewChange = nullptr;
}

void TfIOPreviews::AddColorChoices() {
  auto add = [](TComboBox* Box, std::span<const TColorChoice> Choices) {
    for (const TColorChoice& c : Choices) Box->Items().Add(c.Caption);
  };
  add(cbTiffColors, kTiffColors);
  add(cbBmpColors, kBmpColors);
  add(cbPcxColors, kPcxColors);
  add(cbPngColors, kPngColors);
}

bool TfIOPreviews::SetPages(uint8_t Pages) {
  // Bit value 2 asks for the pages that suit the caller's file type. They are added to the mask
  // and the bit itself stays set; without params_ the lookup uses FileKind::None.
  if (Pages & 2)
    if (const TImageFormat* format = ImageFormatOfKind(params_ ? params_->FileType : FileKind::None))
      Pages |= format->ParamsPages;
  pages_ = Pages;
  // False means that bit value 2 stands alone: pages by file type were requested, but the lookup
  // added none.
  return Pages != 2;
}

TIOPreviewPage TfIOPreviews::ActivePage() const {
  // The tab index doubles as the page value and as the index into kPageFields, so the tabs must be
  // created in that order.
  return static_cast<TIOPreviewPage>(PageControl1->ActivePageIndex());
}

void TfIOPreviews::SetActivePage(TIOPreviewPage Page) {
  PageControl1->SetActivePageIndex(Page);
  if (ready_) PageChanged();
}

void TfIOPreviews::Activate() {
  // Arranging pages, fitting the view and handling queued messages can all raise events. With
  // ready_ off they start no preview, and the single PageChanged at the end does the work once.
  ready_ = false;
  ResetLock();
  ShowPages(pages_, 4);
  lblOriginalSize->SetCaption(Text(TCaption::OriginalSize) + ": " +
                              Digits(OriginalImageSize(Raster1->Bitmap().Width(), Raster1->Bitmap().Height(),
                                                       Raster1->Bitmap().PixelFormat() == pf1bit)) +
                              " bytes");
  // The fit runs before the first preview, which copies this zoom and position to Raster2.
  Raster1->Fit();
  ProcessPendingMessages();
  ready_ = true;
  PageChanged();
}

void TfIOPreviews::PageChanged() {
  // The working copy starts again from the caller's values, so edits made on the page just left
  // are dropped unless OK had stored them.
  if (params_) work_.Assign(*params_);
  FillControls();
  RunPreview();
}

void TfIOPreviews::FillControls() {
  // Setting a control can raise its change event. ControlsChanged would then read half-filled
  // controls back into work_, so ready_ is off meanwhile. It returns to its former value rather
  // than to true, because the form may still be in set-up.
  const bool wasReady = ready_;
  ready_ = false;
  const TIOParamsVals& w = work_;
  tbJpegQuality->SetPosition(w.JpegQuality);
  edJpegQuality->SetText(IntToStr(w.JpegQuality));
  cbJpegPhotometric->SetItemIndex(w.JpegColorSpace);
  cbJpegDctMethod->SetItemIndex(w.JpegDctMethod);
  chJpegOptimalHuffman->SetChecked(w.JpegOptimalHuffman);
  edJpegSmoothing->SetValue(w.JpegSmoothing);
  chJpegProgressive->SetChecked(w.JpegProgressive);
  cbTiffCompression->SetItemIndex(w.TiffCompression);
  edTiffImageIndex->SetValue(w.TiffImageIndex);
  cbTiffPhotometric->SetItemIndex(w.TiffPhotometric);
  // The bits and samples members are shared by several pages, so each page's colour box shows its
  // own nearest match to the same two numbers.
  cbTiffColors->SetItemIndex(TiffColorIndex(w));
  edTiffXPosition->SetText(IntToStr(w.TiffXPosition));
  edTiffYPosition->SetText(IntToStr(w.TiffYPosition));
  edTiffName->SetText(w.TiffDocumentName);
  edTiffDescription->SetText(w.TiffDescription);
  edTiffPageName->SetText(w.TiffPageName);
  edTiffPageNumber->SetValue(w.TiffPageNumber);
  edTiffPageCount->SetValue(w.TiffPageCount);
  edGifImageIndex->SetValue(w.GifPictureIndex);
  // The items stand for 1 to 8 bits, so 16 bits show as the last item, index 7.
  cbGifColors->SetItemIndex(std::clamp(w.BitsPerSample, 1, 8) - 1);
  chGifTransparent->SetChecked(w.GifHasTransparent);
  ShowColor(pnlGifTransparentColor, w.GifTransparentColor);
  chGifInterlaced->SetChecked(w.GifInterlaced);
  ShowColor(pnlGifBackground, w.GifBackgroundColor);
  edGifDelay->SetValue(w.GifDelay);
  edGifXPosition->SetValue(w.GifXPosition);
  edGifYPosition->SetValue(w.GifYPosition);
  cbBmpCompression->SetItemIndex(w.BmpRle ? 1 : 0);
  cbBmpColors->SetItemIndex(BmpColorIndex(w));
  cbPcxCompression->SetItemIndex(w.PcxRle ? 1 : 0);
  cbPcxColors->SetItemIndex(PcxColorIndex(w));
  cbPngColors->SetItemIndex(PngColorIndex(w));
  ShowColor(pnlPngBackground, w.PngBackgroundColor);
  cbPngFilter->SetItemIndex(std::clamp<int>(w.PngFilter, 0, 2));
  cbPngCompression->SetItemIndex(std::clamp(w.PngCompression, 0, 9));
  chPngInterlaced->SetChecked(w.PngInterlaced);
  // Runs after the photometric and colour boxes are set, because it reads both and may replace the
  // colour choice. It alters the box and not work_.
  UpdateTiffColorBox();
  const bool transparent = chGifTransparent->Checked();
  lblGifTransparentColor->SetEnabled(transparent);
  pnlGifTransparentColor->SetEnabled(transparent);
  ready_ = wasReady;
}

// The photometric decides the colours where it fixes them.
void TfIOPreviews::UpdateTiffColorBox() {
  const int photometric = cbTiffPhotometric->ItemIndex();
  // These photometrics need full colour, so the choice is forced and the box locked.
  if (FullColorTiff(static_cast<uint8_t>(photometric))) {
    cbTiffColors->SetItemIndex(kTiff16M);
    cbTiffColors->SetEnabled(false);
  } else if (photometric == kTiffWhiteIsZero || photometric == kTiffBlackIsZero) {
    cbTiffColors->SetItemIndex(kTiffBW);
    cbTiffColors->SetEnabled(false);
  } else {
    // Black and white belongs to the two bilevel photometrics above; leaving one of them moves the
    // choice to 16M, while other choices stay.
    if (cbTiffColors->ItemIndex() == kTiffBW) cbTiffColors->SetItemIndex(kTiff16M);
    cbTiffColors->SetEnabled(true);
  }
}

// Reads the active page alone. Several pages write BitsPerSample and SamplesPerPixel, so reading
// them all would let the last page overwrite the visible one's choice.
void TfIOPreviews::ReadControls() {
  TIOParamsVals& w = work_;
  switch (ActivePage()) {
    case ippJPEG:
      // Text that is not a number counts as quality 50.
      w.JpegQuality = EditInteger(edJpegQuality->Text(), 50);
      w.JpegColorSpace = static_cast<uint8_t>(cbJpegPhotometric->ItemIndex());
      w.JpegDctMethod = static_cast<uint8_t>(cbJpegDctMethod->ItemIndex());
      w.JpegOptimalHuffman = chJpegOptimalHuffman->Checked();
      w.JpegSmoothing = edJpegSmoothing->Value();
      w.JpegProgressive = chJpegProgressive->Checked();
      break;
    case ippTIFF:
      // Has to come before the colour box is read, so that a new photometric and the colours it
      // forces are stored in the same pass.
      UpdateTiffColorBox();
      w.TiffCompression = static_cast<uint8_t>(cbTiffCompression->ItemIndex());
      w.TiffImageIndex = edTiffImageIndex->Value();
      w.TiffPhotometric = static_cast<uint8_t>(cbTiffPhotometric->ItemIndex());
      StoreColors(w, kTiffColors, cbTiffColors->ItemIndex());
      // CMYK has four samples, which no entry of kTiffColors offers, so this must follow
      // StoreColors and override its three.
      if (w.TiffPhotometric == kTiffCMYK) w.SamplesPerPixel = 4, w.BitsPerSample = 8;
      w.TiffXPosition = EditInteger(edTiffXPosition->Text(), 0);
      w.TiffYPosition = EditInteger(edTiffYPosition->Text(), 0);
      w.TiffDocumentName = edTiffName->Text();
      w.TiffDescription = edTiffDescription->Text();
      w.TiffPageName = edTiffPageName->Text();
      w.TiffPageNumber = edTiffPageNumber->Value();
      w.TiffPageCount = edTiffPageCount->Value();
      break;
    case ippGIF:
      w.GifPictureIndex = edGifImageIndex->Value();
      // The first item is 1 bit, two colours, and the eighth is 8 bits, 256 colours.
      w.BitsPerSample = cbGifColors->ItemIndex() + 1;
      w.GifHasTransparent = chGifTransparent->Checked();
      lblGifTransparentColor->SetEnabled(w.GifHasTransparent);
      pnlGifTransparentColor->SetEnabled(w.GifHasTransparent);
      w.GifInterlaced = chGifInterlaced->Checked();
      w.GifDelay = edGifDelay->Value();
      w.GifXPosition = edGifXPosition->Value();
      w.GifYPosition = edGifYPosition->Value();
      break;
    case ippBMP:
      w.BmpRle = cbBmpCompression->ItemIndex() == 1;
      StoreColors(w, kBmpColors, cbBmpColors->ItemIndex());
      break;
    case ippPCX:
      w.PcxRle = cbPcxCompression->ItemIndex() == 1;
      StoreColors(w, kPcxColors, cbPcxColors->ItemIndex());
      break;
    case ippPNG:
      StoreColors(w, kPngColors, cbPngColors->ItemIndex());
      w.PngFilter = static_cast<uint8_t>(cbPngFilter->ItemIndex());
      w.PngCompression = cbPngCompression->ItemIndex();
      w.PngInterlaced = chPngInterlaced->Checked();
      break;
  }
}

void TfIOPreviews::ControlsChanged() {
  if (!ready_) return;
  // The copy is taken before reading, as ReadControls overwrites work_ in place and the comparison
  // below needs the old values.
  const TIOParamsVals before(work_);
  ReadControls();
  // Only what reaches the encoded image asks for a new preview.
  const TPageFields& page = kPageFields[ActivePage()];
  const bool encodingChanged = std::ranges::any_of(
      page.Fields.first(page.Encoding), [&](const TParamField& F) { return F.Differs(work_, before); });
  // LockDown is consulted only after an encoding field has changed. Without a preview the new
  // values are still in work_, ready for OK.
  if (encodingChanged && LockDown()) RunPreview();
}

// JPEG runs two passes over one bar: saving with divisor 2 fills 0 to 50, and loading with offset
// 50 fills 50 to 100. The other formats save once and use the whole bar.
void TfIOPreviews::Progress(int Percent) { ProgressBar1->SetPosition(Percent / progressDivisor_ + progressOffset_); }

void TfIOPreviews::RunPreview() {
  TBitmap& source = Raster1->Bitmap();
  TBitmap& target = Raster2->Bitmap();
  // Without a source picture the result and the size label stay as they are.
  if (source.Empty()) return;
  // The working values with the preview's own colour map: the caller's stays as it is.
  std::vector<TRsRGB> map = std::move(io_->Params().ColorMap);
  io_->Params().Assign(work_);
  io_->Params().ColorMap = std::move(map);
  // The caller's values may carry three samples, and the GIF page has no control for them. Left at
  // three, 8 bits would count as 24 in ReduceLikeTheFile and the palette step would be skipped.
  // The change stays in the preview's parameters and does not reach the caller.
  if (ActivePage() == ippGIF) io_->Params().SamplesPerPixel = 1;
  io_->AttachBitmap(&source);
  progressOffset_ = 0;
  progressDivisor_ = ActivePage() == ippJPEG ? 2 : 1;
  // The target changes in several steps up to UnlockUpdate; the lock keeps the unfinished states
  // off the screen.
  Raster2->LockUpdate();
  int64_t compressed = 0;
  // JPEG loses detail, so its result is decoded from the encoded bytes. The other formats are
  // encoded for their size, and the picture shown is a copy of the source in reduced colours.
  if (ActivePage() == ippJPEG) {
    TMemoryStream stream;
    io_->SaveJPEGStream(stream);
    compressed = stream.Size();
    // Saving leaves the stream at its end, so it is rewound before loading.
    stream.Seek(0, TSeekOrigin::soBeginning);
    // Must come before loading: io_ is still attached to the source, which the decoded picture
    // would otherwise overwrite.
    io_->AttachBitmap(&target);
    progressOffset_ = 50;
    io_->LoadJPEGStream(stream);
  } else {
    // Only the byte count is needed here, so the encoded data is not read back.
    TNulStream counter;
    switch (ActivePage()) {
      case ippTIFF: io_->SaveTIFFStream(counter); break;
      case ippGIF: io_->SaveGIFStream(counter); break;
      case ippBMP: io_->SaveBMPStream(counter); break;
      case ippPCX: io_->SavePCXStream(counter); break;
      default: io_->SavePNGStream(counter); break;
    }
    compressed = counter.Size();
    CopyBitmap(source, target);
    ReduceLikeTheFile(target);
  }
  ProgressBar1->SetPosition(0);
  // The target has new contents, so the source's view is applied again before the lock ends.
  Raster2->SetZoom(Raster1->Zoom());
  Raster2->SetViewXY(Raster1->ViewX(), Raster1->ViewY());
  Raster2->UnlockUpdate();
  Raster2->Update();
  lblCompressedSize->SetCaption(Text(TCaption::CompressedSize) + ": " + Digits(compressed) + " bytes");
}

// The result in the colours the file will hold; palette formats keep the
// palette in the preview's own parameters.
void TfIOPreviews::ReduceLikeTheFile(TBitmap& Target) {
  // Reads the preview's parameters rather than work_, since RunPreview sets the GIF sample count
  // there.
  const TIOParamsVals& p = io_->Params();
  const int64_t bits = int64_t{p.BitsPerSample} * p.SamplesPerPixel;
  // Up to 8 bits per pixel mean a limited number of colours: 4 bits with one sample give 16.
  // Larger depths, such as 5 x 3 or 16 x 1, leave the copy in the source's colours.
  if (bits < 1 || bits > 8) return;
  const auto colors = static_cast<int32_t>(1 << bits);
  proc_->AttachBitmap(&Target);
  switch (ActivePage()) {
    case ippTIFF:
      // The first preview after a page change uses the caller's values before the controls are
      // read, so a full-colour photometric can still come with a small depth. The picture then
      // keeps its colours.
      if (FullColorTiff(p.TiffPhotometric)) break;
      [[fallthrough]];
    case ippGIF:
    case ippPNG: {
      // A new map of exactly that many entries replaces the previous one.
      std::vector<TRsRGB> map(static_cast<size_t>(colors));
      proc_->ReduceColorsPalette(colors, map);
      // The palette is kept so that PickColor can offer exactly the colours of the reduced
      // picture.
      io_->Params().ColorMap = std::move(map);
      break;
    }
    case ippBMP:
    case ippPCX: proc_->ReduceColors(colors); break;
    default: break;
  }
}

void TfIOPreviews::ShowColor(TPanel* Panel, const TRsRGB& Value) { Panel->SetColor(TripleToColor(PackTriple(Value))); }

// From the preview's colour map when there is one (never more entries than it
// holds), else from the colour dialog.
void TfIOPreviews::PickColor(TPanel* Panel, TRsRGB& Value, int32_t Entries) {
  const std::vector<TRsRGB>& map = io_->Params().ColorMap;
  // Entries limits how much of the map is offered: 256 stored colours with Entries 16 show the
  // first 16. An empty map or Entries of 0 leads to the general colour dialog.
  const int32_t shown = std::min<int32_t>(static_cast<int32_t>(map.size()), Entries);
  TColor chosen;
  if (shown > 0) {
    TRasterPaletteDialog palette(nullptr);
    palette.SetPalette(map.data(), shown);
    // Cancelling either dialog returns here, with both the value and the panel unchanged.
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
  // Takes the controls' present state, whether or not a change event has already stored it.
  ReadControls();
  // Copies all of the page's fields, including those past the Encoding count that never start a
  // preview. Members outside the page's list keep the caller's values.
  for (const TParamField& field : kPageFields[ActivePage()].Fields) field.Copy(*params_, work_);
}
