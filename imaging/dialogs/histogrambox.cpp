/*
 * Draws an image's histogram into a back bitmap, which Paint copies to the window. Setters and
 * size changes lead to Update, which asks the attached processor for the counts, scales them to
 * the tallest selected level and draws labels, scale bar and curves in turn. Each part takes its
 * space from the plot area held in w, h and m, so the order of those steps decides the layout.
 * Attaching a processor or changing its image does not redraw by itself; Update has to be called
 * for that.
 */
#include "imaging/dialogs/histogrambox.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "imaging/processing/rasterproc.h"
#include "platform/gui/drawing/canvas.h"

namespace {

int32_t RoundInt(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

struct TKindPen {
  THistogramKindItem kind;
  TColor pen;
  uint32_t THistogramCounts::*count;
};
// Channels are drawn in this order, so a later one covers an earlier one where they meet.
constexpr TKindPen kKindPens[] = {{hkRed, clRed, &THistogramCounts::r},
                                  {hkGreen, 0x008000, &THistogramCounts::g},
                                  {hkBlue, clBlue, &THistogramCounts::b},
                                  {hkGray, clBlack, &THistogramCounts::gray}};

}  // namespace

THistogramBox::THistogramBox(TComponent* AOwner) : TCustomControl(AOwner) {
  // The scale bar code writes three bytes per pixel straight into the rows and depends on this
  // format.
  back_.SetPixelFormat(pf24bit);
  SetBounds(Left(), Top(), 256, 105);
}

THistogramBox::~THistogramBox() { SetAttachedRasterProc(nullptr); }

void THistogramBox::SetAttachedRasterProc(TRasterProc* Value) {
  // The old processor's notification is withdrawn before the pointer changes, and the new one's is
  // requested so that Notification can clear the pointer when that component goes.
  if (rasterProc_) RemoveFreeNotification(rasterProc_);
  rasterProc_ = Value;
  if (rasterProc_) FreeNotification(rasterProc_);
}

void THistogramBox::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == rasterProc_) rasterProc_ = nullptr;
}

void THistogramBox::SetBackground(TColor Value) {
  background_ = Value;
  Update();
}

void THistogramBox::SetHistogramKind(THistogramKind Value) {
  if (Value == kind_) return;
  kind_ = Value;
  Update();
}

void THistogramBox::SetLabels(THistogramLabels Value) {
  if (Value == labels_) return;
  labels_ = Value;
  Update();
}

void THistogramBox::SetCompBar(bool Value) {
  if (Value == compBar_) return;
  compBar_ = Value;
  Update();
}

void THistogramBox::SetHistogramStyle(THistogramStyle Value) {
  if (Value == style_) return;
  style_ = Value;
  Update();
}

void THistogramBox::ClientResized(int OldWidth, int OldHeight) {
  TCustomControl::ClientResized(OldWidth, OldHeight);
  Update();
}

void THistogramBox::Paint() {
  // Only a size mismatch is noticed here; a changed image or font shows up at the next Update.
  if (back_.Width() != ClientWidth() || back_.Height() != ClientHeight()) Update();
  Canvas().Draw(0, 0, back_);
}

