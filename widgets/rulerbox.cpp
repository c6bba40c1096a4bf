/*
 * Keeps a view position and a scale, and turns ruler units into pixels and back for drawing and
 * dragging. Setters store a value and lead to Update, which sizes the back bitmap, draws the grips
 * and then the band over it; Paint only copies the result. A left press picks a grip, moves turn
 * the cursor's travel into a new grip position, and a timer goes on scrolling while the cursor is
 * past an end. The geometry reads its sizes from the back bitmap, so it matches what was last
 * drawn.
 */
#include "widgets/rulerbox.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/gui/drawing/canvas.h"
#include "platform/gui/window/timer.h"

namespace {

// The clamp comes before the cast because converting a double outside the integer's range is
// undefined; far-off marks and grips simply land well outside the bitmap.
int32_t RoundClampedInt(double v) { return static_cast<int32_t>(std::nearbyint(std::clamp(v, -1e9, 1e9))); }

// A positive finite scale; anything else would divide by zero or loop forever.
bool UsableScale(double v) { return v > 0 && std::isfinite(v); }

// How often the view scrolls while a dragged grip is held beyond an end.
constexpr uint32_t kScrollInterval = 30;

}  // namespace

TRulerBox::TRulerBox(TComponent* AOwner) : TCustomControl(AOwner) {
  back_.SetPixelFormat(pf24bit);
  // Any change made through Font() redraws too, not just one made by SetFont.
  font_.OnChange = [this](TObject*) { Update(); };
  scrollTimer_ = new TTimer(this);
  scrollTimer_->SetEnabled(false);
  scrollTimer_->SetInterval(kScrollInterval);
  scrollTimer_->OnTimer = [this](TObject*) { ScrollStep(scrollDirection_); };
  grips_.resize(1, TGrip{0, background_, gkTriangle, viewMin_, viewMax_});
  SetBounds(Left(), Top(), 300, 40);
}

TRulerBox::~TRulerBox() = default;

// --- properties

void TRulerBox::SetViewPos(double Value) {
  viewPos_ = Value;
  // The limit is applied before the redraw, since every mark and grip is placed relative to
  // viewPos_.
  LimitViewPos();
  Update();
}

void TRulerBox::SetBackground(TColor Value) {
  background_ = Value;
  Update();
}

void TRulerBox::SetGripBaseDim(int32_t Value) {
  gripBaseDim_ = Value;
  Update();
}

void TRulerBox::SetGripsDir(TGripsDir Value) {
  gripsDir_ = Value;
  Update();
}

void TRulerBox::SetRuler(bool Value) {
  ruler_ = Value;
  Update();
}

void TRulerBox::SetDotPerUnit(double Value) {
  if (!UsableScale(Value)) return;
  dotPerUnit_ = Value;
  // A new scale changes how many units fit in the view, and with that the last allowed view
  // position.
  LimitViewPos();
  Update();
}

void TRulerBox::SetFrequency(double Value) {
  if (!UsableScale(Value)) return;
  frequency_ = Value;
  Update();
}

void TRulerBox::SetLabelFreq(double Value) {
  if (!UsableScale(Value)) return;
  labelFreq_ = Value;
  Update();
}

void TRulerBox::SetRulerColor(TColor Value) {
  rulerColor_ = Value;
  Update();
}

void TRulerBox::SetRulerDir(TRulerDir Value) {
  rulerDir_ = Value;
  Update();
}

void TRulerBox::SetViewMin(double Value) {
  viewMin_ = Value;
  LimitViewPos();
  // This overwrites each grip's own limit but leaves its position alone; the new limit takes
  // effect at the grip's next SetGripPosition.
  for (TGrip& g : grips_) g.Min = Value;
  Update();
}

void TRulerBox::SetViewMax(double Value) {
  viewMax_ = Value;
  LimitViewPos();
  for (TGrip& g : grips_) g.Max = Value;
  Update();
}

void TRulerBox::SetFitInView(bool Value) {
  fitInView_ = Value;
  Update();
}

