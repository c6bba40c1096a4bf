/*
 * Adds a button to a splitter bar that sends the bar to one end and back. WndProc() tells clicks
 * on the button from drags of the bar; clicks go to SetMinimized() and SetMaximized(), drags end
 * in DragEnded(). All of them share minimized_, maximized_ and restorePos_, the size to go back
 * to. Sizes are changed by playing a drag through the base class, in UpdateControlSize().
 * ButtonRect() is the common ground of painting and hit testing, and FindControl() has to run
 * before control_ is used.
 */
#include "widgets/dfssplitter.h"

#include <algorithm>
#include <cstdlib>

#include "platform/core/sysutils.h"
#include "platform/gui/window/cmmessages.h"
#include "platform/gui/window/cursorpos.h"
#include "platform/gui/window/form.h"
#include "widgets/captionbutton.h"

namespace {

// A click may wobble this little along the drag axis and still be a click.
constexpr int kClickSlack = 6;
// Sizes that push the bar as far as it goes.
constexpr int kFar = 3000;

// Names the side the tip points to.
enum TArrowDirection { adUp, adDown, adLeft, adRight };

}  // namespace

TdfsSplitter::TdfsSplitter(TComponent* AOwner) : TSplitter(AOwner) { SetWidth(10); }

void TdfsSplitter::SetAlign(TAlign Value) {
  TSplitter::SetAlign(Value);
  // The button's place and its arrows depend on the alignment.
  Invalidate();
}

void TdfsSplitter::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  TSplitter::SetBounds(ALeft, ATop, AWidth, AHeight);
  // The neighbour may only be known once the bar has been placed, so each change of bounds is
  // another chance to learn its size.
  KnowRestorePos();
}

void TdfsSplitter::Loaded() {
  TSplitter::Loaded();
  KnowRestorePos();
}

void TdfsSplitter::KnowRestorePos() {
  // A negative value means that no size is known yet. After the first one is found, only
  // collapsing and dragging change it.
  if (restorePos_ >= 0) return;
  FindControl();
  if (control_) restorePos_ = ControlSize();
}

// Looked up anew before each use, since the neighbour can change with the layout. The result may
// be null.
void TdfsSplitter::FindControl() { control_ = AdjacentControl(); }

// Reads control_ without a test, so callers check it first. A vertical bar divides widths, a
// horizontal one heights.
int TdfsSplitter::ControlSize() const { return VerticalBar() ? control_->Width() : control_->Height(); }

// ---------------------------------------------------------------- properties

void TdfsSplitter::ColorChanged() {
  // The colours and the width passed through here show only on the bsNetscape button, so the other
  // style needs no repaint.
  if (buttonStyle_ == bsNetscape && showButton_) Invalidate();
}

void TdfsSplitter::SetAllowDrag(bool Value) {
  allowDrag_ = Value;
  // The hit test is run for its side effect: it sets the cursor, which depends on allowDrag_,
  // without waiting for the mouse to move.
  const TPoint p = CursorPoint();
  ButtonHitTest(p.X, p.Y);
}

void TdfsSplitter::SetButtonStyle(TdfsButtonStyle Value) {
  if (Value == buttonStyle_) return;
  buttonStyle_ = Value;
  Invalidate();
}

void TdfsSplitter::SetWindowsButtons(TdfsWindowsButtons Value) {
  if (Value == windowsButtons_) return;
  windowsButtons_ = Value;
  Invalidate();
}

void TdfsSplitter::SetButtonWidthType(TdfsButtonWidthType Value) {
  if (Value == buttonWidthType_) return;
  buttonWidthType_ = Value;
  // A width in pixels may exceed 100 and would be no percentage: 250 becomes 100.
  if (Value == btwPercentage) buttonWidth_ = std::min(buttonWidth_, 100);
  ColorChanged();
}

void TdfsSplitter::SetButtonWidth(int Value) {
  Value = std::max(0, Value);
  // Limited before the comparison, so setting 150 percent when the width is already 100 changes
  // nothing.
  if (buttonWidthType_ == btwPercentage) Value = std::min(Value, 100);
  if (Value == buttonWidth_) return;
  buttonWidth_ = Value;
  ColorChanged();
}

void TdfsSplitter::SetShowButton(bool Value) {
  if (Value == showButton_) return;
  showButton_ = Value;
  Invalidate();
}

void TdfsSplitter::SetButtonColor(TColor Value) {
  if (Value == buttonColor_) return;
  buttonColor_ = Value;
  ColorChanged();
}

