#pragma once
// Plays metafile drawing on a TCanvas. The record readers call it with
// logical coordinates; it maps them through the world transform, the
// mapping mode with its window and viewport, and from the reference space
// onto the target rectangle, keeps the device context and the object table,
// collects paths, and draws with the canvas's exact pixel rules. The canvas
// gets its pen, brush, font, clipping and stretch mode back afterwards.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/graphics/bitmap.h"
#include "platform/gui/drawing/canvas.h"
#include "platform/gui/metafile/metafileheader.h"
#include "platform/gui/metafile/metafilestate.h"

class TMetafilePlayer {
public:
  TMetafilePlayer(TCanvas& Canvas, const TRect& Target, const TMetafileHeader& Header, const TMfDcState& Initial);
  ~TMetafilePlayer();
  TMetafilePlayer(const TMetafilePlayer&) = delete;
  TMetafilePlayer& operator=(const TMetafilePlayer&) = delete;

  TMfDcState& State() { return state_; }
  TMfObjectTable& Objects() { return objects_; }

  // Mapping. Zero extents are refused, as on the platform.
  void SetMapMode(int Mode);
  void SetWindowOrg(TMfPoint Org) { state_.WindowOrg = Org; }
  void SetViewportOrg(TMfPoint Org) { state_.ViewportOrg = Org; }
  void SetWindowExt(TMfPoint Ext);
  void SetViewportExt(TMfPoint Ext);
  void ScaleWindowExt(int32_t XNum, int32_t XDenom, int32_t YNum, int32_t YDenom);
  void ScaleViewportExt(int32_t XNum, int32_t XDenom, int32_t YNum, int32_t YDenom);
  // Mode: 1 identity, 2 Transform before the current one, 3 after it, 4 replace.
  void ModifyWorldTransform(const TXForm& Transform, uint32_t Mode);

  // Device context.
  void SaveDC() { saved_.Save(state_); }
  void RestoreDC(int32_t Which);
  // Table indices, or EMF stock objects (0x80000000 + n).
  void SelectObject(uint32_t Index);
  void DeleteObject(uint32_t Index) { objects_.Delete(Index); }

  // Clipping by logical rectangles, by rectangles in reference units (EMF
  // regions; none with RGN_COPY removes the clipping), and by the path.
  void IntersectClipRect(TMfPoint A, TMfPoint B);
  void ExcludeClipRect(TMfPoint A, TMfPoint B);
  void CombineClipRects(std::span<const TMfFrame> Rects, int Mode);
  void SelectClipPath(int Mode);

  // Lines and shapes; inside a path they add figures to it instead.
  void MoveTo(TMfPoint P);
  void LineTo(TMfPoint P);
  void Polyline(std::span<const TMfPoint> Points);
  void PolylineTo(std::span<const TMfPoint> Points);
  // The first point, then three points (two controls and an end) per curve.
  void PolyBezier(std::span<const TMfPoint> Points);
  void PolyBezierTo(std::span<const TMfPoint> Points);
  void Polygon(std::span<const TMfPoint> Points);
  void PolyPolygon(std::span<const std::vector<TMfPoint>> Rings);
  void PolyPolyline(std::span<const std::vector<TMfPoint>> Lines);
  void Rectangle(TMfPoint A, TMfPoint B);
  void RoundRect(TMfPoint A, TMfPoint B, TMfPoint Corner);
  void Ellipse(TMfPoint A, TMfPoint B);

  // Text at a logical point, placed by the text alignment; Box is the
  // logical rectangle that ETO_OPAQUE fills and ETO_CLIPPED clips to.
  void TextOut(TMfPoint At, const std::string& Utf8, uint32_t Options, const std::optional<TMfFrame>& Box);
  // Part (in pixels from the top-left) of Bitmap, stretched onto the logical
  // rectangle from Org by Ext; extents that turn negative on the device mirror it.
  void StretchBitmap(TMfPoint Org, TMfPoint Ext, const TBitmap& Bitmap, const TRect& Part);
  // The logical rectangle filled by a raster operation without a source.
  void PatBlt(TMfPoint Org, TMfPoint Ext, uint32_t Rop);

  // Paths.
  void BeginPath();
  void EndPath() { pathOpen_ = false; }
  void AbortPath();
  void CloseFigure();
  void FillPath();
  void StrokePath();
  void StrokeAndFillPath();

private:
  // A figure in target pixels, before rounding.
  struct TFigure {
    std::vector<TMfPoint> Points;
    bool Closed = false;
  };

  // Logical point to target pixels, and its parts.
  TMfPoint ToDevice(TMfPoint P) const;
  std::vector<TMfPoint> ToDevice(std::span<const TMfPoint> Points) const;
  void PageScale(double& Sx, double& Sy) const;
  // How logical x and y grow on the device.
  void DeviceAxes(double& XX, double& XY, double& YX, double& YY) const;
  bool Axial() const;
  TRect DeviceRect(TMfPoint A, TMfPoint B) const;
  static TPoint Pixel(TMfPoint Device);
  static std::vector<TPoint> Pixels(const std::vector<TMfPoint>& Device);
  int EllipseSteps(TMfPoint A, TMfPoint B) const;

  void ApplyPen();
  void ApplyBrush();
  void ApplyFont();
  void ApplyClip();
  void SetClip(TRegion Region);
  TRegion CurrentClip() const;
  void Combine(const TRegion& Region, int Mode);

  // Adds to the path when one is open, else draws.
  void Figures(std::vector<TFigure> Figures, bool Fill);
  void Append(std::vector<TMfPoint> Device);  // continues the path's open figure
  void Stroke(const std::vector<TFigure>& Figures);
  void Fill(const std::vector<TFigure>& Figures);
  void EndFigure() { figureOpen_ = false; }

  TCanvas& canvas_;
  TRect target_;
  TMfFrame frame_;
  double unitsPerMmX_, unitsPerMmY_;
  double kx_, ky_;  // target pixels per reference unit
  TRect limit_;     // what the canvas lets drawing touch
  TMfDcState state_;
  TMfObjectTable objects_;
  TMfDcStack saved_;
  std::vector<TFigure> path_;
  bool pathOpen_ = false, figureOpen_ = false;

  // The canvas as it was given.
  TPen canvasPen_;
  TBrush canvasBrush_;
  TFont canvasFont_;
  std::optional<TRegion> canvasClip_;
  int canvasStretchMode_;
  TPoint canvasPenPos_;
};
