// TRasterView: layout, zoom, scroll origin, coordinates and scroll messages.

#include <algorithm>

#include "imaging/views/rasterview.h"
#include "imaging/views/rasterview_math.h"
#include "imaging/views/scrollrequest.h"
#include "platform/core/scopeexit.h"
#include "platform/gui/window/scrollbars.h"

namespace {

// A page of the scroll bars is this many zoomed pixels, not a client size.
constexpr int32_t kScrollPage = 10;

}  // namespace

// Runs the layout, then stores the drawn extent and offset that painting and the coordinate
// conversions read. It does nothing while the component state is not empty or the view is not
// placed. The update lock is not tested here, because it holds back painting, not layout.
void TRasterView::Update() {
  if (!ComponentState().Empty()) return;
  if (!Placed()) return;
  // Showing a bar sends WM_SIZE from inside the layout; the passes below take care of it.
  if (layingOut_) return;
  {
    layingOut_ = true;
    TScopeExit done{[this] { layingOut_ = false; }};
    // A bar that appears or goes changes the client size, which changes the scroll limits in turn.
    // The pass limit ends the loop even if the bars never settle.
    for (int pass = 0; pass < kMaxLayoutPasses && LayoutPass(); ++pass) {
    }
  }

  fullWidth_ = ZoomedLength(bitmap_->Width(), zoom_);
  fullHeight_ = ZoomedLength(bitmap_->Height(), zoom_);
  offsetX_ = offsetY_ = 0;
  const TRect client = ClientRect();
  // The extent is the part of the zoomed image that is drawn. A zoomed width of 300 in a client of
  // 500 gives extent 300 and, centred, offset 100; a width of 800 gives extent 500 and offset 0.
  extentX_ = std::min(fullWidth_, client.Right);
  extentY_ = std::min(fullHeight_, client.Bottom);
  if (center_) {
    if (extentX_ < client.Right) offsetX_ = (client.Right - extentX_) / 2;
    if (extentY_ < client.Bottom) offsetY_ = (client.Bottom - extentY_) / 2;
  }
  dirty_ = true;
  Invalidate();
}

// One pass of the zoom, scroll origin and bars; true when the bars changed the client size.
bool TRasterView::LayoutPass() {
  const int32_t bw = bitmap_->Width(), bh = bitmap_->Height();
  if (autoFit_ && bw > 0 && bh > 0) {
    // An image a hundred times larger than the control would fit at 0 %; 1 % is the least.
    zoom_ = std::max(1, std::min(FitZoom(Height(), bh), FitZoom(Width(), bw)));
    DoViewChange(1);
  }
  // Selection points are kept in bitmap pixels, so they mean nothing once the bitmap has other
  // dimensions.
  if (bw != lastBitmapWidth_ || bh != lastBitmapHeight_) {
    lastBitmapWidth_ = bw;
    lastBitmapHeight_ = bh;
    Deselect();
  }

  const TRect before = ClientRect();
  int32_t maxX = 0, maxY = 0;
  GetMaxViewXY(maxX, maxY);
  bool clamped = false;
  // A smaller zoom or larger client lowers the limits, so an origin that was valid before may now
  // lie past the end.
  if (viewX_ > maxX) {
    viewX_ = maxX;
    clamped = true;
  }
  if (viewY_ > maxY) {
    viewY_ = maxY;
    clamped = true;
  }
  if (clamped) DoViewChange(0);
  if (ShowsHorizontal(scrollBars_)) SetScrollBar(SB_HORZ, before.Right, maxX, viewX_);
  // The height is read again here, since showing or hiding the horizontal bar may just have
  // changed it.
  if (ShowsVertical(scrollBars_)) SetScrollBar(SB_VERT, ClientHeight(), maxY, viewY_);
  if (hasSelection_) ShowOutline();
  return ClientRect() != before;
}

void TRasterView::SetScrollBar(int Bar, int32_t ClientSize, int32_t Max, int32_t Pos) {
  if (Max < 1) {
    ShowScrollBar(Bar, false);
    return;
  }
  TScrollInfo info;
  info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  info.nMin = 0;
  // Windows lets the thumb go no further than nMax - nPage + 1. With a client of 400 and Max 600,
  // nMax is 999 and the last position is 600, exactly Max.
  info.nMax = SaturateInt32(int64_t{ClientSize} + Max - 1);
  info.nPage = static_cast<UINT>(std::max(0, ClientSize));
  info.nPos = Pos;
  SetScrollInfo(Bar, info, true);
  ShowScrollBar(Bar, true);
}

void TRasterView::SetScrollBars(TScrollStyle Value) {
  scrollBars_ = Value;
  if (!ShowsVertical(Value)) ShowScrollBar(SB_VERT, false);
  if (!ShowsHorizontal(Value)) ShowScrollBar(SB_HORZ, false);
  Update();
}

void TRasterView::GetMaxViewXY(int32_t& MaxX, int32_t& MaxY) {
  const int32_t w = ZoomedLength(bitmap_->Width(), zoom_), h = ZoomedLength(bitmap_->Height(), zoom_);
  MaxX = MaxY = 0;
  if (w <= 0 || h <= 0) return;
  // The outer size decides whether the image fits, as the zoom to fit does.
  if (Width() >= w && Height() >= h) return;
  // Once one axis overflows, the other may scroll too: a height of 390 fits an outer 400, but not
  // a client of 383, which leaves 7.
  MaxX = std::max(0, w - ClientWidth());
  MaxY = std::max(0, h - ClientHeight());
}

