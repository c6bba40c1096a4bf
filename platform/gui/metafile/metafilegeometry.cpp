/*
 * Turns curves, ellipses and rounded rectangles into point lists, and lists of closed rings into
 * something that can be filled. The first group works in doubles, in whatever space its input is
 * in; the second takes whole pixels. For an even-odd fill JoinRings makes one polygon of the
 * rings, and for a nonzero-winding fill NonzeroSpans walks the rows itself and reports the runs.
 */
#include "platform/gui/metafile/metafilegeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Curves are cut into steps of about this many units, within these bounds.
constexpr double kStep = 4;
constexpr int kMaxBezierSteps = 64;

double Distance(TMfPoint a, TMfPoint b) { return std::hypot(b.X - a.X, b.Y - a.Y); }

// Quarter ellipse around Centre with radii (Rx, Ry), from angle From by Count
// steps of a quarter turn / Count each.
void Arc(std::vector<TMfPoint>& out, TMfPoint centre, double rx, double ry, double from, int count) {
  for (int i = 0; i <= count; ++i) {
    double t = from + (std::numbers::pi / 2) * i / count;
    out.push_back(TMfPoint{centre.X + rx * std::cos(t), centre.Y + ry * std::sin(t)});
  }
}

int64_t CeilDiv(int64_t n, int64_t d) {  // d > 0
  int64_t q = n / d;
  // Division truncates towards zero, which already rounds up a negative quotient: -7 / 2 is -3,
  // but 7 / 2 gives 3 and needs the extra 1.
  return (n % d != 0 && n > 0) ? q + 1 : q;
}

}  // namespace

std::vector<TMfPoint> FlattenBezier(TMfPoint P0, TMfPoint P1, TMfPoint P2, TMfPoint P3) {
  const double length = Distance(P0, P1) + Distance(P1, P2) + Distance(P2, P3);
  int steps = 1;
  // NaN fails this test and leaves one step, as it could not be converted to int. A length of 30
  // gives 7 steps.
  if (length == length) steps = static_cast<int>(std::clamp(length / kStep, 1.0, double(kMaxBezierSteps)));
  std::vector<TMfPoint> out;
  out.reserve(steps);
  // Starts at 1 so that curves in a row do not repeat the shared point; the last t is 1, where
  // only P3 counts.
  for (int i = 1; i <= steps; ++i) {
    const double t = double(i) / steps, s = 1 - t;
    const double a = s * s * s, b = 3 * s * s * t, c = 3 * s * t * t, d = t * t * t;
    out.push_back(TMfPoint{a * P0.X + b * P1.X + c * P2.X + d * P3.X, a * P0.Y + b * P1.Y + c * P2.Y + d * P3.Y});
  }
  return out;
}

std::vector<TMfPoint> EllipsePoints(TMfPoint A, TMfPoint B, int Count) {
  const TMfPoint centre{(A.X + B.X) / 2, (A.Y + B.Y) / 2};
  const double rx = std::fabs(B.X - A.X) / 2, ry = std::fabs(B.Y - A.Y) / 2;
  std::vector<TMfPoint> out;
  out.reserve(Count);
  for (int i = 0; i < Count; ++i) {
    const double t = 2 * std::numbers::pi * i / Count;
    out.push_back(TMfPoint{centre.X + rx * std::cos(t), centre.Y + ry * std::sin(t)});
  }
  return out;
}

std::vector<TMfPoint> RoundRectPoints(TMfPoint A, TMfPoint B, TMfPoint Corner, int CornerCount) {
  const double l = std::min(A.X, B.X), r = std::max(A.X, B.X), t = std::min(A.Y, B.Y), b = std::max(A.Y, B.Y);
  // Radii stop at half the box, so the arcs do not overlap: a corner 40 wide in a box 30 wide gets
  // rx = 15.
  const double rx = std::min(std::fabs(Corner.X) / 2, (r - l) / 2), ry = std::min(std::fabs(Corner.Y) / 2, (b - t) / 2);
  std::vector<TMfPoint> out;
  const double pi = std::numbers::pi;
  Arc(out, TMfPoint{r - rx, b - ry}, rx, ry, 0, CornerCount);
  Arc(out, TMfPoint{l + rx, b - ry}, rx, ry, pi / 2, CornerCount);
  Arc(out, TMfPoint{l + rx, t + ry}, rx, ry, pi, CornerCount);
  Arc(out, TMfPoint{r - rx, t + ry}, rx, ry, 3 * pi / 2, CornerCount);
  return out;
}

