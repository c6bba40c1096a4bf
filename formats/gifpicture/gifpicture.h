#pragma once
// TGIFPicture: a picture class of the platform's registry that holds a whole
// GIF in memory (header, global colour table, frames with their local tables,
// pixels and extensions), loads and saves every block, and gives the first
// frame as a bitmap of the logical screen, and draws itself on a canvas,
// animating through painters (gifpainter.h).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "formats/gifpicture/gifheader.h"
#include "formats/gifpicture/gifsubimage.h"
#include "platform/core/threads.h"
#include "platform/graphics/colors.h"
#include "platform/graphics/geometry.h"
#include "platform/graphics/graphic.h"
#include "platform/graphics/palette.h"

class TBitmap;
class TGIFPainter;

// PaintFlags bits.
enum : uint16_t {
  gpThreaded = 0x0001,
  gpTransparent = 0x0002,
  gpAnimate = 0x0004,
  gpLoop = 0x0008,
  gpLoopForever = 0x0010,
  gpCheckCanvas = 0x0020,
  gpPaintDirect = 0x0040,
  gpClearOnRestart = 0x0080,
  gpTile = 0x0100,
  gpDither = 0x0200,
  gpDitherOnPaletteDisplay = 0x0400,
};

// Unit settings, one set per program, read when an image is created.
inline uint16_t DefaultPaintFlags = 0x060F;
inline uint8_t DefaultReductionMethod = 6;
inline int32_t DefaultReductionBits = 8;
inline uint8_t DefaultDitherKind = 0;
inline uint8_t DefaultCompressionKind = 0;
inline int DefaultPainterLevel = 3;
inline int32_t DefaultAnimationSpeed = 100;
// A screen of 8 bits or fewer per pixel; never so on the displays we run on.
inline bool PaletteDisplay = false;
// Each frame renders its bitmap as soon as it is read.
inline bool RenderOnLoad = false;
inline bool OptimizeOnWrite = false;

inline constexpr const char* sGIFImage = "GIF Image";

enum TProgressStage { psStarting, psRunning, psEnding };
using TGIFProgressEvent = std::function<void(TObject* Sender, TProgressStage Stage, uint8_t PercentDone, bool RedrawNow,
                                             const TRect& R, const std::string& Msg)>;
using TGIFWarning = std::function<void(TObject* Sender, int Severity, const std::string& Message)>;

class TGIFPicture : public TGraphic {
public:
  TGIFPicture();
  ~TGIFPicture() override;
  TGIFPicture(const TGIFPicture&) = delete;
  TGIFPicture& operator=(const TGIFPicture&) = delete;

  int Width() const override { return Header.LogicalWidth; }
  int Height() const override { return Header.LogicalHeight; }
  bool Empty() const override { return Frames.Count() == 0; }
  // Raises "Image width/height too small for contained frames" below a frame's edge.
  void SetWidth(int Value);
  void SetHeight(int Value);

  // A failed load leaves the stream where it began and keeps the frames read.
  // A screen far larger than the file's data could fill (more than 2^24
  // pixels) is cut to what the frames reach.
  void LoadFromStream(TStream& Stream) override;
  void SaveToStream(TStream& Stream) const override;
  std::unique_ptr<TGraphic> Clone() const override;
  // From another GIF picture (keeping this one's event handlers), or from
  // nil (emptied). Other sources are not converted here.
  void Assign(const TPersistent& Source) override;
  // A bitmap receives GetBitmap.
  void AssignTo(TPersistent& Dest);
  // What the picture shows where it is not drawn by a painter.
  const TBitmap* DrawingBitmap() const override;
  // Frame 0 (a still picture, or without gpAnimate), else the animation:
  // the first call starts a painter on the cached bitmap and waits for its
  // first frame; later calls show that bitmap. gpPaintDirect is taken as
  // clear, since painters draw on bitmaps only.
  void Draw(TCanvas& Canvas, const TRect& Rect) const override;

