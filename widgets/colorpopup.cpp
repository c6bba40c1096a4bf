/*
 * Runs the colour picker's drop-down: lays out its items, paints them and turns mouse and keys
 * into a choice. Layout() computes the rectangles that hit testing and painting both read, which
 * keeps the two in step. Input ends up in selected_, the chosen item, and custom_, the signed
 * index of a comb or grey cell; CloseWithAccept() then hands over to the button, so both must be
 * set before it. While the popup stays open, Resize() has to follow any change of selected_ to or
 * from kCustomItem, because that item decides the window's height.
 */
#include "widgets/colorpopup.h"

#include <algorithm>

#include "platform/core/sysutils.h"
#include "platform/gui/controls/drawtext.h"
#include "platform/gui/drawing/framering.h"
#include "platform/gui/window/accelerator.h"
#include "platform/gui/window/hintwindow.h"
#include "platform/gui/window/keys.h"
#include "platform/gui/window/screen.h"
#include "widgets/colorpickerbutton.h"

namespace {

// kEdge is the unit of the margins. Layout(), CellRect() and Paint() use multiples of it that have
// to add up, so a change in one of them shifts the cells against the window's height or the
// separator.
constexpr int kCell = 18, kEdge = 2, kColumns = 8, kHintMs = 5000, kBarWidth = 20;

// A negative D shrinks the rectangle, which is how the swatches and the inner window frame are
// made.
TRect Inflate(const TRect& R, int D) { return TRect{R.Left - D, R.Top - D, R.Right + D, R.Bottom + D}; }

// Right and bottom are exclusive, so neighbouring cells that share an edge never both claim a
// point.
bool Contains(const TRect& R, TPoint P) { return P.X >= R.Left && P.X < R.Right && P.Y >= R.Top && P.Y < R.Bottom; }

TPoint Center(const TRect& R) { return TPoint{(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2}; }

}  // namespace

TColorPopup::TColorPopup(TColorPickerButton& Button) : TCustomControl(nullptr), button_(Button) {
  SetParentWidget(window_.Host());
  window_.OnClosed = [this] { button_.PopupClosedByUser(); };
  comb_ = BuildComb(brightness_);
  Layout();
}

// window_ is destroyed after this body has run. Without the callback its teardown can't report a
// close to the button.
TColorPopup::~TColorPopup() { window_.OnClosed = nullptr; }

bool TColorPopup::HasDefault() const { return !button_.DefaultText().empty(); }
bool TColorPopup::HasCustom() const { return !button_.CustomText().empty(); }
// With 40 named and 25 system colours this is 64, or 39 when the system colours are off. Loops
// over the cells run up to and including it.
int TColorPopup::LastCell() const { return button_.ShowSystemColors() ? kNamedColors + kSystemColors - 1 : kNamedColors - 1; }

void TColorPopup::Layout() {
  // A negative spacing from the button counts as zero; CellRect() clamps it the same way and must
  // go on doing so.
  const int spacing = std::max(0, button_.PopupSpacing());
  // The item texts in the default GUI font.
  TImageDC measure;
  int textWidth = 0, textHeight = 0;
  for (const std::string& text : {button_.DefaultText(), button_.CustomText()}) {
    if (text.empty()) continue;
    TRect extent{0, 0, 0, 0};
    DrawText(measure.Handle(), text, extent, DT_SINGLELINE | DT_CALCRECT);
    textWidth = std::max(textWidth, extent.Width());
    textHeight = std::max(textHeight, extent.Height());
  }
  const int itemWidth = textWidth + 2 * kEdge;
  // Both text items get the height of the taller text: 13 pixels of text give 13 + 8 + 2 = 23.
  itemHeight_ = textHeight + 4 * kEdge + 2;
  width_ = kColumns * kCell + 2 * kEdge + 2 * spacing;
  // Five rows of named colours with two edges above and two below: 5 * 18 + 8 = 98. The optional
  // parts add to this running height from top to bottom.
  int height = 5 * kCell + 4 * kEdge;
  gridTop_ = 2 * kEdge;
  if (HasDefault()) {
    width_ = std::max(width_, itemWidth + 2 * kEdge + 2 * spacing);
    height += itemHeight_ + 2 * kEdge;
    gridTop_ += itemHeight_ + 2 * kEdge;
  }
  // 25 colours in rows of 8 need four rows. The extra two edges, with one taken from the bottom
  // margin, make up the three-edge gap that CellRect() puts before these rows.
  if (button_.ShowSystemColors()) height += 4 * kCell + 2 * kEdge;
  const int r = CombCellSize();
  if (HasCustom()) {
    width_ = std::max(width_, itemWidth + 2 * kEdge + 2 * spacing);
    // The custom panel: comb, intensity bar at its right.
    width_ = std::max(width_, 2 * kEdge + spacing + 2 * kCombRadius + 2 * kEdge + kBarWidth + kEdge + spacing);
    // The item starts at the height reached so far, so this must come before its own height is
    // added. Its right edge is filled in below from the final width.
    customRect_ = TRect{kEdge + spacing, height, 0, height + itemHeight_};
    height += itemHeight_ + 2 * kEdge;
  } else {
    customRect_ = TRect{};
  }
  defaultRect_ = HasDefault() ? TRect{kEdge + spacing, 2 * kEdge, width_ - kEdge - spacing, 2 * kEdge + itemHeight_} : TRect{};
  if (HasCustom()) customRect_.Right = width_ - kEdge - spacing;
  const int inset = kEdge + 1;
  // A cell-sized square at the item's right end, centred vertically and shrunk by 3 on each side,
  // which leaves 12 by 12 pixels.
  previewRect_ = TRect{customRect_.Right - kCell + inset, (customRect_.Top + customRect_.Bottom - kCell) / 2 + inset,
                       customRect_.Right - inset, (customRect_.Top + customRect_.Bottom + kCell) / 2 - inset};
  normalHeight_ = height;
  const int combLeft = kEdge + spacing;
  combRect_ = TRect{combLeft, normalHeight_, combLeft + 2 * kCombRadius, normalHeight_ + 2 * kCombRadius};
  // The first term does not include combLeft, so a large spacing could leave the row too narrow.
  // The maximum keeps it at least six cell sizes wide.
  const int greyRight = std::max(Round(0.8660254037844386 * 17 * r / 2) + 6 * r, combLeft + 6 * r);
  // The grey row begins 4 pixels above the comb's bottom, so the two rectangles overlap;
  // PanelPartAt() settles who gets a point there.
  greyRect_ = TRect{combLeft, combRect_.Bottom - 4, greyRight, combRect_.Bottom - 4 + 2 * r + 4};
  intensityRect_ = TRect{combRect_.Right + 2 * kEdge, combRect_.Top + r, combRect_.Right + 2 * kEdge + kBarWidth,
                         combRect_.Bottom - r};
  extendedHeight_ = greyRect_.Bottom + 2 * kEdge;
  // The grey cells are built to fit greyRect_, with centres counted from its top left corner, so
  // the rectangle has to be final by now.
  greys_ = BuildGreyRow(greyRect_.Width(), greyRect_.Height());
  Resize();
}

void TColorPopup::Resize() {
  // The panel shows only while the custom item is selected; Popup() repeats this test for the
  // height it opens with.
  const bool extended = HasCustom() && selected_ == kCustomItem;
  const int height = extended ? extendedHeight_ : normalHeight_;
  SetBounds(0, 0, width_, height);
  if (Open()) {
    // The window keeps its top left corner on the screen, so opening the panel makes it grow
    // downwards. While closed there is nothing to move, and Popup() sets the bounds.
    const TPoint at = ClientToScreen(TPoint{0, 0});
    window_.SetBounds(TRect{at.X, at.Y, at.X + width_, at.Y + height});
  }
  Invalidate();
}

TRect TColorPopup::CellRect(int Index) const {
  // An index out of range gives an empty rectangle, which Contains() never hits.
  if (Index < 0 || Index > LastCell()) return TRect{};
  const int spacing = std::max(0, button_.PopupSpacing());
  const int column = Index % kColumns, row = Index / kColumns;
  const int left = column * kCell + kEdge + spacing;
  int top = row * kCell + gridTop_;
  // The system colours stand three edges lower to make room for the separator. With no spacing and
  // no default item, cell 40 is row 5, column 0, and its top is 5 * 18 + 4 + 6 = 100.
  if (Index >= kNamedColors) top += 3 * kEdge;
  return TRect{left, top, left + kCell, top + kCell};
}

TColor TColorPopup::CustomColor() const {
  // Zero means no choice, so cells are counted from one: 3 is comb_[2] and -1 is greys_[0]. An
  // index past the end yields clNone.
  if (custom_ > 0 && custom_ <= static_cast<int>(comb_.size())) return comb_[static_cast<size_t>(custom_ - 1)].Color;
  if (custom_ < 0 && -custom_ <= static_cast<int>(greys_.size())) return greys_[static_cast<size_t>(-custom_ - 1)].Color;
  return clNone;
}

void TColorPopup::SelectColor(TColor Color) {
  selected_ = kNoItem;
  custom_ = 0;
  // A system colour carries 0x80 in its top byte and its index in the low three bytes.
  const bool system = (static_cast<uint32_t>(Color) & 0xFF000000u) == 0x80000000u;
  if (Color == clNone) {
  } else if (Color == clDefault) {
    selected_ = kDefaultItem;
  } else if (button_.ShowSystemColors() && system && (Color & 0xFFFFFF) < kSystemColors) {
    // A system colour is matched by index and not by value, since several system colours may share
    // one RGB value.
    selected_ = kNamedColors + (Color & 0xFFFFFF);
  } else {
    // From here the match is by RGB value, in the order named, system, grey, comb, and an earlier
    // group wins. A system colour that has no cell of its own also comes this way, but skips the
    // system cells. If nothing matches, no item is selected.
    const TColor rgb = static_cast<TColor>(ColorToRGB(Color));
    for (int i = 0; i < kNamedColors && selected_ == kNoItem; ++i)
      if (ItemColor(i) == rgb) selected_ = i;
    for (int k = 0; k < kSystemColors && selected_ == kNoItem && button_.ShowSystemColors() && !system; ++k)
      if (static_cast<TColor>(GetSysColor(k)) == rgb) selected_ = kNamedColors + k;
    for (size_t i = 0; i < greys_.size() && selected_ == kNoItem; ++i)
      if (greys_[i].Color == rgb) custom_ = -static_cast<int>(i) - 1;
    for (size_t i = 0; i < comb_.size() && selected_ == kNoItem && custom_ == 0; ++i)
      if (comb_[i].Color == rgb) custom_ = static_cast<int>(i) + 1;
    if (custom_ != 0) selected_ = kCustomItem;
  }
  // The new selection may open or shut the custom panel, so the height is always set anew.
  Resize();
}

void TColorPopup::Popup() {
  // The last opening may have left a hover, a press or a drag behind, for instance when it was
  // closed by a key.
  hover_ = pressed_ = kNoItem;
  drag_ = TDrag::None;
  const TPoint topLeft = button_.ClientToScreen(TPoint{0, 0});
  const TRect anchor{topLeft.X, topLeft.Y, topLeft.X + button_.Width(), topLeft.Y + button_.Height()};
  const int height = HasCustom() && selected_ == kCustomItem ? extendedHeight_ : normalHeight_;
  int x = anchor.Left - 1, y = anchor.Bottom;
  const int screenWidth = Screen->Width(), screenHeight = Screen->Height();
  if (screenHeight > 0 && y + height > screenHeight) {
    // With a screen of 1080, a button from 1000 to 1022 and a popup of 200, y goes from 1022 to
    // 880. That would cover the button, so it ends at 1000 - 200 = 800.
    y = screenHeight - height;
    // Above the button rather than over it.
    if (y < anchor.Bottom && y + height > anchor.Top) y = anchor.Top - height;
  }
  if (screenWidth > 0 && x + width_ > screenWidth) x = screenWidth - width_;
  // This comes after the shift to the left, so a popup wider than the screen still shows its left
  // side.
  x = std::max(0, x);
  window_.Show(TRect{x, y, x + width_, y + height});
  Invalidate();
  SetFocus();
}

void TColorPopup::CloseWindow() {
  // The hint is cancelled along with the window so that it does not stay behind on the screen.
  CancelHint();
  window_.Hide();
}

// ---------------------------------------------------------------- hit tests

int TColorPopup::ItemAt(TPoint Point) const {
  if (HasDefault() && Contains(defaultRect_, Point)) return kDefaultItem;
  if (HasCustom() && Contains(customRect_, Point)) return kCustomItem;
  for (int i = 0; i <= LastCell(); ++i)
    if (Contains(CellRect(i), Point)) return i;
  return kNoItem;
}

TColorPopup::TDrag TColorPopup::PanelPartAt(TPoint Point) const {
  // The panel's rectangles are set even while it is shut, so they must not be tested unless the
  // custom item is selected.
  if (!HasCustom() || selected_ != kCustomItem) return TDrag::None;
  if (Contains(intensityRect_, Point)) return TDrag::Intensity;
  // Greys are asked before the comb because the rectangles overlap. A point in the grey row that
  // hits no cell falls through and may still belong to the comb.
  if (Contains(greyRect_, Point) &&
      GreyCellAt(greys_, TPoint{Point.X - greyRect_.Left, Point.Y - greyRect_.Top}) >= 0)
    return TDrag::Grey;
  if (Contains(combRect_, Point)) return TDrag::Comb;
  return TDrag::None;
}

void TColorPopup::TrackPanel(TDrag Part, TPoint Point) {
  // Part is where the drag began and does not change on the way. A point that hits no cell of that
  // part keeps the choice made before.
  switch (Part) {
    case TDrag::Comb: {
      // Comb cells are placed from the centre of combRect_, grey cells from the top left of
      // greyRect_. PaintCustomPanel() uses the same origins.
      const TPoint centre = Center(combRect_);
      const int cell = CombCellAt(comb_, TPoint{Point.X - centre.X, Point.Y - centre.Y});
      if (cell >= 0) {
        custom_ = cell + 1;
        ShowCellHint(comb_[static_cast<size_t>(cell)].Color, Point);
      }
      break;
    }
    case TDrag::Grey: {
      const int cell = GreyCellAt(greys_, TPoint{Point.X - greyRect_.Left, Point.Y - greyRect_.Top});
      if (cell >= 0) {
        custom_ = -cell - 1;
        ShowCellHint(greys_[static_cast<size_t>(cell)].Color, Point);
      }
      break;
    }
    case TDrag::Intensity: {
      const double span = intensityRect_.Bottom - intensityRect_.Top;
      // The top of the bar is full brightness. On a bar from 100 to 200, Y = 125 gives 0.75; a
      // drag past either end is clamped.
      const double b = 1.0 - (Point.Y - intensityRect_.Top) / span;
      brightness_ = static_cast<float>(std::clamp(b, 0.0, 1.0));
      // custom_ is an index and stays as it is, so CustomColor() takes the colour from the rebuilt
      // comb.
      comb_ = BuildComb(brightness_);
      if (button_.ShowHint())
        ActivateHint(ClientToScreen(TPoint{Point.X, Point.Y + 20}),
                     Format("Intensity: %d%%", Round(brightness_ * 100.0)), kHintMs);
      break;
    }
    case TDrag::None: return;
  }
  Invalidate();
}

// -------------------------------------------------------------------- hints

void TColorPopup::ShowCellHint(TColor Color, TPoint At) {
  if (!button_.ShowHint()) return;
  const uint32_t rgb = ColorToRGB(Color);
  ActivateHint(ClientToScreen(TPoint{At.X, At.Y + 20}),
               Format("red: %d, green: %d, blue: %d", GetRValue(rgb), GetGValue(rgb), GetBValue(rgb)), kHintMs);
}

void TColorPopup::ShowItemHint(int Index) {
  if (!button_.ShowHint()) return;
  std::string text;
  // Cells show their own names. For the other items, and for kNoItem with an empty text, the
  // button's OnHint handler is called; cells never reach it.
  if (Index >= 0) {
    text = ItemName(Index);
  } else {
    if (Index != kNoItem) text = button_.Hint();
    if (button_.OnHint) button_.OnHint(&button_, Index, text);
  }
  const TRect r = Index >= 0 ? CellRect(Index) : Index == kDefaultItem ? defaultRect_ : customRect_;
  if (text.empty()) CancelHint();
  else ActivateHint(ClientToScreen(TPoint{r.Left, r.Bottom + 2}), text);
}

void TColorPopup::SetHover(int Index) {
  // Mouse moves within one item end here, so the hint is not started again and nothing is
  // repainted.
  if (Index == hover_) return;
  hover_ = Index;
  ShowItemHint(Index);
  Invalidate();
}

// -------------------------------------------------------------------- mouse

void TColorPopup::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  const TPoint p{X, Y};
  // An item takes precedence over the panel. A press on neither drops the custom cell but leaves
  // the selected item alone.
  pressed_ = ItemAt(p);
  if (pressed_ == kNoItem) {
    drag_ = PanelPartAt(p);
    // Tracking starts with the press itself, so a click without any movement already picks a cell.
    if (drag_ != TDrag::None) TrackPanel(drag_, p);
    else custom_ = 0;
  }
  Invalidate();
}