std::vector<TPoint> JoinRings(std::span<const std::vector<TPoint>> Rings) {
  std::vector<TPoint> out;
  // Points into Rings, since growing out can move its own elements. Rings A B C and D E become A B
  // C A D E D A, where A to D and D to A cancel.
  const TPoint* home = nullptr;
  for (const auto& ring : Rings) {
    if (ring.empty()) continue;
    out.insert(out.end(), ring.begin(), ring.end());
    out.push_back(ring.front());
    if (home) out.push_back(*home);
    else home = &ring.front();
  }
  return out;
}

void NonzeroSpans(std::span<const std::vector<TPoint>> Rings, const TRect& Limit,
                  const std::function<void(int32_t, int32_t, int32_t)>& Fill) {
  struct Edge {
    int64_t xTop, yTop, xBottom, yBottom;
    int direction;
  };
  std::vector<Edge> edges;
  for (const auto& ring : Rings)
    for (size_t i = 0; i < ring.size(); ++i) {
      const TPoint p = ring[i], q = ring[(i + 1) % ring.size()];
      // A horizontal edge crosses no row, and leaving it out keeps dy above zero.
      if (p.Y == q.Y) continue;
      if (p.Y < q.Y) edges.push_back(Edge{p.X, p.Y, q.X, q.Y, 1});
      else edges.push_back(Edge{q.X, q.Y, p.X, p.Y, -1});
    }
  if (edges.empty() || Limit.IsEmpty()) return;
  std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.yTop < b.yTop; });
  int64_t lowest = INT64_MIN;
  for (const Edge& e : edges) lowest = std::max(lowest, e.yBottom);
  const int64_t yFrom = std::max<int64_t>(edges.front().yTop, Limit.Top);
  const int64_t yTo = std::min<int64_t>(lowest, Limit.Bottom);
  std::vector<const Edge*> active;
  std::vector<std::pair<int64_t, int>> crossings;
  size_t next = 0;
  for (int64_t y = yFrom; y < yTo; ++y) {
    while (next < edges.size() && edges[next].yTop <= y) active.push_back(&edges[next++]);
    // An edge covers its top row but not its bottom one, so a line going on through a vertex is
    // counted once in that row.
    std::erase_if(active, [y](const Edge* e) { return e->yBottom <= y; });
    crossings.clear();
    for (const Edge* e : active) {
      // Coordinates are kept within 2^26 by the player, so the products fit.
      const int64_t dy = e->yBottom - e->yTop;
      // Rounds up to the first pixel whose left edge is not before the crossing: on an edge from
      // (0, 0) to (3, 2), row 1 crosses at 1.5 and gives 2.
      crossings.emplace_back(CeilDiv(e->xTop * dy + (y - e->yTop) * (e->xBottom - e->xTop), dy), e->direction);
    }
    std::sort(crossings.begin(), crossings.end());
    int winding = 0;
    int64_t start = 0;
    for (const auto& [x, direction] : crossings) {
      const int before = winding;
      winding += direction;
      // A run lasts while the winding number is not zero. Two nested rings of the same direction
      // count 1, 2, 1, 0 and give one run without a hole.
      if (before == 0 && winding != 0) start = x;
      if (before != 0 && winding == 0) {
        const int64_t l = std::max<int64_t>(start, Limit.Left), r = std::min<int64_t>(x, Limit.Right);
        if (l < r) Fill(static_cast<int32_t>(y), static_cast<int32_t>(l), static_cast<int32_t>(r));
      }
    }
  }
}
