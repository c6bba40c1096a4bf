// The multi-image view on screen (offscreen): layout, item deletes and the
// selection, keys, mouse, painting of cells and frames, and playback timing
// through the platform's timer requests.

#include <gtest/gtest.h>

#include <QKeyEvent>

#include "imaging/views/rastermview.h"
#include "imaging/views/tests/rasterview_testutil.h"
#include "platform/gui/window/keys.h"
#include "platform/gui/window/messageloop.h"

namespace {

using viewtest::Fill;
using MViewFixture = viewtest::Fixture<TRasterMView>;

constexpr TColor kColors[] = {clRed, clLime, clBlue, clYellow, clFuchsia, clAqua, clMaroon, clNavy, clOlive, clTeal};

// Count items, item i a 20 x 10 picture in kColors[i % 10].
void AddItems(TRasterMView& View, int Count) {
  for (int i = 0; i < Count; ++i) {
    View.InsertImage(View.ImageCount());
    TBitmap b;
    Fill(b, 20, 10, kColors[i % 10]);
    View.SetItemBitmap(View.ImageCount() - 1, b);
  }
}

TColor SelectedColor(TRasterMView& View) {
  TBitmap* b = View.GetBitmap();
  return b ? viewtest::ToColor(qRgb(b->ScanLine(0)[2], b->ScanLine(0)[1], b->ScanLine(0)[0])) : clNone;
}

void Key(TRasterMView& View, Qt::Key K) {
  QKeyEvent press(QEvent::KeyPress, K, Qt::NoModifier);
  QCoreApplication::sendEvent(View.Widget(), &press);
}

TEST(RasterMView, LaysCellsOutInOneRowAFittedGridOrOnePlace) {
  MViewFixture f(330, 300);
  TRasterMView& v = *f.view;
  EXPECT_EQ(v.ExtentWidth(), 108);  // an empty view is one cell and its borders
  EXPECT_EQ(v.ExtentHeight(), 108);
  AddItems(v, 10);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(v.ItemOrigin(i), (TPoint{4 + 104 * i, 4})) << i;
  EXPECT_EQ(v.ExtentWidth(), 4 + 104 * 10);

  v.SetGridWidth(-1);
  EXPECT_EQ(v.ItemOrigin(2), (TPoint{212, 4}));
  EXPECT_EQ(v.ItemOrigin(3), (TPoint{4, 108}));
  v.SetGridWidth(4);
  EXPECT_EQ(v.ItemOrigin(4), (TPoint{4, 108}));

  v.SetDisplayMode(mdSingle);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(v.ItemOrigin(i), (TPoint{4, 4}));
  EXPECT_EQ(v.ItemAt(50, 50), 0);  // every cell matches; the first wins

  // No cell width and a negative picture room divide by nothing.
  v.SetDisplayMode(mdGrid);
  v.SetGridWidth(-1);
  v.SetHorizBorder(0);
  v.SetThumbWidth(0);
  v.SetUpperGap(60);
  v.SetBottomGap(60);
  f.Surface();
  EXPECT_EQ(v.ItemOrigin(9), (TPoint{0, 4}));
}

// Bars show where the cells outgrow the client; the thumb position is taken
// whole, beyond the 16 bits of the message's own field.
TEST(RasterMView, ScrollBarsFollowTheExtentAndTheWholeThumbPosition) {
  MViewFixture f(300, 200);
  TRasterMView& v = *f.view;
  for (int i = 0; i < 700; ++i) v.InsertImage(i);
  v.SetScrollBars(ssBoth);
  ASSERT_NE(f.Bar(Qt::Horizontal), nullptr);
  EXPECT_TRUE(f.Bar(Qt::Horizontal)->isVisible());
  EXPECT_FALSE(f.Bar(Qt::Vertical) && f.Bar(Qt::Vertical)->isVisible());  // one row fits
  const HWND wnd = v.Handle();
  SendMessage(wnd, WM_HSCROLL, SB_THUMBTRACK, 70000);
  EXPECT_EQ(v.ViewX(), 70000);
  SendMessage(wnd, WM_HSCROLL, SB_PAGEUP, 0);
  EXPECT_EQ(v.ViewX(), 70000 - 100);
  SendMessage(wnd, WM_HSCROLL, SB_BOTTOM, 0);
  int32_t maxX = 0, maxY = 0;
  v.GetMaxViewXY(maxX, maxY);
  EXPECT_EQ(v.ViewX(), maxX);
  EXPECT_EQ(maxX, 4 + 104 * 700 - v.ClientWidth());
  v.SetScrollBars(ssNone);
  EXPECT_FALSE(f.Bar(Qt::Horizontal)->isVisible());
}

TEST(RasterMView, DeletesKeepTheSelectionOnTheSamePicture) {
  MViewFixture f;
  TRasterMView& v = *f.view;
  const struct {
    int count, selected, deleted;
    int wantSelected;  // -1 none
    TColor wantColor;
  } cases[] = {
      {5, 4, 4, 3, kColors[3]},   // the selected last: the new last
      {5, 3, 1, 2, kColors[3]},   // before the selection: it moves down with its picture
      {5, 1, 1, 1, kColors[2]},   // the selected, not last: the next takes its place
      {5, 1, 3, 1, kColors[1]},   // after the selection: nothing moves
      {5, -1, 2, -1, clNone},     // no selection stays none
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.selected << " " << c.deleted);
    v.Clear();
    AddItems(v, c.count);
    if (c.selected < 0)
      v.Deselect();
    else
      v.SelectItem(c.selected);
    EXPECT_TRUE(v.DeleteImage(c.deleted));
    EXPECT_EQ(v.ImageCount(), c.count - 1);
    EXPECT_EQ(v.Selected(), c.wantSelected);
    EXPECT_EQ(SelectedColor(v), c.wantColor);
    EXPECT_EQ(v.LastChangeKind(), kChangeDeleted);
    EXPECT_EQ(v.LastChangeKind(), kChangeNone);  // read once
    EXPECT_EQ(v.LastChangeIndex(), c.deleted);
  }
  EXPECT_FALSE(v.DeleteImage(-1));
  EXPECT_FALSE(v.DeleteImage(v.ImageCount()));
  v.InsertImage(-5);
  EXPECT_EQ(v.Selected(), 0);
  EXPECT_EQ(v.LastChangeIndex(), 0);
  EXPECT_EQ(v.GetBitmap(), nullptr);  // an item without a picture
}

