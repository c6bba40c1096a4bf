/*
 * Carries out metafile drawing operations on a canvas, keeping the device context the records
 * expect in state_. Pen, brush and font reach the canvas just before something is drawn, while a
 * clip change goes to it at once. Logical points pass through the world and page mappings and then
 * from frame to target in ToDevice, and Pixel rounds them. While a path is open, figures collect
 * in path_ as device points instead of being drawn, and text and bitmaps are dropped. The canvas
 * must outlive the player, whose destructor gives back the settings saved at construction.
 */
#include "platform/gui/metafile/metafileplayer.h"

#include <algorithm>
#include <cmath>

#include "platform/gui/metafile/metafiledib.h"
#include "platform/gui/metafile/metafilegeometry.h"

using namespace gdi;

namespace {

// Device coordinates are kept within +-2^26: far beyond any surface, and
// small enough that the polygon code's products stay in 64 bits.
constexpr double kDeviceLimit = double(1 << 26);
// Ellipses drawn as polygons get between these many points.
constexpr int kMinEllipseSteps = 16, kMaxEllipseSteps = 1024;
constexpr int kRoundCornerSteps = 8;
constexpr uint32_t kPatCopy = 0xF00021, kBlackness = 0x000042, kWhiteness = 0xFF0062;

// Indexed by the raster operation less 1, so the order must follow the GDI codes: 13, the copy
// pen, finds pmCopy at index 12.
constexpr TPenMode kRop2Modes[16] = {pmBlack, pmNotMerge, pmMaskNotPen, pmNotCopy, pmMaskPenNot, pmNot,
                                     pmXor,   pmNotMask,  pmMask,       pmNotXor,  pmNop,        pmMergeNotPen,
                                     pmCopy,  pmMergePenNot, pmMerge,   pmWhite};

// NaN becomes 0 because std::clamp lets it through and casting it to an integer is undefined.
double Finite(double v) { return v == v ? v : 0; }

}  // namespace

TMetafilePlayer::TMetafilePlayer(TCanvas& Canvas, const TRect& Target, const TMetafileHeader& Header,
                                 const TMfDcState& Initial)
    : canvas_(Canvas),
      target_(Target),
      frame_(Header.Frame),
      unitsPerMmX_(Header.UnitsPerMmX),
      unitsPerMmY_(Header.UnitsPerMmY),
      state_(Initial),
      objects_(Header.ObjectSlots),
      canvasClip_(Canvas.ClipRegion()),
      canvasStretchMode_(Canvas.StretchBltMode()),
      canvasPenPos_(Canvas.PenPos()) {
  const double w = frame_.Right - frame_.Left, h = frame_.Bottom - frame_.Top;
  // An empty frame gives scale 0 instead of a division by zero, so the picture shrinks onto the
  // target's left or top edge.
  kx_ = w > 0 ? Target.Width() / w : 0;
  ky_ = h > 0 ? Target.Height() / h : 0;
  limit_ = Canvas.ClipRect();
  canvasPen_.Assign(Canvas.Pen());
  canvasBrush_.Assign(Canvas.Brush());
  canvasFont_.Assign(Canvas.Font());
}

// Also runs when an exception ends playback, so the caller gets its canvas settings back then too.
TMetafilePlayer::~TMetafilePlayer() {
  canvas_.Pen().Assign(canvasPen_);
  canvas_.Brush().Assign(canvasBrush_);
  canvas_.Font().Assign(canvasFont_);
  canvas_.SetClipRegion(canvasClip_);
  canvas_.SetStretchBltMode(canvasStretchMode_);
  canvas_.MoveTo(canvasPenPos_.X, canvasPenPos_.Y);
}

// Mapping.

void TMetafilePlayer::SetMapMode(int Mode) {
  if (Mode >= MM_TEXT && Mode <= MM_ANISOTROPIC) state_.MapMode = Mode;
}

void TMetafilePlayer::SetWindowExt(TMfPoint Ext) {
  // A zero extent is refused because PageScale divides by the window extent; the earlier one
  // stays.
  if (Ext.X != 0 && Ext.Y != 0) state_.WindowExt = Ext;
}

void TMetafilePlayer::SetViewportExt(TMfPoint Ext) {
  if (Ext.X != 0 && Ext.Y != 0) state_.ViewportExt = Ext;
}

