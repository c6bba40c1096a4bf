#pragma once
// TfIOPreviews: the save-parameters dialog. One page per written format
// (JPEG, TIFF, GIF, BMP, PCX, PNG) edits a working copy of the caller's
// parameters; a preview encodes the source with them and shows the size
// the file would have and, in the result view, how it would look. OK
// writes the active page's values, and only those, into the caller's record.

#include <cstdint>
#include <vector>

#include "formats/ioparams.h"
#include "imaging/dialogs/dialoglayout.h"
#include "imaging/dialogs/previewform.h"

class TBitmap;
class TCheckBox;
class TComboBox;
class TEdit;
class TGroupBox;
class TPanel;
class TProgressBar;
class TRasterIO;
class TRasterProc;
class TTrackBar;
class TUpDownEdit;

// Pages by their bit of the page set, in tab order.
enum TIOPreviewPage { ippJPEG, ippTIFF, ippGIF, ippBMP, ippPCX, ippPNG };
inline constexpr int kIOPreviewPageCount = 6;

class TfIOPreviews : public TPreviewForm {
public:
  explicit TfIOPreviews(TComponent* AOwner);
  ~TfIOPreviews() override;

  // The caller's record: read on every page change, written on OK only.
  void SetParams(TIOParamsVals* Params) { params_ = Params; }
  // Bits: 1 every page, 2 the page of the record's FileType, 4 JPEG, 8 TIFF,
  // 16 GIF, 32 BMP, 64 PCX, 128 PNG. False when nothing but 2 is left: the
  // file type has no page.
  bool SetPages(uint8_t Pages);
  uint8_t Pages() const { return pages_; }
  // The page the tabs show.
  TIOPreviewPage ActivePage() const;
  // Shows the page with the record's values, as a click on its tab does.
  void SetActivePage(TIOPreviewPage Page);

  // The working values, what the preview encodes with.
  const TIOParamsVals& Work() const { return work_; }
  // The dialog's own I/O component: its parameters hold the preview's colour map.
  TRasterIO& PreviewIO() { return *io_; }

  TLabel *lblOriginalSize, *lblCompressedSize;
  TProgressBar* ProgressBar1;
  TTabSheet* Pages_[kIOPreviewPageCount];
  // JPEG
  TTrackBar* tbJpegQuality;
  TEdit* edJpegQuality;
  TComboBox *cbJpegPhotometric, *cbJpegDctMethod;
  TCheckBox *chJpegOptimalHuffman, *chJpegProgressive;
  TUpDownEdit* edJpegSmoothing;
  // TIFF
  TComboBox *cbTiffCompression, *cbTiffPhotometric, *cbTiffColors;
  TUpDownEdit *edTiffImageIndex, *edTiffPageNumber, *edTiffPageCount;
  TEdit *edTiffXPosition, *edTiffYPosition, *edTiffName, *edTiffDescription, *edTiffPageName;
  // GIF
  TUpDownEdit *edGifImageIndex, *edGifDelay, *edGifXPosition, *edGifYPosition;
  TComboBox* cbGifColors;
  TCheckBox *chGifTransparent, *chGifInterlaced;
  TLabel* lblGifTransparentColor;
  TPanel *pnlGifTransparentColor, *pnlGifBackground;
  // BMP, PCX
  TComboBox *cbBmpCompression, *cbBmpColors, *cbPcxCompression, *cbPcxColors;
  // PNG
  TComboBox *cbPngColors, *cbPngFilter, *cbPngCompression;
  TPanel* pnlPngBackground;
  TCheckBox* chPngInterlaced;

protected:
  void LanguageChanged() override;
  void Arrange() override;
  void Activate() override;
  void RunPreview() override;

private:
  // --- iopreviews_pages.cpp
  void CreatePages();
  void CreateJpegPage();
  void CreateTiffPage();
  void CreateGifPage();
  void CreateBitmapPages();
  void CreatePngPage();
  // --- iopreviews.cpp
  // The colour boxes' items, from the table of what each choice stores.
  void AddColorChoices();
  // Control in a row of Rows, with a label of its own on Control's parent.
  template <class Control>
  Control* Row(std::vector<TCaptionedControl>& Rows, TCaption Caption, Control* New, const char* After = ":");
  TComboBox* Combo(TWinControl* Parent, std::initializer_list<const char*> Items);
  TUpDownEdit* NumberBox(TWinControl* Parent, int Min, int Max);
  TEdit* TextBox(TWinControl* Parent);
  TCheckBox* CheckBox(TWinControl* Parent);
  TPanel* ColorPanel(TWinControl* Parent);
  TGroupBox* Group(TTabSheet* Page, TCaption Caption);
  void ArrangePage(TIOPreviewPage Page);
  // The size labels' room on the left of the buttons.
  int SizeLabelsWidth() const;
  // Page change: values back from the caller's record, controls refilled, preview.
  void PageChanged();
  void FillControls();
  // The controls' values into the working copy; a change of what the
  // encoder writes previews again while "Lock preview" is down.
  void ControlsChanged() override;
  void ReadControls();
  void UpdateTiffColorBox();
  void PickColor(TPanel* Panel, TRsRGB& Value, int32_t Entries);
  void ShowColor(TPanel* Panel, const TRsRGB& Value);
  void WriteActivePage();
  void Progress(int Percent);
  void ReduceLikeTheFile(TBitmap& Target);

  // Each page's captioned rows, and those of its group (if it has one).
  std::vector<TCaptionedControl> rows_[kIOPreviewPageCount], groupRows_[kIOPreviewPageCount];
  TGroupBox* groups_[kIOPreviewPageCount] = {};
  TLabel *lblTiffOf, *lblGifDelayUnit;
  TIOParamsVals* params_ = nullptr;
  TIOParamsVals work_;
  TRasterIO* io_;
  TRasterProc* proc_;
  uint8_t pages_ = 1;
  bool ready_ = false;
  int progressDivisor_ = 1, progressOffset_ = 0;
};

// The bytes an image of this size takes uncompressed, in rows padded to 32 bits.
int64_t OriginalImageSize(int32_t Width, int32_t Height, bool OneBit);