void TColorPopup::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  const TPoint p{X, Y};
  const int item = ItemAt(p);
  SetHover(item);
  // While the pointer is over an item the drag pauses; it goes on once the pointer is off the
  // items with the button still down.
  if (item == kNoItem && Shift.Contains(ssLeft) && drag_ != TDrag::None) TrackPanel(drag_, p);
}

void TColorPopup::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseUp(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  pressed_ = kNoItem;
  if (drag_ != TDrag::None) {
    // drag_ is reset before the accept, which leaves this handler through the button's code.
    const TDrag ended = drag_;
    drag_ = TDrag::None;
    // Letting go of a comb or grey cell accepts it. After the intensity bar the popup stays open,
    // as a cell has still to be chosen.
    if (ended != TDrag::Intensity && selected_ == kCustomItem && custom_ != 0) CloseWithAccept();
    else Invalidate();
    return;
  }
  // What counts is the item under the release, not the one that was pressed. The custom item only
  // opens its panel; the others accept and close.
  const int item = ItemAt(TPoint{X, Y});
  if (item == kCustomItem) {
    SelectCustomItem();
  } else if (item != kNoItem) {
    selected_ = item;
    CloseWithAccept();
  } else {
    Invalidate();
  }
}

void TColorPopup::SelectCustomItem() {
  selected_ = kCustomItem;
  Resize();
}