void TMetafilePlayer::ScaleWindowExt(int32_t XNum, int32_t XDenom, int32_t YNum, int32_t YDenom) {
  if (XDenom == 0 || YDenom == 0) return;
  // Goes through SetWindowExt so that a numerator of 0 is refused too.
  SetWindowExt(TMfPoint{state_.WindowExt.X * XNum / XDenom, state_.WindowExt.Y * YNum / YDenom});
}

void TMetafilePlayer::ScaleViewportExt(int32_t XNum, int32_t XDenom, int32_t YNum, int32_t YDenom) {
  if (XDenom == 0 || YDenom == 0) return;
  SetViewportExt(TMfPoint{state_.ViewportExt.X * XNum / XDenom, state_.ViewportExt.Y * YNum / YDenom});
}

void TMetafilePlayer::ModifyWorldTransform(const TXForm& Transform, uint32_t Mode) {
  const double v[] = {Transform.M11, Transform.M12, Transform.M21, Transform.M22, Transform.Dx, Transform.Dy};
  // NaN or infinity would spread to later points through the matrix; mode 1 resets it and does not
  // look at Transform.
  if (Mode != 1 && !std::all_of(std::begin(v), std::end(v), [](double x) { return std::isfinite(x); })) return;
  switch (Mode) {
    case 1: state_.World = TXForm{}; break;
    case 2: state_.World = Compose(Transform, state_.World); break;
    case 3: state_.World = Compose(state_.World, Transform); break;
    case 4: state_.World = Transform; break;
  }
}

void TMetafilePlayer::PageScale(double& Sx, double& Sy) const {
  const double metric[] = {0.1, 0.01, 0.254, 0.0254, 25.4 / 1440};  // millimetres per unit
  switch (state_.MapMode) {
    case MM_LOMETRIC: case MM_HIMETRIC: case MM_LOENGLISH: case MM_HIENGLISH: case MM_TWIPS: {
      // The table follows the order of the MM_ constants, so MM_TWIPS, 6, less MM_LOMETRIC, 2,
      // takes entry 4.
      const double mm = metric[state_.MapMode - MM_LOMETRIC];
      Sx = mm * unitsPerMmX_;
      Sy = -mm * unitsPerMmY_;  // y grows upwards
      return;
    }
    case MM_ISOTROPIC:
    case MM_ANISOTROPIC:
      Sx = state_.ViewportExt.X / state_.WindowExt.X;
      Sy = state_.ViewportExt.Y / state_.WindowExt.Y;
      // Both axes take the smaller scale and keep their own direction: 2 and -3 become 2 and -2.
      if (state_.MapMode == MM_ISOTROPIC) {
        const double s = std::min(std::fabs(Sx), std::fabs(Sy));
        Sx = std::copysign(s, Sx);
        Sy = std::copysign(s, Sy);
      }
      return;
    default: Sx = Sy = 1;
  }
}

TMfPoint TMetafilePlayer::ToDevice(TMfPoint P) const {
  const TXForm& w = state_.World;
  const double x = w.M11 * P.X + w.M21 * P.Y + w.Dx, y = w.M12 * P.X + w.M22 * P.Y + w.Dy;
  double sx, sy;
  PageScale(sx, sy);
  const double px = (x - state_.WindowOrg.X) * sx + state_.ViewportOrg.X;
  const double py = (y - state_.WindowOrg.Y) * sy + state_.ViewportOrg.Y;
  // px and py are in the reference space of frame_, and this step scales them to the target: with
  // frame left 0, target left 10 and kx_ 0.5, px 40 lands at 30.
  return TMfPoint{target_.Left + (px - frame_.Left) * kx_, target_.Top + (py - frame_.Top) * ky_};
}

std::vector<TMfPoint> TMetafilePlayer::ToDevice(std::span<const TMfPoint> Points) const {
  std::vector<TMfPoint> out;
  out.reserve(Points.size());
  for (const TMfPoint& p : Points) out.push_back(ToDevice(p));
  return out;
}

void TMetafilePlayer::DeviceAxes(double& XX, double& XY, double& YX, double& YY) const {
  double sx, sy;
  PageScale(sx, sy);
  const TXForm& w = state_.World;
  // The device vectors of one logical unit along x and along y, without the offsets, for turning
  // lengths rather than positions.
  XX = w.M11 * sx * kx_, XY = w.M12 * sy * ky_;
  YX = w.M21 * sx * kx_, YY = w.M22 * sy * ky_;
}

