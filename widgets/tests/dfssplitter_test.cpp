/*
 * Drives a splitter bar between two panes with Qt mouse events and checks pane sizes, button
 * geometry, painted pixels and the order of events. Most cases build a Shown, whose Drag and
 * ClickButton go through Send to the form's native window, so they pass through the same hit
 * testing as a real mouse. The bar's handlers append to one log, which the cases compare or clear.
 * Positions are given in the bar's own co-ordinates, and the bar may move between two events.
 */
#include "widgets/dfssplitter.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>
#include <QWindow>
#include <vector>

#include "platform/core/sysutils.h"
#include "platform/gui/controls/extctrls.h"
#include "platform/gui/tests/formtestutil.h"
#include "platform/gui/window/form.h"

namespace {

// Resolves system colours first, then repacks the channels, because TColor and QRgb store red and
// blue in opposite order. qRgb also sets full alpha, which a comparison with image pixels needs.
QRgb Rgb(TColor c) {
  const uint32_t v = ColorToRGB(c);
  return qRgb(GetRValue(v), GetGValue(v), GetBValue(v));
}

// A shown 400x300 form: a pane on the left, the bar, and a pane for the rest.
struct Shown {
  explicit Shown(TAlign Align = alLeft) {
    form.SetBounds(50, 50, 400, 300);
    pane->SetBevelOuter(bvNone);
    pane->SetAlign(Align);
    pane->SetBounds(0, 0, 150, 150);
    pane->SetParent(&form);
    bar->SetAlign(Align);
    const bool vertical = Align == alLeft || Align == alRight;
    const bool far = Align == alRight || Align == alBottom;
    // The start position decides on which side of the pane the bar is placed. For left and top,
    // 200 lies beyond the pane's 150. For right and bottom, 0 puts the bar on the inner side.
    if (vertical)
      bar->SetBounds(far ? 0 : 200, 0, 10, 100);
    else
      bar->SetBounds(0, far ? 0 : 200, 100, 10);
    bar->SetParent(&form);
    rest->SetBevelOuter(bvNone);
    // Takes what the other two leave, so it has no size of its own.
    rest->SetAlign(alClient);
    rest->SetParent(&form);
    bar->OnMaximize = [this](TObject*) { log.push_back("maximize"); };
    bar->OnMinimize = [this](TObject*) { log.push_back("minimize"); };
    bar->OnRestore = [this](TObject*) { log.push_back("restore"); };
    bar->OnClose = [this](TObject*) { log.push_back("close"); };
    bar->OnMouseAction = [this](TObject*) { log.push_back("action"); };
    form.Show();
    // Send needs the native window handle, which is there only once the form has been shown.
    controltest::PumpUntil([this] { return form.Window()->windowHandle() && form.Window()->windowHandle()->isExposed(); });
  }
  // The pane's size in the direction the bar moves: width for an upright bar, height for a level
  // one.
  int PaneSize() const { return bar->Align() == alLeft || bar->Align() == alRight ? pane->Width() : pane->Height(); }
  // The middle of the button, in the bar.
  QPoint ButtonMiddle() {
    const TRect r = bar->ButtonRect();
    return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  }
  void Send(QEvent::Type Type, QPoint InBar, Qt::MouseButtons Buttons) {
    // Static, so time keeps rising across all cases. Each press comes 1000 ms after the event
    // before it, which keeps two clicks from merging into a double-click; other events follow
    // after 10 ms.
    static int clock = 3000000;
    QWidget& w = *bar->Widget();
    QWindow* window = w.window()->windowHandle();
    const QPointF inWindow = w.mapTo(w.window(), InBar);
    clock += Type == QEvent::MouseButtonPress ? 1000 : 10;
    // The button that changed, as opposed to Buttons, which are those held after the event. A move
    // changes none.
    const Qt::MouseButton button = Type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    qt_handleMouseEvent(window, inWindow, window->mapToGlobal(inWindow.toPoint()), Buttons, button, Type,
                        Qt::NoModifier, clock);
    ProcessPendingMessages();
  }
  // Press at From, move by (DX, DY) in two steps, release; all in the
  // bar's co-ordinates at the press.
  void Drag(QPoint From, int DX, int DY) {
    // Held in global co-ordinates because a live drag moves the bar under the mouse. Each step is
    // mapped back to where the bar is by then, so DX = 6 is a true travel of 3, then 6 pixels.
    const QPoint global = bar->Widget()->mapToGlobal(From);
    Send(QEvent::MouseMove, From, Qt::NoButton);
    Send(QEvent::MouseButtonPress, From, Qt::LeftButton);
    for (QPoint step : {QPoint(DX / 2, DY / 2), QPoint(DX, DY)})
      Send(QEvent::MouseMove, bar->Widget()->mapFromGlobal(global + step), Qt::LeftButton);
    Send(QEvent::MouseButtonRelease, bar->Widget()->mapFromGlobal(global + QPoint(DX, DY)), Qt::NoButton);
  }
  void ClickButton() { Drag(ButtonMiddle(), 0, 0); }

