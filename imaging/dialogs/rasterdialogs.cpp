/*
 * Shows a preview and the figures of the image file selected in a file dialog. A selection change
 * goes through DoSelectionChange to PreviewFile, which reads the parameters alone or loads the
 * picture, into RasterView for a single image and into RasterMView for a file with frames;
 * ShowViews makes one of the two visible. ShowInfo turns the parameters into labels and also reads
 * fileSize_ and frames_, so PreviewFile sets these first. The panels are made once by the
 * constructor, placed by DoShow and emptied by DoClose, which lets one object run several times.
 */
#include "imaging/dialogs/rasterdialogs.h"

#include "formats/imageformats.h"
#include "imaging/base/captiontables.h"
#include "imaging/base/rsutils.h"
#include "imaging/io/rasterio.h"
#include "imaging/io/rastermio.h"
#include "imaging/views/rastermview.h"
#include "imaging/views/rasterview.h"
#include "platform/core/paths.h"
#include "platform/core/sysutils.h"
#include "platform/gui/controls/comctrls.h"
#include "platform/gui/controls/extctrls.h"
#include "platform/gui/controls/speedbutton.h"
#include "platform/gui/controls/stdctrls.h"
#include "platform/gui/dialogs/filefilter.h"
#include "platform/gui/window/application.h"
#include "platform/gui/window/screen.h"

namespace {

constexpr const char* kOpenFilter =
    "All graphics|*.jpg;*.jpeg;*.gif;*.tif;*.tiff;*.pcx;*.png;*.bmp;*.wmf;*.emf;*.ico;*.cur;*.avi"
    "|JPEG Bitmap (JPG;JPEG)|*.jpg;*.jpeg|CompuServe Bitmap (GIF)|*.gif|TIFF Bitmap (TIF;TIFF)|*.tif;*.tiff"
    "|PaintBrush (PCX)|*.pcx|Portable Network Graphics (PNG)|*.png|Windows Bitmap (BMP)|*.bmp"
    "|OS/2 Bitmap (BMP)|*.bmp|Enhanced Windows Metafile (EMF)|*.emf|Windows Metafile (WMF)|*.wmf"
    "|Icon resource (ICO)|*.ico|Cursor Resource (CUR)|*.cur|Video for Windows (AVI)|*.avi";
// Each filter here has a single pattern, so the chosen filter settles the extension of the name.
constexpr const char* kSaveFilter =
    "JPEG Bitmap (JPG)|*.jpg|CompuServe Bitmap (GIF)|*.gif|TIFF Bitmap (TIF)|*.tif|PaintBrush (PCX)|*.pcx"
    "|Portable Network Graphics (PNG)|*.png|Windows Bitmap (BMP)|*.bmp|OS/2 Bitmap (BMP)|*.bmp";

// Percentages in the order of the zoom list, where "Fit" takes row 0, so entry i stands in row i +
// 1.
constexpr int kZooms[] = {25, 50, 75, 100, 125, 150, 175, 200, 300, 400};

// The first pattern of filter Index (from 1); "" for none.
std::string PatternOf(const std::string& Filter, int Index) {
  const std::vector<TFileFilter> filters = ParseFileFilter(Filter);
  // Filter numbers start at 1, so 0 and numbers past the end are turned away before the
  // subtraction.
  if (Index < 1 || Index > static_cast<int>(filters.size()) || filters[Index - 1].Masks.empty()) return "";
  return filters[Index - 1].Masks[0];
}

// "50 Kb" from 1024 bytes on, else "N bytes".
std::string SizeText(int64_t Bytes) {
  // The division drops the remainder: 2047 bytes read "1 Kb", while 1023 still read "1023 bytes".
  return Bytes > 1023 ? std::to_string(Bytes / 1024) + " Kb" : std::to_string(Bytes) + " bytes";
}

}  // namespace

TOpenRasterDialog::TOpenRasterDialog(TComponent* AOwner) : TOpenRasterDialog(AOwner, false) {}

TOpenRasterDialog::TOpenRasterDialog(TComponent* AOwner, bool IsSave) : TOpenDialog(AOwner, IsSave) {
  SetFilter(IsSave ? kSaveFilter : kOpenFilter);
  CreatePanels();
}

// The caption is set anew for each run, as MsgLanguage is public and may have changed.
// ArrangeInfoPanel has to follow, because it measures that caption.
bool TOpenRasterDialog::Execute() {
  PreviewCheck->SetCaption(CaptionText(TCaption::Preview, MsgLanguage));
  PreviewCheck->Show();
  ArrangeInfoPanel();
  return TOpenDialog::Execute();
}