void TColorPopup::CloseWithAccept() { button_.CloseUp(true); }

// --------------------------------------------------------------------- keys

int TColorPopup::KeyStart() const { return hover_ != kNoItem ? hover_ : selected_; }

int TColorPopup::NextItem(uint16_t Key, int From) const {
  const int last = LastCell();
  const bool def = HasDefault(), cus = HasCustom();
  // Going right, the ring is cells, custom item, default item, first cell, with absent items left
  // out; left runs it backwards. Up and down move by 8 and enter the ring at the grid's edge: with
  // last = 39, down from 35 would be 43, so it goes to the custom item.
  if (From == kNoItem) return 0;
  switch (Key) {
    case VK_LEFT:
      if (From == kDefaultItem) return cus ? kCustomItem : last;
      if (From == kCustomItem) return last;
      if (From == 0) return def ? kDefaultItem : cus ? kCustomItem : last;
      return From - 1;
    case VK_UP:
      if (From == kDefaultItem) return cus ? kCustomItem : last;
      if (From == kCustomItem) return last;
      if (From < kColumns) return def ? kDefaultItem : cus ? kCustomItem : last;
      return From - kColumns;
    case VK_RIGHT:
      if (From == kDefaultItem) return 0;
      if (From == kCustomItem) return def ? kDefaultItem : 0;
      if (From == last) return cus ? kCustomItem : def ? kDefaultItem : 0;
      return From + 1;
    case VK_DOWN:
      if (From == kDefaultItem) return 0;
      if (From == kCustomItem) return def ? kDefaultItem : 0;
      if (From + kColumns <= last) return From + kColumns;
      return cus ? kCustomItem : def ? kDefaultItem : 0;
    default: return From;
  }
}

