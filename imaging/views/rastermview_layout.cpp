// TRasterMView: the cells' layout, the scroll origin, the scroll bars and
// the property setters that lay the view out again.

#include <algorithm>

#include "imaging/views/rastermview.h"
#include "imaging/views/rasterview_math.h"
#include "imaging/views/scrollrequest.h"
#include "platform/core/scopeexit.h"
#include "platform/gui/window/scrollbars.h"

// Places the cells on a grid and keeps the extent, the scroll origin and the scroll bars in step
// with the client area. Update repeats LayoutPass until the bars leave the client size unchanged
// or the pass limit is reached. A pass calls CalcLayout for the positions and the extent, pulls
// the origin back into range and sets the bars. Scrolling goes through SetViewXY, which relies on
// the extent of the last layout. A gridWidth_ of -1 asks for as many columns as fit; other values
// are used as given.
int32_t TRasterMView::Columns() {
  if (gridWidth_ != -1) return gridWidth_;
  const int64_t cell = int64_t{horizBorder_} + thumbWidth_;
  // No cell width: as many columns as there is room for is none at all.
  if (cell <= 0) return 0;
  // One border is taken off first, as each cell then brings its own: a client width of 340, a
  // border of 10 and thumbnails 100 wide give 330 / 110 = 3 columns.
  return SaturateInt32(std::max<int64_t>(0, (int64_t{ClientWidth()} - horizBorder_) / cell));
}

void TRasterMView::CalcLayout() {
  const int32_t columns = Columns();
  int32_t c = 0, r = 0;
  int64_t right = 0, bottom = 0;
  for (TItemRecord& record : records_) {
    // In single mode all records share the first cell, so the extent is that of one cell.
    if (displayMode_ == mdSingle) c = r = 0;
    record.Column = c;
    record.Row = r;
    // Column 2 with thumbnails 100 wide and a border of 10 starts at 10 + 2 * 110 = 230.
    record.Left = SaturateInt32(horizBorder_ + int64_t{c} * (int64_t{thumbWidth_} + horizBorder_));
    record.Top = SaturateInt32(vertBorder_ + int64_t{r} * (int64_t{thumbHeight_} + vertBorder_));
    // These hold the largest Left and Top; the thumbnail's size and the closing border are added
    // once, after the loop.
    right = std::max<int64_t>(right, record.Left);
    bottom = std::max<int64_t>(bottom, record.Top);
    // c is at least 1 after the increment, so a column count of 0 never matches and everything
    // stays in one row.
    if (++c == columns) {
      c = 0;
      ++r;
    }
  }
  if (records_.empty()) {
    // An empty view measures as if it had one cell.
    right = horizBorder_;
    bottom = vertBorder_;
  }
  extentWidth_ = SaturateInt32(right + thumbWidth_ + horizBorder_);
  extentHeight_ = SaturateInt32(bottom + thumbHeight_ + vertBorder_);
}

void TRasterMView::Update() {
  if (ComponentState().Empty() && Placed() && layoutDepth_ == 0) {
    // Showing a bar sends WM_SIZE from inside the layout; the passes take care of it.
    {
      ++layoutDepth_;
      // The depth is also restored when an OnViewChange handler throws; otherwise no later Update
      // would lay out again.
      TScopeExit done{[this] { --layoutDepth_; }};
      // A bar that appears narrows the client area, which can change the columns and in turn the
      // need for a bar. The limit ends such a cycle.
      for (int pass = 0; pass < kMaxLayoutPasses && LayoutPass(); ++pass) {
      }
    }
    // The depth is back at its old value here, so a handler that calls Update gets a real layout.
    NotifyChange();
  }
  Invalidate();
}

// One pass of layout, scroll origin and bars; true when the bars changed the client size.
bool TRasterMView::LayoutPass() {
  CalcLayout();
  // Both bars are sized from this one rectangle, even if showing the first changes the client
  // area; the next pass corrects that.
  const TRect before = ClientRect();
  int32_t maxX = 0, maxY = 0;
  GetMaxViewXY(maxX, maxY);
  if (viewX_ > maxX || viewY_ > maxY) {
    viewX_ = std::min(viewX_, maxX);
    viewY_ = std::min(viewY_, maxY);
    DoViewChange(0);
  }
  if (ShowsHorizontal(scrollBars_)) SetScrollBar(SB_HORZ, before.Right, maxX, viewX_);
  if (ShowsVertical(scrollBars_)) SetScrollBar(SB_VERT, before.Bottom, maxY, viewY_);
  return ClientRect() != before;
}