// The lock keeps the layout from painting halfway; the view is then painted once and the handler
// told last. With autoFit_ on, the layout puts the fitted zoom in place of Value.
void TRasterView::SetZoom(int32_t Value) {
  if (Value <= 0 || Value == zoom_) return;
  LockUpdate();
  zoom_ = Value;
  Update();
  // Update has just run, so the variant that does not repeat the layout is used.
  UnlockUpdateNoRefresh();
  PaintNow();
  DoViewChange(1);
}

void TRasterView::Fit() {
  const int32_t bw = bitmap_->Width(), bh = bitmap_->Height();
  if (bw == 0 || bh == 0) return;
  SetZoom(std::max(1, std::min(FitZoom(Width(), bw), FitZoom(Height(), bh))));
}

void TRasterView::ZoomAt(int32_t X, int32_t Y, int32_t NewZoom) {
  LockUpdate();
  // The conversion uses the current zoom and origin, so it must come before SetZoom.
  const int64_t bx = ClientToBitmapX(X), by = ClientToBitmapY(Y);
  SetZoom(NewZoom);
  // Moves the bitmap point to the middle of the client. Column 200 at 300 % in a client 400 wide
  // gives (60000 - 20000) / 100 = 400; SetViewXY clamps it at the edges.
  SetViewXY(SaturateInt32(DivTrunc(bx * zoom_ - 100 * int64_t{ClientWidth() / 2}, 100)),
            SaturateInt32(DivTrunc(by * zoom_ - 100 * int64_t{ClientHeight() / 2}, 100)));
  UnlockUpdate();
}

int32_t TRasterView::ZoomedWidth() {
  int64_t w = int64_t{bitmap_->Width()} * zoom_ / 100 + 1;
  if (ShowsHorizontal(scrollBars_)) w += Width() - ClientWidth();
  return SaturateInt32(w);
}

int32_t TRasterView::ZoomedHeight() {
  int64_t h = int64_t{bitmap_->Height()} * zoom_ / 100 + 1;
  if (ShowsVertical(scrollBars_)) h += Height() - ClientHeight();
  return SaturateInt32(h);
}

// The comparison uses the raw request, so one beyond the limit still repaints and notifies even if
// clamping leaves the origin unchanged.
void TRasterView::SetViewXY(int32_t X, int32_t Y) {
  if (X == viewX_ && Y == viewY_) return;
  int32_t maxX = 0, maxY = 0;
  GetMaxViewXY(maxX, maxY);
  viewX_ = std::clamp(X, 0, maxX);
  viewY_ = std::clamp(Y, 0, maxY);
  dirty_ = true;
  PaintNow();
  DoViewChange(0);
  // Painting the image covers the outlines, so they are drawn again on top.
  if (hasSelection_) DrawSelections(this);
  if (ShowsHorizontal(scrollBars_)) SetScrollPos(SB_HORZ, viewX_, true);
  if (ShowsVertical(scrollBars_)) SetScrollPos(SB_VERT, viewY_, true);
}

void TRasterView::DoViewChange(int Change) {
  if (OnViewChange) OnViewChange(this, Change);
}

// Client 50 with origin 100, offset 0 and zoom 200 gives 100 * 150 / 200 = 75. The divisor is kept
// at 1 or more, as DivRoundHalfEven requires.
int32_t TRasterView::ClientToBitmapX(int32_t X) const {
  return SaturateInt32(DivRoundHalfEven(100 * (int64_t{X} + viewX_ - offsetX_), std::max(zoom_, 1)));
}

int32_t TRasterView::ClientToBitmapY(int32_t Y) const {
  return SaturateInt32(DivRoundHalfEven(100 * (int64_t{Y} + viewY_ - offsetY_), std::max(zoom_, 1)));
}

int32_t TRasterView::BitmapToClientX(int32_t X) const {
  return SaturateInt32(DivRoundHalfEven(int64_t{X} * zoom_ + 100 * (int64_t{offsetX_} - viewX_), 100));
}

int32_t TRasterView::BitmapToClientY(int32_t Y) const {
  return SaturateInt32(DivRoundHalfEven(int64_t{Y} * zoom_ + 100 * (int64_t{offsetY_} - viewY_), 100));
}

// Locks nest, and the layout runs when the count is zero. An unmatched call leaves the count at
// zero but still runs Update.
int32_t TRasterView::UnlockUpdate() {
  if (updateLock_ > 0) --updateLock_;
  if (updateLock_ == 0) Update();
  return updateLock_;
}

void TRasterView::UnlockUpdateNoRefresh() {
  if (updateLock_ > 0) --updateLock_;
}

void TRasterView::WMSize(TMessage& Message) {
  TRsView::WMSize(Message);
  Update();
}

void TRasterView::WMHScroll(TMessage& Message) {
  TRsView::WMHScroll(Message);
  ScrollMessage(Message, false);
}

void TRasterView::WMVScroll(TMessage& Message) {
  TRsView::WMVScroll(Message);
  ScrollMessage(Message, true);
}

void TRasterView::ScrollMessage(TMessage& Message, bool Vertical) {
  int32_t maxX = 0, maxY = 0;
  GetMaxViewXY(maxX, maxY);
  const int32_t page = kScrollPage;
  if (Vertical)
    SetViewY(ScrollRequestPosition(Message, viewY_, page, maxY));
  else
    SetViewX(ScrollRequestPosition(Message, viewX_, page, maxX));
}

void TRasterView::PaintNow() { Paint(); }