void TColorPopup::KeyDown(uint16_t& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  // With Alt held only the items' accelerators count. The return keeps Alt with an arrow or Enter
  // from acting as the plain key.
  if (Shift.Contains(ssAlt)) {
    if (HasDefault() && IsAccel(Key, button_.DefaultText())) {
      selected_ = kDefaultItem;
      // Zero marks the key as handled.
      Key = 0;
      CloseWithAccept();
    } else if (HasCustom() && IsAccel(Key, button_.CustomText())) {
      Key = 0;
      if (selected_ != kCustomItem) SelectCustomItem();
    }
    return;
  }
  switch (Key) {
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
      // Arrows move only the hover; the selection stays until Enter or Space.
      SetHover(NextItem(Key, KeyStart()));
      Key = 0;
      break;
    case VK_RETURN:
    case VK_SPACE:
      // With nothing hovered the key takes the default item, not the current selection. A hovered
      // custom item is accepted at once, where a mouse click would open its panel.
      selected_ = hover_ != kNoItem ? hover_ : kDefaultItem;
      Key = 0;
      CloseWithAccept();
      break;
    case VK_ESCAPE:
      Key = 0;
      button_.CloseUp(false);
      break;
    default: break;
  }
}

// ----------------------------------------------------------------- painting

void TColorPopup::PaintItemFrame(const TRect& Rect, int Index) {
  TCanvas& c = Canvas();
  // A press shows before everything else, and a selected item under the pointer gets the hover
  // frame instead of the selected one.
  if (Index == pressed_ || (Index == selected_ && Index != hover_)) FrameRing(c, Rect, clBtnShadow, clBtnHighlight);
  else if (Index == hover_) FrameRing(c, Rect, clBtnHighlight, clBtnShadow);
}