void TRulerBox::SetGripsCount(int32_t Value) {
  // Existing grips keep their state and new ones start at 0 with the current view range as limits.
  // A negative count is taken as 0.
  grips_.resize(size_t(std::max(Value, 0)), TGrip{0, background_, gkTriangle, viewMin_, viewMax_});
  // A drag whose grip was removed ends here, so the mouse code never indexes past the vector.
  if (dragged_ >= GripsCount()) dragged_ = -1;
  Update();
}

void TRulerBox::SetHexLabels(bool Value) {
  hexLabels_ = Value;
  Update();
}

// There is no Update call because the font's OnChange, set in the constructor, does the redraw.
void TRulerBox::SetFont(const TFont& Value) { font_.Assign(Value); }

// --- grips

void TRulerBox::SetGripPosition(int32_t Index, double Position) {
  if (Index < 0 || Index >= GripsCount()) return;
  TGrip& g = grips_[size_t(Index)];
  g.Position = Position;
  // Without a proper range, such as the initial 0 to 0, the position is unlimited; std::clamp also
  // requires its bounds in order.
  if (g.Min < g.Max) g.Position = std::clamp(Position, g.Min, g.Max);
  // Raised for calls from code as well as for drags, even if the position stays the same. A
  // handler that calls SetGripPosition enters this method again and raises the event again.
  if (OnRulerPosChange) OnRulerPosChange(this, Index);
  Update();
}

double TRulerBox::GetGripPosition(int32_t Index) const {
  return Index >= 0 && Index < GripsCount() ? grips_[size_t(Index)].Position : 0;
}

void TRulerBox::SetGripColor(int32_t Index, TColor Color) {
  if (Index < 0 || Index >= GripsCount()) return;
  grips_[size_t(Index)].Color = Color;
  Update();
}

TColor TRulerBox::GetGripColor(int32_t Index) const {
  return Index >= 0 && Index < GripsCount() ? grips_[size_t(Index)].Color : 0;
}

void TRulerBox::SetGripKind(int32_t Index, uint8_t Kind) {
  if (Index < 0 || Index >= GripsCount()) return;
  grips_[size_t(Index)].Kind = Kind;
  Update();
}

uint8_t TRulerBox::GetGripKind(int32_t Index) const {
  return Index >= 0 && Index < GripsCount() ? grips_[size_t(Index)].Kind : 0;
}

// --- geometry

int TRulerBox::BandThickness() const { return ruler_ ? static_cast<int>(std::abs(font_.Height()) * 1.7) + 3 : 0; }

int TRulerBox::Length() const { return rulerDir_ == rdHorizontal ? back_.Width() : back_.Height(); }

// With the view at 20 and 2 pixels per unit, a grip at 50 gives (50 - 20) * 2 = pixel 60. A grip
// scrolled out of view gives a negative pixel or one beyond Length.
int TRulerBox::GripPixel(int32_t Index) const {
  return RoundClampedInt((grips_[size_t(Index)].Position - viewPos_) * dotPerUnit_);
}

// The grip's outline for a horizontal ruler, x and y exchanged for a vertical one.
std::vector<TPoint> TRulerBox::GripPoints(int32_t Index) const {
  const int across = rulerDir_ == rdHorizontal ? back_.Height() : back_.Width();
  const int r = BandThickness();
  // The base lies on the edge opposite the band and the tip stops one pixel short of the band. For
  // a bitmap 40 across and a band of 20, gdUp gives base 39 and tip 20, gdDown gives base 0 and
  // tip 19.
  const int base = gripsDir_ == gdUp ? across - 1 : 0;
  const int tip = gripsDir_ == gdUp ? r : across - 1 - r;
  const int b = GripPixel(Index), hb = gripBaseDim_ / 2, q = gripBaseDim_ / 4;
  std::vector<TPoint> p;
  switch (grips_[size_t(Index)].Kind) {
    case gkLeftHalf: p = {{b - hb, base}, {b, base}, {b, tip}}; break;
    case gkRightHalf: p = {{b, base}, {b + hb, base}, {b, tip}}; break;
    case gkArrow: {
      // The arrow's shoulders, nearer the tip than the base: with base 39 and tip 20 they lie at
      // 20 + 19 / 3 = 26.
      const int k = gripsDir_ == gdUp ? tip + (base - tip) / 3 : base + (tip - base) / 3 * 2;
      p = {{b - q, base}, {b + q, base}, {b + q, k}, {b + hb, k}, {b, tip}, {b - hb, k}, {b - q, k}};
      break;
    }
    case gkTab: {
      const int mid = (base + tip) / 2;
      p = {{b - hb, base}, {b + hb, base}, {b + hb, mid}, {b, tip}, {b - hb, mid}};
      break;
    }
    // An unknown kind is drawn as a triangle, so the outline is never empty and GripAt can take
    // its extremes.
    default: p = {{b - hb, base}, {b + hb, base}, {b, tip}}; break;
  }
  if (rulerDir_ == rdVertical)
    for (TPoint& point : p) std::swap(point.X, point.Y);
  return p;
}

