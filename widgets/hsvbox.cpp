/*
 * The picture is kept ready in back_, and Paint only fits its size and copies it. Markers are
 * drawn by inverting pixels, so between calls back_ holds them exactly once, at the current hue,
 * saturation and value. Redraw keeps that rule for the setters and for mouse picks: it removes the
 * markers, applies the change and draws them again. A press chooses the square or the bar, and the
 * drag stays with it until the left button is released.
 */
#include "widgets/hsvbox.h"

#include <cmath>

#include "imaging/base/bitmaproutines.h"
#include "imaging/base/colorspaces.h"
#include "imaging/base/pixelmath.h"
#include "platform/gui/drawing/canvas.h"

namespace {

constexpr int kHueBarWidth = 20, kGapWidth = 5;

// In the default rounding mode halves go to the even neighbour: 49.5 gives 50 and 2.5 gives 2.
int32_t RoundInt(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

// A / B, or 0 where B is 0 (a control one pixel wide or high).
double Ratio(double A, double B) { return B == 0 ? 0 : A / B; }

// Pixels of a 24-bit bitmap are stored blue first.
void Put(uint8_t* p, const TRsRGB& c) { p[0] = c.b, p[1] = c.g, p[2] = c.r; }

}  // namespace

THSVBox::THSVBox(TComponent* AOwner) : TCustomControl(AOwner) {
  back_.SetPixelFormat(pf24bit);
  SetBounds(Left(), Top(), 105, 105);
  ColorFromHSV();
}

THSVBox::~THSVBox() = default;

void THSVBox::ClientResized(int OldWidth, int OldHeight) {
  TCustomControl::ClientResized(OldWidth, OldHeight);
  FitBack();
}

void THSVBox::FitBack() {
  if (back_.Width() == ClientWidth() && back_.Height() == ClientHeight()) return;
  back_.SetSize(ClientWidth(), ClientHeight());
  // The order matters: the markers invert what is beneath them, so they come last, on a freshly
  // drawn picture.
  DrawSquare();
  DrawGapAndBar();
  DrawMarkers();
  Invalidate();
}

void THSVBox::Paint() {
  FitBack();
  Canvas().Draw(0, 0, back_);
}

// Rows count from the bottom: value grows upward, saturation to the right.
void THSVBox::DrawSquare() {
  const int h = back_.Height(), s = SquareWidth();
  for (int c = 0; c < h; ++c) {
    // Dividing by h, not h - 1, keeps the value below 100: with 105 rows the top one gives 104 *
    // 100 / 105, cut to 99.
    const int32_t v = static_cast<int32_t>(std::trunc(c * (100.0 / h)));
    uint8_t* p = back_.ScanLine(h - 1 - c);
    for (int f = 0; f < s; ++f, p += 3) Put(p, HSVToRGB(hue_, static_cast<int32_t>(std::trunc(f * (100.0 / s))), v));
  }
}

void THSVBox::DrawGapAndBar() {
  const int h = back_.Height(), w = back_.Width(), s = SquareWidth();
  const TRsRGB gap = ColorToTriple(background_);
  for (int c = 0; c < h; ++c) {
    uint8_t* row = back_.ScanLine(h - 1 - c);
    const TRsRGB hue = HSVToRGB(static_cast<int32_t>(std::trunc(c * (360.0 / h))), 99, 99);
    // In a control narrower than 25 pixels SquareWidth is negative; starting at 0 keeps the writes
    // inside the row.
    for (int x = std::max(s, 0); x < w; ++x) Put(row + 3 * size_t(x), x < s + kGapWidth ? gap : hue);
  }
}

void THSVBox::DrawMarkers() {
  if (back_.Empty()) return;
  const int h = back_.Height(), w = back_.Width(), s = SquareWidth();
  TCanvas& canvas = back_.Canvas();
  canvas.Pen().SetMode(pmNot);
  canvas.Pen().SetWidth(1);
  canvas.Pen().SetStyle(psSolid);
  canvas.Brush().SetStyle(bsClear);
  // With h = 105, hue 0 lands on row 104 at the bottom and hue 359 on row 0.
  const int y = RoundInt((h - 1) * (359 - hue_) / 360.0);
  canvas.Rectangle(w - kHueBarWidth, y - 2, w, y + 2);
  const int x = RoundInt(sat_ / 99.0 * (s - 1));
  const int y2 = h - RoundInt((h - 1) * val_ / 99.0);
  canvas.Rectangle(x - 3, y2 - 4, x + 3, y2 + 2);
  canvas.Pen().SetMode(pmCopy);
}

void THSVBox::ColorFromHSV() {
  const TRsRGB c = HSVToRGB(hue_, sat_, val_);
  red_ = c.r, green_ = c.g, blue_ = c.b;
  color_ = TripleToColor(PackTriple(c));
}

template <class Change>
void THSVBox::Redraw(Change change) {
  // FitBack comes first because a resize redraws everything with the markers on. DrawMarkers then
  // erases them at the old values, so it must run before change() alters them.
  FitBack();
  DrawMarkers();
  const int32_t oldHue = hue_;
  change();
  // The square depends on the hue, while the bar looks the same for every hue and needs no
  // redrawing.
  if (hue_ != oldHue) DrawSquare();
  DrawMarkers();
  Invalidate();
}

void THSVBox::SetHue(int32_t Value) {
  Redraw([&] {
    hue_ = IntLimit(Value, 0, 359);
    ColorFromHSV();
  });
}

void THSVBox::SetSat(int32_t Value) {
  Redraw([&] {
    sat_ = IntLimit(Value, 0, 99);
    ColorFromHSV();
  });
}

void THSVBox::SetVal(int32_t Value) {
  Redraw([&] {
    val_ = IntLimit(Value, 0, 99);
    ColorFromHSV();
  });
}

void THSVBox::SetRGB(uint8_t Red, uint8_t Green, uint8_t Blue) {
  Redraw([&] {
    // The channels are stored as given instead of going through ColorFromHSV, where the coarse 0
    // to 99 scales could alter them.
    red_ = Red, green_ = Green, blue_ = Blue;
    const uint32_t packed = PackTriple(TRsRGB{Blue, Green, Red});
    RGBToHSV(packed, hue_, sat_, val_);
    color_ = TripleToColor(packed);
  });
}

void THSVBox::SetBackground(TColor Value) {
  background_ = Value;
  FitBack();
  DrawSquare();
  DrawGapAndBar();
  DrawMarkers();
  Invalidate();
}

void THSVBox::Pick(int X, int Y) {
  const int h = back_.Height(), s = SquareWidth();
  Redraw([&] {
    if (drag_ == dmSquare) {
      // With a square 80 wide and 105 high, X = 40 gives 40 / 79 * 99 = 50.1, so saturation 50; Y
      // = 52 gives 49.5, rounded to 50, so value 49.
      sat_ = IntLimit(RoundInt(Ratio(X, s - 1) * 99), 0, 99);
      val_ = IntLimit(99 - RoundInt(Ratio(Y, h - 1) * 99), 0, 99);
    } else {
      hue_ = IntLimit(359 - RoundInt(Ratio(Y, h - 1) * 359), 0, 359);
    }
    // The colour is brought up to date before OnChange, so the handler reads the new one.
    ColorFromHSV();
    if (OnChange) OnChange(this);
  });
}

void THSVBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  FitBack();
  if (Button != mbLeft || back_.Empty()) return;
  const int w = back_.Width(), s = SquareWidth();
  // A press in the gap picks nothing and starts no drag.
  drag_ = X < s ? dmSquare : X >= w - kHueBarWidth ? dmHue : dmNone;
  if (drag_ != dmNone) Pick(X, Y);
}

void THSVBox::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  if (drag_ == dmNone || !MouseCapture() || back_.Empty()) return;
  const int w = back_.Width(), h = back_.Height(), s = SquareWidth();
  // During a drag the mouse may leave the control or the part it started in; the position is held
  // to the nearest pixel of that part.
  Y = IntLimit(Y, 0, h - 1);
  X = drag_ == dmSquare ? IntLimit(X, 0, s - 1) : IntLimit(X, w - kHueBarWidth, w - 1);
  Pick(X, Y);
}

void THSVBox::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseUp(Button, Shift, X, Y);
  if (Button == mbLeft) drag_ = dmNone;
}
