// TRasterView: what the mouse does: click zoom, drag scrolling and selecting.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "imaging/base/pixelmath.h"
#include "imaging/views/rasterview.h"
#include "imaging/views/rasterview_math.h"

namespace {

// The handlers work in client pixels whatever the selection base says.
class TClientBaseScope {
public:
  explicit TClientBaseScope(TRsSelectionBase& Base) : base_(Base), saved_(Base) { Base = iesbClientArea; }
  ~TClientBaseScope() { base_ = saved_; }
  TClientBaseScope(const TClientBaseScope&) = delete;
  TClientBaseScope& operator=(const TClientBaseScope&) = delete;

private:
  TRsSelectionBase& base_;
  TRsSelectionBase saved_;
};

constexpr int32_t kClickZoomSteps[] = {2, 5, 10, 25, 33, 50, 75, 100};

}  // namespace

void TRasterView::SetMouseInteract(TRsMouseInteract Value) {
  if (Value == mouseInteract_) return;
  // The first mode the new value adds decides which others may stay beside it.
  struct TRule {
    TRsMouseInteractItems Added;
    TRsMouseInteract Keeps;
  };
  static constexpr TRule kRules[] = {
      {miScroll, TRsMouseInteract(miZoom) | miScroll},
      {miSelect, TRsMouseInteract(miZoom) | miSelect},
      {miSelectPolygon, miSelectPolygon},
      {miSelectCircle, miSelectCircle},
      {miSelectZoom, TRsMouseInteract(miZoom) | miSelectZoom},
      {miZoom, TRsMouseInteract(miZoom) | miScroll | miSelect | miSelectZoom},
  };
  const uint8_t added = Value.Bits() & ~mouseInteract_.Bits();
  for (const TRule& rule : kRules)
    if (added & rule.Added) {
      Value = TRsMouseInteract::FromBits(Value.Bits() & rule.Keeps.Bits());
      break;
    }
  mouseInteract_ = Value;
}

TPoint TRasterView::ClampToImage(int32_t X, int32_t Y) const {
  return TPoint{IntLimit(X, offsetX_, offsetX_ + extentX_ - 1), IntLimit(Y, offsetY_, offsetY_ + extentY_ - 1)};
}

void TRasterView::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TRsView::MouseDown(Button, Shift, X, Y);
  // Drags repaint unfiltered, at full speed. A second button keeps the filter remembered by the first.
  if (!filterSaved_) {
    savedFilter_ = zoomFilter_;
    filterSaved_ = true;
    if (zoomFilter_ != rfNone) SetZoomFilter(rfNone);
  }
  TClientBaseScope clientBase(selectionBase_);
  const TPoint p = ClampToImage(X, Y);
  mouseDown_ = p;
  rubberEnd_ = p;
  viewAtMouseDown_ = TPoint{viewX_, viewY_};

  if (mouseInteract_.Contains(miSelectPolygon)) {
    if (!drawingPolygon_) Deselect();
    TPoint q = p;
    if (Shift.Contains(ssCtrl) && !current_->Points.empty()) {
      const TPoint last = LastPointOnClient();
      SnapLineEnd(last.X, last.Y, q.X, q.Y);
    }
    AddSelectionPoint(q.X, q.Y);
    drawingPolygon_ = true;
  } else if (mouseInteract_.Contains(miSelect) || mouseInteract_.Contains(miSelectZoom)) {
    draggingRect_ = true;
  } else if (mouseInteract_.Contains(miSelectCircle)) {
    if (!draggingCircle_) Deselect();
    draggingCircle_ = true;
    ShowOutline();
  } else {
    return;
  }
  DoSelectionChange();
}

void TRasterView::MouseMove(TShiftState Shift, int X, int Y) {
  TRsView::MouseMove(Shift, X, Y);
  TClientBaseScope clientBase(selectionBase_);
  const TPoint c = ClampToImage(X, Y);
  TPoint end = c;
  if (MouseCapture()) {
    if (mouseInteract_.Contains(miScroll))
      SetViewXY(SaturateInt32(int64_t{viewAtMouseDown_.X} + mouseDown_.X - X),
                SaturateInt32(int64_t{viewAtMouseDown_.Y} + mouseDown_.Y - Y));
    if (draggingRect_) {
      AutoScrollDrag(X, Y);
      SelectRect(mouseDown_.X, mouseDown_.Y, c.X, c.Y);
      DoSelectionChange();
    }
    if (drawingPolygon_) {
      // Freehand: a point at every move.
      AutoScrollDrag(X, Y);
      TRsView::Repaint();
      DrawRubberLine();
      const TPoint b = ToBitmap(c.X, c.Y);
      AppendSelectionPoint(*current_, b.X, b.Y);
      DrawSelections(this);
      DoSelectionChange();
    }
    if (draggingCircle_) DragEllipse(Shift, X, Y);
  } else if (drawingPolygon_) {
    DrawRubberLine();  // inverting twice erases it
    if (Shift.Contains(ssCtrl) && !current_->Points.empty()) {
      const TPoint last = LastPointOnClient();
      SnapLineEnd(last.X, last.Y, end.X, end.Y);
    }
    rubberEnd_ = end;
    DrawRubberLine();
    DoSelectionChange();
  }
  // The line stays anchored where it was drawn, snapped or not, so the next move erases it exactly.
  rubberEnd_ = end;
}

