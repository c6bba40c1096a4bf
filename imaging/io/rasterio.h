#pragma once
// TRasterIO: loads images into, and saves them from, one bitmap: the current
// bitmap of an attached view, the picture of an attached TImage, or a bare
// bitmap. The format follows the file's extension; streams carry TIFF, PCX
// and JPEG data behind an optional 12-byte block header.

#include <cstdint>
#include <string>

#include "formats/ioparams.h"
#include "imaging/base/imageattachment.h"
#include "imaging/base/language.h"
#include "imaging/base/twainparams.h"
#include "platform/core/component.h"
#include "platform/graphics/colors.h"
#include "platform/graphics/font.h"

class TBitmap;
class TPictureHolder;
class TRasterTarget;
class TStream;
struct TImageFormat;

enum TIOPreviewsParamsItems : uint8_t { ioppDefaultLockPreview = 0x01 };

class TRasterIO : public TComponent, public IIOParamsOwner {
public:
  explicit TRasterIO(TComponent* AOwner);
  ~TRasterIO() override;

  // What loads and saves work on; nil when nothing is attached.
  TBitmap* CurrentBitmap() const { return attachment_.Bitmap(); }

  TRasterTarget* AttachedRaster() const { return attachment_.Raster(); }
  void SetAttachedRaster(TRasterTarget* Value);
  // A TImage, known as the picture holder it is.
  TPictureHolder* AttachedTImage() const { return attachment_.Image(); }
  void SetAttachedTImage(TPictureHolder* Value);
  // A bare bitmap (not owned). nil keeps an attached view or TImage.
  void AttachBitmap(TBitmap* Bitmap);

  // The attached view's background, else the component's own colour.
  TColor Background() const;
  void SetBackground(TColor Value);

  TIOParamsVals& Params() { return params_; }
  const TIOParamsVals& Params() const { return params_; }
  // Takes the parameters of a TRasterIO source; ignores any other object.
  void AssignParams(const TObject* Source);
  void AssignParams(const TIOParamsVals& Source);

  TProgressEvent OnProgress;
  TMsgLanguage MsgLanguage = msSystem;
  uint8_t PreviewsParams = 0;  // set of TIOPreviewsParamsItems
  bool StreamHeaders = true;
  TFontData PreviewFont;
  TRsTWainParams& TWainParams() { return twainParams_; }

  // Cleared when a load or save starts; Abort during one (from OnProgress,
  // say) makes the codec stop at its next unit of work.
  bool Aborting() const { return aborting_; }
  void Abort() { aborting_ = true; }

  // By the lower-cased extension of the name part: an unknown extension
  // loads nothing (and clears FileName and FileType), saves BMP.
  void LoadFromFile(const std::string& FileName);
  void SaveToFile(const std::string& FileName);
  // Whether SaveToFile writes the format the name's extension stands for
  // (an ICO, say, would get BMP bytes).
  static bool WritesFormatOf(const std::string& FileName);

  // File loads. On success they record FileName and FileType, pass the
  // resolution to the view and lay it out again; failures raise
  // EInvalidGraphic with the component's own text (the codec's failure
  // nested inside it).
  void LoadJPEGFile(const std::string& FileName);
  void LoadPNGFile(const std::string& FileName);
  int32_t LoadTIFFFile(const std::string& FileName);  // images in the file
  void LoadPCXFile(const std::string& FileName);
  int32_t LoadGIFFile(const std::string& FileName);  // frames in the file
  void LoadBMPFile(const std::string& FileName);
  void LoadICOFile(const std::string& FileName);
  void LoadCURFile(const std::string& FileName);
  // Renders a WMF or EMF file; a negative size follows the metafile's
  // proportions, both negative its own size, 0 does nothing.
  void ImportMetafile(const std::string& FileName, int Width, int Height);

  // File saves replace the file only once the whole image is written: a
  // failed or aborted save leaves an existing file as it was.
  void SaveJPEGFile(const std::string& FileName);
  void SavePCXFile(const std::string& FileName);
  void SaveGIFFile(const std::string& FileName);
  void SaveTIFFFile(const std::string& FileName);
  void SavePNGFile(const std::string& FileName);
  void SaveBMPFile(const std::string& FileName);

  // Stream saves at the stream's position; TIFF, PCX and JPEG behind the
  // block header when StreamHeaders is set.
  void SaveGIFStream(TStream& Stream);
  void SaveTIFFStream(TStream& Stream);
  void SavePCXStream(TStream& Stream);
  void SaveBMPStream(TStream& Stream);
  void SaveJPEGStream(TStream& Stream);
  void SavePNGStream(TStream& Stream);
  // Reads JPEG data, with or without a block header; after a header the
  // stream is left just behind the block.
  void LoadJPEGStream(TStream& Stream);

  // Fills Params from the header of the image at the stream's position (kind
  // by content); FileType 0 when it cannot be read. Never raises.
  void ReadParamsOnly(TStream& Stream);
  void ReadParamsOnlyFromFile(const std::string& FileName);

  // The save-parameters dialog on a copy of the current bitmap (made 24 bit
  // first unless it is 1 or 24 bit), editing Params; Pages as the dialog
  // takes them. True when it closed with OK; false without a bitmap or
  // when the page set leaves no page. Defined with the dialogs
  // (imaging_dialogs), which a caller links.
  bool ShowParamsDialog(uint8_t Pages);

  // IIOParamsOwner
  const TBitmap* ParamsBitmap() const override { return CurrentBitmap(); }
  bool ParamsViewDpi(int& dpiX, int& dpiY) const override;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  TFilterProgress MakeProgress();
  // A file load through the format's reader; the images it counted.
  int32_t LoadFile(const TImageFormat& Format, const std::string& FileName);
  // The end of every successful load.
  void LoadDone(const std::string& FileName, FileKind Kind);
  void SetLoadedKind(FileKind Kind);
  void ImageChanged();
  // Start of every save: false when there is nothing to save.
  bool PrepareSave();
  // Writes the format on a temporary name beside FileName, then puts it in place.
  void SaveFile(const TImageFormat& Format, const std::string& FileName);
  // Writes the format at the stream's position, behind its block header
  // when it has one and StreamHeaders is set.
  void SaveStream(const TImageFormat& Format, TStream& Stream);
  // Paints the 24-bit bitmap in Background.
  void FillBackground();

  // First: the parameters ask for the bitmap from their construction on.
  TImageAttachment attachment_{*this};
  bool aborting_ = false;
  TIOParamsVals params_;
  TRsTWainParams twainParams_;
};

// The kind of the image at the stream's position, judged by its first bytes;
// the position is kept.
FileKind DetectStreamFormat(TStream& Stream);
// Frames of a GIF file; 0 when it cannot be read.
int32_t GifFileImageCount(const std::string& FileName);
// Images of a TIFF file; raises EFOpenError when it cannot be opened.
int32_t TiffFileImageCount(const std::string& FileName);