// Without rotation or shear a box stays upright, and the canvas's own rectangle and ellipse can
// draw it. A quarter turn does not count as axial.
bool TMetafilePlayer::Axial() const { return state_.World.M12 == 0 && state_.World.M21 == 0; }

TPoint TMetafilePlayer::Pixel(TMfPoint Device) {
  // Halves round up on both sides of zero, so -0.5 gives 0 and 2.5 gives 3. Clamping comes before
  // the cast, which would be undefined for a value outside int32_t.
  auto c = [](double v) { return static_cast<int32_t>(std::clamp(std::floor(Finite(v) + 0.5), -kDeviceLimit, kDeviceLimit)); };
  return TPoint{c(Device.X), c(Device.Y)};
}

std::vector<TPoint> TMetafilePlayer::Pixels(const std::vector<TMfPoint>& Device) {
  std::vector<TPoint> out;
  out.reserve(Device.size());
  for (const TMfPoint& p : Device) out.push_back(Pixel(p));
  return out;
}

TRect TMetafilePlayer::DeviceRect(TMfPoint A, TMfPoint B) const {
  // Through all four corners, so a rotated rectangle gives its bounding box.
  const TPoint p[] = {Pixel(ToDevice(A)), Pixel(ToDevice(B)), Pixel(ToDevice(TMfPoint{A.X, B.Y})),
                      Pixel(ToDevice(TMfPoint{B.X, A.Y}))};
  TRect r{p[0].X, p[0].Y, p[0].X, p[0].Y};
  for (const TPoint& q : p) {
    r.Left = std::min(r.Left, q.X), r.Right = std::max(r.Right, q.X);
    r.Top = std::min(r.Top, q.Y), r.Bottom = std::max(r.Bottom, q.Y);
  }
  return r;
}

int TMetafilePlayer::EllipseSteps(TMfPoint A, TMfPoint B) const {
  const TMfPoint a = ToDevice(A), b = ToDevice(TMfPoint{B.X, A.Y}), c = ToDevice(TMfPoint{A.X, B.Y});
  // An estimate from the two side lengths: a circle 100 pixels across gives 320, near the true
  // 314, and so 80 points about 4 pixels apart.
  const double perimeter = 1.6 * (std::hypot(b.X - a.X, b.Y - a.Y) + std::hypot(c.X - a.X, c.Y - a.Y));
  return static_cast<int>(std::clamp(Finite(perimeter) / 4, double(kMinEllipseSteps), double(kMaxEllipseSteps)));
}

// Device context.

void TMetafilePlayer::RestoreDC(int32_t Which) {
  // Only the clip has to be sent again; pen, brush and font are applied at the next drawing call.
  if (saved_.Restore(Which, state_)) ApplyClip();
}

void TMetafilePlayer::SelectObject(uint32_t Index) {
  // Stock objects are tried first, then the table; an index found in neither leaves the selection
  // as it was.
  if (SelectStockObject(state_, Index)) return;
  if (const TMfObject* object = objects_.Get(Index)) SelectInto(state_, *object);
}

// Canvas settings.

void TMetafilePlayer::ApplyPen() {
  TPen& pen = canvas_.Pen();
  pen.SetColor(state_.Pen.Color);
  pen.SetStyle(state_.Pen.Style);
  double width = 1;
  if (!state_.Pen.Cosmetic && state_.Pen.Width > 0) {
    double xx, xy, yx, yy;
    DeviceAxes(xx, xy, yx, yy);
    // The square root of the area scale gives one width for both axes: with scales 2 and 8 it is
    // 4, so a pen of width 3 becomes 12 pixels.
    width = state_.Pen.Width * std::sqrt(std::fabs(xx * yy - xy * yx));
  }
  // Wider than twice the target covers it all the same; the cap bounds the work.
  const double cap = 2.0 * std::max(target_.Width(), target_.Height()) + 2;
  pen.SetWidth(static_cast<int>(std::clamp(std::nearbyint(Finite(width)), 1.0, cap)));
  const int rop = state_.Rop2;
  pen.SetMode(rop >= 1 && rop <= 16 ? kRop2Modes[rop - 1] : pmCopy);
}

void TMetafilePlayer::ApplyBrush() {
  canvas_.Brush().SetColor(state_.Brush.Color);
  canvas_.Brush().SetStyle(state_.Brush.Style);
}

