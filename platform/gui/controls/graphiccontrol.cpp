/*
 * Gives a control without a window a canvas by painting on an off-screen image first. PaintWidget
 * attaches the image to the device context, runs Paint and copies the result to the widget.
 */
#include "platform/gui/controls/graphiccontrol.h"

#include <QImage>
#include <QPainter>
#include <QWidget>

#include "platform/core/scopeexit.h"
#include "platform/gui/controls/ownerdraw.h"

struct TGraphicControl::TPaintSurface {
  QImage image;
  TImageDC dc;
};

TGraphicControl::TGraphicControl(TComponent* AOwner) : TControl(AOwner), surface_(std::make_unique<TPaintSurface>()) {
  Widget()->setAttribute(Qt::WA_OpaquePaintEvent, false);
}

TGraphicControl::~TGraphicControl() = default;

TCanvas& TGraphicControl::Canvas() { return surface_->dc.Canvas(); }

void TGraphicControl::PaintWidget(QPainter& Painter, const QRegion&) {
  if (Width() <= 0 || Height() <= 0) return;
  QImage& image = surface_->image;
  // The image is kept between paints and remade only when the size changes.
  if (image.width() != Width() || image.height() != Height()) image = QImage(Width(), Height(), QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  surface_->dc.SetImage(&image);
  // Detaches the image even when Paint throws.
  TScopeExit detach{[this] { surface_->dc.SetImage(nullptr); }};
  Canvas().ResetClip();
  Paint();
  Painter.drawImage(0, 0, image);
}
