#pragma once
// TfIOPreviews: the save-parameters dialog. One page per written format
// (JPEG, TIFF, GIF, BMP, PCX, PNG) edits a working copy of the caller's
// parameters; a preview encodes the source with them and shows the size
// the file would have and, in the result view, how it would look. OK
// writes the active page's values, and only those, into the caller's record.

#include <cstdint>

#include "imaging/base/ioparams.h"
#include "imaging/previewform.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QProgressBar;
class QSlider;
class QSpinBox;
class TBitmap;
class TRasterIO;
class TRasterProc;

// Pages by their bit of the page set, in tab order.
enum TIOPreviewPage { ippJPEG, ippTIFF, ippGIF, ippBMP, ippPCX, ippPNG };
inline constexpr int kIOPreviewPageCount = 6;

class TfIOPreviews : public TPreviewForm {
public:
  explicit TfIOPreviews(TComponent* AOwner);
  ~TfIOPreviews() override;

  // The caller's record: read on every page change, written on OK only.
  void SetParams(TIOParamsVals* Params) { params_ = Params; }
  void SetLanguage(TMsgLanguage Language) override;
  // Bits: 1 every page, 2 the page of the record's FileType, 4 JPEG, 8 TIFF,
  // 16 GIF, 32 BMP, 64 PCX, 128 PNG. False when nothing but 2 is left: the
  // file type has no page.
  bool SetPages(uint8_t Pages);
  uint8_t Pages() const { return pages_; }
  // The page the tabs show.
  TIOPreviewPage ActivePage() const;
  void SetActivePage(TIOPreviewPage Page);

  // The working values, what the preview encodes with.
  const TIOParamsVals& Work() const { return work_; }
  // The dialog's own I/O component: its parameters hold the preview's colour map.
  TRasterIO& PreviewIO() { return *io_; }

  QLabel *lblOriginalSize, *lblCompressedSize;
  QProgressBar* ProgressBar1;
  QWidget* Pages_[kIOPreviewPageCount];
  // JPEG
  QSlider* tbJpegQuality;
  QLineEdit* edJpegQuality;
  QComboBox *cbJpegPhotometric, *cbJpegDctMethod;
  QCheckBox *chJpegOptimalHuffman, *chJpegProgressive;
  QSpinBox* edJpegSmoothing;
  // TIFF
  QComboBox *cbTiffCompression, *cbTiffPhotometric, *cbTiffColors;
  QSpinBox *edTiffImageIndex, *edTiffPageNumber, *edTiffPageCount;
  QLineEdit *edTiffXPosition, *edTiffYPosition, *edTiffName, *edTiffDescription, *edTiffPageName;
  // GIF
  QSpinBox *edGifImageIndex, *edGifDelay, *edGifXPosition, *edGifYPosition;
  QComboBox* cbGifColors;
  QCheckBox *chGifTransparent, *chGifInterlaced;
  QLabel* lblGifTransparentColor;
  QPushButton *pnlGifTransparentColor, *pnlGifBackground;
  // BMP, PCX
  QComboBox *cbBmpCompression, *cbBmpColors, *cbPcxCompression, *cbPcxColors;
  // PNG
  QComboBox *cbPngColors, *cbPngFilter, *cbPngCompression;
  QPushButton* pnlPngBackground;
  QCheckBox* chPngInterlaced;

protected:
  void Activate() override;
  void RunPreview() override;

private:
  void CreatePages();
  QWidget* AddPage(TIOPreviewPage Page, const char* Title);
  // Page change: values back from the caller's record, controls refilled, preview.
  void PageChanged();
  void FillControls();
  // The controls' values into the working copy; a change of what the
  // encoder writes previews again while "Lock preview" is down.
  void ControlsChanged();
  void ReadControls();
  void UpdateTiffColorBox();
  void PickColor(QPushButton* Panel, TRsRGB& Value, int32_t Entries);
  void ShowColor(QPushButton* Panel, const TRsRGB& Value);
  void WriteActivePage();
  void Progress(int Percent);
  void ReduceLikeTheFile(TBitmap& Target);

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