void TdfsSplitter::SetArrowColor(TColor Value) {
  if (Value == arrowColor_) return;
  arrowColor_ = Value;
  ColorChanged();
}

void TdfsSplitter::SetButtonHighlightColor(TColor Value) {
  // While autoHighlightColor_ is on, DrawButton() replaces this colour at the next drawing.
  if (Value == buttonHighlightColor_) return;
  buttonHighlightColor_ = Value;
  ColorChanged();
}

void TdfsSplitter::SetAutoHighlightColor(bool Value) {
  if (Value == autoHighlightColor_) return;
  autoHighlightColor_ = Value;
  // The computed colour is dropped for the standard one when the automatic choice ends.
  if (!Value) buttonHighlightColor_ = clHighlight;
  ColorChanged();
}

void TdfsSplitter::SetTextureColor1(TColor Value) {
  if (Value == textureColor1_) return;
  textureColor1_ = Value;
  ColorChanged();
}

void TdfsSplitter::SetTextureColor2(TColor Value) {
  if (Value == textureColor2_) return;
  textureColor2_ = Value;
  ColorChanged();
}

// ---------------------------------------------------------- collapse state

void TdfsSplitter::UpdateControlSize(int Size) {
  if (!control_) return;
  // A drag from the bar's edge to where the control's far edge would be.
  int target = 0;
  // For a top control at 0 with the bar at 100, size 150 gives 0 + 150 - 100 = 50, a move down.
  // For a bottom control from 300 to 400 with a 10 pixel bar at 290, it gives 400 - 10 - 150 - 290
  // = -50, a move up.
  switch (Align()) {
    case alTop: target = control_->Top() + Size - Top(); break;
    case alLeft: target = control_->Left() + Size - Left(); break;
    case alBottom: target = control_->Top() + control_->Height() - Height() - Size - Top(); break;
    case alRight: target = control_->Left() + control_->Width() - Width() - Size - Left(); break;
    default: return;
  }
  const bool vertical = VerticalBar();
  // The base handlers are called by name, so this works with allowDrag_ off too. As no message
  // passes through WndProc(), the feigned release does not reach DragEnded().
  TSplitter::MouseDown(mbLeft, ssLeft, 0, 0);
  TSplitter::MouseMove(ssLeft, vertical ? target : 0, vertical ? 0 : target);
  TSplitter::MouseUp(mbLeft, ssLeft, vertical ? target : 0, vertical ? 0 : target);
  UpdateWindow();
}

void TdfsSplitter::SetMinimized(bool Value) {
  // The mouse action is reported for every call with false, even one that changes nothing.
  if (!Value) DoMouseAction();
  if (Value == minimized_) return;
  // While loading only the flag is stored, and neither the control's size nor the events are
  // touched.
  if (ComponentState().Contains(csLoading)) {
    minimized_ = Value;
    return;
  }
  FindControl();
  if (!control_) return;
  if (!Value) {
    minimized_ = false;
    UpdateControlSize(restorePos_);
    DoRestore();
    Invalidate();
    return;
  }
  // A maximized control has a collapsed size that is not worth keeping, so restorePos_ stays. A
  // control of 200 that is maximized, then minimized, still comes back at 200.
  if (maximized_)
    maximized_ = false;
  else if (Align() == alTop || Align() == alBottom || Align() == alLeft || Align() == alRight)
    restorePos_ = ControlSize();
  else
    return;
  // Set before the move, because UpdateControlSize() ends with a repaint and DrawArrow() goes by
  // this flag.
  minimized_ = true;
  // The signs differ because the bar is sent down or left whichever side the control is on. So a
  // top or right control grows here, while a bottom or left one shrinks.
  if (Align() == alTop || Align() == alRight)
    UpdateControlSize(kFar);
  else if (Align() == alBottom || Align() == alLeft)
    UpdateControlSize(-kFar);
  DoMinimize();
  Invalidate();
}

void TdfsSplitter::SetMaximized(bool Value) {
  if (Value == maximized_) return;
  if (ComponentState().Contains(csLoading)) {
    maximized_ = Value;
    return;
  }
  FindControl();
  if (!control_) return;
  if (!Value) {
    maximized_ = false;
    UpdateControlSize(restorePos_);
    DoRestore();
    Invalidate();
    return;
  }
  // As in SetMinimized(), the size is noted only when coming from the normal state.
  if (minimized_)
    minimized_ = false;
  else if (Align() == alTop || Align() == alBottom || Align() == alLeft || Align() == alRight)
    restorePos_ = ControlSize();
  else
    return;
  // In bsNetscape style the control shrinks on every side. Otherwise the bar goes up or right,
  // opposite to minimizing.
  if (buttonStyle_ == bsNetscape)
    UpdateControlSize(-kFar);
  else if (Align() == alTop || Align() == alRight)
    UpdateControlSize(-kFar);
  else if (Align() == alBottom || Align() == alLeft)
    UpdateControlSize(kFar);
  else
    return;
  maximized_ = true;
  DoMaximize();
  Invalidate();
}

