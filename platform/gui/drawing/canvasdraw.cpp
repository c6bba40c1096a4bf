// Lines, shapes and fills of TCanvas, on the pixels.

#include <array>
#include <cmath>
#include <optional>
#include <vector>

#include "platform/graphics/linedda.h"
#include "platform/gui/drawing/canvas.h"
#include "platform/gui/drawing/raster.h"

namespace {

// Hatch patterns, one byte per row, the left column in the top bit.
constexpr uint8_t kHatches[6][8] = {
    {0xFF, 0, 0, 0, 0, 0, 0, 0},                                      // bsHorizontal
    {0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80},                 // bsVertical
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},                 // bsFDiagonal
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},                 // bsBDiagonal
    {0xFF, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80},                 // bsCross
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},                 // bsDiagCross
};

// On and off lengths of the one-pixel dashed pens, starting with on.
struct DashPattern {
  std::array<int, 6> runs;
  int count;
};
constexpr DashPattern kDashes[] = {
    {{18, 6}, 2},              // psDash
    {{3, 3}, 2},               // psDot
    {{9, 6, 3, 6}, 4},         // psDashDot
    {{9, 3, 3, 3, 3, 3}, 6},   // psDashDotDot
};

bool DashOn(TPenStyle style, int64_t position) {
  if (style < psDash || style > psDashDotDot) return true;
  const DashPattern& d = kDashes[style - psDash];
  int period = 0;
  for (int i = 0; i < d.count; ++i) period += d.runs[i];
  int64_t at = position % period;
  for (int i = 0; i < d.count; ++i) {
    if (at < d.runs[i]) return i % 2 == 0;
    at -= d.runs[i];
  }
  return true;
}

TInk PenInk(TPen& pen) { return TInk{ColorToRGB(pen.Color()), pen.Mode()}; }

// The brush as ink, none for a clear brush. The view never erases its
// background, so the gaps between hatch lines are drawn too, opaque, in the
// complement of the brush colour; transparent gaps would keep stale pixels.
std::optional<TInk> BrushInk(TBrush& brush, TPenMode mode) {
  if (brush.Style() == bsClear) return std::nullopt;
  TInk ink{ColorToRGB(brush.Color()), mode};
  if (brush.Style() != bsSolid) {
    ink.Hatch = kHatches[brush.Style() - bsHorizontal];
    ink.GapRgb = ~ink.Rgb & 0xFFFFFF;
  }
  return ink;
}

// Wider pens are no drawing anyone makes; the cap keeps the work bounded.
constexpr int kMaxPenWidth = 1 << 14;

int PenWidth(TPen& pen) { return std::clamp(pen.Width(), 1, kMaxPenWidth); }

TRect Ordered(int X1, int Y1, int X2, int Y2) {
  return TRect{std::min(X1, X2), std::min(Y1, Y2), std::max(X1, X2), std::max(Y1, Y2)};
}

// Rectangle from 64-bit corners, cut to the 32-bit range.
TRect Rect64(int64_t l, int64_t t, int64_t r, int64_t b) {
  auto c = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
  return TRect{c(l), c(t), c(r), c(b)};
}

// One-pixel pen: the walker's points, the dash pattern running on across
// lines through Position.
void ThinLine(TRaster& raster, TPoint a, TPoint b, const TInk& ink, TPenStyle style, int64_t& position) {
  TLineWalk walk(a.X, a.Y, b.X, b.Y);
  TRect box = raster.Bounds();
  int64_t first, last;
  if (walk.XMajor()) walk.MajorRange(box.Left, box.Right, first, last);
  else walk.MajorRange(box.Top, box.Bottom, first, last);
  for (int64_t i = first; i < last; ++i) {
    if (!DashOn(style, position + i)) continue;
    TPoint p = walk.At(i);
    raster.Plot(p.X, p.Y, ink);
  }
  position += walk.Count();
}