// A picture edited while selected is kept when it is packed again.
TEST(RasterMView, ReleasingTheSelectedBitmapKeepsItsEdits) {
  MViewFixture f;
  TRasterMView& v = *f.view;
  AddItems(v, 2);
  v.SelectItem(0);
  v.GetBitmap()->ScanLine(0)[0] = 0x12;
  v.SelectItem(1);
  EXPECT_EQ(v.GetBitmap()->ScanLine(0)[2], 0);  // item 1 is lime
  v.SelectItem(0);
  EXPECT_EQ(v.GetBitmap()->ScanLine(0)[0], 0x12);
  // A second user shares the decoded bitmap; the last one packs it.
  TBitmap* shared = v.AcquireItemBitmap(0);
  EXPECT_EQ(shared, v.GetBitmap());
  v.ReleaseItemBitmap(0);
  EXPECT_EQ(v.GetBitmap(), shared);
}

TEST(RasterMView, KeysMoveTheSelectionAndScrollItIntoView) {
  MViewFixture f(400, 200);  // one row of seven cells a page
  TRasterMView& v = *f.view;
  v.SetGridWidth(7);
  AddItems(v, 20);
  int selects = 0;
  v.OnImageSelect = [&](TObject*, int) { ++selects; };
  const struct {
    Qt::Key key;
    int from, want;
  } cases[] = {
      {Qt::Key_PageDown, 2, 9}, {Qt::Key_PageUp, 9, 2}, {Qt::Key_Right, 2, 3},  {Qt::Key_Left, 2, 1},
      {Qt::Key_Down, 2, 9},     {Qt::Key_Down, 16, 19}, {Qt::Key_Up, 3, 0},     {Qt::Key_End, 2, 19},
      {Qt::Key_Home, 19, 0},    {Qt::Key_Left, 0, 0},   {Qt::Key_PageDown, 15, 15},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.key << " from " << c.from);
    v.SelectItem(c.from);
    selects = 0;
    Key(v, c.key);
    EXPECT_EQ(v.Selected(), c.want);
    EXPECT_EQ(selects, 1);  // also when the target was refused
    EXPECT_EQ(v.IsItemVisible(v.Selected()), 2);
  }
  v.SetGridWidth(0);
  v.SelectItem(2);
  Key(v, Qt::Key_Down);  // one row: down is next
  EXPECT_EQ(v.Selected(), 3);
}

