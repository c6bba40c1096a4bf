/*
 * Drawing lands in surface_, and PaintClient copies the parts Qt asks for to the widget.
 * Invalidate and InvalidateRect only gather an area in invalid_ and set paintPending_; the next
 * PaintClient or FlushPaint then runs Paint once for that area. FitSurface comes before each use
 * on the GUI thread, so the surface follows the client size. The canvas lock keeps painter threads
 * off surface_ while it is copied, replaced or painted.
 */
#include "platform/gui/window/customcontrol.h"

#include <QEvent>
#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <cstring>

#include "platform/gui/window/dispatch.h"
#include "platform/gui/window/messageloop.h"

TCustomControl::TCustomControl(TComponent* AOwner)
    : TWinControl(AOwner), canvas_(std::make_unique<TCanvas>(static_cast<ICanvasTarget&>(*this))) {}

TCustomControl::~TCustomControl() = default;

QImage TCustomControl::SurfaceImage() {
  FitSurface();
  canvas_->Lock();
  QImage copy = surface_.copy();
  canvas_->Unlock();
  return copy;
}

TSurface TCustomControl::CanvasSurface() {
  // Another thread gets the surface at its last fitted size, as only the GUI thread may replace
  // it.
  if (IsGuiThread()) FitSurface();
  if (surface_.isNull()) return TSurface{nullptr, 0, 0, 0, TSurfaceFormat::Bgrx32};
  return TSurface{surface_.bits(), static_cast<ptrdiff_t>(surface_.bytesPerLine()), surface_.width(),
                  surface_.height(), TSurfaceFormat::Bgrx32};
}

void TCustomControl::CanvasChanged(const TRect& Area) {
  if (IsGuiThread()) {
    Widget()->update(OnWidget(Area));
    return;
  }
  // A painter thread drew: the screen is told on the GUI thread, unless the control is gone by then.
  QMetaObject::invokeMethod(Widget(), [this, Area] { Widget()->update(OnWidget(Area)); }, Qt::QueuedConnection);
}

// From client to widget co-ordinates: with an edge of 2, an area at (10, 5) starts at (12, 7).
QRect TCustomControl::OnWidget(const TRect& Area) const {
  return QRect(Area.Left + ClientEdge(), Area.Top + ClientEdge(), Area.Width(), Area.Height());
}

// Keeps the surface the size of the client area, keeping the pixels that
// overlap; new pixels take the control's colour until Paint draws them.
void TCustomControl::FitSurface() {
  const TRect client = ClientRect();
  if (surface_.width() == client.Right && surface_.height() == client.Bottom) return;
  QImage next;
  if (!client.IsEmpty()) {
    next = QImage(client.Right, client.Bottom, QImage::Format_RGB32);
    const uint32_t rgb = ColorToRGB(Color());
    next.fill(QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb)));
  }
  // Copying and swapping share one lock, so nothing drawn in between is lost. Going from 100x50 to
  // 120x40 copies 40 rows of 400 bytes, at 4 bytes a pixel.
  canvas_->Lock();
  const int rows = std::min(next.height(), surface_.height());
  const size_t bytes = static_cast<size_t>(std::min(next.width(), surface_.width())) * 4;
  for (int y = 0; y < rows && bytes > 0; ++y) std::memcpy(next.scanLine(y), surface_.constScanLine(y), bytes);
  surface_ = std::move(next);
  canvas_->Unlock();
}

void TCustomControl::Invalidate() {
  const TRect client = ClientRect();
  paintPending_ = true;
  invalid_ = client;
  Widget()->update(OnWidget(client));
}

void TCustomControl::Validate() {
  paintPending_ = false;
  invalid_ = TRect{};
}

void TCustomControl::InvalidateRect(const TRect& Area) {
  if (Area.IsEmpty()) return;
  paintPending_ = true;
  invalid_ = UnionRect(invalid_, Area);
  Widget()->update(OnWidget(Area));
}

void TCustomControl::RunPaint() {
  // Cleared before Paint runs, so an Invalidate made inside Paint stays pending instead of being
  // wiped afterwards.
  paintPending_ = false;
  const TRect area = invalid_;
  invalid_ = TRect{};
  FitSurface();
  canvas_->Lock();
  canvas_->ResetClip();
  canvas_->IntersectClipRect(area);
  // An exception from Paint stops here, so the clip is still reset and the lock released.
  GuardedCall([this] { Paint(); });
  canvas_->ResetClip();
  canvas_->Unlock();
}

void TCustomControl::FlushPaint() {
  // While the widget is hidden the paint stays pending.
  if (paintPending_ && Widget()->isVisible()) RunPaint();
}

// As a window without CS_HREDRAW / CS_VREDRAW: only what a resize uncovers
// needs painting; with them, all of it.
void TCustomControl::ClientResized(int OldWidth, int OldHeight) {
  const TRect client = ClientRect();
  const uint32_t style = Params().WindowClass.style;
  if (((style & CS_HREDRAW) && client.Right != OldWidth) || ((style & CS_VREDRAW) && client.Bottom != OldHeight)) {
    Invalidate();
    return;
  }
  // From 100x50 to 120x60 this marks columns 100 to 119, then rows 50 to 59; shrinking marks
  // nothing.
  if (client.Right > OldWidth) InvalidateRect(TRect{OldWidth, 0, client.Right, client.Bottom});
  if (client.Bottom > OldHeight) InvalidateRect(TRect{0, OldHeight, client.Right, client.Bottom});
}

void TCustomControl::PaintClient(QPainter& Painter, const QRegion& Region) {
  if (paintPending_) RunPaint();
  FitSurface();
  const int edge = ClientEdge();
  canvas_->Lock();
  // Region is in widget co-ordinates, so the source rectangle moves back by the border.
  for (const QRect& r : Region) Painter.drawImage(r.topLeft(), surface_, r.translated(-edge, -edge));
  canvas_->Unlock();
}

bool TCustomControl::WidgetEvent(QEvent* Event) {
  // A window that comes into view is painted whole.
  if (Event->type() == QEvent::Show) Invalidate();
  return TWinControl::WidgetEvent(Event);
}