void TdfsSplitter::DoMaximize() {
  if (OnMaximize) OnMaximize(this);
  // Follows OnMaximize, so a handler of the mouse action finds the maximizing already reported.
  DoMouseAction();
}

void TdfsSplitter::DoMinimize() {
  if (OnMinimize) OnMinimize(this);
}

void TdfsSplitter::DoRestore() {
  if (OnRestore) OnRestore(this);
}

void TdfsSplitter::DoClose() {
  if (OnClose) OnClose(this);
}

void TdfsSplitter::DoMouseAction() {
  if (OnMouseAction) OnMouseAction(this);
}

bool TdfsSplitter::DoCanResize(int& NewSize) {
  const bool accept = TSplitter::DoCanResize(NewSize);
  // A size the base class accepts is raised to the minimum rather than refused.
  if (accept && NewSize < MinSize()) NewSize = MinSize();
  return accept;
}

// ---------------------------------------------------------------- the button

TRect TdfsSplitter::ButtonRect() {
  if (!showButton_) return TRect{};
  const TRect client = ClientRect();
  const bool vertical = VerticalBar();
  TRect r{};
  if (buttonStyle_ == bsWindows) {
    int n = 0;
    // Only the buttons that are switched on take up room.
    for (TdfsWindowButton b : {wbMin, wbMax, wbClose}) n += (windowsButtons_ & b) ? 1 : 0;
    const int thickness = vertical ? client.Width() : client.Height();
    const int total = thickness * n;
    if (total < 1) return TRect{};
    // The buttons sit at the top of a vertical bar and at the right end of a horizontal one. Three
    // buttons on a vertical bar 10 wide give 30 - 3 = 27 in height, and after the inset the
    // rectangle is 8 by 25.
    r = vertical ? TRect{0, 0, client.Width(), total - n}
                 : TRect{client.Right - total + n, 0, client.Right, client.Bottom};
    r = TRect{r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
  } else {
    const int length = vertical ? client.Height() : client.Width();
    const int l = buttonWidthType_ == btwPixels ? buttonWidth_ : MulDiv(buttonWidth_, length, 100);
    if (l < 1) return TRect{};
    // Centred along the bar: 50 percent of 300 is 150, starting at 75.
    const int start = (length - l) / 2;
    r = vertical ? TRect{client.Left + 1, start, client.Right - 1, start + l}
                 : TRect{start, client.Top + 1, start + l, client.Bottom - 1};
  }
  if (r.Width() <= 0 || r.Height() <= 0) return TRect{};
  r.Top = std::max(r.Top, 1);
  r.Left = std::max(r.Left, 1);
  r.Bottom = std::min(r.Bottom, client.Height() - 1);
  r.Right = std::min(r.Right, client.Width() - 1);
  // The bevel takes three pixels on each long side, so a width of 8 becomes 2. A thinner bar can
  // end up at zero or below, which is why the callers test the size again.
  if (Beveled()) {
    if (vertical) {
      r.Left += 3;
      r.Right -= 3;
    } else {
      r.Top += 3;
      r.Bottom -= 3;
    }
  }
  return r;
}

bool TdfsSplitter::ButtonHitTest(int X, int Y) {
  const TRect r = ButtonRect();
  const bool vertical = VerticalBar();
  const int along = vertical ? Y : X;
  // For the cursor only the position along the bar counts, so it also changes beside the button.
  // The result is stricter and asks for a point inside the rectangle.
  const bool withinRun = r.Width() > 0 && r.Height() > 0 && (vertical ? along >= r.Top && along <= r.Bottom
                                                                        : along >= r.Left && along <= r.Right);
  // Sets the cursor on every call. A bar that can't be dragged shows the button's cursor all over;
  // a vertical bar moves sideways and so gets crHSplit.
  SetCursor(!allowDrag_ || withinRun ? buttonCursor_ : vertical ? crHSplit : crVSplit);
  return PtInRect(r, TPoint{X, Y});
}

TdfsSplitter::TWindowButtonKind TdfsSplitter::WindowButtonHitTest(int X, int Y) {
  const TRect r = ButtonRect();
  const bool vertical = VerticalBar();
  const int side = vertical ? r.Width() : r.Height();
  std::vector<TWindowButtonKind> order;
  // The order must be the one in DrawWindowsButtons(), or a click would reach another button than
  // the one seen. Close comes first from the top, but last from the left.
  const std::vector<std::pair<TdfsWindowButton, TWindowButtonKind>> all =
      vertical ? std::vector<std::pair<TdfsWindowButton, TWindowButtonKind>>{{wbClose, wbkClose}, {wbMax, wbkMax}, {wbMin, wbkMin}}
               : std::vector<std::pair<TdfsWindowButton, TWindowButtonKind>>{{wbMin, wbkMin}, {wbMax, wbkMax}, {wbClose, wbkClose}};
  for (const auto& [bit, kind] : all)
    if (windowsButtons_ & bit) order.push_back(kind);
  for (size_t i = 0; i < order.size(); ++i) {
    // Buttons that are off leave no gap. With side 8 and no wbMax on a vertical bar, close covers
    // 0 to 8 and min 8 to 16.
    const int start = static_cast<int>(i) * side;
    const TRect square = vertical ? Bounds(r.Left, r.Top + start, side, side) : Bounds(r.Left + start, r.Top, side, side);
    if (PtInRect(square, TPoint{X, Y})) return order[i];
  }
  // The rectangle can be a little longer than its squares, 25 against 24 in a 10 pixel bar with
  // three buttons. A point in that rest counts as wbkMin.
  return wbkMin;
}

int TdfsSplitter::DrawArrow(TCanvas& Canvas, const TRect& Rect, int Offset, int ArrowSize, TColor Color) {
  int n = ArrowSize;
  // The number of lines is made odd and at least one: 6 becomes 5, and 0 becomes 1. The base is
  // then 2 * n - 1 pixels long.
  if (n % 2 == 0) --n;
  n = std::max(n, 1);
  const int extent = 2 * n - 1;
  TArrowDirection direction;
  // In the open state the arrow points down or left, the way SetMinimized() will send the bar.
  if (!minimized_)
    direction = VerticalBar() ? adLeft : adDown;
  else
    direction = Align() == alTop ? adUp : Align() == alLeft ? adRight : Align() == alRight ? adLeft : adDown;
  const bool upDown = direction == adUp || direction == adDown;
  // Where the triangle's box starts along its base and across it.
  const int along = upDown ? (Offset >= 0 ? Rect.Left + Offset : Rect.Right + Offset - extent)
                           : (Offset >= 0 ? Rect.Top + Offset : Rect.Bottom + Offset - extent);
  const int across = upDown ? Rect.Top + (Rect.Height() - n) / 2 : Rect.Left + (Rect.Width() - n) / 2;
  for (int k = 0; k < n; ++k) {
    // Line k from the base: the base lies opposite the tip.
    const bool baseFirst = direction == adDown || direction == adRight;
    const int line = across + (baseFirst ? k : n - 1 - k);
    // Each line loses a pixel at both ends. With n = 3 the lines are 5, 3 and 1 pixels long.
    for (int i = k; i < extent - k; ++i) {
      if (upDown)
        Canvas.SetPixels(along + i, line, Color);
      else
        Canvas.SetPixels(line, along + i, Color);
    }
  }
  return extent;
}

void TdfsSplitter::DrawNetscapeButton(TCanvas& Canvas, const TRect& Rect, bool Highlight) {
  // The canvas is that of a bitmap with its own origin, so Rect gives only the size here.
  const int w = Rect.Width(), h = Rect.Height();
  const TColor fill = Highlight ? buttonHighlightColor_ : buttonColor_;
  Canvas.Brush().SetStyle(bsSolid);
  Canvas.Brush().SetColor(fill);
  Canvas.FillRect(TRect{0, 0, w, h});
  Canvas.Brush().SetColor(TColor{0x808080});
  Canvas.FrameRect(TRect{0, 0, w, h});
  Canvas.Brush().SetColor(clWhite);
  Canvas.FillRect(TRect{1, 1, 2, h - 1});
  Canvas.FillRect(TRect{1, 1, w - 1, 2});
  // Noted here so that the next Paint() repeats the same state and TrackHighlight() can tell
  // whether a redraw is due.
  highlighted_ = Highlight;
  const bool vertical = VerticalBar();
  // Starts inside the grey frame and the white lines at the left and top.
  TRect inner{2, 2, w - 1, h - 1};
  if (vertical) {
    inner.Top += 4;
    inner.Bottom -= 4;
  } else {
    inner.Left += 4;
    inner.Right -= 4;
  }
  const int thickness = vertical ? inner.Width() : inner.Height();
  if (thickness <= 0 || inner.Width() <= 0 || inner.Height() <= 0) return;
  DrawArrow(Canvas, inner, 1, thickness, arrowColor_);
  const int extent = DrawArrow(Canvas, inner, -1, thickness, arrowColor_);
  if (vertical) {
    // The texture keeps 4 pixels away from the arrows, whose length DrawArrow() returned.
    inner.Top += extent + 4;
    inner.Bottom -= extent + 4;
  } else {
    inner.Left += extent + 4;
    inner.Right -= extent + 4;
  }
  if (inner.Width() <= 2 || inner.Height() <= 2) return;
  // The texture: a 3x3 cell of the fill with two dots, repeated from the corner.
  for (int y = inner.Top; y < inner.Bottom; ++y)
    for (int x = inner.Left; x < inner.Right; ++x) {
      const int cx = (x - inner.Left) % 3, cy = (y - inner.Top) % 3;
      Canvas.SetPixels(x, y, cx == 1 && cy == 1 ? textureColor1_ : cx == 2 && cy == 2 ? textureColor2_ : fill);
    }
}

void TdfsSplitter::DrawWindowsButtons(TCanvas& Canvas, const TRect& Rect) {
  const int w = Rect.Width(), h = Rect.Height();
  Canvas.Brush().SetStyle(bsSolid);
  Canvas.Brush().SetColor(Color());
  Canvas.FillRect(TRect{0, 0, w, h});
  const bool vertical = VerticalBar();
  const int side = vertical ? w : h;
  const TdfsWindowButton order[3] = {vertical ? wbClose : wbMin, wbMax, vertical ? wbMin : wbClose};
  int i = 0;
  for (TdfsWindowButton b : order) {
    if (!(windowsButtons_ & b)) continue;
    const TRect square = vertical ? Bounds(0, i * side, side, side) : Bounds(i * side, 0, side, side);
    // A button whose state is in force shows the restore glyph, as the next click undoes it.
    const TCaptionGlyph glyph = b == wbClose ? TCaptionGlyph::Close
                                : b == wbMax ? (maximized_ ? TCaptionGlyph::Restore : TCaptionGlyph::Max)
                                             : (minimized_ ? TCaptionGlyph::Restore : TCaptionGlyph::Min);
    DrawCaptionButton(Canvas, square, glyph);
    // Counts only the buttons drawn, which closes the gaps left by those that are off.
    ++i;
  }
}

void TdfsSplitter::DrawButton(bool Highlight) {
  if (!showButton_ || !Enabled() || !GetParentForm(this)) return;
  if (autoHighlightColor_) {
    const uint32_t c = ColorToRGB(clActiveCaption), f = ColorToRGB(clBtnFace);
    // Goes 180/255 of the way from the caption colour to the face colour: from 0 to 240 that is
    // 169. The difference may be negative, which MulDiv() handles.
    auto mix = [](uint8_t C, uint8_t F) { return static_cast<uint8_t>(C + MulDiv(180, F - C, 255)); };
    buttonHighlightColor_ = RGB(mix(GetRValue(c), GetRValue(f)), mix(GetGValue(c), GetGValue(f)), mix(GetBValue(c), GetBValue(f)));
  }
  const TRect r = ButtonRect();
  if (r.Width() <= 0 || r.Height() <= 0) return;
  // The button is put together off screen and copied in one go. This also runs outside Paint(),
  // where drawing step by step would flicker.
  TBitmap picture;
  picture.SetSize(r.Width(), r.Height());
  if (buttonStyle_ == bsWindows)
    DrawWindowsButtons(picture.Canvas(), r);
  else
    DrawNetscapeButton(picture.Canvas(), r, Highlight);
  Canvas().Draw(r.Left, r.Top, picture);
}

void TdfsSplitter::Paint() {
  // The base class paints the bar first, or it would cover the button.
  TSplitter::Paint();
  DrawButton(highlighted_);
}

// ---------------------------------------------------------------- mouse

TPoint TdfsSplitter::CursorPoint() const {
  // For callers that have no mouse message with coordinates at hand.
  TPoint at;
  GetCursorPos(at);
  return ScreenToClient(at);
}

void TdfsSplitter::TrackHighlight(const TPoint& Point) {
  // Called on each move even if the highlight stays, because it also sets the cursor. The button
  // itself is redrawn only when its state changes.
  const bool over = ButtonHitTest(Point.X, Point.Y);
  if (over && buttonStyle_ == bsNetscape) {
    if (!highlighted_) DrawButton(true);
  } else if (highlighted_) {
    DrawButton(false);
  }
}

// Without dragging the bar answers the mouse as a plain control.
void TdfsSplitter::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (allowDrag_)
    TSplitter::MouseDown(Button, Shift, X, Y);
  else
    TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TdfsSplitter::MouseMove(TShiftState Shift, int X, int Y) {
  if (allowDrag_)
    TSplitter::MouseMove(Shift, X, Y);
  else
    TCustomControl::MouseMove(Shift, X, Y);
}

void TdfsSplitter::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (allowDrag_)
    TSplitter::MouseUp(Button, Shift, X, Y);
  else
    TCustomControl::MouseUp(Button, Shift, X, Y);
}

