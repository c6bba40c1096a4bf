/*
 * Drags a splitter bar with synthetic mouse events and checks the size of the pane beside it. Room
 * builds the layout for one alignment, counts the OnMoved calls and notes the pane's size halfway
 * through a drag, which tells live resizing from resizing on release. The tests cover the four
 * sides, the minimum size, the resize styles, a handler that alters or refuses sizes, and the
 * painting and cursor.
 */
#include "platform/gui/controls/splitter.h"

#include <gtest/gtest.h>

#include <QWidget>
#include <vector>

#include "platform/gui/controls/extctrls.h"
#include "platform/gui/tests/controltestutil.h"

using controltest::Host;

namespace {

// A 300x200 room with a pane against the edge the bar is aligned to, the
// bar, and a pane filling the rest.
struct Room {
  explicit Room(TAlign Align) {
    parent.SetBevelOuter(bvNone);
    parent.SetBounds(0, 0, 300, 200);
    parent.SetParentWidget(&host.widget);
    pane.SetBevelOuter(bvNone);
    pane.SetAlign(Align);
    pane.SetBounds(0, 0, 100, 100);
    pane.SetParent(&parent);
    bar.SetAlign(Align);
    // After the pane in its direction, so the layout puts it next to the pane.
    const bool vertical = Align == alLeft || Align == alRight;
    const bool far = Align == alRight || Align == alBottom;
    // The pane is 100 thick. At the left or top the bar starts at 150, beyond the pane; at the
    // right or bottom it starts at 0, before a pane that lies at the far end.
    bar.SetBounds(vertical ? (far ? 0 : 150) : 0, vertical ? 0 : (far ? 0 : 150), 3, 3);
    bar.SetParent(&parent);
    rest.SetBevelOuter(bvNone);
    rest.SetAlign(alClient);
    rest.SetParent(&parent);
    bar.OnMoved = [this](TObject*) { ++moved; };
    controltest::PumpFor(20);
  }
  int PaneSize() const { return bar.Align() == alLeft || bar.Align() == alRight ? pane.Width() : pane.Height(); }

  // A left-button drag from the bar's middle by (DX, DY), through the window.
  void Drag(int DX, int DY) {
    // Taken in the host's coordinates, since the bar itself may move during the drag and its own
    // coordinates would move with it.
    const QPoint start = bar.Widget()->mapTo(&host.widget, QPoint(bar.Width() / 2, bar.Height() / 2));
    Host::Pause();
    host.Mouse(host.widget, QEvent::MouseMove, start, Qt::NoButton, Qt::NoButton);
    host.Mouse(host.widget, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    host.Mouse(host.widget, QEvent::MouseMove, start + QPoint(DX / 2, DY / 2), Qt::NoButton, Qt::LeftButton);
    // Read after half the distance: a drag of 40 from a pane of 100 gives 120 here if the pane
    // follows the mouse, and 100 if it waits for the release.
    during = PaneSize();
    host.Mouse(host.widget, QEvent::MouseMove, start + QPoint(DX, DY), Qt::NoButton, Qt::LeftButton);
    host.Mouse(host.widget, QEvent::MouseButtonRelease, start + QPoint(DX, DY), Qt::LeftButton, Qt::NoButton);
  }

  Host host{400, 300};
  TPanel parent{nullptr};
  TPanel pane{nullptr};
  TSplitter bar{nullptr};
  TPanel rest{nullptr};
  int moved = 0, during = 0;
};

TEST(Splitter, DraggingResizesThePaneOnEachSide) {
  struct Case {
    TAlign align;
    int dx, dy, size;
  };
  // Towards the pane shrinks it, away from it grows it: 40 to the right makes a left pane 140 but
  // a right pane 60.
  for (const Case& c : std::vector<Case>{{alLeft, 40, 0, 140}, {alRight, 40, 0, 60}, {alTop, 0, -30, 70}, {alBottom, 0, -30, 130}}) {
    SCOPED_TRACE(c.align);
    Room room(c.align);
    ASSERT_EQ(room.bar.AdjacentControl(), &room.pane);
    room.Drag(c.dx, c.dy);
    EXPECT_EQ(room.PaneSize(), c.size);
    EXPECT_EQ(room.moved, 1);
    // The bar still lies against the pane.
    EXPECT_EQ(room.bar.AdjacentControl(), &room.pane);
  }
}

TEST(Splitter, KeepsThePaneAndTheRestAtLeastMinSize) {
  Room room(alLeft);
  room.bar.SetMinSize(25);
  room.Drag(-500, 0);
  EXPECT_EQ(room.pane.Width(), 25);
  room.Drag(500, 0);
  EXPECT_EQ(room.rest.Width(), 25);
  // The 500-pixel drag is cut off where the rest reaches 25: 300 less 25 less the bar's 3 leaves
  // 272.
  EXPECT_EQ(room.pane.Width(), 300 - 25 - 3);
  EXPECT_EQ(room.moved, 2);
}

TEST(Splitter, LineStyleResizesOnReleaseUpdateStyleWhileDragging) {
  Room line(alLeft);
  line.bar.SetResizeStyle(rsLine);
  line.Drag(40, 0);
  EXPECT_EQ(line.during, 100) << "only the line moved";
  EXPECT_EQ(line.pane.Width(), 140);
  Room update(alLeft);
  update.bar.SetResizeStyle(rsUpdate);
  update.Drag(40, 0);
  EXPECT_EQ(update.during, 120);
  EXPECT_EQ(update.pane.Width(), 140);
  // One call at 120 and one at 140; the release at an unchanged size adds none.
  EXPECT_EQ(update.moved, 2) << "each step that changed the size";
}

TEST(Splitter, CanResizeMayChangeOrRefuseTheSize) {
  Room room(alLeft);
  room.bar.OnCanResize = [](TObject*, int& size, bool& accept) {
    if (size > 150) accept = false;
    // The handler's changed size is the one applied: 100 + 37 = 137 is cut to 130. The next drag
    // asks for 160 halfway and 190 at its end, both above 150, so both are refused.
    size -= size % 10;
  };
  room.Drag(37, 0);
  EXPECT_EQ(room.pane.Width(), 130);
  room.Drag(60, 0);
  EXPECT_EQ(room.pane.Width(), 130) << "a refused size leaves the pane";
}

TEST(Splitter, PaintsItsColourAndABevelAndPicksTheCursor) {
  Room room(alTop);
  EXPECT_EQ(room.bar.Cursor(), crVSplit);
  room.bar.SetAlign(alLeft);
  EXPECT_EQ(room.bar.Cursor(), crHSplit);
  room.bar.SetColor(clRed);
  // At 8 wide, columns 0 and 7 carry the bevel while 3 and 4 keep the bar's colour.
  room.bar.SetWidth(8);
  room.bar.Repaint();
  QImage plain = room.bar.SurfaceImage();
  EXPECT_EQ(plain.pixel(3, 50), qRgb(255, 0, 0));
  room.bar.SetBeveled(true);
  room.bar.Repaint();
  QImage beveled = room.bar.SurfaceImage();
  EXPECT_NE(beveled.pixel(0, 50), qRgb(255, 0, 0));
  EXPECT_NE(beveled.pixel(7, 50), qRgb(255, 0, 0));
  EXPECT_NE(beveled.pixel(0, 50), beveled.pixel(7, 50)) << "light on one side, shadow on the other";
  EXPECT_EQ(beveled.pixel(4, 50), qRgb(255, 0, 0));
}

}  // namespace
