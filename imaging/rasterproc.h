#pragma once
// TRasterProc: edits one bitmap, the current bitmap of an attached view, the
// picture of an attached TImage, or a bare bitmap, and keeps one level of
// undo. Operations that change pixels respect the view's selection: a box,
// or a polygon whose outside stays untouched (see rasterprocselection.h).
//
// Split by topic: rasterproc.cpp (attachment, undo, selection),
// rasterprocedit.cpp (the editing operations) and rasterprocclipboard.cpp.

#include <cstdint>
#include <vector>

#include "imaging/base/ioparams.h"
#include "imaging/base/language.h"
#include "imaging/base/resamplefilters.h"
#include "platform/core/component.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/colors.h"
#include "platform/graphics/font.h"
#include "platform/graphics/geometry.h"

class TImage;
class TRsView;
class TSelectionArea;

enum TPRPreviewsParamsItems : uint8_t { prppDefaultLockPreview = 0x01 };

class TRasterProc : public TComponent {
public:
  explicit TRasterProc(TComponent* AOwner);
  ~TRasterProc() override;

  // --- attachment: a view, a TImage or a bare bitmap, one at a time
  TRsView* AttachedRaster() const { return attachedRaster_; }
  // Takes the view's bitmap and follows it through the view's change
  // handlers; nil detaches a view.
  void SetAttachedRaster(TRsView* Value);
  TImage* AttachedTImage() const { return attachedTImage_; }
  // Edits the image's picture as a bitmap; nil detaches an image.
  void SetAttachedTImage(TImage* Value);
  // A bitmap not owned; nil keeps an attached view or image.
  void AttachBitmap(TBitmap* Bitmap);
  // What the operations work on; nil when nothing is attached.
  TBitmap* CurrentBitmap() const;

  // --- settings
  bool AutoUndo() const { return autoUndo_; }
  void SetAutoUndo(bool Value) { autoUndo_ = Value; }
  // The attached view's background, else the component's own.
  TColor GetBackground() const;
  void SetBackground(TColor Value);
  TMsgLanguage MsgLanguage() const { return msgLanguage_; }
  void SetMsgLanguage(TMsgLanguage Value) { msgLanguage_ = Value; }
  uint8_t PreviewsParams() const { return previewsParams_; }  // set of TPRPreviewsParamsItems
  void SetPreviewsParams(uint8_t Value) { previewsParams_ = Value; }
  const TFontData& PreviewFont() const { return previewFont_; }
  void SetPreviewFont(const TFontData& Value) { previewFont_ = Value; }
  // (Sender, percent) from the row loops; there is no abort.
  TProgressEvent OnProgress;

  // --- undo, one level
  virtual void SaveUndo();
  // Copies the saved image back; the copy stays, so Undo again restores it again.
  virtual void Undo();
  void ClearUndo();
  // True once a copy is saved, however small the image: a flag, not the
  // copy's size, tells an empty undo from a one-pixel-wide image.
  bool CanUndo() const { return hasUndo_; }

  // Tells the view (layout and image change) or the bitmap's owner that the
  // pixels changed; every editing operation ends with it.
  void ImageChanged();

  // The view's selection (bitmap pixels, box inclusive) and polygon. False
  // without one: the box is then the whole bitmap and the polygon empty.
  bool GetSelection(int32_t& X1, int32_t& Y1, int32_t& X2, int32_t& Y2, std::vector<TPoint>& Polygon) const;

  // --- editing; each does nothing without a current bitmap
  // Pixels keep their place at the top left; new ones take the background.
  void ResizeCanvas(int32_t NewWidth, int32_t NewHeight);
  void Clear();
  void Crop();
  // 24 and 1 bit: a packed DIB on the clipboard (CF_DIB).
  void CopyToClipboard();
  void CopySelectionToClipboard();
  // The selection to the clipboard, then filled with the background.
  void CutSelectionToClipboard();
  // 24 and 1 bit, within the selection.
  void Negative();
  // 24 bit, within the selection: the system's luminance in every channel.
  void ConvertToGray();
  // 24 and 1 bit, the whole image: 0 mirrors left-right, 1 top-bottom.
  void Flip(int32_t Direction);
  // 24 and 1 bit. A negative size follows the other's aspect; both negative
  // do nothing. rfNone and 1-bit images use the halftone stretch.
  void Resample(int32_t NewWidth, int32_t NewHeight, TResampleFilter Filter);
  // 24 and 1 bit, whole degrees, positive counter-clockwise (rotate.h).
  void Rotate(int32_t Angle, bool AntiAlias);

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  // The formats the pixel operations handle: 24 and 1 bit.
  static bool PixelFormatSupported(const TBitmap& Bitmap);
  void ViewBitmapChanged(TObject* Sender);
  void DetachView();
  void DetachImage();
  void SaveUndoIfAuto();
  // The selection's pixels, or the whole bitmap's without one.
  TSelectionArea SelectedArea(const TBitmap& Bitmap, bool& Selected) const;
  // Runs Routine(row, left, right) over every run of the area's rows,
  // reporting progress after each row.
  template <class Routine>
  void ForEachRun(const TSelectionArea& Area, Routine routine);
  void PutOnClipboard(const std::vector<uint8_t>& Dib);
  void CopyAreaToClipboard(const TBitmap& Bitmap, const TSelectionArea& Area);

  bool autoUndo_ = true;
  TRsView* attachedRaster_ = nullptr;
  TColor background_ = 0;
  TMsgLanguage msgLanguage_ = msSystem;
  uint8_t previewsParams_ = 0;
  TFontData previewFont_;
  TImage* attachedTImage_ = nullptr;
  TBitmap undo_;
  bool hasUndo_ = false;
  TBitmap* currentBitmap_ = nullptr;  // the view's or the bare bitmap
};