  TForm form{nullptr};
  TPanel* pane = new TPanel(&form);
  TdfsSplitter* bar = new TdfsSplitter(&form);
  TPanel* rest = new TPanel(&form);
  std::vector<std::string> log;
};

TEST(DfsSplitter, DefaultsAndButtonWidthLimits) {
  // Has neither owner nor form: the properties must work before there is a window.
  TdfsSplitter bar(nullptr);
  EXPECT_EQ(bar.Width(), 10);
  EXPECT_EQ(bar.Version(), "TdfsSplitter v2.02");
  EXPECT_TRUE(bar.AllowDrag());
  EXPECT_TRUE(bar.ShowButton());
  EXPECT_EQ(bar.ButtonStyle(), bsNetscape);
  EXPECT_EQ(bar.WindowsButtons(), wbMin | wbMax | wbClose);
  EXPECT_EQ(bar.ButtonWidth(), 100);
  EXPECT_EQ(bar.ArrowColor(), TColor{0x800000});
  EXPECT_EQ(bar.RestorePos(), -1);
  bar.SetButtonWidth(150);
  EXPECT_EQ(bar.ButtonWidth(), 150) << "pixels are not capped";
  // A width of 150 set in pixels is cut to 100 as soon as it counts as a percentage, not just at
  // the next assignment.
  bar.SetButtonWidthType(btwPercentage);
  EXPECT_EQ(bar.ButtonWidth(), 100);
  bar.SetButtonWidth(150);
  EXPECT_EQ(bar.ButtonWidth(), 100);
  bar.SetButtonWidth(-5);
  EXPECT_EQ(bar.ButtonWidth(), 0);
  // Automatic highlighting replaces red with clHighlight, and switching it off does not bring red
  // back.
  bar.SetButtonHighlightColor(clRed);
  bar.SetAutoHighlightColor(true);
  bar.SetAutoHighlightColor(false);
  EXPECT_EQ(bar.ButtonHighlightColor(), clHighlight);
}

TEST(DfsSplitter, ButtonRectangleByStyleWidthAndBevel) {
  Shown s;
  const int h = s.bar->Height();
  // Makes sure the 100-pixel button fits with room to spare, so its centred position is not
  // limited by the bar's ends.
  ASSERT_GT(h, 200);
  const int start = (h - 100) / 2;
  // Across the 10-pixel bar the button keeps one pixel free on each side, hence 1 to 9. A bevel
  // takes three more per side, which leaves 4 to 6.
  EXPECT_EQ(s.bar->ButtonRect(), (TRect{1, start, 9, start + 100}));
  s.bar->SetBeveled(true);
  EXPECT_EQ(s.bar->ButtonRect(), (TRect{4, start, 6, start + 100}));
  s.bar->SetBeveled(false);
  s.bar->SetButtonWidthType(btwPercentage);
  s.bar->SetButtonWidth(50);
  // MulDiv rounds to the nearest: a height of 271 gives 136, where plain division gives 135.
  const int half = MulDiv(50, h, 100);
  EXPECT_EQ(s.bar->ButtonRect(), (TRect{1, (h - half) / 2, 9, (h - half) / 2 + half}));
  s.bar->SetButtonWidth(0);
  EXPECT_EQ(s.bar->ButtonRect(), TRect{}) << "no button";
  s.bar->SetButtonStyle(bsWindows);
  // Three squares of the bar's thickness at the top, less one pixel each, shrunk by one.
  EXPECT_EQ(s.bar->ButtonRect(), (TRect{1, 1, 9, 26}));
  s.bar->SetShowButton(false);
  EXPECT_EQ(s.bar->ButtonRect(), TRect{});
}

TEST(DfsSplitter, ClickingTheButtonCollapsesAndRestoresThePane) {
  Shown s;
  EXPECT_EQ(s.bar->RestorePos(), 150) << "known once placed";
  // The position needs storing only while the pane is collapsed. Otherwise the pane's own size
  // tells it.
  EXPECT_FALSE(s.bar->StoresRestorePos());
  s.ClickButton();
  EXPECT_TRUE(s.bar->Minimized());
  EXPECT_EQ(s.pane->Width(), s.bar->MinSize());
  EXPECT_TRUE(s.bar->StoresRestorePos());
  EXPECT_EQ(s.bar->RestorePos(), 150);
  s.ClickButton();
  EXPECT_FALSE(s.bar->Minimized());
  EXPECT_EQ(s.pane->Width(), 150);
  // Only the collapsing click reports a mouse action. The restoring one logs just the restore.
  EXPECT_EQ(s.log, (std::vector<std::string>{"minimize", "action", "restore"}));
}

TEST(DfsSplitter, ArrowsPointWhereAClickMovesTheBar) {
  Shown s;
  // The default arrow colour is the same navy as this texture colour, so texture dots would be
  // counted as arrow pixels.
  s.bar->SetTextureColor2(clWhite);
  // Arrow pixels per column: the tip column has fewer than the base.
  auto tipOnTheLeft = [&s] {
    s.bar->Repaint();
    const QImage image = s.bar->SurfaceImage();
    std::vector<int> count(10, 0);
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < 10; ++x) count[x] += image.pixel(x, y) == Rgb(s.bar->ArrowColor());
    int first = 0, last = 9;
    while (first < 10 && count[first] == 0) ++first;
    while (last >= 0 && count[last] == 0) --last;
    // If all arrow pixels were in one column, or there were none, the comparison of tip and base
    // would mean nothing.
    EXPECT_LT(first, last);
    return count[first] < count[last];
  };
  // With the pane open, a click moves the bar left, so the tip is there.
  EXPECT_TRUE(tipOnTheLeft());
  s.bar->SetMinimized(true);
  EXPECT_FALSE(tipOnTheLeft()) << "collapsed: pointing right";
}

