// TRasterMView: selection by mouse and keyboard, and drag scrolling.

#include <algorithm>

#include "imaging/base/rsutils.h"
#include "imaging/views/rastermview.h"
#include "imaging/views/rasterview_math.h"
#include "platform/gui/window/keys.h"

// Turns mouse and keyboard input into a selected item and a scroll origin. A button press stores
// the pointer and the origin, moves while it is held scroll relative to that pair, and the release
// can select the item under the pointer. Keys are mapped to moves that choose a new index and then
// scroll until its cell is in view. Positions in the records belong to the whole layout, so viewX_
// and viewY_ are subtracted to get client coordinates, and the records must have been laid out
// before.
int32_t TRasterMView::ItemAt(int32_t X, int32_t Y) const {
  for (int32_t i = 0; i < ImageCount(); ++i) {
    // Widened to 64 bits because the layout saturates positions at the int32 limits, where
    // subtracting the origin could overflow. With Left 110, viewX_ 100 and a width of 80, client X
    // from 10 to 89 is a hit.
    const int64_t left = int64_t{records_[i].Left} - viewX_, top = int64_t{records_[i].Top} - viewY_;
    // One pixel short across, not down, as the cells have always been hit.
    if (X >= left && X <= left + thumbWidth_ - 1 && Y >= top && Y <= top + thumbHeight_) return i;
  }
  return -1;
}

// Callers compare the result with 2, which they take to mean that the cell needs no scrolling. An
// invalid index gives 0.
int TRasterMView::IsItemVisible(int32_t Index) {
  if (!ValidIndex(Index)) return 0;
  const int32_t left = records_[Index].Left - viewX_, top = records_[Index].Top - viewY_;
  return RectContainment(0, 0, ClientWidth(), ClientHeight(), left, top, left + thumbWidth_, top + thumbHeight_);
}

void TRasterMView::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TRsView::MouseDown(Button, Shift, X, Y);
  SetFocus();
  mouseDown_ = TPoint{X, Y};
  // Drags are measured from this fixed pair, not from the previous move, so the clamping at an
  // edge loses nothing: moving the pointer back restores the origin. With origin 100, a press at
  // 300 and the pointer at 260, the new origin is 140.
  viewAtMouseDown_ = TPoint{viewX_, viewY_};
  buttonDown_ = true;
}

void TRasterMView::MouseMove(TShiftState Shift, int X, int Y) {
  TRsView::MouseMove(Shift, X, Y);
  if (buttonDown_ && (mouseInteract_ & mmiScroll))
    SetViewXY(SaturateInt32(int64_t{viewAtMouseDown_.X} + mouseDown_.X - X),
              SaturateInt32(int64_t{viewAtMouseDown_.Y} + mouseDown_.Y - Y));
}

void TRasterMView::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TRsView::MouseUp(Button, Shift, X, Y);
  buttonDown_ = false;
  // The drag has already ended here, so playback blocks the selection and the last scroll but
  // never leaves buttonDown_ set.
  if (playing_) return;
  if (mouseInteract_ & mmiSelect) {
    const int32_t index = ItemAt(X, Y);
    // A click between the cells keeps the current selection.
    if (index >= 0) {
      SetSelected(index);
      if (visibleSelection_) Update();
      if (OnImageSelect) OnImageSelect(this, selected_);
      NotifyChange();
    }
  }
  if (mouseInteract_ & mmiScroll)
    SetViewXY(SaturateInt32(int64_t{viewAtMouseDown_.X} + mouseDown_.X - X),
              SaturateInt32(int64_t{viewAtMouseDown_.Y} + mouseDown_.Y - Y));
}

void TRasterMView::KeyDown(uint16_t& Key, TShiftState Shift) {
  TRsView::KeyDown(Key, Shift);
  if (playing_) return;
  static constexpr struct {
    uint16_t Key;
    TRsSelectionMove Move;
  } kMoves[] = {{VK_PRIOR, smPageUp}, {VK_NEXT, smPageDown}, {VK_END, smLast},   {VK_HOME, smFirst},
                {VK_LEFT, smPrevious}, {VK_UP, smRowUp},    {VK_RIGHT, smNext}, {VK_DOWN, smRowDown}};
  // Key went through the base class by reference, so the value compared is the one left there.
  // Each key occurs once in the table, so at most one move is made.
  for (const auto& m : kMoves)
    if (m.Key == Key) MoveSelection(m.Move);
  Update();
}

