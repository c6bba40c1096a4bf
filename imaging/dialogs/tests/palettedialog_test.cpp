/*
 * Tests how a point in the palette dialog becomes a palette entry, first by asking EntryAt
 * directly and then with mouse events sent through the dialog's Qt window. Hovering must highlight
 * an entry, and a click must set the colour and answer mrOk. Points outside the squares must give
 * -1 and leave the dialog open. Ramp supplies colours that all differ, so a wrong entry cannot
 * pass by having the right colour.
 */
#include <gtest/gtest.h>

#include <QWidget>
#include <QWindow>
#include <vector>

#include "imaging/dialogs/palettedialog.h"
#include "platform/gui/tests/controltestutil.h"

namespace {

std::vector<TRsRGB> Ramp(int n) {
  std::vector<TRsRGB> colours(static_cast<size_t>(n));
  // Blue comes first in TRsRGB, so entry 69 has blue 69, green 186 and red 34.
  for (int i = 0; i < n; ++i) colours[static_cast<size_t>(i)] = TRsRGB{uint8_t(i), uint8_t(255 - i), uint8_t(i / 2)};
  return colours;
}

// The squares' surface: the widest child of the dialog's window.
QWidget* GridWidget(TRasterPaletteDialog& d) {
  QWidget* best = nullptr;
  for (QWidget* w : d.Widget()->window()->findChildren<QWidget*>())
    if (!best || w->width() * w->height() > best->width() * best->height()) best = w;
  return best;
}

void Send(QWidget& target, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
  // Static, so the time stamps keep rising from one call to the next.
  static int clock = 1000;
  QWindow* window = target.window()->windowHandle();
  // The event goes to the top-level window, so the point is mapped from the widget into that
  // window first.
  QPointF local = target.mapTo(target.window(), at);
  clock += 10;
  qt_handleMouseEvent(window, local, window->mapToGlobal(local.toPoint()), buttons, button, type, Qt::NoModifier,
                      clock);
}

}  // namespace

TEST(PaletteDialog, EntriesLieOnASixteenPixelGridOfThirtyTwoColumns) {
  TRasterPaletteDialog d(nullptr);
  auto colours = Ramp(256);
  d.SetPalette(colours.data(), 256);
  struct Case {
    int x, y, entry;
  } cases[] = {
      {1, 1, 0},      {16, 16, 0},   {17, 1, 1},    {5 * 16 + 8, 2 * 16 + 8, 69}, {31 * 16 + 15, 7 * 16 + 15, 255},
      {0, 5, -1},     {5, 0, -1},    {32 * 16 + 1, 5, -1} /* right of column 31: not the next row */,
      {33 * 16 + 1, 20, -1},          {5, 8 * 16 + 1, -1} /* beyond the table */,
  };
  for (const auto& c : cases) EXPECT_EQ(d.EntryAt(c.x, c.y), c.entry) << c.x << "," << c.y;
}

TEST(PaletteDialog, HoverHighlightsAndAClickPicksTheColour) {
  TRasterPaletteDialog d(nullptr);
  auto colours = Ramp(256);
  d.SetPalette(colours.data(), 256);
  d.Show();
  // Before the window is exposed there may be no handle to send mouse events to.
  ASSERT_TRUE(controltest::PumpUntil([&] { return d.Widget()->window()->windowHandle() && d.Widget()->window()->windowHandle()->isExposed(); }));
  QWidget* grid = GridWidget(d);
  ASSERT_NE(grid, nullptr);
  QPoint square(5 * 16 + 8, 2 * 16 + 8);
  Send(*grid, QEvent::MouseMove, square, Qt::NoButton, Qt::NoButton);
  controltest::PumpFor(20);
  EXPECT_EQ(d.HighlightedIndex(), 69);
  Send(*grid, QEvent::MouseButtonPress, square, Qt::LeftButton, Qt::LeftButton);
  Send(*grid, QEvent::MouseButtonRelease, square, Qt::LeftButton, Qt::NoButton);
  controltest::PumpFor(20);
  EXPECT_EQ(d.ModalResult(), mrOk);
  EXPECT_EQ(d.Color(), RGB(colours[69].r, colours[69].g, colours[69].b));

  // A fresh dialog, because the first already holds a result and a highlight.
  TRasterPaletteDialog d2(nullptr);
  d2.SetPalette(colours.data(), 256);
  d2.Show();
  controltest::PumpUntil([&] { return d2.Widget()->window()->windowHandle() && d2.Widget()->window()->windowHandle()->isExposed(); });
  QWidget* grid2 = GridWidget(d2);
  // x is 516, in a column 32 that does not exist. Without a check on the column, row 1 would give
  // 1 * 32 + 32 = 64, the first entry of the row below.
  QPoint strip(32 * 16 + 4, 20);  // right of the last column
  Send(*grid2, QEvent::MouseMove, strip, Qt::NoButton, Qt::NoButton);
  Send(*grid2, QEvent::MouseButtonPress, strip, Qt::LeftButton, Qt::LeftButton);
  Send(*grid2, QEvent::MouseButtonRelease, strip, Qt::LeftButton, Qt::NoButton);
  controltest::PumpFor(20);
  EXPECT_EQ(d2.HighlightedIndex(), -1);
  EXPECT_EQ(d2.ModalResult(), mrNone) << "a click right of column 31 picks nothing";
}