TEST(DfsSplitter, APressThatDragsSixPixelsIsADrag) {
  Shown s;
  // Three pixels stay below the drag distance, so the release counts as a click and collapses the
  // pane.
  s.Drag(s.ButtonMiddle(), 3, 0);
  EXPECT_TRUE(s.bar->Minimized()) << "a wobble on the button is still a click";
  EXPECT_EQ(s.pane->Width(), s.bar->MinSize());
  s.bar->SetMinimized(false);
  EXPECT_EQ(s.pane->Width(), 150) << "the wobble did not move the bar";
  s.log.clear();
  // Live resizing keeps the button under the mouse: only the distance decides.
  s.bar->SetResizeStyle(rsUpdate);
  // Six pixels are enough for a drag: 150 + 6 = 156, and the button under the mouse does not fire.
  s.Drag(s.ButtonMiddle(), 6, 0);
  EXPECT_FALSE(s.bar->Minimized());
  EXPECT_EQ(s.pane->Width(), 156);
  EXPECT_TRUE(s.log.empty());
}

TEST(DfsSplitter, DraggingToMinSizeMaximizesAndBackRestores) {
  Shown s;
  // Near the top end of the bar, well clear of the button in the middle.
  const QPoint offButton(5, 5);
  // Far more than the pane's width, so the size stops at MinSize. Reaching it by dragging counts
  // as maximized, while the button's click gives minimized.
  s.Drag(offButton, -400, 0);
  EXPECT_EQ(s.pane->Width(), s.bar->MinSize());
  EXPECT_TRUE(s.bar->Maximized());
  EXPECT_EQ(s.log, (std::vector<std::string>{"maximize", "action"}));
  s.Drag(offButton, 50, 0);
  EXPECT_FALSE(s.bar->Maximized());
  // The drag sets a new restore position. The 150 from before the collapse is dropped.
  EXPECT_EQ(s.bar->RestorePos(), s.bar->MinSize() + 50);
  EXPECT_EQ(s.log, (std::vector<std::string>{"maximize", "action", "restore"}));
}