void TdfsSplitter::WndProc(TMessage& Message) {
  const TPoint p = LParamToPoint(Message.LParam);
  switch (Message.Msg) {
    case WM_MOUSEMOVE:
      TSplitter::WndProc(Message);
      // The base class goes first and may move the bar. Without dragging, the highlight changes
      // only on entering and leaving.
      if (allowDrag_) TrackHighlight(p);
      return;
    case CM_MOUSEENTER:
      TSplitter::WndProc(Message);
      TrackHighlight(CursorPoint());
      return;
    case CM_MOUSELEAVE:
      TSplitter::WndProc(Message);
      if (highlighted_ && buttonStyle_ == bsNetscape) DrawButton(false);
      // A press that leaves the bar no longer counts as a click when the button is let go.
      buttonDown_ = false;
      return;
    case WM_LBUTTONDOWN:
      if (Enabled()) {
        buttonDown_ = ButtonHitTest(p.X, p.Y);
        if (buttonDown_) {
          FindControl();
          // Kept in screen coordinates, since client coordinates shift along with the bar when it
          // moves.
          downPos_ = ClientToScreen(p);
        }
      }
      // Runs for disabled bars too, and after buttonDown_ is set, because the base class may begin
      // a drag here.
      TSplitter::WndProc(Message);
      return;
    case WM_LBUTTONUP: ButtonReleased(Message); return;
    default: TSplitter::WndProc(Message); return;
  }
}

