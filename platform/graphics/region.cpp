/*
 * Builds pixel regions and combines them by sweeping over sorted boundaries. Combine cuts the rows
 * at the band edges of both regions, has CombineSpans cut the columns of each strip the same way,
 * and hands the result to AppendBand; FromPolygon feeds AppendBand one row at a time. AppendBand
 * drops rows without spans and joins equal neighbours, so a set of pixels has a single
 * representation, which the defaulted comparison depends on. Lookups rely on the bands being
 * sorted and disjoint.
 */
#include "platform/graphics/region.h"

#include <algorithm>

namespace {
__extension__ using Int128 = __int128;

// Smallest integer >= n / d, d > 0.
int64_t CeilDiv(Int128 n, Int128 d) {
  // Division truncates toward zero, which is already the ceiling for a negative n: -7 / 2 gives
  // -3, while 7 / 2 gives 3 and needs the step to 4.
  Int128 q = n / d;
  if (n % d != 0 && n > 0) ++q;
  return static_cast<int64_t>(q);
}

int32_t Clamp32(int64_t v, int32_t lo, int32_t hi) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, lo, hi));
}

// The spans where keep(inA, inB) holds, from two sorted span lists.
template <class Keep>
std::vector<TSpan> CombineSpans(std::span<const TSpan> a, std::span<const TSpan> b, Keep keep) {
  // Between two neighbouring cut points neither list starts or ends a span, so testing x0 decides
  // the whole piece. Subtracting [4, 6) from [0, 10) cuts at 0, 4, 6, 10 and keeps [0, 4) and [6,
  // 10).
  std::vector<int32_t> xs;
  xs.reserve(2 * (a.size() + b.size()));
  for (const TSpan& s : a) xs.insert(xs.end(), {s.Left, s.Right});
  for (const TSpan& s : b) xs.insert(xs.end(), {s.Left, s.Right});
  std::sort(xs.begin(), xs.end());
  xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
  std::vector<TSpan> out;
  size_t ia = 0, ib = 0;
  for (size_t i = 0; i + 1 < xs.size(); ++i) {
    int32_t x0 = xs[i], x1 = xs[i + 1];
    while (ia < a.size() && a[ia].Right <= x0) ++ia;
    while (ib < b.size() && b[ib].Right <= x0) ++ib;
    bool inA = ia < a.size() && a[ia].Left <= x0;
    bool inB = ib < b.size() && b[ib].Left <= x0;
    if (!keep(inA, inB)) continue;
    // Kept pieces that touch are joined; otherwise equal sets cut at different points would
    // compare unequal.
    if (!out.empty() && out.back().Right == x0) out.back().Right = x1;
    else out.push_back(TSpan{x0, x1});
  }
  return out;
}

struct Edge {
  int64_t xTop, yTop, xBottom, yBottom;  // yTop < yBottom
};

}  // namespace

TRegion::TRegion(const TRect& Rect) {
  if (!Rect.IsEmpty()) bands_.push_back(Band{Rect.Top, Rect.Bottom, {TSpan{Rect.Left, Rect.Right}}});
}

void TRegion::AppendBand(int32_t Top, int32_t Bottom, std::vector<TSpan>&& Spans) {
  if (Spans.empty() || Top >= Bottom) return;
  // Callers append from top to bottom, so only the last band can adjoin the new rows.
  if (!bands_.empty() && bands_.back().Bottom == Top && bands_.back().Spans == Spans) {
    bands_.back().Bottom = Bottom;
    return;
  }
  bands_.push_back(Band{Top, Bottom, std::move(Spans)});
}

TRect TRegion::Bounds() const {
  if (bands_.empty()) return TRect{};
  TRect r{bands_.front().Spans.front().Left, bands_.front().Top, bands_.front().Spans.back().Right,
          bands_.back().Bottom};
  for (const Band& b : bands_) {
    r.Left = std::min(r.Left, b.Spans.front().Left);
    r.Right = std::max(r.Right, b.Spans.back().Right);
  }
  return r;
}

std::span<const TSpan> TRegion::RowSpans(int32_t Y) const {
  // Finds the first band whose Bottom is greater than Y; if its Top is also greater, the row lies
  // in a gap or above the region. The returned span points into this region's storage, so it must
  // not outlive the region or a change to it.
  auto it = std::upper_bound(bands_.begin(), bands_.end(), Y, [](int32_t y, const Band& b) { return y < b.Bottom; });
  if (it == bands_.end() || it->Top > Y) return {};
  return it->Spans;
}

