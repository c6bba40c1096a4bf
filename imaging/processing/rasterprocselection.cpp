/*
 * Turns a box or a polygon into a set of bitmap pixels, kept as a bounding rectangle with
 * half-open runs of columns for each row, and fills or copies bitmaps through that set. A box
 * needs one run that serves all its rows; a polygon gets a list per row, made from the region's
 * inside and the walked outline and then merged. RowSpans gives the runs and RowGaps derives what
 * lies between them, which depends on the runs being sorted and disjoint. FillArea paints the
 * runs, while CopyArea copies the whole bounds first and then paints the gaps.
 */
#include "imaging/processing/rasterprocselection.h"

#include <algorithm>
#include <limits>

#include "imaging/base/bitmaproutines.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/linedda.h"
#include "platform/gui/drawing/canvas.h"

// The first edge settles which direction the even edges must have, and the other three are held to
// the alternation. For (0,0), (0,5), (8,5), (8,0) the first edge is vertical, so edge 1 must be
// horizontal, edge 2 vertical and the closing edge 3 horizontal. An edge of no length is neither,
// so repeated points fail.
bool PolygonIsRectangle(std::span<const TPoint> Points) {
  if (Points.size() != 4) return false;
  auto vertical = [](TPoint a, TPoint b) { return a.X == b.X && a.Y != b.Y; };
  auto horizontal = [](TPoint a, TPoint b) { return a.X != b.X && a.Y == b.Y; };
  bool startVertical = vertical(Points[0], Points[1]);
  if (!startVertical && !horizontal(Points[0], Points[1])) return false;
  for (size_t i = 1; i < 4; ++i) {
    const TPoint a = Points[i], b = Points[(i + 1) % 4];
    const bool wantVertical = (i % 2 == 0) == startVertical;
    if (wantVertical ? !vertical(a, b) : !horizontal(a, b)) return false;
  }
  return true;
}

namespace {

TRect BitmapRect(const TBitmap& Bitmap) { return Rect(0, 0, Bitmap.Width(), Bitmap.Height()); }

// Sorted, with touching and overlapping runs joined.
std::vector<TSpan> Merged(std::vector<TSpan> spans) {
  // Right is exclusive, so once sorted by Left a run that starts at the previous Right touches it:
  // {2,5} and {5,6} become {2,6}, while {2,5} and {7,8} stay apart.
  std::sort(spans.begin(), spans.end(), [](const TSpan& a, const TSpan& b) { return a.Left < b.Left; });
  std::vector<TSpan> out;
  for (const TSpan& s : spans) {
    if (!out.empty() && s.Left <= out.back().Right)
      out.back().Right = std::max(out.back().Right, s.Right);
    else
      out.push_back(s);
  }
  return out;
}

// The points' box, cut to Limit; empty when they miss it.
TRect PointsBounds(std::span<const TPoint> Points, const TRect& Limit) {
  // Held in 64 bits because right + 1 and bottom + 1, which turn inclusive points into exclusive
  // edges, would overflow for a point at INT32_MAX. The values are narrowed only after being cut
  // to Limit.
  int64_t left = std::numeric_limits<int64_t>::max(), top = left;
  int64_t right = std::numeric_limits<int64_t>::min(), bottom = right;
  for (const TPoint& p : Points) {
    left = std::min<int64_t>(left, p.X), right = std::max<int64_t>(right, p.X);
    top = std::min<int64_t>(top, p.Y), bottom = std::max<int64_t>(bottom, p.Y);
  }
  if (Points.empty() || right < Limit.Left || bottom < Limit.Top || left >= Limit.Right || top >= Limit.Bottom)
    return {};
  return IntersectRect(Limit, Rect(static_cast<int32_t>(std::max<int64_t>(left, Limit.Left)),
                                   static_cast<int32_t>(std::max<int64_t>(top, Limit.Top)),
                                   static_cast<int32_t>(std::min<int64_t>(right + 1, Limit.Right)),
                                   static_cast<int32_t>(std::min<int64_t>(bottom + 1, Limit.Bottom))));
}

}  // namespace

TSelectionArea TSelectionArea::Whole(const TBitmap& Bitmap) {
  return Box(Bitmap, 0, 0, Bitmap.Width() - 1, Bitmap.Height() - 1);
}

// PointsBounds takes the minimum and maximum of the two corners, so they may come in either order:
// X1 = 9 and X2 = 2 give columns 2..9, stored as {2,10}.
TSelectionArea TSelectionArea::Box(const TBitmap& Bitmap, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
  const TPoint corners[] = {{X1, Y1}, {X2, Y2}};
  TSelectionArea area;
  area.bounds_ = PointsBounds(corners, BitmapRect(Bitmap));
  area.boxSpan_ = TSpan{area.bounds_.Left, area.bounds_.Right};
  return area;
}