void TdfsSplitter::ButtonReleased(TMessage& Message) {
  const TPoint point = LParamToPoint(Message.LParam);
  const TPoint screen = ClientToScreen(point);
  // Only movement along the drag axis counts: 5 pixels is still a click, 6 is not.
  const int moved = VerticalBar() ? screen.X - downPos_.X : screen.Y - downPos_.Y;
  const bool click = buttonDown_ && ButtonHitTest(point.X, point.Y) && std::abs(moved) < kClickSlack;
  // A click on the button does not move the bar by its wobble.
  if (click) StopSizing();
  TSplitter::WndProc(Message);
  if (buttonDown_) {
    // Reset before the action, whose event handlers can run any code.
    buttonDown_ = false;
    if (click) {
      if (buttonStyle_ == bsNetscape) {
        SetMinimized(!minimized_);
      } else {
        switch (WindowButtonHitTest(point.X, point.Y)) {
          case wbkMin: SetMinimized(!minimized_); break;
          case wbkMax: SetMaximized(!maximized_); break;
          case wbkClose: DoClose(); break;
        }
      }
    }
  } else if (allowDrag_) {
    // Reached only when the press was not on the button, so a click can't be taken for a drag.
    DragEnded();
  }
  Invalidate();
}

void TdfsSplitter::DragEnded() {
  FindControl();
  if (!control_) return;
  const bool wasMaximized = maximized_;
  // A control dragged down to its minimum size counts as maximized. With a minimum of 30, a size
  // of 30 does and 31 does not.
  maximized_ = MinSize() >= ControlSize();
  if (maximized_) {
    // restorePos_ is left alone here, so restoring goes back to the size before this drag.
    UpdateControlSize(MinSize());
    if (!wasMaximized) DoMaximize();
  } else {
    // Any other size becomes the one to return to. The events are sent only when the state really
    // changed.
    restorePos_ = ControlSize();
    if (wasMaximized) DoRestore();
  }
}