// A wide pen: the union of round dots of the pen's width centred on every
// point, both ends included. The union is convex, so one run per row.
void WideLine(TRaster& raster, TPoint a, TPoint b, const TInk& ink, int width) {
  TRect box = raster.Bounds();
  if (box.IsEmpty()) return;
  const int even = (width + 1) % 2;
  const int dyLow = -(width / 2), dyHigh = (width - 1) / 2;
  // Per dy the dot covers columns -reach - even .. reach: the largest reach
  // with (2 reach + even)^2 + (2 dy + even)^2 <= width^2.
  std::vector<int64_t> reach;
  for (int64_t dy = dyLow; dy <= dyHigh; ++dy) {
    int64_t room = int64_t{width} * width - (2 * dy + even) * (2 * dy + even);
    int64_t k = static_cast<int64_t>(std::sqrt(static_cast<double>(room)));
    while (k * k > room) --k;
    while ((k + 1) * (k + 1) <= room) ++k;
    reach.push_back(std::max<int64_t>((k - even) / 2, 0));
  }
  std::vector<std::pair<int64_t, int64_t>> rows(box.Height(), {INT64_MAX, INT64_MIN});
  auto dot = [&](TPoint p) {
    int64_t first = std::max<int64_t>(dyLow, int64_t{box.Top} - p.Y);
    int64_t last = std::min<int64_t>(dyHigh, int64_t{box.Bottom} - 1 - p.Y);
    for (int64_t dy = first; dy <= last; ++dy) {
      auto& row = rows[p.Y + dy - box.Top];
      int64_t k = reach[dy - dyLow];
      row.first = std::min(row.first, int64_t{p.X} - k - even);
      row.second = std::max(row.second, int64_t{p.X} + k);
    }
  };
  TLineWalk walk(a.X, a.Y, b.X, b.Y);
  int64_t first, last;
  if (walk.XMajor()) walk.MajorRange(int64_t{box.Left} - width, int64_t{box.Right} + width, first, last);
  else walk.MajorRange(int64_t{box.Top} - width, int64_t{box.Bottom} + width, first, last);
  for (int64_t i = first; i < last; ++i) dot(walk.At(i));
  dot(b);
  for (int y = box.Top; y < box.Bottom; ++y) {
    const auto& row = rows[y - box.Top];
    if (row.first <= row.second) raster.FillRun(y, row.first, row.second + 1, ink);
  }
}

void PenLine(TRaster& raster, TPen& pen, TPoint a, TPoint b, int64_t& position) {
  if (pen.Style() == psClear) return;
  if (PenWidth(pen) > 1) WideLine(raster, a, b, PenInk(pen), PenWidth(pen));
  else ThinLine(raster, a, b, PenInk(pen), pen.Style(), position);
}

// The ellipse inscribed in Box on row Y: columns Left..Right inclusive.
bool EllipseRow(const TRect& box, int64_t y, int64_t& left, int64_t& right) {
  if (box.IsEmpty() || y < box.Top || y >= box.Bottom) return false;
  const double w = double(box.Right) - box.Left, h = double(box.Bottom) - box.Top;
  const double t = (2.0 * y + 1 - (double(box.Top) + box.Bottom)) / h;
  const double half = w * std::sqrt(std::max(0.0, 1 - t * t));
  const double centre = double(box.Left) + box.Right - 1;
  left = static_cast<int64_t>(std::ceil((centre - half) / 2));
  right = static_cast<int64_t>(std::floor((centre + half) / 2));
  return left <= right;
}

}  // namespace

void TCanvas::LineTo(int X, int Y) {
  TRaster raster = TCanvasAccess::Open(*this);
  int64_t position = 0;
  PenLine(raster, pen_, penPos_, TPoint{X, Y}, position);
  penPos_ = TPoint{X, Y};
  TCanvasAccess::Finish(*this, raster);
}

void TCanvas::Polyline(std::span<const TPoint> Points) {
  TRaster raster = TCanvasAccess::Open(*this);
  int64_t position = 0;
  for (size_t i = 1; i < Points.size(); ++i) PenLine(raster, pen_, Points[i - 1], Points[i], position);
  TCanvasAccess::Finish(*this, raster);
}

void TCanvas::FillRect(const TRect& Rect) {
  if (Rect.IsEmpty()) return;
  std::optional<TInk> ink = BrushInk(brush_, pmCopy);
  if (!ink) return;
  TRaster raster = TCanvasAccess::Open(*this);
  raster.FillRegion(TRegion(Rect), *ink);
  TCanvasAccess::Finish(*this, raster);
}

void TCanvas::FrameRect(const TRect& Rect) {
  if (Rect.IsEmpty()) return;
  std::optional<TInk> ink = BrushInk(brush_, pmCopy);
  if (!ink) return;
  TRaster raster = TCanvasAccess::Open(*this);
  TRect inner = Rect64(int64_t{Rect.Left} + 1, int64_t{Rect.Top} + 1, int64_t{Rect.Right} - 1, int64_t{Rect.Bottom} - 1);
  raster.FillRegion(TRegion(Rect).Subtract(TRegion(inner)), *ink);
  TCanvasAccess::Finish(*this, raster);
}