void TMetafilePlayer::ApplyFont() {
  double xx, xy, yx, yy;
  DeviceAxes(xx, xy, yx, yy);
  TFontData font;
  font.Name = state_.Font.Face;
  font.Height = 0;
  if (state_.Font.Height != 0) {
    // Uses the length of the vector along y, so rotation does not change the text size.
    const double pixels = std::clamp(std::fabs(state_.Font.Height) * std::hypot(yx, yy), 1.0, kDeviceLimit);
    // The sign is put back because GDI reads a negative height as character height and a positive
    // one as cell height.
    font.Height = static_cast<int32_t>(std::copysign(std::nearbyint(Finite(pixels)), state_.Font.Height));
    // Only a NaN scale ends up here, as the clamp keeps other sizes at 1 or more.
    if (font.Height == 0) font.Height = state_.Font.Height < 0 ? -1 : 1;
  }
  if (state_.Font.Weight >= 600) font.Style.Include(fsBold);
  if (state_.Font.Italic) font.Style.Include(fsItalic);
  if (state_.Font.Underline) font.Style.Include(fsUnderline);
  if (state_.Font.StrikeOut) font.Style.Include(fsStrikeOut);
  font.Color = state_.TextColor;
  canvas_.Font().SetData(font);
}

// Clipping.

TRegion TMetafilePlayer::CurrentClip() const { return state_.Clip ? *state_.Clip : TRegion(limit_); }

void TMetafilePlayer::SetClip(TRegion Region) {
  // A new region each time, not changed in place, so a saved state that shares the old pointer
  // keeps its clip.
  state_.Clip = std::make_shared<const TRegion>(std::move(Region));
  ApplyClip();
}

void TMetafilePlayer::ApplyClip() {
  // The clip the canvas came with is an outer limit: the metafile's clip is intersected with it,
  // and without one it applies alone.
  if (!state_.Clip) canvas_.SetClipRegion(canvasClip_);
  else if (canvasClip_) canvas_.SetClipRegion(canvasClip_->Intersect(*state_.Clip));
  else canvas_.SetClipRegion(*state_.Clip);
}

void TMetafilePlayer::IntersectClipRect(TMfPoint A, TMfPoint B) {
  SetClip(CurrentClip().Intersect(TRegion(DeviceRect(A, B))));
}

void TMetafilePlayer::ExcludeClipRect(TMfPoint A, TMfPoint B) {
  SetClip(CurrentClip().Subtract(TRegion(DeviceRect(A, B))));
}

void TMetafilePlayer::Combine(const TRegion& Region, int Mode) {
  const TRegion all(limit_), current = CurrentClip();
  // Union through the complements: the regions offer intersection and difference.
  auto unite = [&](const TRegion& a, const TRegion& b) { return all.Subtract(all.Subtract(a).Intersect(all.Subtract(b))); };
  switch (Mode) {
    case RGN_AND: SetClip(current.Intersect(Region)); break;
    case RGN_OR: SetClip(unite(current, Region)); break;
    case RGN_XOR: SetClip(unite(current.Subtract(Region), Region.Subtract(current))); break;
    case RGN_DIFF: SetClip(current.Subtract(Region)); break;
    case RGN_COPY: SetClip(Region.Intersect(all)); break;
  }
}

void TMetafilePlayer::CombineClipRects(std::span<const TMfFrame> Rects, int Mode) {
  // Copying no region at all removes the metafile's clip rather than making it empty.
  if (Rects.empty() && Mode == RGN_COPY) {
    state_.Clip.reset();
    ApplyClip();
    return;
  }
  std::vector<std::vector<TPoint>> rings;
  for (const TMfFrame& r : Rects) {
    // Region rectangles are already in reference units, so the world and page mappings are left
    // out and only the step from frame to target remains.
    auto at = [&](double x, double y) {
      return Pixel(TMfPoint{target_.Left + (x - frame_.Left) * kx_, target_.Top + (y - frame_.Top) * ky_});
    };
    const TPoint a = at(r.Left, r.Top), b = at(r.Right, r.Bottom);
    rings.push_back({a, TPoint{b.X, a.Y}, b, TPoint{a.X, b.Y}});
  }
  Combine(TRegion::FromPolygon(JoinRings(rings), limit_), Mode);
}