TEST(RasterMView, ClickSelectsTheCellUnderThePointerAndDragsScroll) {
  MViewFixture f(300, 120);
  TRasterMView& v = *f.view;
  AddItems(v, 6);
  int selected = -2, changes = 0;
  v.OnImageSelect = [&](TObject*, int idx) { selected = idx; };
  v.RegisterChangeHandler(nullptr, [&](TObject*) { ++changes; });
  f.Click(108 + 99, 50);  // the last column of cell 1
  EXPECT_EQ(v.Selected(), 1);
  EXPECT_EQ(selected, 1);
  EXPECT_GT(changes, 0);
  f.Click(108 + 100, 50);  // between cells: nothing
  EXPECT_EQ(v.Selected(), 1);

  v.SetMouseInteract(mmiScroll);
  f.Drag(TPoint{250, 50}, TPoint{50, 50});
  EXPECT_EQ(v.ViewX(), 200);
  EXPECT_EQ(v.Selected(), 1);
}

TEST(RasterMView, PaintsPicturesCentredInTheirCellsAndFramesTheSelection) {
  MViewFixture f(300, 200);
  TRasterMView& v = *f.view;
  v.SetBackground(clWhite);
  v.InsertImage(0);
  TBitmap tall;
  Fill(tall, 50, 100, clBlue);
  v.SetItemBitmap(0, tall);
  v.SetItemBackground(0, clYellow);
  v.InsertImage(1);
  TBitmap wide;
  Fill(wide, 100, 50, clLime);
  v.SetItemBitmap(1, wide);
  v.SelectItem(1);

  // Cell 0 at (4, 4): the picture 50 wide in the middle, yellow beside it.
  EXPECT_EQ(f.Pixel(4 + 24, 50), clYellow);
  EXPECT_EQ(f.Pixel(4 + 25, 50), clBlue);
  EXPECT_EQ(f.Pixel(4 + 74, 50), clBlue);
  EXPECT_EQ(f.Pixel(4 + 75, 50), clYellow);
  EXPECT_EQ(f.Pixel(150, 200 - 1), clWhite);

  // A packed 1-bit picture draws 0 black and 1 white.
  v.InsertImage(2);
  TBitmap bilevel;
  bilevel.SetPixelFormat(pf1bit);
  bilevel.SetSize(16, 16);
  for (int y = 0; y < 16; ++y) bilevel.ScanLine(y)[0] = 0xFF;  // the left half white
  v.SetItemBitmap(2, bilevel);
  v.SelectItem(1);
  EXPECT_EQ(f.Pixel(212 + 10, 50), clWhite);
  EXPECT_EQ(f.Pixel(212 + 60, 50), clBlack);

  // Rings around the selected cell (108..207, 4..103): three with the
  // focus, one without.
  auto ringsLeftOf = [&] {
    int n = 0;
    for (int x = 107; x >= 104; --x) n += f.Pixel(x, 50) == clRed;
    return n;
  };
  EXPECT_EQ(f.Pixel(150, 50), clLime);
  EXPECT_EQ(ringsLeftOf(), 1);
  EXPECT_EQ(f.Pixel(208, 104), clRed);
  v.SetFocus();
  controltest::PumpUntil([&] { return v.Focused(); });
  ASSERT_TRUE(v.Focused());
  EXPECT_EQ(ringsLeftOf(), 3);
  EXPECT_EQ(f.Pixel(104, 50), clWhite);
  EXPECT_EQ(f.Pixel(108 + 100 + 2, 4 + 100 + 2), clRed);
}

