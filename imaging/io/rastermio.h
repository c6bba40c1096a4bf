#pragma once
// TRasterMIO: loads every frame of a GIF, every image of a TIFF and every
// frame of an AVI file into an attached multi-image view, one item per
// frame, and keeps one parameter record per item in step with the view's
// items through the view's change list. It stays in step as long as it is
// the first change handler to read the view's last change.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "formats/ioparams.h"
#include "imaging/base/language.h"
#include "imaging/base/twainparams.h"
#include "platform/core/component.h"
#include "platform/graphics/font.h"

class TMultiRasterTarget;
class TStream;

class TRasterMIO : public TComponent {
public:
  explicit TRasterMIO(TComponent* AOwner);
  ~TRasterMIO() override;

  TMultiRasterTarget* AttachedMView() const { return attachedMView_; }
  void SetAttachedMView(TMultiRasterTarget* Value);

  TProgressEvent OnProgress;  // percent of the frames done
  TMsgLanguage MsgLanguage = msSystem;
  uint8_t PreviewsParams = 0;  // set of TIOPreviewsParamsItems
  TFontData PreviewFont;
  TRsTWainParams& TWainParams() { return twainParams_; }

  // The record of item Index; nil outside the items.
  TIOParamsVals* ItemParams(int32_t Index);
  int32_t ItemParamsCount() const { return static_cast<int32_t>(params_.size()); }

  // The attached view's layout and ImageChange.
  void ImageChanged();
  // The save-parameters dialog on item Index's record, with the selected
  // picture in its preview; false without a view, a selection or that item.
  // Defined with the dialogs (imaging_dialogs), which a caller links.
  bool ShowParamsDialog(int32_t Index, uint8_t Pages);

  // By the lower-cased extension: .gif, .tif and .tiff, .avi; anything else
  // loads nothing. Frames go in at the view's selection (or at the start).
  void LoadFromFile(const std::string& FileName);
  void LoadGIFFile(const std::string& FileName);
  void LoadTIFFFile(const std::string& FileName);
  // Raises EInvalidGraphic "unable to open AVI file" or "unable to open AVI
  // stream" when the file or its video cannot be read; a frame that cannot
  // be decoded raises the latter after its empty item was removed, the
  // frames before it staying.
  void LoadAVIFile(const std::string& FileName);
  // A reader's failure leaves the last inserted item empty, those before it in place.
  void LoadGIFStream(TStream& Stream);
  void LoadTIFFStream(TStream& Stream);

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  // One frame or page into Bitmap (Frame, Bitmap, frame count, record).
  using FrameReader = std::function<void(int32_t, TBitmap&, int32_t&, TIOParamsVals&)>;
  // What a format sets on an item it filled (view index, its record).
  using ItemFinisher = std::function<void(int32_t, const TIOParamsVals&)>;
  void LoadFrameStream(FileKind Kind, const FrameReader& Read, const ItemFinisher& Finish);
  void Detach();
  void ViewChanged(TObject* Sender);
  void InsertParams(int32_t Index);
  void DeleteParams(int32_t Index);
  // Every record's GIF and TIFF index := its position.
  void Renumber();
  void Progress(int32_t Done, int32_t Count);

  TMultiRasterTarget* attachedMView_ = nullptr;
  std::vector<std::unique_ptr<TIOParamsVals>> params_;
  TRsTWainParams twainParams_;
};