  // A painter of this image on Canvas (pf24bit) in Rect, registered, threaded
  // ones returned suspended; a synchronous one plays inside this call and
  // nullptr is returned, as it is for an empty image or rectangle.
  TGIFPainter* StartPainter(TGIFPainter** OwnerSlot, TBitmap& Canvas, uint16_t Flags, const TRect& Rect);
  // Stops and joins the painter Draw started, then drops the cached bitmap.
  void StopCurrentPainter();
  // Stops and joins every painter.
  void StopAnimation();

  void Reset();
  // The first frame on the logical screen (24 bits), made on first use;
  // nullptr for an empty image. Transparent and uncovered parts show the
  // fill colour.
  TBitmap* GetBitmap();
  void PrepareBitmap();
  void DropBitmap();
  // The colour a painter fills with: BackgroundColor, or for clNone the
  // screen's background colour, or the window colour without a global table.
  TColor FillColor();

  HPALETTE GetPalette();
  void SetPalette(const HPALETTE& Value);

  // Takes the frame; returns its index.
  int AddFrame(std::unique_ptr<TGIFSubImage> Frame);
  void Warning(TObject* Sender, int Severity, const std::string& Message);
  void Progress(TObject* Sender, TProgressStage Stage, uint8_t PercentDone, bool RedrawNow, const std::string& Msg);

  int FileVersion() const;
  int MaxColorResolution() const;
  int MaxBitsPerPixel() const;
  TColor ScreenBackground();
  TGIFGlobalColorMap& GlobalColorMap() { return Header.ColorMap; }
  bool WantsDither() const;
  bool PaletteModified() const { return paletteModified_; }
  void SetPaletteModified(bool Value) { paletteModified_ = Value; }

  // The first loop extension's count; -1 when there is none.
  int LoopCount() const;

  TGIFPictureList Frames{this};
  TGIFHeader Header{this};
  uint16_t PaintFlags;
  uint8_t ReductionMethod;
  int32_t ReductionBits;
  uint8_t DitherKind;
  uint8_t CompressionKind;
  int PainterLevel;
  int32_t AnimationSpeed;
  TColor BackgroundColor = clNone;
  TGIFWarning OnWarning;
  TGIFProgressEvent OnProgress;
  // Sender is the painter; copied into each painter when it is made.
  TNotifyEvent OnAnimationStart, OnBeforeFrame, OnAfterFrame, OnAnimationLoop, OnAnimationEnd;
  // The painters running; taken while the frames must not change.
  TThreadList<TGIFPainter*> Painters;
  TGIFPainter* CurrentPainter = nullptr;

private:
  void FitScreenToData(int64_t FileBytes);
  void StopPainter(TGIFPainter* Painter);
  void RenderBitmap(TCanvas& Canvas, const TRect& Rect, const TBitmap& Bitmap);
  void DrawAnimated(TCanvas& Canvas, const TRect& Rect);
  // Frame 0 drawn over the fill colour.
  void RenderFirstFrame(TBitmap& Bitmap);
  // A grey palette for an image without any colour table.
  HPALETTE DefaultPalette();

  HPALETTE paletteHandle_;
  std::unique_ptr<TBitmap> bitmap_;
  bool inGetPalette_ = false;
  bool painting_ = false;
  // Every painter made, running or ended, until it is joined.
  std::vector<std::unique_ptr<TGIFPainter>> painterObjects_;
  bool paletteModified_ = false;
};

// For operations that rebuild frames: stops every painter and holds the
// painters' lock until it goes.
class TPainterLock {
public:
  explicit TPainterLock(TGIFPicture& Image);
  ~TPainterLock();
  TPainterLock(const TPainterLock&) = delete;
  TPainterLock& operator=(const TPainterLock&) = delete;

private:
  TGIFPicture& image_;
};

// How a frame's image data is read and written.
void ReadFrameData(TGIFSubImage& Frame, TStream& Stream);
void WriteFrameData(TGIFSubImage& Frame, TStream& Stream);
// The same for Pixels (Width x Height) in the frame's stead.
void WriteFramePixels(TGIFSubImage& Frame, TStream& Stream, const uint8_t* Pixels, int Width, int Height);

// A new empty picture, for the picture registry.
std::unique_ptr<TGraphic> NewGIFPicture();
