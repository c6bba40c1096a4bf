/*
 * Traces the rounded outline as a list of pixel points and hands it to the canvas as one polygon,
 * so pen and brush apply as for other shapes.
 */
#include "platform/gui/drawing/roundrect.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/gui/drawing/canvas.h"

void RoundRect(TCanvas& Canvas, int X1, int Y1, int X2, int Y2, int CornerWidth, int CornerHeight) {
  // The corners may come in either order; subtracting 1 turns the excluded edges into the last
  // pixels covered.
  const int left = std::min(X1, X2), right = std::max(X1, X2) - 1;
  const int top = std::min(Y1, Y2), bottom = std::max(Y1, Y2) - 1;
  const int cw = std::min(CornerWidth, right - left + 1), ch = std::min(CornerHeight, bottom - top + 1);
  // A corner under two pixels has no curve, and an empty rectangle has no outline, so both go to
  // Rectangle with the arguments unchanged.
  if (cw < 2 || ch < 2 || right < left || bottom < top) {
    Canvas.Rectangle(X1, Y1, X2, Y2);
    return;
  }
  // The outline through pixel centres: four quarter ellipses joined by the
  // straight edges, walked clockwise from the top edge's right end.
  const double rx = (cw - 1) / 2.0, ry = (ch - 1) / 2.0;
  const struct {
    double cx, cy, from;
  } corners[4] = {{right - rx, top + ry, -90}, {right - rx, bottom - ry, 0}, {left + rx, bottom - ry, 90},
                  {left + rx, top + ry, 180}};
  // Enough samples that neighbours lie less than a pixel apart: a corner width and height of 10
  // give radii of 4.5 and 12 steps per quarter.
  const int steps = static_cast<int>(std::ceil(std::max(rx, ry))) * 2 + 2;
  std::vector<TPoint> points;
  for (const auto& c : corners)
    for (int i = 0; i <= steps; ++i) {
      const double a = (c.from + 90.0 * i / steps) * std::numbers::pi / 180;
      const TPoint p{static_cast<int>(std::nearbyint(c.cx + rx * std::cos(a))),
                     static_cast<int>(std::nearbyint(c.cy + ry * std::sin(a)))};
      // Close samples often round to the same pixel, so repeats are dropped.
      if (points.empty() || points.back().X != p.X || points.back().Y != p.Y) points.push_back(p);
    }
  Canvas.Polygon(points);
}