TEST(RasterMView, ThumbnailStoreShrinksPicturesToTheCell) {
  MViewFixture f;
  TRasterMView& v = *f.view;
  v.SetStoreType(ietThumb);
  v.SetThumbWidth(40);
  v.SetThumbHeight(30);
  v.InsertImage(0);
  TBitmap big;
  Fill(big, 400, 100, clRed);
  v.SetItemBitmap(0, big);
  ASSERT_NE(v.GetBitmap(), nullptr);
  EXPECT_EQ(v.GetBitmap()->Width(), 40);
  EXPECT_EQ(v.GetBitmap()->Height(), 10);
  EXPECT_EQ(SelectedColor(v), clRed);
}

// Each frame shows for its delay but at least 10 ms, asked of the window
// timer; the wrap to the first frame notifies the change handlers.
TEST(RasterMView, PlaybackAsksTheTimerForEachFramesDelayAndRestoresTheView) {
  MViewFixture f;
  TRasterMView& v = *f.view;
  AddItems(v, 3);
  v.SetItemDelay(0, 0);
  v.SetItemDelay(1, 50);
  v.SetItemDelay(2, 2000);
  v.SelectItem(1);
  int changes = 0;
  v.RegisterChangeHandler(nullptr, [&](TObject*) { ++changes; });
  const HWND wnd = v.Handle();

  v.SetPlaying(true);
  EXPECT_TRUE(v.Playing());
  EXPECT_EQ(v.GetBitmap(), nullptr);
  EXPECT_EQ(v.DisplayMode(), mdSingle);
  EXPECT_EQ(TimerRequestInterval(wnd, 0), 10u);
  EXPECT_EQ(f.Pixel(50, 50), clRed);
  changes = 0;
  SendMessage(wnd, WM_TIMER, 0, 0);
  EXPECT_EQ(TimerRequestInterval(wnd, 0), 50u);
  EXPECT_EQ(f.Pixel(50, 50), clLime);
  EXPECT_EQ(changes, 0);
  SendMessage(wnd, WM_TIMER, 0, 0);  // the last frame: the next one is the first
  EXPECT_EQ(TimerRequestInterval(wnd, 0), 2000u);
  EXPECT_EQ(changes, 1);
  SendMessage(wnd, WM_TIMER, 0, 0);
  EXPECT_EQ(TimerRequestInterval(wnd, 0), 10u);
  EXPECT_EQ(f.Pixel(50, 50), clRed);

  v.SetDisplayMode(mdGrid);  // applied when playback stops
  v.SelectItem(0);           // refused while playing
  v.SetPlaying(false);
  EXPECT_EQ(TimerRequestInterval(wnd, 0), 0u);
  EXPECT_EQ(v.DisplayMode(), mdGrid);
  EXPECT_EQ(v.Selected(), 1);
  EXPECT_EQ(SelectedColor(v), clLime);

  // An insertion stops playback.
  v.SetPlaying(true);
  v.InsertImage(3);
  EXPECT_FALSE(v.Playing());
  EXPECT_EQ(TimerRequestInterval(wnd, 0), 0u);
}

}  // namespace