void TCanvas::Rectangle(int X1, int Y1, int X2, int Y2) {
  TRect box = Ordered(X1, Y1, X2, Y2);
  if (box.IsEmpty()) return;
  TRaster raster = TCanvasAccess::Open(*this);
  std::optional<TInk> brush = BrushInk(brush_, pen_.Mode());
  const int64_t l = box.Left, t = box.Top, r = box.Right, b = box.Bottom;
  if (pen_.Style() == psClear) {
    if (brush) raster.FillRegion(TRegion(Rect64(l, t, r - 1, b - 1)), *brush);
  } else if (PenWidth(pen_) == 1 && pen_.Style() != psSolid && pen_.Style() != psInsideFrame) {
    if (brush) raster.FillRegion(TRegion(Rect64(l + 1, t + 1, r - 1, b - 1)), *brush);
    const TPoint corners[] = {{box.Left, box.Top}, {box.Right - 1, box.Top}, {box.Right - 1, box.Bottom - 1},
                              {box.Left, box.Bottom - 1}, {box.Left, box.Top}};
    int64_t position = 0;
    for (int i = 1; i < 5; ++i) ThinLine(raster, corners[i - 1], corners[i], PenInk(pen_), pen_.Style(), position);
  } else {
    // The frame is a band of the pen's width centred on the outline, or
    // just inside it for psInsideFrame; each pixel is drawn once, so raster
    // operations hold on thin rectangles too.
    const int64_t w = PenWidth(pen_);
    const int64_t out = pen_.Style() == psInsideFrame ? 0 : w / 2;
    const int64_t in = pen_.Style() == psInsideFrame ? 0 : w - 1 - w / 2;
    TRect outer = Rect64(l - out, t - out, r + in, b + in);
    TRect inner = Rect64(l - out + w, t - out + w, r + in - w, b + in - w);
    if (brush) raster.FillRegion(TRegion(inner), *brush);
    raster.FillRegion(TRegion(outer).Subtract(TRegion(inner)), PenInk(pen_));
  }
  TCanvasAccess::Finish(*this, raster);
}

void TCanvas::Ellipse(int X1, int Y1, int X2, int Y2) {
  TRect box = Ordered(X1, Y1, X2, Y2);
  const bool clearPen = pen_.Style() == psClear;
  if (clearPen) box = Rect64(box.Left, box.Top, int64_t{box.Right} - 1, int64_t{box.Bottom} - 1);
  if (box.IsEmpty()) return;
  TRaster raster = TCanvasAccess::Open(*this);
  std::optional<TInk> brush = BrushInk(brush_, pen_.Mode());
  const int64_t w = clearPen ? 0 : PenWidth(pen_);
  TRect inner = Rect64(box.Left + w, box.Top + w, box.Right - w, box.Bottom - w);
  TInk pen = PenInk(pen_);
  TRect rows = IntersectRect(box, raster.Bounds());
  for (int y = rows.Top; y < rows.Bottom; ++y) {
    int64_t ol, or_, il, ir;
    if (!EllipseRow(box, y, ol, or_)) continue;
    if (!EllipseRow(inner, y, il, ir)) {
      if (!clearPen) raster.FillRun(y, ol, or_ + 1, pen);
      continue;
    }
    if (brush) raster.FillRun(y, il, ir + 1, *brush);
    if (clearPen) continue;
    raster.FillRun(y, ol, il, pen);
    raster.FillRun(y, ir + 1, or_ + 1, pen);
  }
  TCanvasAccess::Finish(*this, raster);
}

void TCanvas::Polygon(std::span<const TPoint> Points) {
  if (Points.size() < 2) return;
  TRaster raster = TCanvasAccess::Open(*this);
  if (std::optional<TInk> brush = BrushInk(brush_, pen_.Mode()))
    raster.FillRegion(TRegion::FromPolygon(Points, raster.Bounds()), *brush);
  int64_t position = 0;
  for (size_t i = 0; i < Points.size(); ++i)
    PenLine(raster, pen_, Points[i], Points[(i + 1) % Points.size()], position);
  TCanvasAccess::Finish(*this, raster);
}