void TMetafilePlayer::SelectClipPath(int Mode) {
  std::vector<std::vector<TPoint>> rings;
  for (const TFigure& f : path_) rings.push_back(Pixels(f.Points));
  path_.clear();
  pathOpen_ = figureOpen_ = false;
  Combine(TRegion::FromPolygon(JoinRings(rings), limit_), Mode);
}

// Figures.

void TMetafilePlayer::Figures(std::vector<TFigure> Figures, bool FillThem) {
  if (pathOpen_) {
    for (TFigure& f : Figures) path_.push_back(std::move(f));
    // Makes a later LineTo begin a figure of its own instead of adding to this one.
    EndFigure();
    return;
  }
  // Filled first, so the outline lies on top.
  if (FillThem) Fill(Figures);
  Stroke(Figures);
}

void TMetafilePlayer::Append(std::vector<TMfPoint> Device) {
  // A new figure starts at the current position, so callers change Position only after this call.
  if (!figureOpen_) {
    path_.push_back(TFigure{{ToDevice(state_.Position)}, false});
    figureOpen_ = true;
  }
  auto& points = path_.back().Points;
  points.insert(points.end(), Device.begin(), Device.end());
}

void TMetafilePlayer::Stroke(const std::vector<TFigure>& Figures) {
  if (state_.Pen.Style == psClear) return;
  ApplyPen();
  for (const TFigure& f : Figures) {
    std::vector<TPoint> points = Pixels(f.Points);
    if (points.empty()) continue;
    if (f.Closed) points.push_back(points.front());
    // A lone point is doubled so that Polyline gets a line to draw.
    if (points.size() == 1) points.push_back(points.front());
    canvas_.Polyline(points);
  }
}

void TMetafilePlayer::Fill(const std::vector<TFigure>& Figures) {
  if (state_.Brush.Style == bsClear) return;
  std::vector<std::vector<TPoint>> rings;
  for (const TFigure& f : Figures) rings.push_back(Pixels(f.Points));
  ApplyPen();
  ApplyBrush();
  if (state_.PolyFillMode == WINDING) {
    NonzeroSpans(rings, limit_, [&](int32_t y, int32_t l, int32_t r) { canvas_.FillRect(TRect{l, y, r, y + 1}); });
    return;
  }
  // Has to follow ApplyPen, which sets the style from the state; Stroke draws the outline
  // separately.
  canvas_.Pen().SetStyle(psClear);
  canvas_.Polygon(JoinRings(rings));
}

// Lines and shapes.

void TMetafilePlayer::MoveTo(TMfPoint P) {
  state_.Position = P;
  EndFigure();
}

void TMetafilePlayer::LineTo(TMfPoint P) {
  PolylineTo(std::span<const TMfPoint>(&P, 1));
}

void TMetafilePlayer::PolylineTo(std::span<const TMfPoint> Points) {
  if (Points.empty()) return;
  if (pathOpen_) Append(ToDevice(Points));
  else {
    std::vector<TMfPoint> device{ToDevice(state_.Position)};
    for (const TMfPoint& p : Points) device.push_back(ToDevice(p));
    Stroke({TFigure{std::move(device), false}});
  }
  // Kept in logical units, so a later mapping change also moves the point where the next line
  // starts.
  state_.Position = Points.back();
}

void TMetafilePlayer::Polyline(std::span<const TMfPoint> Points) {
  if (Points.size() < 2) return;
  Figures({TFigure{ToDevice(Points), false}}, false);
}

namespace {
// Device points of curves from Start: three points per curve, a tail that is
// not a whole curve is left out.
std::vector<TMfPoint> Curves(TMfPoint Start, const std::vector<TMfPoint>& Device) {
  std::vector<TMfPoint> out;
  TMfPoint at = Start;
  for (size_t i = 0; i + 3 <= Device.size(); i += 3) {
    std::vector<TMfPoint> part = FlattenBezier(at, Device[i], Device[i + 1], Device[i + 2]);
    out.insert(out.end(), part.begin(), part.end());
    at = Device[i + 2];
  }
  return out;
}
}  // namespace

void TMetafilePlayer::PolyBezier(std::span<const TMfPoint> Points) {
  if (Points.size() < 4) return;
  // Mapped before flattening, so the curve's step length counts in device pixels.
  std::vector<TMfPoint> device = ToDevice(Points);
  std::vector<TMfPoint> line{device.front()};
  std::vector<TMfPoint> rest = Curves(device.front(), std::vector<TMfPoint>(device.begin() + 1, device.end()));
  line.insert(line.end(), rest.begin(), rest.end());
  Figures({TFigure{std::move(line), false}}, false);
}