void TRasterMView::MoveSelection(TRsSelectionMove Kind) {
  const int32_t count = ImageCount();
  if (count == 0) return;
  const int32_t columns = Columns();
  const int64_t cellHeight = int64_t{vertBorder_} + thumbHeight_;
  // No cell height: no rows to a page.
  const int32_t rows = cellHeight > 0 ? SaturateInt32((int64_t{ClientHeight()} - vertBorder_) / cellHeight) : 0;
  // With a client height of 500, a border of 10, thumbnails 110 high and 3 columns, 490 / 120
  // gives 4 rows and a page of 12. A page of 0 leaves the index as it is.
  const int32_t page = SaturateInt32(int64_t{columns} * rows);
  const int32_t s = selected_;
  const bool hasSelection = s >= 0;
  // Both lambdas read selected_ when they are called, so after SelectItem they describe the new
  // item.
  auto visible = [this] { return IsItemVisible(selected_) == 2; };
  auto origin = [this] { return records_[std::max(selected_, 0)]; };
  switch (Kind) {
    case smPrevious:
      if (!hasSelection) return;
      SelectItem(s - 1);
      if (!visible()) SetViewXY(origin().Left - horizBorder_, origin().Top - vertBorder_);
      break;
    case smNext:
      if (!hasSelection) return;
      SelectItem(s + 1);
      // Lines up the far edges, border included: Left 300, width 100, border 10 and client width
      // 350 give an origin of 60, which puts the cell at 240 to 340.
      if (!visible())
        SetViewXY(origin().Left + thumbWidth_ + horizBorder_ - ClientWidth(),
                  origin().Top + thumbHeight_ + vertBorder_ - ClientHeight());
      break;
    case smRowUp:
      if (!hasSelection) return;
      // A grid width of 0 is one endless row, so up means the previous item. Otherwise the index
      // stops at 0.
      SelectItem(gridWidth_ != 0 ? std::max(s - columns, 0) : s - 1);
      ScrollToTopLeft();
      break;
    case smPageUp:
      if (!hasSelection) return;
      SelectItem(SaturateInt32(int64_t{s} - page));
      ScrollToTopLeft();
      break;
    case smFirst:
      SelectItem(0);
      if (!visible()) SetViewXY(0, 0);
      break;
    case smRowDown:
    case smLast:
    case smPageDown: {
      if (Kind != smLast && !hasSelection) return;
      int32_t target = count - 1;
      // Moving down from a row above a short last row lands on the last item: with 10 items, 4
      // columns and s = 7, the target is min(11, 9) = 9.
      if (Kind == smRowDown) target = gridWidth_ != 0 ? SaturateInt32(std::min<int64_t>(int64_t{s} + columns, count - 1)) : s + 1;
      if (Kind == smPageDown) target = SaturateInt32(int64_t{s} + page);
      SelectItem(target);
      ScrollToBottomRight();
      break;
    }
  }
}

void TRasterMView::ScrollToTopLeft() {
  if (!ValidIndex(selected_) || IsItemVisible(selected_) == 2) return;
  // Vertical first, as that is often enough; the horizontal origin is left alone unless the cell
  // is still not wholly in view.
  SetViewY(records_[selected_].Top - vertBorder_);
  if (IsItemVisible(selected_) != 2) SetViewX(records_[selected_].Left - horizBorder_);
}

void TRasterMView::ScrollToBottomRight() {
  if (!ValidIndex(selected_) || IsItemVisible(selected_) == 2) return;
  SetViewY(records_[selected_].Top + thumbHeight_ + vertBorder_ - ClientHeight());
  if (IsItemVisible(selected_) != 2) SetViewX(records_[selected_].Left + thumbWidth_ + horizBorder_ - ClientWidth());
}

void TRasterMView::WndProc(TMessage& Message) {
  // The frame is wider while the view has the focus.
  if (Message.Msg == WM_SETFOCUS || Message.Msg == WM_KILLFOCUS) Invalidate();
  TRsView::WndProc(Message);
}
