// TRasterView: selections, their moving outline and the polygon's rubber line.

#include <algorithm>
#include <cstdlib>

#include "imaging/base/pixelmath.h"
#include "imaging/views/rasterview.h"
#include "imaging/views/rasterview_math.h"
#include "platform/graphics/linedda.h"
#include "platform/gui/drawing/canvas.h"
#include "platform/gui/window/timer.h"

namespace {

constexpr size_t kPointBlock = 64;  // the point array grows by this many
constexpr int32_t kDashPeriod = 6;  // three pixels of each colour
constexpr int32_t kLastPhase = kDashPeriod - 1;

}  // namespace

// Moves the end in place so that the line from (SX, SY) is vertical, horizontal or diagonal. An
// axis wins when it is more than 30 pixels longer than the other. From (100, 100), the end (20,
// 90) becomes (20, 100), while (60, 80) becomes (80, 80).
void SnapLineEnd(int32_t SX, int32_t SY, int32_t& X, int32_t& Y) {
  const int32_t dx = SX - X, dy = SY - Y;
  const int32_t e = std::abs(dx), f = std::abs(dy);
  if (e + 30 < f) {
    X = SX;
  } else if (f < e - 30) {
    Y = SY;
  } else {
    // The difference is added to or taken from one coordinate to make both distances equal, which
    // shortens the line in some directions and lengthens it in others. With dx or dy zero and no
    // branch taken, the line is already straight.
    const int32_t d = std::abs(e - f);
    if (dx > 0 && dy > 0) {
      (e >= f ? X : Y) += d;
    } else if (dx < 0 && dy < 0) {
      (e >= f ? Y : X) += d;
    } else if (dx > 0) {
      if (e >= f) Y += d; else X -= d;
    } else if (dy > 0) {
      if (e >= f) Y -= d; else X += d;
    }
  }
}

// Each record is allocated on its own, so the returned reference stays valid when the list grows.
// The record only points to the canvas and does not own it.
TRasterView::TSelectionRecord& TRasterView::NewSelectionRecord(TColor Color1, TColor Color2, bool Animated) {
  auto record = std::make_unique<TSelectionRecord>();
  record->Color1 = Color1;
  record->Color2 = Color2;
  record->Animated = Animated;
  record->Canvas = &Canvas();
  selections_.push_back(std::move(record));
  // A later animated outline wakes a timer that stopped for want of one.
  if (selections_.size() == 1 || Animated) selectionTimer_->SetEnabled(true);
  return *selections_.back();
}

// Takes bitmap pixels and keeps the bounding box up to date along with the points.
void TRasterView::AppendSelectionPoint(TSelectionRecord& Record, int32_t X, int32_t Y) {
  std::vector<TPoint>& points = Record.Points;
  if (points.size() == points.capacity()) points.reserve(points.size() + kPointBlock);
  points.push_back(TPoint{X, Y});
  // The second point starts the box afresh, because clearing the points leaves the old bounds in
  // place. Until then the record still holds the previous box.
  if (points.size() == 2) {
    Record.Left = points[0].X;
    Record.Top = points[0].Y;
    Record.Right = X;
    Record.Bottom = Y;
    OrderCorners(Record.Left, Record.Top, Record.Right, Record.Bottom);
  } else if (points.size() > 2) {
    Record.Left = std::min(Record.Left, X);
    Record.Top = std::min(Record.Top, Y);
    Record.Right = std::max(Record.Right, X);
    Record.Bottom = std::max(Record.Bottom, Y);
  }
  hasSelection_ = true;
}

TPoint TRasterView::ToBitmap(int32_t X, int32_t Y) const {
  if (selectionBase_ == iesbClientArea) return TPoint{ClientToBitmapX(X), ClientToBitmapY(Y)};
  return TPoint{X, Y};
}

// Only the points go; the bounds, the visible flag and hasSelection_ stay. The repaint wipes the
// old outline off the screen and is skipped under an update lock.
void TRasterView::ClearSelectionPoints(bool Repaint) {
  current_->Points.clear();
  if (Repaint && updateLock_ == 0) TRsView::Repaint();
}

