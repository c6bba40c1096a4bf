#pragma once
// TCustomControl: a window that draws itself into a client-sized surface of
// its own. Its Canvas draws on that surface at any time, inside Paint or not
// (from another thread too, under Canvas.Lock), and reads it back; each
// drawing marks its area for the next copy to the screen. Invalidate asks
// for Paint to run before that copy. The surface is never erased: a resize
// keeps what overlaps, and the new part is left to Paint.

#include <QImage>
#include <memory>

#include "platform/gui/drawing/canvas.h"
#include "platform/gui/window/control.h"

class TCustomControl : public TWinControl, private ICanvasTarget {
public:
  explicit TCustomControl(TComponent* AOwner);
  ~TCustomControl() override;

  TCanvas& Canvas() { return *canvas_; }
  // A copy of the surface as drawn so far.
  QImage SurfaceImage();

  void Invalidate() override;
  // Drops the pending Paint: what was drawn on the canvas meanwhile stands.
  void Validate();

protected:
  // Draws the control on Canvas, clipped to what was invalid; the canvas is
  // locked meanwhile.
  virtual void Paint() {}

  void FlushPaint() override;
  void ClientResized(int OldWidth, int OldHeight) override;
  void PaintClient(QPainter& Painter, const QRegion& Region) override;
  bool WidgetEvent(QEvent* Event) override;

private:
  TSurface CanvasSurface() override;
  void CanvasChanged(const TRect& Area) override;
  void FitSurface();
  void InvalidateRect(const TRect& Area);
  void RunPaint();
  QRect OnWidget(const TRect& Area) const;

  QImage surface_;
  std::unique_ptr<TCanvas> canvas_;
  bool paintPending_ = false;
  TRect invalid_;
};