int32_t TRulerBox::GripAt(int X, int Y) const {
  // Searched from the last grip down because later grips are drawn over earlier ones, so the
  // topmost one is hit.
  for (int32_t i = GripsCount() - 1; i >= 0; --i) {
    const std::vector<TPoint> p = GripPoints(i);
    const auto [minX, maxX] = std::minmax_element(p.begin(), p.end(), [](auto& a, auto& b) { return a.X < b.X; });
    const auto [minY, maxY] = std::minmax_element(p.begin(), p.end(), [](auto& a, auto& b) { return a.Y < b.Y; });
    // The hit area is the outline's bounding box with one extra pixel at the right and bottom, not
    // the exact shape.
    if (X >= minX->X && X <= maxX->X + 1 && Y >= minY->Y && Y <= maxY->Y + 1) return i;
  }
  return -1;
}

void TRulerBox::LimitViewPos() {
  if (!(viewMin_ < viewMax_)) return;
  if (viewPos_ < viewMin_) viewPos_ = viewMin_;
  // The last position still fills the view up to viewMax_: a range of 0 to 1000 shown in 300
  // pixels at 1 pixel per unit stops at 700.
  const double last = viewMax_ - Length() / dotPerUnit_;
  if (viewPos_ > last) viewPos_ = last;
}

std::string TRulerBox::LabelText(double Value) const {
  if (Value == 0) Value = 0;  // no "-0"
  char text[64];
  if (hexLabels_) {
    // Hex labels drop the fraction and stop at FFFFFFFF, which keeps the conversion to an integer
    // in range; -255.9 becomes "-FF".
    const double whole = std::min(std::trunc(std::fabs(Value)), 4294967295.0);
    std::snprintf(text, sizeof text, "%s%llX", Value < 0 ? "-" : "", static_cast<unsigned long long>(whole));
  } else {
    // Fifteen significant digits hide binary rounding from the mark arithmetic, so 0.1 * 3 reads
    // "0.3".
    std::snprintf(text, sizeof text, "%.15g", Value);
  }
  return text;
}

// --- drawing

void TRulerBox::ClientResized(int OldWidth, int OldHeight) {
  TCustomControl::ClientResized(OldWidth, OldHeight);
  Update();
}

void TRulerBox::Paint() {
  if (back_.Width() != ClientWidth() || back_.Height() != ClientHeight()) Update();
  Canvas().Draw(0, 0, back_);
}

void TRulerBox::Update() {
  // Must come first: Length, GripPoints and the drawing all take their sizes from the bitmap.
  back_.SetSize(ClientWidth(), ClientHeight());
  Invalidate();
  // Nothing can be drawn without an area, and fitting to a width of 0 would make the scale 0, by
  // which other methods divide.
  if (back_.Empty()) return;
  if (fitInView_ && viewMin_ < viewMax_) {
    // Replaces any scale given to SetDotPerUnit while fitting is on. For 300 pixels and a range of
    // 0 to 600 the scale becomes 0.5, and it stays so after fitting is turned off.
    dotPerUnit_ = back_.Width() / (viewMax_ - viewMin_);
    LimitViewPos();
  }
  DrawGrips();
  if (ruler_) DrawBand();
}

void TRulerBox::DrawGrips() {
  TCanvas& canvas = back_.Canvas();
  canvas.Pen().SetMode(pmCopy);
  canvas.Brush().SetStyle(bsSolid);
  canvas.Brush().SetColor(background_);
  // This clears the whole bitmap, band area included, which is why the grips are drawn before the
  // band.
  canvas.FillRect(TRect{0, 0, back_.Width(), back_.Height()});
  canvas.Pen().SetColor(clBlack);
  for (int32_t i = 0; i < GripsCount(); ++i) {
    canvas.Brush().SetColor(grips_[size_t(i)].Color);
    const std::vector<TPoint> points = GripPoints(i);
    canvas.Polygon(points);
  }
}