TSelectionArea TSelectionArea::Polygon(const TBitmap& Bitmap, std::span<const TPoint> Points) {
  TSelectionArea area;
  area.polygon_ = true;
  area.bounds_ = PointsBounds(Points, BitmapRect(Bitmap));
  const TRect& b = area.bounds_;
  if (b.IsEmpty()) return area;

  const TRegion inside = TRegion::FromPolygon(Points, b);
  std::vector<std::vector<TSpan>> rows(static_cast<size_t>(b.Height()));
  for (int32_t y = b.Top; y < b.Bottom; ++y) {
    std::span<const TSpan> spans = inside.RowSpans(y);
    rows[static_cast<size_t>(y - b.Top)].assign(spans.begin(), spans.end());
  }
  // Pixels outside the bounds are dropped, which also keeps the row index in range. A pixel marked
  // twice or already inside does no harm, since Merged joins the runs later.
  auto mark = [&](const TPoint& p) {
    if (PtInRect(b, p)) rows[static_cast<size_t>(p.Y - b.Top)].push_back(TSpan{p.X, p.X + 1});
  };
  for (size_t i = 0; i < Points.size(); ++i) {
    const TPoint& p = Points[i];
    const TPoint& q = Points[(i + 1) % Points.size()];
    // Marking the start of each edge covers every corner, because the end of one edge is the start
    // of the next. A polygon of a single point still gets its pixel this way.
    mark(p);
    // Only the stretch of the edge that can meet the box is walked.
    TLineWalk walk(p.X, p.Y, q.X, q.Y);
    // The walk is limited along its longer axis only, to steps first up to but not including last;
    // mark drops those that miss the bounds on the other axis.
    int64_t first = 0, last = 0;
    if (walk.XMajor())
      walk.MajorRange(b.Left, b.Right, first, last);
    else
      walk.MajorRange(b.Top, b.Bottom, first, last);
    for (int64_t k = first; k < last; ++k) mark(walk.At(k));
  }
  area.rows_.reserve(rows.size());
  for (std::vector<TSpan>& row : rows) area.rows_.push_back(Merged(std::move(row)));
  return area;
}

// The span points into this object, so it must not outlive the area. Rows outside the bounds give
// no runs.
std::span<const TSpan> TSelectionArea::RowSpans(int32_t Y) const {
  if (Y < bounds_.Top || Y >= bounds_.Bottom) return {};
  if (!polygon_) return {&boxSpan_, 1};
  return rows_[static_cast<size_t>(Y - bounds_.Top)];
}

// Sweeps x from the left bound past each run. With bounds 2..10 and runs {3,5} and {7,10} the gaps
// are {2,3} and {5,7}. A row outside the bounds has no runs and so comes back as one gap of full
// width.
std::vector<TSpan> TSelectionArea::RowGaps(int32_t Y) const {
  std::vector<TSpan> gaps;
  int32_t x = bounds_.Left;
  for (const TSpan& s : RowSpans(Y)) {
    if (s.Left > x) gaps.push_back(TSpan{x, s.Left});
    x = s.Right;
  }
  if (x < bounds_.Right) gaps.push_back(TSpan{x, bounds_.Right});
  return gaps;
}

void FillBitmapRect(TBitmap& Bitmap, const TRect& Rect, TColor Color) {
  TCanvas& canvas = Bitmap.Canvas();
  // A clip left on the canvas from earlier drawing would cut the fill short.
  canvas.ResetClip();
  canvas.Brush().SetColor(Color);
  canvas.Brush().SetStyle(bsSolid);
  canvas.FillRect(Rect);
}

void FillArea(TBitmap& Bitmap, const TSelectionArea& Area, TColor Color) {
  const TRect& b = Area.Bounds();
  for (int32_t y = b.Top; y < b.Bottom; ++y)
    for (const TSpan& s : Area.RowSpans(y)) FillBitmapRect(Bitmap, Rect(s.Left, y, s.Right, y + 1), Color);
}

void CopyArea(const TBitmap& Source, const TSelectionArea& Area, TColor Outside, TBitmap& Target) {
  const TRect& b = Area.Bounds();
  // CopyBitmapRect takes inclusive corners, hence the - 1. Target starts at the bounds' top left
  // corner, so the gaps are shifted below: with Left = 10, the gap {12,15} is painted in columns
  // 2..4.
  CopyBitmapRect(Source, Target, b.Left, b.Top, b.Right - 1, b.Bottom - 1);
  for (int32_t y = b.Top; y < b.Bottom; ++y)
    for (const TSpan& g : Area.RowGaps(y))
      FillBitmapRect(Target, Rect(g.Left - b.Left, y - b.Top, g.Right - b.Left, y - b.Top + 1), Outside);
}