void TRasterView::SelectRect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
  // A rectangle without width or height leaves the earlier selection untouched. The test comes
  // before the conversion, so at a high zoom different corners may still land on the same bitmap
  // pixel.
  if (X1 == X2 || Y1 == Y2) return;
  const TPoint a = ToBitmap(X1, Y1), b = ToBitmap(X2, Y2);
  X1 = a.X, Y1 = a.Y, X2 = b.X, Y2 = b.Y;
  hasSelection_ = true;
  ClearSelectionPoints(true);
  OrderCorners(X1, Y1, X2, Y2);
  // The corners go round the rectangle in order, since DrawOutline joins neighbours and closes the
  // last to the first.
  AppendSelectionPoint(*current_, X1, Y1);
  AppendSelectionPoint(*current_, X2, Y1);
  AppendSelectionPoint(*current_, X2, Y2);
  AppendSelectionPoint(*current_, X1, Y2);
  ShowSelection(true);
}

void TRasterView::AddSelectionPoint(int32_t X, int32_t Y) {
  const TPoint p = ToBitmap(X, Y);
  AddPointAndPaint(p.X, p.Y);
  ShowSelection(true);
}

// Expects bitmap pixels, unlike AddSelectionPoint, which converts from the selection base first.
void TRasterView::AddPointAndPaint(int32_t X, int32_t Y) {
  AppendSelectionPoint(*current_, X, Y);
  DrawSelections(this);
}

// Also ends a polygon or drag in progress. The bounds in the record are not reset.
void TRasterView::Deselect() {
  if (hasSelection_) {
    hasSelection_ = false;
    HideSelection(true);
  }
  current_->Points.clear();
  drawingPolygon_ = draggingRect_ = draggingCircle_ = false;
}

void TRasterView::ZoomSelection() {
  if (!hasSelection_) return;
  const int64_t left = current_->Left, top = current_->Top;
  // Both edges belong to the selection: 10 to 109 is 100 pixels wide.
  const int64_t w = int64_t{current_->Right} - left + 1, h = int64_t{current_->Bottom} - top + 1;
  LockUpdate();
  Deselect();
  // Trunc(Width / (W / 100)) and its like, on integers.
  SetZoom(static_cast<int32_t>(std::min<int64_t>(100 * int64_t{Width()} / w, 100 * int64_t{Height()} / h)));
  // The zoom is read back because SetZoom ignores zero and automatic fitting may replace the
  // value.
  const int64_t z = zoom_;
  // Centres the selection. With left 100, width 100, zoom 400 and a client of 800, x is 400 - (800
  // - 400) / 2 = 200, so it covers client pixels from 200 up to 600.
  const int64_t x = left * z / 100 - (ClientWidth() - w * z / 100) / 2;
  const int64_t y = top * z / 100 - (ClientHeight() - h * z / 100) / 2;
  SetViewXY(SaturateInt32(x), SaturateInt32(y));
  UnlockUpdate();
}

void TRasterView::ShowSelection(bool Draw) {
  ShowOutline();
  if (Draw) DrawSelections(this);
}

// The timer is switched on each time because DrawSelections stops it when no animated outline is
// visible.
void TRasterView::ShowOutline() {
  current_->Visible = true;
  selectionTimer_->SetEnabled(true);
}

void TRasterView::HideSelection(bool Repaint) {
  current_->Visible = false;
  if (Repaint && updateLock_ == 0) TRsView::Repaint();
}

// Serves both timer ticks and direct redraws; Sender tells them apart.
void TRasterView::DrawSelections(TObject* Sender) {
  // The dashes move only while an animated outline shows: a view without
  // one must not wake the program several times a second.
  if (Sender == selectionTimer_ &&
      std::none_of(selections_.begin(), selections_.end(), [](const auto& r) { return r->Visible && r->Animated; })) {
    selectionTimer_->SetEnabled(false);
    return;
  }
  const bool busy = draggingRect_ || draggingCircle_ || drawingPolygon_;
  for (const auto& record : selections_) {
    if (!record->Visible) continue;
    // Only a tick moves the dashes, so extra redraws do not make them jump, and they stand still
    // during a drag.
    if (record->Animated && !busy && Sender == selectionTimer_)
      record->Phase = record->Phase >= kLastPhase ? 0 : record->Phase + 1;
    if (updateLock_ == 0 && record->Canvas && record->Canvas->LockCount() == 0) DrawOutline(*record);
  }
}