void TRulerBox::DrawBand() {
  TCanvas& canvas = back_.Canvas();
  const int r = BandThickness(), w = back_.Width(), h = back_.Height();
  const bool horizontal = rulerDir_ == rdHorizontal;
  const int across = horizontal ? h : w;
  // The band's outer edge (away from the grips) and its inner one, across the ruler.
  const int outer = gripsDir_ == gdUp ? 0 : across - 1;
  // With 40 pixels across and a band of 20, gdUp puts the inner edge at 19 and gdDown at 20, right
  // beside the grips' tips.
  const int inner = gripsDir_ == gdUp ? r - 1 : across - r;
  const int inward = gripsDir_ == gdUp ? -1 : 1;  // from the inner edge toward the outer one
  canvas.Brush().SetStyle(bsSolid);
  canvas.Brush().SetColor(rulerColor_);
  const int first = std::min(outer, inner), last = std::max(outer, inner);
  // The rectangle's right and bottom are exclusive, hence last + 1.
  canvas.FillRect(horizontal ? TRect{0, first, w, last + 1} : TRect{first, 0, last + 1, h});
  canvas.Pen().SetColor(font_.Color());
  // DrawLabel measures its text on this canvas, so the font has to be in place before the marks
  // are drawn.
  canvas.Font().Assign(font_);

  auto mark = [&](int along, int length) {
    const int from = inner, to = inner + inward * length;
    if (horizontal) {
      canvas.MoveTo(along, from);
      canvas.LineTo(along, to);
    } else {
      canvas.MoveTo(from, along);
      canvas.LineTo(to, along);
    }
  };
  // Marks every Step units from the first multiple not after ViewPos.
  auto marks = [&](double step, auto&& each) {
    // With the view at 25 and a step of 10 the first mark is 20, five pixels before the edge at
    // scale 1, so a label cut by the edge still shows its visible part.
    const double start = std::floor(viewPos_ / step) * step;
    // The 2 extra marks make up for starting before the view and for the dropped fraction; 300
    // pixels at scale 1 and step 10 give 32 marks. The cap bounds the loop when the step is tiny.
    const double count = std::min(std::trunc(Length() / dotPerUnit_ / step) + 2, 100000.0);
    for (int i = 0; i < count; ++i) {
      // Multiplied out rather than summed, so rounding errors don't build up along the ruler.
      const double value = start + i * step;
      each(value, RoundClampedInt((value - viewPos_) * dotPerUnit_));
    }
  };
  // Plain ticks take a quarter of the band and labelled ones half; the two series run
  // independently, so labels need not fall on plain ticks.
  marks(frequency_, [&](double, int along) { mark(along, r / 4); });
  marks(labelFreq_, [&](double value, int along) {
    mark(along, r / 2);
    DrawLabel(along, outer, LabelText(value));
  });
}