void TColorPopup::PaintCell(int Index) {
  TCanvas& c = Canvas();
  const TRect r = CellRect(Index);
  PaintItemFrame(r, Index);
  // Three pixels on each side leave a 12 pixel swatch and keep it clear of the item's frame.
  const TRect swatch = Inflate(r, -3);
  c.Brush().SetColor(ItemColor(Index));
  c.FillRect(swatch);
  c.Brush().SetColor(clBtnShadow);
  c.FrameRect(swatch);
}

void TColorPopup::PaintTextItem(const TRect& Rect, int Index, const std::string& Text) {
  TCanvas& c = Canvas();
  PaintItemFrame(Rect, Index);
  TRect text = Rect;
  // The custom item's text is centred in what the preview square leaves free.
  if (Index == kCustomItem) text.Right = previewRect_.Left - kEdge;
  // Layout() measured with a default font, so the text has to be drawn with one to fit.
  c.Font().Assign(TFont());
  c.Brush().SetStyle(bsClear);
  DrawText(&c, Text, text, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
  if (Index != kCustomItem) return;
  const TColor preview = CustomColor();
  // Without a custom colour the square takes the face colour and looks empty.
  c.Brush().SetColor(preview == clNone ? clBtnFace : preview);
  c.FillRect(previewRect_);
  c.Brush().SetColor(clBtnShadow);
  c.FrameRect(previewRect_);
}

void TColorPopup::PaintCustomPanel() {
  TCanvas& c = Canvas();
  const int r = CombCellSize();
  const TPoint centre = Center(combRect_);
  for (size_t i = 0; i < comb_.size(); ++i) {
    const TPoint at{centre.X + comb_[i].Center.X, centre.Y + comb_[i].Center.Y};
    c.Brush().SetColor(comb_[i].Color);
    c.Pen().SetColor(comb_[i].Color);
    c.Polygon(HexagonAt(at, r / 2.0f));
  }
  for (size_t i = 0; i < greys_.size(); ++i) {
    const TPoint at{greyRect_.Left + greys_[i].Center.X, greyRect_.Top + greys_[i].Center.Y};
    c.Brush().SetColor(greys_[i].Color);
    c.Pen().SetColor(clBtnShadow);
    c.Polygon(HexagonAt(at, IsLargeGrey(static_cast<int>(i)) ? static_cast<float>(r) : r / 2.0f));
  }
  // The chosen cell, outlined.
  if (custom_ != 0) {
    const bool grey = custom_ < 0;
    const auto& cell = grey ? greys_[static_cast<size_t>(-custom_ - 1)] : comb_[static_cast<size_t>(custom_ - 1)];
    const TPoint at = grey ? TPoint{greyRect_.Left + cell.Center.X, greyRect_.Top + cell.Center.Y}
                           : TPoint{centre.X + cell.Center.X, centre.Y + cell.Center.Y};
    // One more than the cell's own size, so the outline runs around the cell. It is drawn after
    // all cells, or its neighbours would cover it.
    const float size = grey && IsLargeGrey(-custom_ - 1) ? static_cast<float>(r + 1) : r / 2.0f + 1;
    c.Brush().SetStyle(bsClear);
    c.Pen().SetColor(clBlack);
    c.Polygon(HexagonAt(at, size));
    // The ramp below is filled with this brush, so it must not stay clear.
    c.Brush().SetStyle(bsSolid);
  }
  // The intensity ramp, white at the top, with its marker.
  const TRect bar = intensityRect_;
  const int h = bar.Height();
  for (int row = 0; row < h; ++row) {
    // With h = 101 row 0 gives 255, row 50 gives 128 and row 100 gives 0. A bar one pixel high
    // would divide by zero, hence the test.
    const uint8_t grey = static_cast<uint8_t>(h > 1 ? Round((h - 1 - row) * 255.0 / (h - 1)) : 255);
    c.Brush().SetColor(RGB(grey, grey, grey));
    c.FillRect(TRect{bar.Left, bar.Top + row, bar.Left + 10, bar.Top + row + 1});
  }
  // The reverse of the calculation in TrackPanel(): brightness 1 puts the marker at the top row, 0
  // at the last.
  const int y = bar.Top + Round((1.0 - brightness_) * (h - 1));
  c.Brush().SetColor(clBlack);
  c.Pen().SetColor(clBlack);
  const TPoint marker[] = {{bar.Left + 11, y}, {bar.Left + 16, y - 4}, {bar.Left + 16, y + 4}};
  c.Polygon(marker);
}

void TColorPopup::Paint() {
  TCanvas& c = Canvas();
  const TRect all{0, 0, Width(), Height()};
  c.Brush().SetColor(clBtnFace);
  c.FillRect(all);
  FrameRing(c, all, clBtnHighlight, cl3DDkShadow);
  FrameRing(c, Inflate(all, -1), clBtnFace, clBtnShadow);
  if (HasDefault()) PaintTextItem(defaultRect_, kDefaultItem, button_.DefaultText());
  for (int i = 0; i <= LastCell(); ++i) PaintCell(i);
  if (button_.ShowSystemColors()) {
    // The two lines take the middle two of the six pixels above the first system cell.
    const int y = CellRect(kNamedColors).Top - 2 * kEdge;
    c.Brush().SetColor(clBtnShadow);
    c.FillRect(TRect{kEdge + 2, y, Width() - kEdge - 2, y + 1});
    c.Brush().SetColor(clBtnHighlight);
    c.FillRect(TRect{kEdge + 2, y + 1, Width() - kEdge - 2, y + 2});
  }
  if (HasCustom()) {
    PaintTextItem(customRect_, kCustomItem, button_.CustomText());
    if (selected_ == kCustomItem) PaintCustomPanel();
  }
}