// The outline as dashes of three pixels in each colour; the count runs on
// across the edges, and the phase moves the pattern by a pixel per tick.
// Pixels outside the client area are counted without being visited, so a
// selection far beyond the window at a high zoom costs no more than one in it.
void TRasterView::DrawOutline(TSelectionRecord& Record) {
  TCanvas& canvas = *Record.Canvas;
  canvas.Pen().SetMode(pmCopy);
  const TRect client = ClientRect();
  // Each drawing restarts from the phase. With phase 2, one pixel gets Color1, the next three
  // Color2, and so on.
  Record.DashCounter = Record.Phase;
  auto edge = [&](TPoint from, TPoint to) {
    const TLineWalk walk(BitmapToClientX(from.X), BitmapToClientY(from.Y), BitmapToClientX(to.X),
                         BitmapToClientY(to.Y));
    int64_t first = 0, last = 0;
    if (walk.XMajor())
      walk.MajorRange(client.Left, client.Right, first, last);
    else
      walk.MajorRange(client.Top, client.Bottom, first, last);
    // An edge wholly outside draws nothing, but its full length still counts towards the dashes.
    if (last <= first) first = last = walk.Count();
    int64_t counter = (Record.DashCounter + first) % kDashPeriod;
    for (int64_t i = first; i < last; ++i, counter = (counter + 1) % kDashPeriod) {
      const TPoint p = walk.At(i);
      canvas.SetPixels(p.X, p.Y, counter < kDashPeriod / 2 ? Record.Color1 : Record.Color2);
    }
    // Adds the pixels after the visible part. For 100 pixels with 10 to 40 visible and a counter
    // of 0, drawing starts at 4, ends at 4, and the remaining 60 leave 4, the same as 100 % 6.
    Record.DashCounter = static_cast<int32_t>((counter + (walk.Count() - last)) % kDashPeriod);
  };
  const std::vector<TPoint>& points = Record.Points;
  for (size_t i = 1; i < points.size(); ++i) edge(points[i - 1], points[i]);
  // While a polygon is being drawn it stays open, and the rubber line runs from its last point
  // instead.
  if (!points.empty() && !drawingPolygon_) edge(points.back(), points.front());
}

void TRasterView::DrawRubberLine() {
  if (!drawingPolygon_ || current_->Points.empty()) return;
  TCanvas& canvas = Canvas();
  TPen& pen = canvas.Pen();
  // Inverting means that the same line drawn again restores the pixels, so rubberEnd_ and the last
  // point must be unchanged between the two calls.
  pen.SetMode(pmNot);
  pen.SetWidth(1);
  pen.SetStyle(psSolid);
  const TPoint last = LastPointOnClient();
  canvas.MoveTo(rubberEnd_.X, rubberEnd_.Y);
  canvas.LineTo(last.X, last.Y);
  pen.SetMode(pmCopy);
}

// Needs at least one point; callers test for that first.
TPoint TRasterView::LastPointOnClient() const {
  const TPoint p = current_->Points.back();
  return TPoint{BitmapToClientX(p.X), BitmapToClientY(p.Y)};
}

// The anchor is in client pixels, so it moves against the scroll direction to stay with the image.
void TRasterView::ShiftPolygonAnchor(int32_t DX, int32_t DY) {
  rubberEnd_.X -= DX;
  rubberEnd_.Y -= DY;
}

void TRasterView::DoSelectionChange() {
  if (OnSelectionChange) OnSelectionChange(this);
}

bool TRasterView::AnimatedSel() const { return current_->Animated; }
void TRasterView::SetAnimatedSel(bool Value) {
  current_->Animated = Value;
  // Switching animation off needs no call here: the next tick stops the timer if nothing else is
  // animated.
  if (Value && current_->Visible) selectionTimer_->SetEnabled(true);
}
int32_t TRasterView::SelectionLeft() const { return current_->Left; }
int32_t TRasterView::SelectionTop() const { return current_->Top; }
int32_t TRasterView::SelectionRight() const { return current_->Right; }
int32_t TRasterView::SelectionBottom() const { return current_->Bottom; }
// The span looks into the record's own vector, so adding or clearing points can make it invalid.
std::span<const TPoint> TRasterView::SelectionPolygon() const { return current_->Points; }
int32_t TRasterView::SelectionPolygonCount() const { return static_cast<int32_t>(current_->Points.size()); }
std::span<const TPoint> TRasterView::SelectedPolygon() const {
  return hasSelection_ ? SelectionPolygon() : std::span<const TPoint>();
}