// The ellipse (a circle with Ctrl) around the mouse-down point through (X, Y).
void TRasterView::DragEllipse(TShiftState Shift, int32_t X, int32_t Y) {
  AutoScrollDrag(X, Y);
  const TPoint c = ClampToImage(X, Y);
  ClearSelectionPoints(true);
  int32_t rx = std::abs(mouseDown_.X - c.X), ry = std::abs(mouseDown_.Y - c.Y);
  if (Shift.Contains(ssCtrl)) rx = ry = std::max(rx, ry);
  constexpr double kTwoPi = 2 * std::numbers::pi;
  const int32_t n = static_cast<int32_t>(std::trunc(std::min(rx, ry) * kTwoPi)) / 4;
  for (int32_t k = 0; k < n; ++k) {
    const double a = kTwoPi / n * k;
    const TPoint b = ToBitmap(static_cast<int32_t>(std::trunc(std::cos(a) * rx + mouseDown_.X)),
                              static_cast<int32_t>(std::trunc(std::sin(a) * ry + mouseDown_.Y)));
    AppendSelectionPoint(*current_, b.X, b.Y);
  }
  DrawSelections(this);
  DoSelectionChange();
}

void TRasterView::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TRsView::MouseUp(Button, Shift, X, Y);
  if (mouseInteract_.Contains(miZoom) && X == mouseDown_.X && Y == mouseDown_.Y) {
    // A click ends a rectangle drag that never moved, so the outline animates again.
    draggingRect_ = draggingCircle_ = false;
    ClickZoom(Button, X, Y);
  } else {
    if (mouseInteract_.Contains(miScroll))
      SetViewXY(SaturateInt32(int64_t{viewAtMouseDown_.X} + mouseDown_.X - X),
                SaturateInt32(int64_t{viewAtMouseDown_.Y} + mouseDown_.Y - Y));
    if (mouseInteract_.Contains(miSelectZoom)) {
      draggingRect_ = false;
      ZoomSelection();
    }
    if (mouseInteract_.Contains(miSelect)) draggingRect_ = false;
    if (mouseInteract_.Contains(miSelectCircle)) draggingCircle_ = false;
  }
  if (filterSaved_) {
    filterSaved_ = false;
    if (savedFilter_ != zoomFilter_) SetZoomFilter(savedFilter_);
  }
}

// Left zooms in, right out: by 100 % above 100 (200 for out), through the steps below.
void TRasterView::ClickZoom(TMouseButton Button, int32_t X, int32_t Y) {
  int32_t next = 0;
  if (Button == mbLeft) {
    if (zoom_ >= 100) {
      next = SaturateInt32(int64_t{zoom_} + 100);
    } else {
      next = *std::find_if(std::begin(kClickZoomSteps), std::end(kClickZoomSteps),
                           [this](int32_t s) { return s > zoom_; });
    }
  } else if (Button == mbRight) {
    if (zoom_ >= 200) {
      next = zoom_ - 100;
    } else {
      next = kClickZoomSteps[0];
      for (int32_t s : kClickZoomSteps)
        if (s < zoom_) next = s;
    }
  } else {
    return;
  }
  ZoomAt(X, Y, next);
}

void TRasterView::WMLButtonDblClk(TMessage& Message) {
  // The inherited part runs mouse-down once more, which adds the closing click's point a second time.
  TRsView::WMLButtonDblClk(Message);
  if (drawingPolygon_) {
    if (!current_->Points.empty()) current_->Points.pop_back();
    drawingPolygon_ = false;
  }
}

// While the mouse is beyond the image, scrolls towards it until the view
// stops moving. The steps are not painted one by one: at a high zoom there
// can be tens of thousands of them; the view is painted once at the end.
void TRasterView::AutoScrollDrag(int32_t X, int32_t Y) {
  auto beyond = [](int32_t v, int32_t low, int32_t high) { return v < low ? v - low : v > high ? v - high : 0; };
  const TPoint start{viewX_, viewY_};
  LockUpdate();
  for (;;) {
    const int32_t dx = beyond(X, offsetX_, offsetX_ + extentX_ - 1);
    const int32_t dy = beyond(Y, offsetY_, offsetY_ + extentY_ - 1);
    if (dx == 0 && dy == 0) break;
    const int32_t oldX = viewX_, oldY = viewY_;
    SetViewXY(SaturateInt32(int64_t{viewX_} + dx), SaturateInt32(int64_t{viewY_} + dy));
    if (viewX_ == oldX && viewY_ == oldY) break;
    mouseDown_.X -= viewX_ - oldX;
    mouseDown_.Y -= viewY_ - oldY;
    ShiftPolygonAnchor(dx, dy);
  }
  UnlockUpdateNoRefresh();
  if (viewX_ == start.X && viewY_ == start.Y) return;
  PaintNow();
  if (hasSelection_) DrawSelections(this);
}