void THistogramBox::Update() {
  back_.SetSize(ClientWidth(), ClientHeight());
  histogramLeft_ = Left();
  Invalidate();
  if (back_.Empty()) return;
  TCanvas& canvas = back_.Canvas();
  canvas.Brush().SetStyle(bsSolid);
  canvas.Brush().SetColor(background_);
  canvas.FillRect(TRect{0, 0, back_.Width(), back_.Height()});
  const TBitmap* image = rasterProc_ ? rasterProc_->CurrentBitmap() : nullptr;
  if (!image || image->Empty()) return;

  THistogramArray histogram{};
  rasterProc_->ComputeHistogram(histogram);
  // The maximum covers the selected channels alone, so a hidden channel does not flatten the
  // visible ones. It stays 0 when no channel is selected, and the return below then also avoids
  // dividing by it.
  uint32_t most = 0;
  for (const THistogramCounts& level : histogram)
    for (const TKindPen& k : kKindPens)
      if (kind_ & k.kind) most = std::max(most, level.*k.count);
  if (most == 0) return;

  int w = back_.Width(), h = back_.Height(), m = 0;
  canvas.Font().Assign(font_);
  const int fontHeight = std::abs(font_.Height());
  // A font height may be negative, hence the absolute value above. A height of 11 gives a bar of
  // 13 rows, with 2 more kept free above it.
  const int barHeight = static_cast<int>(fontHeight * 1.2);
  if (compBar_) h -= barHeight + 2;
  const std::string mostText = std::to_string(most);
  canvas.Brush().SetStyle(bsClear);
  canvas.Pen().SetMode(pmCopy);
  canvas.Pen().SetColor(font_.Color());
  if (labels_ & hlVertical) {
    canvas.TextOut(0, h / 2, std::to_string(most / 2));
    canvas.TextOut(0, 0, mostText);
    // The plot gives up the width of the larger label plus 2 pixels, and m shifts everything drawn
    // later to the right by as much.
    const int margin = canvas.TextWidth(mostText) + 2;
    w -= margin, m += margin;
  }
  if (labels_ & hlHorizontal) {
    const int y = h - fontHeight - 1;
    // The marks 0, 64, 128 and 192 fall at quarters of the plot: with w = 200 at 0, 50, 100 and
    // 150, plus m.
    for (int i = 0; i < 4; ++i) canvas.TextOut(RoundInt(i * 64 / 256.0 * w) + m, y, std::to_string(i * 64));
    canvas.TextOut(m + w - canvas.TextWidth("255"), y, "255");
    h -= canvas.TextHeight(mostText) + 2;
    canvas.MoveTo(m - 1, 0);
    canvas.LineTo(m - 1, h);
    canvas.LineTo(m + w, h);
  }
  histogramLeft_ = Left() + m;
  // The divisions by w below need a positive width.
  if (w <= 0) return;

  if (compBar_) {
    for (int y = std::max(back_.Height() - barHeight, 0); y < back_.Height(); ++y) {
      uint8_t* row = back_.ScanLine(y);
      for (int e = 0; e < w && m + e < back_.Width(); ++e) {
        uint8_t* p = row + 3 * size_t(m + e);
        // Rounding can reach 256 in a wide plot, as for e = 999 of w = 1000, so the value is
        // capped to fit a byte.
        const auto v = static_cast<uint8_t>(std::min(RoundInt(double(e) / w * 256), 255));
        p[0] = p[1] = p[2] = 0;
        // Grey sets all three components; otherwise the ramp mixes the selected channels.
        if (kind_ & (hkRed | hkGray)) p[2] = v;
        if (kind_ & (hkGreen | hkGray)) p[1] = v;
        if (kind_ & (hkBlue | hkGray)) p[0] = v;
      }
    }
  }

  // Maps a column to a level and its count to a row. As i < w, the level stays below 256: column
  // 199 of 200 gives level 254. Plots narrower than 256 skip levels and wider ones repeat them.
  // The tallest count maps to row 0.
  auto top = [&](const TKindPen& k, int i) {
    const uint32_t count = histogram[size_t(std::trunc(double(i) / w * 256))].*k.count;
    return h - RoundInt(double(count) / most * h);
  };
  for (const TKindPen& k : kKindPens) {
    if (!(kind_ & k.kind)) continue;
    canvas.Pen().SetColor(k.pen);
    if (style_ == hsBars) {
      for (int i = 0; i < w; ++i) {
        canvas.MoveTo(m + i, h - 1);
        // A zero count gives top = h, so the stroke still runs from h - 1 to h - 2 and leaves a
        // visible baseline.
        canvas.LineTo(m + i, top(k, i) - 2);
      }
    } else {
      // The line starts on the baseline at the left edge before it rises to the first level.
      std::vector<TPoint> points{TPoint{m, h - 1}};
      for (int i = 0; i < w; ++i) points.push_back(TPoint{m + i, top(k, i) - 1});
      canvas.Polyline(points);
    }
  }
}