TEST(DfsSplitter, WithoutDraggingOnlyTheButtonWorks) {
  Shown s;
  s.bar->SetButtonCursor(crHandPoint);
  s.bar->SetAllowDrag(false);
  s.Drag(QPoint(5, 5), 40, 0);
  EXPECT_EQ(s.pane->Width(), 150);
  EXPECT_EQ(s.bar->Cursor(), crHandPoint) << "off the button too";
  s.ClickButton();
  EXPECT_TRUE(s.bar->Minimized());
  s.bar->SetAllowDrag(true);
  // The cursor is chosen as the mouse moves, so a move is needed before the change of AllowDrag
  // shows.
  s.Send(QEvent::MouseMove, QPoint(5, 5), Qt::NoButton);
  EXPECT_EQ(s.bar->Cursor(), crHSplit);
  s.Send(QEvent::MouseMove, s.ButtonMiddle(), Qt::NoButton);
  EXPECT_EQ(s.bar->Cursor(), crHandPoint);
}

TEST(DfsSplitter, NetscapeButtonPixelsAndHighlight) {
  Shown s;
  s.bar->SetButtonColor(clYellow);
  s.bar->SetButtonHighlightColor(clLime);
  s.bar->Repaint();
  const TRect r = s.bar->ButtonRect();
  QImage image = s.bar->SurfaceImage();
  EXPECT_EQ(image.pixel(r.Left, r.Top + 50), qRgb(128, 128, 128)) << "frame";
  EXPECT_EQ(image.pixel(r.Left + 1, r.Top + 50), qRgb(255, 255, 255)) << "light left edge";
  // The texture from the inner rectangle's corner: (1,1) white, (2,2) navy.
  int light = 0, dark = 0, yellow = 0;
  // Counts over the middle rows, inside the frame and the edge columns, so that only button face
  // and texture are seen. The texture is sparse, so yellow must outnumber both dot colours
  // together.
  for (int y = r.Top + 40; y < r.Top + 60; ++y)
    for (int x = r.Left + 2; x < r.Right - 1; ++x) {
      const QRgb p = image.pixel(x, y);
      light += p == qRgb(255, 255, 255);
      dark += p == qRgb(0, 0, 128);
      yellow += p == Rgb(clYellow);
    }
  EXPECT_GT(light, 0);
  EXPECT_GT(dark, 0);
  EXPECT_GT(yellow, light + dark);
  s.Send(QEvent::MouseMove, s.ButtonMiddle(), Qt::NoButton);
  // Read without a Repaint: the move alone has to redraw the button.
  image = s.bar->SurfaceImage();
  EXPECT_NE(image.pixel(r.Left + 3, r.Top + 50), Rgb(clYellow));
  bool lime = false;
  // One pixel could be a texture dot, so the column is searched for a single highlighted pixel.
  for (int y = r.Top + 40; y < r.Top + 60; ++y) lime = lime || image.pixel(r.Left + 4, y) == Rgb(clLime);
  EXPECT_TRUE(lime) << "highlighted under the mouse";
  s.Send(QEvent::MouseMove, QPoint(5, 5), Qt::NoButton);
  image = s.bar->SurfaceImage();
  lime = false;
  for (int y = r.Top + 40; y < r.Top + 60; ++y) lime = lime || image.pixel(r.Left + 4, y) == Rgb(clLime);
  EXPECT_FALSE(lime);
}

TEST(DfsSplitter, WindowsStyleButtons) {
  Shown s(alTop);
  s.bar->SetButtonStyle(bsWindows);
  const TRect r = s.bar->ButtonRect();
  // A horizontal bar: min, max, close from the left, at the right end.
  const int side = r.Height();
  // With a side of 8 the points lie 4, 12 and 20 pixels from the left, one in each button.
  auto square = [&](int i) { return QPoint(r.Left + i * side + side / 2, r.Top + side / 2); };
  s.Drag(square(2), 0, 0);
  EXPECT_EQ(s.log, std::vector<std::string>{"close"});
  s.Drag(square(1), 0, 0);
  EXPECT_TRUE(s.bar->Maximized());
  EXPECT_EQ(s.pane->Height(), s.bar->MinSize()) << "maximizing a top bar shrinks the pane above it";
  // Goes straight from maximized to minimized. The two states exclude each other.
  s.Drag(square(0), 0, 0);
  EXPECT_TRUE(s.bar->Minimized());
  EXPECT_FALSE(s.bar->Maximized());
  s.Drag(square(0), 0, 0);
  EXPECT_FALSE(s.bar->Minimized());
  // Changing from one collapsed state to the other must not overwrite the restore position, or
  // this would come back as MinSize.
  EXPECT_EQ(s.pane->Height(), 150) << "back to the size before the first collapse";
}

}  // namespace