bool TRegion::Contains(int32_t X, int32_t Y) const {
  for (const TSpan& s : RowSpans(Y))
    if (X >= s.Left && X < s.Right) return true;
  return false;
}

template <class Keep>
TRegion TRegion::Combine(const TRegion& Other, Keep keep) const {
  std::vector<int32_t> ys;
  for (const Band& b : bands_) ys.insert(ys.end(), {b.Top, b.Bottom});
  for (const Band& b : Other.bands_) ys.insert(ys.end(), {b.Top, b.Bottom});
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  TRegion out;
  size_t ia = 0, ib = 0;
  for (size_t i = 0; i + 1 < ys.size(); ++i) {
    int32_t y0 = ys[i];
    while (ia < bands_.size() && bands_[ia].Bottom <= y0) ++ia;
    while (ib < Other.bands_.size() && Other.bands_[ib].Bottom <= y0) ++ib;
    std::span<const TSpan> a, b;
    if (ia < bands_.size() && bands_[ia].Top <= y0) a = bands_[ia].Spans;
    if (ib < Other.bands_.size() && Other.bands_[ib].Top <= y0) b = Other.bands_[ib].Spans;
    out.AppendBand(y0, ys[i + 1], CombineSpans(a, b, keep));
  }
  return out;
}

TRegion TRegion::Intersect(const TRegion& Other) const {
  return Combine(Other, [](bool a, bool b) { return a && b; });
}

TRegion TRegion::Subtract(const TRegion& Other) const {
  return Combine(Other, [](bool a, bool b) { return a && !b; });
}

TRegion TRegion::FromPolygon(std::span<const TPoint> Points, const TRect& Limit) {
  TRegion out;
  if (Points.size() < 3 || Limit.IsEmpty()) return out;
  std::vector<Edge> edges;
  for (size_t i = 0; i < Points.size(); ++i) {
    const TPoint& p = Points[i];
    const TPoint& q = Points[(i + 1) % Points.size()];
    if (p.Y == q.Y) continue;  // a horizontal edge crosses no row
    if (p.Y < q.Y) edges.push_back(Edge{p.X, p.Y, q.X, q.Y});
    else edges.push_back(Edge{q.X, q.Y, p.X, p.Y});
  }
  if (edges.empty()) return out;
  std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.yTop < b.yTop; });
  int64_t lowest = edges.front().yBottom;
  for (const Edge& e : edges) lowest = std::max(lowest, e.yBottom);
  // Limiting the rows here also keeps y within int32_t for the casts in AppendBand's arguments.
  const int64_t yMin = std::max<int64_t>(edges.front().yTop, Limit.Top);
  const int64_t yMax = std::min<int64_t>(lowest, Limit.Bottom);

  std::vector<const Edge*> active;
  std::vector<int64_t> crossings;
  size_t next = 0;
  for (int64_t y = yMin; y < yMax; ++y) {
    while (next < edges.size() && edges[next].yTop <= y) active.push_back(&edges[next++]);
    // An edge counts for rows yTop to yBottom - 1, so a vertex joining two edges is not counted
    // twice and a row meets an even number of edges. This also drops edges that ended above the
    // first row swept.
    std::erase_if(active, [y](const Edge* e) { return e->yBottom <= y; });
    crossings.clear();
    for (const Edge* e : active) {
      // Pixels from the first column whose corner lies at or right of the crossing.
      Int128 dy = e->yBottom - e->yTop;
      // The crossing is kept as a fraction over dy, so rounding happens once. An edge from (0, 0)
      // to (3, 2) gives 3 / 2 on row 1, hence column 2. The product can outgrow 64 bits when
      // points lie far apart.
      Int128 n = Int128{e->xTop} * dy + Int128{y - e->yTop} * (e->xBottom - e->xTop);
      crossings.push_back(CeilDiv(n, dy));
    }
    std::sort(crossings.begin(), crossings.end());
    std::vector<TSpan> spans;
    // Even-odd rule: the inside runs from crossing 0 to 1, from 2 to 3, and so on.
    for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
      int32_t l = Clamp32(crossings[i], Limit.Left, Limit.Right);
      int32_t r = Clamp32(crossings[i + 1], Limit.Left, Limit.Right);
      if (l >= r) continue;
      if (!spans.empty() && spans.back().Right >= l) spans.back().Right = r;
      else spans.push_back(TSpan{l, r});
    }
    out.AppendBand(static_cast<int32_t>(y), static_cast<int32_t>(y + 1), std::move(spans));
  }
  return out;
}
