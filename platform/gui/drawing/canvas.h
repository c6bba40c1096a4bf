#pragma once
// TCanvas: drawing on pixel memory with the platform's pixel rules. Lines,
// rectangles and fills leave out the right and bottom edge; a line visits its
// start point but not its end; pens combine with the surface by one of the
// sixteen raster operations; hatch brushes use 8x8 patterns aligned to the
// surface origin; clipping is a region of rectangles, exclusions and
// even-odd polygons. Everything but text works on the pixels directly, so
// results are exact on every surface format and need no GUI application.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <string>

#include "platform/core/object.h"
#include "platform/graphics/geometry.h"
#include "platform/graphics/region.h"
#include "platform/gui/drawing/gdiobjects.h"

class TGraphic;
class TBitmap;

// Bgrx32 is blue, green, red, 0xFF: QImage::Format_RGB32 on little-endian.
// Mono1 holds 8 pixels a byte, the leftmost in the top bit; 0 black, 1 white.
enum class TSurfaceFormat { Bgr24, Bgrx32, Mono1 };

// Pixel memory: Top is row 0, Pitch the distance to row 1 (negative for a
// bottom-up bitmap).
struct TSurface {
  uint8_t* Top = nullptr;
  ptrdiff_t Pitch = 0;
  int Width = 0, Height = 0;
  TSurfaceFormat Format = TSurfaceFormat::Bgrx32;
};

// What a canvas draws on: asked for its memory at every operation (it may
// have moved or changed size), told afterwards which area changed.
class ICanvasTarget {
public:
  virtual ~ICanvasTarget() = default;
  virtual TSurface CanvasSurface() = 0;
  virtual void CanvasChanged(const TRect& Area) = 0;
};

// Stretch modes: HALFTONE averages areas, every other mode picks the nearest pixel.
enum : int { BLACKONWHITE = 1, WHITEONBLACK = 2, COLORONCOLOR = 3, HALFTONE = 4 };

class TCanvas : public TPersistent {
public:
  explicit TCanvas(ICanvasTarget& Target);
  ~TCanvas() override;

  TPen& Pen() { return pen_; }
  TBrush& Brush() { return brush_; }
  TFont& Font() { return font_; }

  // Lines with the pen and its mode. LineTo leaves out the end point and
  // moves the pen there; Polyline leaves out its last point and keeps PenPos.
  TPoint PenPos() const { return penPos_; }
  void MoveTo(int X, int Y);
  void LineTo(int X, int Y);
  void Polyline(std::span<const TPoint> Points);

  // Shapes: outline with the pen, inside with the brush, both through the
  // pen's mode. Corners in any order; columns X1..X2-1, rows Y1..Y2-1 (one
  // less on the right and bottom with a clear pen, as on the platform).
  void Rectangle(int X1, int Y1, int X2, int Y2);
  void Ellipse(int X1, int Y1, int X2, int Y2);
  // Even-odd inside, then the closed outline.
  void Polygon(std::span<const TPoint> Points);
  // The brush alone, copied: FillRect fills the rectangle, FrameRect its
  // one-pixel border. Rectangles with Right <= Left or Bottom <= Top draw nothing.
  void FillRect(const TRect& Rect);
  void FrameRect(const TRect& Rect);

  // -1 outside the surface or the clipping.
  TColor Pixels(int X, int Y);
  void SetPixels(int X, int Y, TColor Color);

  // Text needs the GUI application. The text cell's top-left is (X, Y); with
  // a solid brush the cell is first filled with the brush colour. The pen
  // moves to the cell's right end.
  void TextOut(int X, int Y, const std::string& Text);
  int TextWidth(const std::string& Text);
  int TextHeight(const std::string& Text);
  // From the top of the text cell to the baseline.
  int TextAscent();

  // Bitmaps, stretched by our own nearest-neighbour or halftone code as the
  // stretch mode says. Other graphic classes raise EInvalidGraphicOperation.
  void Draw(int X, int Y, const TGraphic& Graphic);
  void StretchDraw(const TRect& Rect, const TGraphic& Graphic);
  // What graphics draw with: the bitmap stretched by the current stretch mode.
  void StretchDrawBitmap(const TRect& Rect, const TBitmap& Bitmap);
  // Source's SourceRect stretched onto Dest; a side of 0 or less draws nothing.
  void CopyRect(const TRect& Dest, TCanvas& Source, const TRect& SourceRect);

  // The bounding box of what drawing may touch.
  TRect ClipRect();
  void ExcludeClipRect(const TRect& Rect);
  void IntersectClipRect(const TRect& Rect);
  // Replaces the clipping by the polygon's even-odd inside (right and bottom edges left out).
  void SelectClipPolygon(std::span<const TPoint> Points);
  void ResetClip();
  // The clipping as a whole (none: the whole surface), for code that keeps
  // clipping of its own and hands the canvas back as it found it.
  const std::optional<TRegion>& ClipRegion() const { return clip_; }
  void SetClipRegion(std::optional<TRegion> Region) { clip_ = std::move(Region); }

  // For drawing from several threads; LockCount tells others the canvas is busy.
  void Lock();
  void Unlock();
  int LockCount() const;

  int StretchBltMode() const { return stretchMode_; }
  void SetStretchBltMode(int Mode) { stretchMode_ = Mode; }

private:
  friend struct TCanvasAccess;

  ICanvasTarget& target_;
  TPen pen_;
  TBrush brush_;
  TFont font_;
  TPoint penPos_;
  std::optional<TRegion> clip_;  // none: the whole surface
  int stretchMode_ = BLACKONWHITE;
  std::recursive_mutex lock_;
  std::atomic<int> lockCount_{0};
};
