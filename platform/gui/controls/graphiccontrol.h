#pragma once
// TGraphicControl: a control without a window of its own that paints itself
// on a canvas. Each Paint starts on a clear canvas of the control's size:
// what Paint leaves unpainted shows the parent through.

#include <memory>

#include "platform/gui/window/control.h"

class TCanvas;

class TGraphicControl : public TControl {
public:
  explicit TGraphicControl(TComponent* AOwner);
  ~TGraphicControl() override;

protected:
  // What Paint draws on; outside Paint drawing goes nowhere, measuring text works.
  TCanvas& Canvas();
  virtual void Paint() {}

  void PaintWidget(QPainter& Painter, const QRegion& Region) final;

private:
  struct TPaintSurface;
  std::unique_ptr<TPaintSurface> surface_;
};
