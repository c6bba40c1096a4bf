#pragma once
// TRasterProc: edits one bitmap, the current bitmap of an attached view, the
// picture of an attached TImage, or a bare bitmap, and keeps one level of
// undo. Operations that change pixels respect the view's selection: a box,
// or a polygon whose outside stays untouched (see rasterprocselection.h).
//
// Split by topic: rasterproc.cpp (attachment, undo, selection),
// rasterprocedit.cpp (the editing operations), rasterprocclipboard.cpp,
// rasterproccolors.cpp (colour reduction and statistics), and the free pixel
// routines below: rasterprocadjust.cpp (colour adjustments, levels and
// equalisation), rasterprocfilter.cpp (user filters and their files),
// rasterproceffects.cpp (bump map, lens, wave) and colorspaces.cpp.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "imaging/base/filterprogress.h"
#include "imaging/base/imageattachment.h"
#include "imaging/base/language.h"
#include "imaging/base/resamplefilters.h"
#include "imaging/base/rsrgb.h"
#include "platform/core/component.h"
#include "platform/core/exceptions.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/colors.h"
#include "platform/graphics/font.h"
#include "platform/graphics/geometry.h"

class TPictureHolder;
class TRasterTarget;
class TSelectionArea;

enum TPRPreviewsParamsItems : uint8_t { prppDefaultLockPreview = 0x01 };

// Pixel counts of one level: red, green and blue channel values and the grey
// value (the system's luminance).
struct THistogramCounts {
  uint32_t r, g, b, gray;
};
using THistogramArray = std::array<THistogramCounts, 256>;
static_assert(sizeof(THistogramArray) == 4096);

// A 3x3 filter: nine weights row by row from the top left, then the divisor
// (0 counts as 1).
struct TUserFilter {
  std::array<int32_t, 9> Weights{};
  int32_t Divisor = 0;
};

class EFilterInvalid : public Exception {
public:
  using Exception::Exception;
};

class TRasterProc : public TComponent {
public:
  explicit TRasterProc(TComponent* AOwner);
  ~TRasterProc() override;

  // --- attachment: a view, a TImage or a bare bitmap, one at a time
  TRasterTarget* AttachedRaster() const { return attachment_.Raster(); }
  // Takes the view's bitmap and follows it through the view's change
  // handlers; nil detaches a view.
  void SetAttachedRaster(TRasterTarget* Value);
  // A TImage, known as the picture holder it is.
  TPictureHolder* AttachedTImage() const { return attachment_.Image(); }
  // Edits the image's picture as a bitmap; nil detaches an image.
  void SetAttachedTImage(TPictureHolder* Value);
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

  // --- colours; 24 bit only
  // Above 2 colours the quantizer's palette of N (the image stays 24 bit);
  // 2 or fewer dither the image to 1 bit.
  void ReduceColors(int32_t N);
  // As ReduceColors; ColorMap receives the palette used (N entries), or
  // black and white for the 1-bit result.
  void ReduceColorsPalette(int32_t N, std::vector<TRsRGB>& ColorMap);
  // Distinct colours in the selection's box; 2 for any 1-bit image, 0
  // without a bitmap or for other formats.
  int32_t CountColors() const;
  // Counts over the selection's box; left untouched unless the current
  // bitmap is 24 bit, so callers zero it first.
  void ComputeHistogram(THistogramArray& Histogram) const;

  // --- the processing preview dialog (imaging/dialogs/previews.h, defined
  // there: a caller links imaging_dialogs); 24 bit, at least 2x2
  // Pages: 1 every page, else 2 << page for each page shown. On OK the
  // result replaces the selection (a polygon's outside stays); True then.
  bool ShowPreviewsDialog(uint16_t Pages);

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  // The formats the pixel operations handle: 24 and 1 bit.
  static bool PixelFormatSupported(const TBitmap& Bitmap);
  void SaveUndoIfAuto();
  // The selection's pixels, or the whole bitmap's without one.
  TSelectionArea SelectedArea(const TBitmap& Bitmap, bool& Selected) const;
  // Runs Routine(row, left, right) over every run of the area's rows,
  // reporting progress after each row.
  template <class Routine>
  void ForEachRun(const TSelectionArea& Area, Routine routine);
  void PutOnClipboard(const std::vector<uint8_t>& Dib);
  void CopyAreaToClipboard(const TBitmap& Bitmap, const TSelectionArea& Area);

  // Progress of this component's own row loops, with itself as Sender.
  TFilterProgress OwnProgress();

  bool autoUndo_ = true;
  TMsgLanguage msgLanguage_ = msSystem;
  uint8_t previewsParams_ = 0;
  TFontData previewFont_;
  TBitmap undo_;
  bool hasUndo_ = false;
  TImageAttachment attachment_{*this};
};