// Text centred on the mark at the band's outer edge; a vertical ruler turns it.
void TRulerBox::DrawLabel(int Mark, int Edge, const std::string& Text) {
  TCanvas& canvas = back_.Canvas();
  const int tw = canvas.TextWidth(Text), th = canvas.TextHeight(Text);
  if (rulerDir_ == rdHorizontal) {
    // A clear brush keeps the text from painting a box over neighbouring ticks.
    canvas.Brush().SetStyle(bsClear);
    canvas.TextOut(Mark - tw / 2, gripsDir_ == gdUp ? Edge : Edge + 1 - th, Text);
    return;
  }
  // Drawn level into a cell, then turned a quarter: counter-clockwise (reading
  // upward) with the band on the left, clockwise with it on the right.
  TBitmap cell;
  // The same format as the back bitmap, because pixels are copied below as three raw bytes.
  cell.SetPixelFormat(pf24bit);
  cell.SetSize(tw, th);
  if (cell.Empty()) return;
  cell.Canvas().Font().Assign(font_);
  cell.Canvas().Brush().SetColor(rulerColor_);
  cell.Canvas().FillRect(TRect{0, 0, tw, th});
  cell.Canvas().Brush().SetStyle(bsClear);
  cell.Canvas().TextOut(0, 0, Text);
  const bool upward = gripsDir_ == gdUp;
  // After the turn the text is th wide and tw high, so the centring on the mark uses tw
  // vertically.
  const int left = upward ? Edge : Edge + 1 - th, top = Mark - tw / 2;
  for (int y = 0; y < th; ++y) {
    const uint8_t* from = cell.ScanLine(y);
    for (int x = 0; x < tw; ++x, from += 3) {
      // Reading upward, the cell's top left pixel goes to the bottom left of the turned text;
      // reading downward, it goes to the top right.
      const int tx = left + (upward ? y : th - 1 - y), ty = top + (upward ? tw - 1 - x : x);
      // Writing through ScanLine bypasses the canvas's clipping, so labels that stick out at the
      // ends are cut here.
      if (tx < 0 || ty < 0 || tx >= back_.Width() || ty >= back_.Height()) continue;
      uint8_t* to = back_.ScanLine(ty) + 3 * size_t(tx);
      to[0] = from[0], to[1] = from[1], to[2] = from[2];
    }
  }
}

// --- mouse

void TRulerBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  dragged_ = GripAt(X, Y);
  downPoint_ = TPoint{X, Y};
  if (dragged_ < 0) {
    const int along = rulerDir_ == rdHorizontal ? X : Y;
    // The inverse of GripPixel: pixel 60 at 2 pixels per unit with the view at 20 is unit 50.
    if (OnRulerClick) OnRulerClick(this, along / dotPerUnit_ + viewPos_);
    return;
  }
  // Dragging starts from the grip's own pixel, not the cursor's, so a grip caught off its centre
  // doesn't jump.
  downPixel_ = GripPixel(dragged_);
  if (Shift.Contains(ssDouble) && OnRulerGripDblClick) OnRulerGripDblClick(this, dragged_);
}

void TRulerBox::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  if (dragged_ < 0 || !MouseCapture()) return;
  const bool horizontal = rulerDir_ == rdHorizontal;
  const int along = horizontal ? X : Y;
  const int moved = along - (horizontal ? downPoint_.X : downPoint_.Y);
  if (along < 0 || along >= Length()) {
    // Beyond an end the view scrolls on its own while the cursor stays out there.
    const int direction = along < 0 ? -1 : 1;
    // Only entering the outside zone steps at once; further moves out there leave the pace to the
    // timer.
    if (scrollDirection_ != direction) {
      scrollDirection_ = direction;
      ScrollStep(direction);
      scrollTimer_->SetEnabled(true);
    }
    return;
  }
  StopScrolling();
  // A grip at pixel 60 pressed at 63 and dragged to 83 goes to pixel 80, which at 2 pixels per
  // unit and a view at 20 is unit 60. The current view position is used, so this also holds after
  // scrolling.
  SetGripPosition(dragged_, (downPixel_ + moved) / dotPerUnit_ + viewPos_);
  // Paints at once, so the grip keeps up with a stream of mouse moves.
  UpdateWindow();
}

void TRulerBox::ScrollStep(int Direction) {
  // The timer may still fire after the capture is lost, and then it has to switch itself off.
  if (dragged_ < 0 || !MouseCapture()) {
    StopScrolling();
    return;
  }
  // One pixel's worth of units, added to view and grip alike so the grip stays put on screen while
  // the scale slides past. At the range's end the view stops and the grip goes on to its own
  // limit.
  const double step = Direction / dotPerUnit_;
  viewPos_ += step;
  LimitViewPos();
  SetGripPosition(dragged_, GetGripPosition(dragged_) + step);
  UpdateWindow();
}

void TRulerBox::StopScrolling() {
  scrollDirection_ = 0;
  scrollTimer_->SetEnabled(false);
}

void TRulerBox::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseUp(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  StopScrolling();
  const int32_t grip = dragged_;
  // Cleared before the click event, so a handler runs with the drag already over.
  dragged_ = -1;
  if (grip >= 0 && X == downPoint_.X && Y == downPoint_.Y && GripAt(X, Y) == grip && OnRulerGripClick)
    OnRulerGripClick(this, grip);
}