void TMetafilePlayer::PolyBezierTo(std::span<const TMfPoint> Points) {
  if (Points.size() < 3) return;
  const TMfPoint start = ToDevice(state_.Position);
  std::vector<TMfPoint> line = Curves(start, ToDevice(Points));
  if (pathOpen_) Append(std::move(line));
  else {
    // In a path, Append supplies the start itself.
    line.insert(line.begin(), start);
    Stroke({TFigure{std::move(line), false}});
  }
  // The end of the last whole curve: of 7 points, 7 / 3 * 3 - 1 gives index 5, matching the tail
  // that Curves leaves out.
  state_.Position = Points[Points.size() / 3 * 3 - 1];
}

void TMetafilePlayer::Polygon(std::span<const TMfPoint> Points) {
  if (Points.size() < 2) return;
  Figures({TFigure{ToDevice(Points), true}}, true);
}

void TMetafilePlayer::PolyPolygon(std::span<const std::vector<TMfPoint>> Rings) {
  std::vector<TFigure> figures;
  for (const auto& ring : Rings)
    if (!ring.empty()) figures.push_back(TFigure{ToDevice(ring), true});
  // Passed together, since holes show only when the rings are filled as one shape.
  Figures(std::move(figures), true);
}

void TMetafilePlayer::PolyPolyline(std::span<const std::vector<TMfPoint>> Lines) {
  std::vector<TFigure> figures;
  for (const auto& line : Lines)
    if (line.size() >= 2) figures.push_back(TFigure{ToDevice(line), false});
  Figures(std::move(figures), false);
}

void TMetafilePlayer::Rectangle(TMfPoint A, TMfPoint B) {
  // A path needs points, and the canvas call takes only two corners and so cannot turn the box;
  // both cases go by the four corners in ring order.
  if (pathOpen_ || !Axial()) {
    const TMfPoint corners[] = {A, TMfPoint{B.X, A.Y}, B, TMfPoint{A.X, B.Y}};
    Figures({TFigure{ToDevice(corners), true}}, true);
    return;
  }
  const TPoint a = Pixel(ToDevice(A)), b = Pixel(ToDevice(B));
  ApplyPen();
  ApplyBrush();
  canvas_.Rectangle(a.X, a.Y, b.X, b.Y);
}

void TMetafilePlayer::RoundRect(TMfPoint A, TMfPoint B, TMfPoint Corner) {
  // Built in logical units and mapped afterwards, so the corners turn and stretch with the world
  // transform.
  Figures({TFigure{ToDevice(RoundRectPoints(A, B, Corner, kRoundCornerSteps)), true}}, true);
}

void TMetafilePlayer::Ellipse(TMfPoint A, TMfPoint B) {
  if (pathOpen_ || !Axial()) {
    Figures({TFigure{ToDevice(EllipsePoints(A, B, EllipseSteps(A, B))), true}}, true);
    return;
  }
  const TPoint a = Pixel(ToDevice(A)), b = Pixel(ToDevice(B));
  ApplyPen();
  ApplyBrush();
  canvas_.Ellipse(a.X, a.Y, b.X, b.Y);
}

// Text and bitmaps.