std::string TOpenRasterDialog::FilterPattern() const { return PatternOf(Filter(), FilterIndex()); }

// Only the first pattern counts, so "*.tif;*.tiff" gives ".tif". A wildcard after the last dot
// means that there is no fixed extension.
std::string TOpenRasterDialog::FilterExtension(int Index) const {
  const std::string pattern = PatternOf(Filter(), Index);
  const size_t dot = pattern.rfind('.');
  if (dot == std::string::npos || pattern.find_first_of("*?", dot) != std::string::npos) return "";
  return pattern.substr(dot);
}

// Takes each filter's extension in turn and stops at the first whose format matches. A format
// found for ".bmp" therefore gets filter 6 of the save list and not 7, and a null Format gives 0
// at once.
int TOpenRasterDialog::FilterIndexOf(const TImageFormat* Format) const {
  const int count = static_cast<int>(ParseFileFilter(Filter()).size());
  for (int index = 1; Format && index <= count; ++index) {
    const std::string extension = FilterExtension(index);
    if (!extension.empty() && ImageFormatOfFile(extension) == Format) return index;
  }
  return 0;
}

// Resets the preview for a new run: the zoom list is refilled and set to "Fit", and the single
// view is shown.
void TOpenRasterDialog::DoShow() {
  if (preview_) {
    ZoomCombo->Items().Clear();
    ZoomCombo->Items().Add("Fit");
    for (int zoom : kZooms) ZoomCombo->Items().Add(IntToStr(zoom) + "%");
    ZoomCombo->SetItemIndex(0);
    RasterView->SetBackground(clWhite);
    RasterView->SetCenter(true);
    RasterMView->SetPlaying(false);
    ShowViews(false);
  }
  // The panels are placed before the centring, which measures the dialog.
  PlacePanels(preview_ ? PicturePanel : nullptr, InfoPanel);
  CenterDialogWindow();
  TOpenDialog::DoShow();
}

void TOpenRasterDialog::CenterDialogWindow() {
  if (!Running()) return;
  const TPoint size = DialogSize();
  // On a screen 1080 high a dialog of 480 starts at 600 / 3 = 200, which leaves 400 below it.
  MoveDialog((Screen->Width() - size.X) / 2, (Screen->Height() - size.Y) / 3);
}

void TOpenRasterDialog::DoClose() {
  TOpenDialog::DoClose();
  // Nothing of the last file stays in memory once the dialog is gone.
  ClearPreview();
  ShowViews(false);
  ShowInfo(nullptr);
  // The picture panel shows hints, and one may still be open when the dialog goes.
  if (Application) Application->CancelHint();
}

// Zooming applies to the single view and playing to the frames, so just one of the two controls is
// enabled. The play button is released in both cases.
void TOpenRasterDialog::ShowViews(bool Frames) {
  PlayButton->SetDown(false);
  PlayButton->SetEnabled(Frames);
  ZoomCombo->SetEnabled(!Frames);
  RasterView->SetVisible(!Frames);
  RasterMView->SetVisible(Frames);
}

void TOpenRasterDialog::ClearPreview() {
  RasterView->SetBackground(clWhite);
  RasterView->ResetImage();
  RasterView->Repaint();
  // Playback stops before the frames it runs through are removed. The views repaint at once,
  // because a load that follows holds up the event loop.
  RasterMView->SetPlaying(false);
  RasterMView->SetBackground(clWhite);
  RasterMView->Clear();
  RasterMView->Repaint();
}

void TOpenRasterDialog::DoSelectionChange() {
  // A selection change that arrives while another is being handled is dropped. The local object
  // clears the flag on leaving, also when the base class throws.
  if (inSelection_) return;
  inSelection_ = true;
  struct Leave {
    bool& flag;
    ~Leave() { flag = false; }
  } leave{inSelection_};
  if (preview_) {
    const std::string name = FileName();
    bool ok = FileExists(name);
    if (ok) {
      try {
        ok = PreviewFile(name);
      } catch (...) {
        // A file that fails to load must not end the dialog; it is treated like a missing one,
        // with empty labels and views.
        ok = false;
      }
    }
    if (!ok) {
      ShowInfo(nullptr);
      PreviewButton->SetEnabled(false);
      // No frames of the file before stay on show, nor play.
      ClearPreview();
      ShowViews(false);
    }
  }
  TOpenDialog::DoSelectionChange();
}