// --- free pixel routines of the processing unit
// They work in place on a 24-bit bitmap and return at once for any other
// format. Rectangles are inclusive and limited to the bitmap. Progress goes
// to Progress.OnProgress with Progress.ProgressSender after each row (the
// record itself is not written). Colours given as uint32_t are packed: blue
// in bits 0-7, green 8-15, red 16-23.

// Every pixel of the rectangle replaced by ColorMap[index] of a quantizer's
// palette of N colours; ColorMap, when given, receives the palette (N
// entries), otherwise a temporary one is used.
void QuantizeBitmap(TBitmap& Bitmap, int32_t N, std::vector<TRsRGB>* ColorMap, TObject* Sender,
                    const TProgressEvent& OnProgress);
// The histogram of the box X1..Y2 (zeroed first); 24 bit only.
void BitmapHistogram(const TBitmap& Bitmap, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2,
                     THistogramArray& Histogram);
// Distinct colours of the box; 24 bit only (0 otherwise).
int32_t BitmapColorCount(const TBitmap& Bitmap, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);
// The mean of each channel, truncated; 128 for all three for an empty bitmap.
void AverageColor(const TBitmap& Bitmap, int32_t& R, int32_t& G, int32_t& B);

// Channels move away from (Contrast > 0) or toward (< 0) the centre colour;
// Contrast -100..100, 0 changes nothing, -100 gives the centre colour.
void AdjustContrast(TBitmap& Bitmap, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t Contrast,
                    int32_t CenterR, int32_t CenterG, int32_t CenterB, const TFilterProgress& Progress);
// Offsets on the 0..359 / 0..99 / 0..99 scale; hues wrap round the circle.
// All offsets 0 leave the image as it is.
void AdjustHSV(TBitmap& Bitmap, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t dHue, int32_t dSat,
               int32_t dVal, const TFilterProgress& Progress);
// dHue in degrees (wrapping), dSat and dLum in percent.
void AdjustHSL(TBitmap& Bitmap, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t dHue, int32_t dSat,
               int32_t dLum, const TFilterProgress& Progress);
void AdjustRGB(TBitmap& Bitmap, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t dR, int32_t dG, int32_t dB,
               const TFilterProgress& Progress);
// Per channel: a value not above LowLimit's becomes LowColor's, then a value
// above HighLimit's becomes HighColor's. Black and white limits change nothing.
void ApplyThreshold(TBitmap& Bitmap, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, uint32_t LowLimit,
                    uint32_t HighLimit, uint32_t LowColor, uint32_t HighColor, const TFilterProgress& Progress);
// Per channel, Low becomes 0 and High 255 and the values between stretch
// linearly; a channel whose High is not above its Low keeps its values.
void StretchLevels(TBitmap& Bitmap, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, uint32_t Low, uint32_t High,
                   const TFilterProgress& Progress);
// Levels spread by the grey histogram of the whole bitmap; the rectangle
// changes. Pictures of fewer than 256 pixels stay as they are.
void EqualizeHistogram(TBitmap& Bitmap, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2,
                       const TFilterProgress& Progress);
// The 3x3 convolution; edge pixels repeat beyond the bitmap's border.
void ApplyUserFilter(TBitmap& Bitmap, const TUserFilter& Filter, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2,
                     const TFilterProgress& Progress);
// The 43-byte filter file: 1, 3, 3, then the nine weights and the divisor as
// little-endian Int32. Raises EFilterInvalid "unrecognized filter" for
// another header or size, or a divisor of 0.
void LoadFilter(const std::string& FileName, TUserFilter& Filter);
// A divisor of 0 is stored as 1, the value it stands for.
void SaveFilter(const std::string& FileName, const TUserFilter& Filter);
// A light spot of LightWidth x LightHeight at (LightX, LightY) lit over the
// relief of the rectangle's luminance; SourcePercent of the picture stays.
void BumpMapEffect(TBitmap& Bitmap, int32_t LightX, int32_t LightY, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2,
                   uint32_t LightColor, int32_t SourcePercent, int32_t LightWidth, int32_t LightHeight,
                   const TFilterProgress& Progress);
// An elliptic lens of Width x Height centred at (CenterX, CenterY) with the
// given refraction index (below 1 counts as 1).
void LensEffect(TBitmap& Bitmap, int32_t CenterX, int32_t CenterY, int32_t Width, int32_t Height,
                double Refraction, const TFilterProgress& Progress);
// Circular waves from the centre; Phase in degrees. Amplitude or WaveLength
// 0, or a bitmap narrower or lower than 2, changes nothing.
void WaveEffect(TBitmap& Bitmap, int32_t Amplitude, int32_t WaveLength, int32_t Phase, bool Reflective,
                const TFilterProgress& Progress);