void TMetafilePlayer::TextOut(TMfPoint At, const std::string& Utf8, uint32_t Options,
                              const std::optional<TMfFrame>& Box) {
  if (pathOpen_) return;
  std::optional<TRect> box;
  if (Box) box = DeviceRect(TMfPoint{Box->Left, Box->Top}, TMfPoint{Box->Right, Box->Bottom});
  // Comes before the test for empty text, since a record without text can still fill its box.
  if (box && (Options & ETO_OPAQUE)) {
    canvas_.Brush().SetColor(state_.BkColor);
    canvas_.Brush().SetStyle(bsSolid);
    canvas_.FillRect(*box);
  }
  if (Utf8.empty() || (Options & ETO_GLYPH_INDEX)) return;  // glyph numbers of a font we do not have
  // Narrows the canvas clip only; state_.Clip is untouched, so ApplyClip below undoes it.
  if (box && (Options & ETO_CLIPPED)) canvas_.IntersectClipRect(*box);
  const bool updateCp = state_.TextAlign & TA_UPDATECP;
  const TPoint at = Pixel(ToDevice(updateCp ? state_.Position : At));
  ApplyFont();
  // Measured after ApplyFont, as the width depends on the font. It shifts x to the left end of the
  // text: centred text 50 wide at x 200 starts at 175.
  const int width = canvas_.TextWidth(Utf8);
  int64_t x = at.X, y = at.Y;
  const uint32_t horizontal = state_.TextAlign & TA_HORIZONTAL, vertical = state_.TextAlign & TA_VERTICAL;
  if (horizontal == TA_CENTER) x -= width / 2;
  else if (horizontal == TA_RIGHT) x -= width;
  if (vertical == TA_BASELINE) y -= canvas_.TextAscent();
  else if (vertical == TA_BOTTOM) y -= canvas_.TextHeight(Utf8);
  if (state_.BkMode == OPAQUE) {
    canvas_.Brush().SetColor(state_.BkColor);
    canvas_.Brush().SetStyle(bsSolid);
  } else {
    canvas_.Brush().SetStyle(bsClear);
  }
  canvas_.TextOut(static_cast<int>(x), static_cast<int>(y), Utf8);
  if (box && (Options & ETO_CLIPPED)) ApplyClip();
  if (updateCp && horizontal == 0 && Axial()) {
    double xx, xy, yx, yy;
    DeviceAxes(xx, xy, yx, yy);
    // Pixels back to logical units: 30 pixels at 0.5 pixels per unit move the position by 60.
    if (xx != 0) state_.Position.X += width / xx;
  }
}

void TMetafilePlayer::StretchBitmap(TMfPoint Org, TMfPoint Ext, const TBitmap& Bitmap, const TRect& Part) {
  if (pathOpen_) return;
  const TPoint a = Pixel(ToDevice(Org)), b = Pixel(ToDevice(TMfPoint{Org.X + Ext.X, Org.Y + Ext.Y}));
  // Sorting the corners loses their direction, so CutBitmap is handed the comparisons of a and b,
  // which tell whether the drawing runs right to left or bottom to top.
  const TRect dest{std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y)};
  if (dest.IsEmpty() || IntersectRect(dest, limit_).IsEmpty()) return;
  TBitmap piece;
  if (!CutBitmap(Bitmap, Part, b.X < a.X, b.Y < a.Y, piece)) return;
  canvas_.SetStretchBltMode(state_.StretchMode == HALFTONE ? HALFTONE : COLORONCOLOR);
  canvas_.StretchDrawBitmap(dest, piece);
}

void TMetafilePlayer::PatBlt(TMfPoint Org, TMfPoint Ext, uint32_t Rop) {
  if (pathOpen_) return;
  const TRect r = DeviceRect(Org, TMfPoint{Org.X + Ext.X, Org.Y + Ext.Y});
  if (Rop == kPatCopy) ApplyBrush();
  else if (Rop == kBlackness || Rop == kWhiteness) {
    canvas_.Brush().SetColor(Rop == kBlackness ? clBlack : clWhite);
    canvas_.Brush().SetStyle(bsSolid);
  } else {
    return;  // operations that read the surface are not played
  }
  canvas_.FillRect(r);
}

// Paths.

void TMetafilePlayer::BeginPath() {
  path_.clear();
  pathOpen_ = true;
  figureOpen_ = false;
}

void TMetafilePlayer::AbortPath() {
  path_.clear();
  pathOpen_ = figureOpen_ = false;
}

void TMetafilePlayer::CloseFigure() {
  // Only a figure opened by lines or curves from the current position is closed here; figures
  // added whole have ended already.
  if (pathOpen_ && figureOpen_ && !path_.empty()) path_.back().Closed = true;
  EndFigure();
}

void TMetafilePlayer::FillPath() {
  // A path still open is not drawn; a finished one is used once and then dropped.
  if (pathOpen_) return;
  Fill(path_);
  path_.clear();
}

void TMetafilePlayer::StrokePath() {
  if (pathOpen_) return;
  Stroke(path_);
  path_.clear();
}

void TMetafilePlayer::StrokeAndFillPath() {
  if (pathOpen_) return;
  // Closed first, so the stroke also draws the edge back to each figure's start that the fill
  // assumes.
  for (TFigure& f : path_) f.Closed = true;
  Fill(path_);
  Stroke(path_);
  path_.clear();
}