// A failed load leaves here as an exception, which DoSelectionChange catches.
bool TOpenRasterDialog::PreviewFile(const std::string& Name) {
  fileSize_ = FileSizeByName(Name);
  frames_ = 1;
  // With the preview switched off only the parameters are read, so the labels fill without the
  // cost of loading the picture.
  if (!PreviewCheck->Checked()) {
    RasterIO->ReadParamsOnlyFromFile(Name);
    ShowInfo(RasterIO->Params().FileType != FileKind::None ? &RasterIO->Params() : nullptr);
    return true;
  }
  const TScreenCursor hourglass;
  ClearPreview();
  const bool frames = HoldsFrames(Name);
  ShowViews(frames);
  ProgressBar->SetPosition(0);
  ProgressBar->Show();
  // The bar is hidden on leaving, even when the load throws.
  struct HideBar {
    TProgressBar* bar;
    ~HideBar() { bar->Hide(); }
  } hideBar{ProgressBar};
  if (frames) {
    RasterMIO->LoadFromFile(Name);
    // The frame count must be set before a frame is selected, since FrameSelected leads to
    // ShowInfo, which prints it.
    frames_ = RasterMIO->ItemParamsCount();
    RasterMView->MoveSelection(smFirst);
  } else {
    RasterIO->LoadFromFile(Name);
    // An unknown kind loads nothing: no stale numbers of the file before.
    ShowInfo(RasterIO->Params().FileType != FileKind::None ? &RasterIO->Params() : nullptr);
  }
  ZoomCombo->SetItemIndex(0);
  // Called directly, so that the view follows the reset list whether or not SetItemIndex raises
  // OnChange.
  ApplyZoom();
  PreviewButton->SetEnabled(true);
  return true;
}

void TOpenRasterDialog::ShowInfo(const TIOParamsVals* Params) {
  if (!Params) {
    for (TLabel* label : {PicLabel1, PicLabel2, PicLabel3, InfoLabel1, InfoLabel2}) label->SetCaption("");
    return;
  }
  const TIOParamsVals& p = *Params;
  // Three samples of 8 bits make 24 bits, shown as 16777216 colours.
  const int64_t bits = int64_t{p.SamplesPerPixel} * p.BitsPerSample;
  std::string size = std::to_string(p.Width) + " x " + std::to_string(p.Height) + " pixel";
  if (frames_ > 1) size += " , " + std::to_string(frames_) + " frames";
  PicLabel1->SetCaption(size);
  PicLabel2->SetCaption(std::to_string(int64_t{1} << (bits % 32)) + " " + CaptionText(TCaption::Colors, MsgLanguage) +
                        " (" + std::to_string(bits) + " bit)");
  PicLabel3->SetCaption(std::to_string(p.DpiX) + " x " + std::to_string(p.DpiY) + " dpi");
  const bool oneBit = p.SamplesPerPixel == 1 && p.BitsPerSample == 1;
  // One-bit pictures are counted at 1 bit a pixel and others at 24, whatever the file holds. Rows
  // of a DIB are padded to 4 bytes: 101 pixels of 24 bits take 304 bytes and not 303, so 50 rows
  // in one frame need 15200 bytes, shown as "14 Kb".
  const int64_t memory = DibRowSize(p.Width, oneBit ? 1 : 24) * p.Height * frames_;
  InfoLabel2->SetCaption("File: " + SizeText(fileSize_) + "   Mem: " + SizeText(memory));
  InfoLabel1->SetCaption(p.FormatText());
}

void TOpenRasterDialog::ApplyZoom() {
  const int index = ZoomCombo->ItemIndex();
  // Row 0 and no selection (-1) both give 0, which means fit; row 4 gives kZooms[3], 100 percent.
  const int zoom = index > 0 && index <= static_cast<int>(std::size(kZooms)) ? kZooms[index - 1] : 0;
  if (zoom > 0) RasterView->SetZoom(zoom);
  else RasterView->Fit();
}

void TOpenRasterDialog::PlayClick() {
  RasterMView->SetPlaying(PlayButton->Down());
  // The larger window shows a single picture, so its button is off while the frames play.
  PreviewButton->SetEnabled(!RasterMView->Playing());
}

void TOpenRasterDialog::FrameSelected(TObject*, int idx) { ShowInfo(RasterMIO->ItemParams(idx)); }

void TOpenRasterDialog::ProgressChanged(TObject*, int per) {
  ProgressBar->SetPosition(per);
  // The load holds the event loop: the bar shows its progress now.
  ProgressBar->Repaint();
}

void TOpenRasterDialog::PreviewCheckClick() {
  if (PreviewCheck->Checked()) {
    // Handles the current selection again, now with the box checked, so the file is loaded without
    // another click in the list.
    DoSelectionChange();
    return;
  }
  ShowInfo(nullptr);
  ClearPreview();
  ShowViews(false);
  RasterView->SetZoom(100);
}