void TRasterMView::SetScrollBar(int Bar, int32_t ClientSize, int32_t Max, int32_t Pos) {
  if (Max < 1) {
    ShowScrollBar(Bar, false);
    return;
  }
  TScrollInfo info;
  info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  info.nMin = 0;
  // Windows lets the thumb travel to nMax - nPage + 1. With a client size of 300 and Max 200, nMax
  // is 499 and the last position is 499 - 300 + 1 = 200, exactly Max.
  info.nMax = SaturateInt32(int64_t{ClientSize} + Max - 1);
  info.nPage = static_cast<UINT>(std::max(0, ClientSize));
  info.nPos = Pos;
  SetScrollInfo(Bar, info, true);
  ShowScrollBar(Bar, true);
}

void TRasterMView::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  TRsView::SetBounds(ALeft, ATop, AWidth, AHeight);
}

void TRasterMView::GetMaxViewXY(int32_t& MaxX, int32_t& MaxY) {
  MaxX = std::max(extentWidth_ - ClientWidth(), 0);
  MaxY = std::max(extentHeight_ - ClientHeight(), 0);
}

void TRasterMView::SetViewXY(int32_t X, int32_t Y) {
  int32_t maxX = 0, maxY = 0;
  GetMaxViewXY(maxX, maxY);
  // std::clamp needs a lower bound no greater than the upper one; GetMaxViewXY ensures it by never
  // returning less than 0.
  viewX_ = std::clamp(X, 0, maxX);
  viewY_ = std::clamp(Y, 0, maxY);
  Invalidate();
  if (ShowsHorizontal(scrollBars_)) SetScrollPos(SB_HORZ, viewX_, true);
  if (ShowsVertical(scrollBars_)) SetScrollPos(SB_VERT, viewY_, true);
}

void TRasterMView::SetViewX(int32_t X) { SetViewXY(X, viewY_); }
void TRasterMView::SetViewY(int32_t Y) { SetViewXY(viewX_, Y); }

void TRasterMView::DoViewChange(int Change) {
  if (OnViewChange) OnViewChange(this, Change);
}

void TRasterMView::SetScrollBars(TScrollStyle Value) {
  scrollBars_ = Value;
  if (!Placed()) return;
  // Both go, also those of axes no longer enabled; the layout shows the
  // enabled ones again where they are needed.
  ShowScrollBar(SB_VERT, false);
  ShowScrollBar(SB_HORZ, false);
  Update();
}

void TRasterMView::WMSize(TMessage& Message) {
  TRsView::WMSize(Message);
  // The column count can depend on the client width. During a layout pass this call merely
  // invalidates.
  Update();
}

void TRasterMView::WMHScroll(TMessage& Message) {
  TRsView::WMHScroll(Message);
  ScrollMessage(Message, false);
}

void TRasterMView::WMVScroll(TMessage& Message) {
  TRsView::WMVScroll(Message);
  ScrollMessage(Message, true);
}

void TRasterMView::ScrollMessage(TMessage& Message, bool Vertical) {
  int32_t maxX = 0, maxY = 0;
  GetMaxViewXY(maxX, maxY);
  // A page is one thumbnail without its border, not the client area.
  const int32_t page = Vertical ? thumbHeight_ : thumbWidth_;
  if (Vertical)
    SetViewY(ScrollRequestPosition(Message, viewY_, page, maxY));
  else
    SetViewX(ScrollRequestPosition(Message, viewX_, page, maxX));
}

// --- setters that lay the view out again

void TRasterMView::SetThumbWidth(int32_t Value) {
  thumbWidth_ = Value;
  Update();
}
void TRasterMView::SetThumbHeight(int32_t Value) {
  thumbHeight_ = Value;
  Update();
}
void TRasterMView::SetHorizBorder(int32_t Value) {
  horizBorder_ = Value;
  Update();
}
void TRasterMView::SetVertBorder(int32_t Value) {
  vertBorder_ = Value;
  Update();
}
// The gaps take room from the picture inside the cell; the cell keeps its size and position.
void TRasterMView::SetBottomGap(int32_t Value) {
  bottomGap_ = Value;
  Update();
}
void TRasterMView::SetUpperGap(int32_t Value) {
  upperGap_ = Value;
  Update();
}
// -1 fits the columns to the client width, 0 puts all cells in one row, and a positive value fixes
// the number of columns.
void TRasterMView::SetGridWidth(int32_t Value) {
  gridWidth_ = Value;
  Update();
}
void TRasterMView::SetVisibleSelection(bool Value) {
  visibleSelection_ = Value;
  Update();
}
void TRasterMView::SetSelectionWidth(int32_t Value) {
  selectionWidth_ = Value;
  Update();
}
void TRasterMView::SetSelectionColor(TColor Value) {
  selectionColor_ = Value;
  Update();
}

void TRasterMView::SetDisplayMode(TRsMDisplayMode Value) {
  // While playing the value waits for the end of playback.
  if (playing_) {
    // SetPlaying passes this value back here after clearing playing_. Stored in displayMode_ now,
    // it would be overridden by the next PlayStep.
    savedDisplayMode_ = Value;
    return;
  }
  displayMode_ = Value;
  Update();
}
