/*
 * Runs a self-painting control through painting, scrolling, mouse, keys, timers and alignment, and
 * checks that it acts as a Win32 window does while Qt widgets lie beneath. TProbe records what its
 * virtual methods receive, and the tests compare these records with the expected messages.
 * ShownProbe gives it a visible host and waits for the first paint; tests that need no screen use
 * a bare probe. Mouse events run on a clock shared by all hosts, so Host::Pause has to come before
 * a click that must not pair with an earlier one.
 */
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QScrollBar>
#include <algorithm>
#include <utility>
#include <string>
#include <vector>

#include "platform/core/exceptions.h"
#include "platform/core/sysutils.h"
#include "platform/gui/dialogs/msgbox.h"
#include "platform/gui/tests/controltestutil.h"
#include "platform/gui/window/application.h"
#include "platform/gui/window/customcontrol.h"
#include "platform/gui/window/keys.h"

using controltest::Host;
using controltest::PumpUntil;
using controltest::Rgb;

namespace {

// A control that paints itself in one colour and records what reaches it.
class TProbe : public TCustomControl {
public:
  using TCustomControl::TCustomControl;

  TColor fill = clRed;
  int paints = 0;
  TRect paintClip;
  // Read in CreateParams, so a change after the window exists has no effect until RecreateWnd.
  uint32_t style = 0, exStyle = 0;
  bool doubleClicks = true;
  std::vector<std::string> log;
  // The client width and height from each WM_SIZE, in order of arrival.
  std::vector<std::pair<int, int>> sizes;
  std::vector<TMessage> scrolls;
  std::vector<UINT> others;

  using TWinControl::ClientEdge;

protected:
  void Paint() override {
    ++paints;
    // Kept to show which part was invalid when Paint ran.
    paintClip = Canvas().ClipRect();
    Canvas().Brush().SetColor(fill);
    Canvas().FillRect(ClientRect());
  }
  void CreateParams(TCreateParams& Params) override {
    TCustomControl::CreateParams(Params);
    Params.Style |= style;
    Params.ExStyle |= exStyle;
    // Done after the base call, so that the flag is taken away even if the base class sets it.
    if (!doubleClicks) Params.WindowClass.style &= ~CS_DBLCLKS;
  }
  // The entry is made before the base call, so it stands even when OnMouseDown throws. The other
  // mouse methods here do not call the base class.
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override {
    log.push_back(Format("down %d %d,%d%s%s", static_cast<int>(Button), X, Y, Shift.Contains(ssDouble) ? " double" : "",
                         Shift.Contains(ssCtrl) ? " ctrl" : ""));
    TCustomControl::MouseDown(Button, Shift, X, Y);
  }
  void MouseMove(TShiftState Shift, int X, int Y) override {
    log.push_back(Format("move %d,%d%s", X, Y, Shift.Contains(ssLeft) ? " left" : ""));
  }
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override {
    log.push_back(Format("up %d %d,%d", static_cast<int>(Button), X, Y));
  }
  void Click() override { log.push_back("click"); }
  void DblClick() override { log.push_back("dblclick"); }
  void WMSize(TMessage& Message) override {
    sizes.emplace_back(LoWord(Message.LParam), HiWord(Message.LParam));
    TCustomControl::WMSize(Message);
  }
  // Scroll messages are recorded and not answered, so the bar's position stays put unless a test
  // sets it.
  void WMVScroll(TMessage& Message) override { scrolls.push_back(Message); }
  void WMHScroll(TMessage& Message) override { scrolls.push_back(Message); }
  void WMTimer(TMessage& Message) override { others.push_back(WM_TIMER); }
  void WndProc(TMessage& Message) override {
    // WM_TIMER lies below WM_USER, so a timer message is recorded once, by WMTimer.
    if (Message.Msg >= WM_USER) others.push_back(Message.Msg);
    TCustomControl::WndProc(Message);
  }
};

// A probe shown at (10, 10) in a host window, painted once.
struct ShownProbe {
  // The extended style is set before anything that may create the window. When the constructor is
  // done, paints is normally 1, and the tests count on from there.
  explicit ShownProbe(int w = 120, int h = 90, uint32_t exStyle = 0) {
    probe.exStyle = exStyle;
    probe.SetBounds(10, 10, w, h);
    probe.SetParentWidget(&host.widget);
    EXPECT_TRUE(PumpUntil([&] { return probe.paints > 0; }));
  }
  // The host is declared first and so destroyed last: the probe goes while its parent widget still
  // lives.
  Host host;
  TProbe probe{nullptr};
};

// Returns null when the control has no bar of that orientation.
QScrollBar* Bar(TWinControl& control, Qt::Orientation orientation) {
  for (QScrollBar* bar : control.Widget()->findChildren<QScrollBar*>())
    if (bar->orientation() == orientation) return bar;
  return nullptr;
}

}  // namespace

TEST(CustomControl, PaintFillsTheSurfaceThatTheScreenShows) {
  ShownProbe s(120, 90, WS_EX_CLIENTEDGE);
  QImage surface = s.probe.SurfaceImage();
  // The edge takes 2 pixels on each side: 120 - 4 = 116 and 90 - 4 = 86. Surface pixel (0, 0)
  // therefore shows at (2, 2) of the widget, and (115, 85) at (117, 87).
  ASSERT_EQ(surface.size(), QSize(116, 86));
  EXPECT_EQ(surface.pixel(0, 0), Rgb(clRed));
  EXPECT_EQ(surface.pixel(115, 85), Rgb(clRed));
  QImage shown = s.probe.Widget()->grab().toImage();
  EXPECT_EQ(shown.pixel(2, 2), Rgb(clRed));
  EXPECT_EQ(shown.pixel(117, 87), Rgb(clRed));
  EXPECT_EQ(shown.pixel(0, 0), Rgb(clBtnShadow)) << "the sunken edge";
  EXPECT_EQ(shown.pixel(119, 89), Rgb(clBtnHighlight));
}

TEST(CustomControl, DrawingOutsidePaintReachesSurfaceAndScreen) {
  ShownProbe s;
  TCanvas& canvas = s.probe.Canvas();
  canvas.Brush().SetColor(clBlue);
  canvas.FillRect(Rect(20, 20, 30, 30));
  canvas.Pen().SetMode(pmNot);
  canvas.MoveTo(0, 50);
  canvas.LineTo(100, 50);
  QImage surface = s.probe.SurfaceImage();
  EXPECT_EQ(surface.pixel(25, 25), Rgb(clBlue));
  // Inverting flips every colour bit: red, 0x0000FF with red in the low byte, becomes 0xFFFF00.
  EXPECT_EQ(surface.pixel(40, 50), Rgb(ColorToRGB(clRed) ^ 0xFFFFFF)) << "the inverting pen";
  EXPECT_EQ(canvas.Pixels(25, 25), clBlue);
  QImage shown = s.probe.Widget()->grab().toImage();
  EXPECT_EQ(shown.pixel(25, 25), Rgb(clBlue));
  EXPECT_EQ(s.probe.paints, 1) << "drawing does not ask for Paint";
  // The pen is still in pmNot, so the same line flips the same pixels back.
  canvas.MoveTo(0, 50);
  canvas.LineTo(100, 50);
  EXPECT_EQ(s.probe.SurfaceImage().pixel(40, 50), Rgb(clRed)) << "inverting twice restores";
}

TEST(CustomControl, InvalidateRunsPaintOnceAndRepaintRunsItAtOnce) {
  ShownProbe s;
  s.probe.fill = clLime;
  s.probe.Invalidate();
  s.probe.Invalidate();
  EXPECT_EQ(s.probe.paints, 1) << "queued, not run";
  EXPECT_TRUE(PumpUntil([&] { return s.probe.paints == 2; }));
  // Pumps on for a while, so that a second paint from the doubled Invalidate would be caught.
  controltest::PumpFor(50);
  EXPECT_EQ(s.probe.paints, 2);
  EXPECT_EQ(s.probe.SurfaceImage().pixel(5, 5), Rgb(clLime));
  s.probe.fill = clYellow;
  // No pumping follows: Paint must have run by the time Repaint returns.
  s.probe.Repaint();
  EXPECT_EQ(s.probe.paints, 3);
  EXPECT_EQ(s.probe.SurfaceImage().pixel(5, 5), Rgb(clYellow));
}

TEST(CustomControl, ClientAreaLosesBorderAndVisibleBars) {
  struct Case {
    uint32_t style, exStyle;
    int edge;
  };
  // The edge is 0, 1 or 2 pixels wide on each side. With 2, the client area of 200 by 150 is 196
  // by 146 before any bar shows.
  for (const Case& c : {Case{0, 0, 0}, Case{WS_BORDER, 0, 1}, Case{0, WS_EX_CLIENTEDGE, 2}}) {
    TProbe probe(nullptr);
    probe.style = c.style;
    probe.exStyle = c.exStyle;
    probe.SetBounds(0, 0, 200, 150);
    EXPECT_EQ(probe.ClientRect(), Rect(0, 0, 200 - 2 * c.edge, 150 - 2 * c.edge)) << c.edge;
    probe.ShowScrollBar(SB_VERT, true);
    // The thickness depends on the Qt style, so it is measured rather than written down.
    const int thickness = Bar(probe, Qt::Vertical)->width();
    EXPECT_GT(thickness, 0);
    EXPECT_EQ(probe.ClientWidth(), 200 - 2 * c.edge - thickness);
    EXPECT_EQ(probe.ClientHeight(), 150 - 2 * c.edge);
    probe.ShowScrollBar(SB_HORZ, true);
    EXPECT_EQ(probe.ClientHeight(), 150 - 2 * c.edge - Bar(probe, Qt::Horizontal)->height());
    // QRect::right() is the last pixel inside, hence the 1: with an edge of 2 it is 197.
    EXPECT_EQ(Bar(probe, Qt::Vertical)->geometry().right(), 200 - c.edge - 1) << "inside the border";
    probe.ShowScrollBar(SB_BOTH, false);
    EXPECT_EQ(probe.ClientWidth(), 200 - 2 * c.edge);
  }
}

TEST(CustomControl, RecreatingTheWindowReadsCreateParamsAgain) {
  TProbe probe(nullptr);
  probe.SetBounds(0, 0, 100, 100);
  EXPECT_EQ(probe.ClientWidth(), 100);
  probe.exStyle = WS_EX_CLIENTEDGE;
  EXPECT_EQ(probe.ClientWidth(), 100) << "the window keeps its style until recreated";
  probe.RecreateWnd();
  EXPECT_EQ(probe.ClientWidth(), 96);
  // Only the recreation changed the client size, from 100 to 96, so there is exactly one message.
  ASSERT_EQ(probe.sizes.size(), 1u);
  EXPECT_EQ(probe.sizes[0], std::make_pair(96, 96));
}

TEST(CustomControl, ResizeSendsWmSizeKeepsPixelsAndPaintsWhatIsNew) {
  ShownProbe s(100, 80);
  // A marker that Paint does not draw: it lasts until the surface is erased or painted over.
  s.probe.Canvas().SetPixels(3, 4, clBlue);
  s.probe.fill = clGreen;
  s.probe.SetBounds(10, 10, 100, 80);
  // Also shows that creating and showing the probe left no WM_SIZE behind.
  EXPECT_TRUE(s.probe.sizes.empty()) << "no change, no message";
  s.probe.SetBounds(10, 10, 150, 80);
  ASSERT_EQ(s.probe.sizes.size(), 1u);
  EXPECT_EQ(s.probe.sizes[0], std::make_pair(150, 80));
  // Growing keeps the old pixels; the new fill colour comes only with the queued Paint below.
  EXPECT_EQ(s.probe.SurfaceImage().pixel(3, 4), Rgb(clBlue)) << "not erased";
  ASSERT_TRUE(PumpUntil([&] { return s.probe.paints == 2; }));
  // CS_HREDRAW: the whole client area is invalid after a width change.
  EXPECT_EQ(s.probe.paintClip, Rect(0, 0, 150, 80));
  // The clip covered the old part too, so the marker is now painted over.
  EXPECT_EQ(s.probe.SurfaceImage().pixel(3, 4), Rgb(clGreen));
}

// The bar reports what the user wants and stays where it is until SetScrollPos moves it. Positions
// beyond 65535 must come through whole, although the message's high word holds only 16 bits.
TEST(CustomControl, ScrollBarActionsArriveAsMessagesAndOnlyTheOwnerMovesTheBar) {
  ShownProbe s(200, 200);
  TScrollInfo info;
  info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  info.nMin = 0;
  info.nMax = 99999;
  info.nPage = 100;
  info.nPos = 0;
  s.probe.SetScrollInfo(SB_VERT, info, true);
  QScrollBar* bar = Bar(s.probe, Qt::Vertical);
  ASSERT_TRUE(bar && bar->isVisible()) << "a range to scroll shows the bar";
  // The last position still shows a full page: with 0 to 99999 and a page of 100 it is 99900.
  EXPECT_EQ(bar->maximum(), 99999 - 100 + 1);
  EXPECT_EQ(s.probe.ClientWidth(), 200 - bar->width());
  // The bar takes its width from the client area, and that sends the one WM_SIZE.
  ASSERT_EQ(s.probe.sizes.size(), 1u) << "the client area changed";

  // A click in the trough below the thumb.
  const QPoint trough(bar->width() / 2, bar->height() * 3 / 4);
  Host::Pause();
  s.host.Mouse(*bar, QEvent::MouseButtonPress, trough, Qt::LeftButton, Qt::LeftButton);
  s.host.Mouse(*bar, QEvent::MouseButtonRelease, trough, Qt::LeftButton, Qt::NoButton);
  // At least a page step and the end message; more steps are allowed, since a bar may repeat while
  // the button is down.
  ASSERT_GE(s.probe.scrolls.size(), 2u);
  EXPECT_EQ(s.probe.scrolls[0].Msg, WM_VSCROLL);
  EXPECT_EQ(LoWord(s.probe.scrolls[0].WParam), SB_PAGEDOWN);
  EXPECT_EQ(LoWord(s.probe.scrolls.back().WParam), SB_ENDSCROLL);
  EXPECT_EQ(bar->value(), 0) << "nobody answered";

  // Dragging the thumb far beyond 16 bits.
  s.probe.scrolls.clear();
  // With the slider held down, Qt treats the new position as a drag.
  bar->setSliderDown(true);
  bar->setSliderPosition(70000);
  ASSERT_EQ(s.probe.scrolls.size(), 1u);
  EXPECT_EQ(LoWord(s.probe.scrolls[0].WParam), SB_THUMBTRACK);
  EXPECT_EQ(ScrollMessagePos(s.probe.scrolls[0]), 70000);
  // 70000 - 65536 = 4464 is all the high word can carry. The whole position comes from
  // ScrollMessagePos or from nTrackPos.
  EXPECT_EQ(HiWord(s.probe.scrolls[0].WParam), 70000 & 0xFFFF);
  TScrollInfo track;
  track.fMask = SIF_TRACKPOS;
  s.probe.GetScrollInfo(SB_VERT, track);
  EXPECT_EQ(track.nTrackPos, 70000);
  EXPECT_EQ(s.probe.GetScrollPos(SB_VERT), 0);
  // Returns the position before the call, here 0, since the drag alone did not change it.
  EXPECT_EQ(s.probe.SetScrollPos(SB_VERT, 70000, true), 0);
  EXPECT_EQ(bar->value(), 70000);
  bar->setSliderDown(false);

  s.probe.scrolls.clear();
  bar->triggerAction(QAbstractSlider::SliderToMaximum);
  ASSERT_EQ(s.probe.scrolls.size(), 1u);
  EXPECT_EQ(LoWord(s.probe.scrolls[0].WParam), SB_BOTTOM);
  // The jump to the end was only reported; the bar keeps the 70000 set before.
  EXPECT_EQ(bar->value(), 70000);

  // 200000 is beyond the end and becomes 99900, while the return value is again the old position.
  EXPECT_EQ(s.probe.SetScrollPos(SB_VERT, 200000, true), 70000);
  EXPECT_EQ(s.probe.GetScrollPos(SB_VERT), 99999 - 100 + 1) << "clamped to the last page";
}

TEST(CustomControl, ARangeWithNothingToScrollHidesTheBar) {
  TProbe probe(nullptr);
  probe.SetBounds(0, 0, 100, 100);
  probe.SetScrollRange(SB_HORZ, 0, 500, false);
  // How much is lost depends on the style's bar height, so only the loss is checked.
  EXPECT_LT(probe.ClientHeight(), 100);
  TScrollInfo info;
  info.fMask = SIF_PAGE;
  // The range 0 to 500 has 501 positions, so a page of 501 shows them all and nothing is left to
  // scroll.
  info.nPage = 501;
  probe.SetScrollInfo(SB_HORZ, info, true);
  EXPECT_EQ(probe.ClientHeight(), 100);
  probe.SetScrollRange(SB_HORZ, 0, 0, false);
  EXPECT_EQ(probe.ClientHeight(), 100);
  info.fMask = SIF_RANGE | SIF_DISABLENOSCROLL;
  info.nMax = 10;
  probe.ShowScrollBar(SB_HORZ, true);
  probe.SetScrollInfo(SB_HORZ, info, true);
  EXPECT_LT(probe.ClientHeight(), 100) << "kept, disabled";
  EXPECT_FALSE(Bar(probe, Qt::Horizontal)->isEnabled());
  probe.SetScrollRange(SB_HORZ, 0, 500, false);
  EXPECT_TRUE(Bar(probe, Qt::Horizontal)->isEnabled()) << "room to scroll again";
}

TEST(CustomControl, MouseSequenceInTheClassLibrarysShape) {
  ShownProbe s(120, 90, WS_EX_CLIENTEDGE);
  QWidget& w = *s.probe.Widget();
  Host::Pause();
  // Brings the pointer into place first; whatever that logs is dropped, so the record starts with
  // the press.
  s.host.Mouse(w, QEvent::MouseMove, {12, 22}, Qt::NoButton, Qt::NoButton);
  s.probe.log.clear();
  // A drag that ends outside the control: no click.
  s.host.Mouse(w, QEvent::MouseButtonPress, {12, 22}, Qt::LeftButton, Qt::LeftButton, Qt::ControlModifier);
  s.host.Mouse(w, QEvent::MouseMove, {14, 22}, Qt::NoButton, Qt::LeftButton);
  // Far outside the 120 by 90 widget: the press captured the mouse, so the moves and the release
  // still arrive, with coordinates beyond the client area.
  s.host.Mouse(w, QEvent::MouseMove, {300, 250}, Qt::NoButton, Qt::LeftButton);
  EXPECT_TRUE(s.probe.MouseCapture());
  s.host.Mouse(w, QEvent::MouseButtonRelease, {300, 250}, Qt::LeftButton, Qt::NoButton);
  EXPECT_FALSE(s.probe.MouseCapture());
  // A double click.
  Host::Pause();
  s.host.Mouse(w, QEvent::MouseMove, {12, 22}, Qt::NoButton, Qt::NoButton);
  // The second press falls within the double-click time, as the events are only 10 ms apart.
  for (int i = 0; i < 2; ++i) {
    s.host.Mouse(w, QEvent::MouseButtonPress, {12, 22}, Qt::LeftButton, Qt::LeftButton);
    s.host.Mouse(w, QEvent::MouseButtonRelease, {12, 22}, Qt::LeftButton, Qt::NoButton);
  }
  // The border is the window's frame, not its client area.
  Host::Pause();
  // (1, 1) lies in the 2-pixel edge, so neither the press nor the release may add to the log.
  s.host.Mouse(w, QEvent::MouseButtonPress, {1, 1}, Qt::RightButton, Qt::RightButton);
  s.host.Mouse(w, QEvent::MouseButtonRelease, {1, 1}, Qt::RightButton, Qt::NoButton);
  // Positions are in client coordinates: widget (12, 22) less the edge of 2 is (10, 20). Click
  // comes before MouseUp, and DblClick before the second MouseDown, which carries ssDouble; the
  // second release gives no further click.
  const std::vector<std::string> expected = {
      "down 0 10,20 ctrl", "move 12,20 left", "move 298,248 left", "up 0 298,248", "move 10,20",
      "down 0 10,20",      "click",           "up 0 10,20",        "dblclick",     "down 0 10,20 double",
      "up 0 10,20",
  };
  EXPECT_EQ(s.probe.log, expected);

  const QPoint origin = w.mapToGlobal(QPoint(2, 2));
  EXPECT_EQ(s.probe.ClientToScreen(Point(0, 0)), Point(origin.x(), origin.y())) << "the client area starts inside the edge";
  EXPECT_EQ(s.probe.ScreenToClient(Point(origin.x() + 7, origin.y() + 9)), Point(7, 9));
}

TEST(CustomControl, WithoutDoubleClicksTheSecondClickIsAPress) {
  Host host;
  TProbe probe(nullptr);
  probe.doubleClicks = false;
  probe.SetBounds(0, 0, 50, 50);
  probe.SetParentWidget(&host.widget);
  QWidget& w = *probe.Widget();
  Host::Pause();
  host.Mouse(w, QEvent::MouseMove, {5, 6}, Qt::NoButton, Qt::NoButton);
  probe.log.clear();
  // The same quick pair of clicks as in a double click. Without CS_DBLCLKS each press is a plain
  // one and each release gives its own click.
  for (int i = 0; i < 2; ++i) {
    host.Mouse(w, QEvent::MouseButtonPress, {5, 6}, Qt::LeftButton, Qt::LeftButton);
    host.Mouse(w, QEvent::MouseButtonRelease, {5, 6}, Qt::LeftButton, Qt::NoButton);
  }
  EXPECT_EQ(probe.log, (std::vector<std::string>{"down 0 5,6", "click", "up 0 5,6", "down 0 5,6", "click", "up 0 5,6"}));
}

TEST(CustomControl, AnExceptionInAHandlerIsShownCaptionedWithTheTitle) {
  TApplication app;
  app.SetTitle("Probe Title");
  std::vector<TMessageBoxCall> boxes;
  // The hook answers in place of a real box, which would wait for a user.
  SetMessageBoxHook([&](const TMessageBoxCall& c) {
    boxes.push_back(c);
    return IDOK;
  });
  ShownProbe s;
  s.probe.OnMouseDown = [](TObject*, TMouseButton, TShiftState, int, int) { throw EInvalidOperation("Bad click"); };
  Host::Pause();
  s.host.Mouse(*s.probe.Widget(), QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton, Qt::LeftButton);
  s.host.Mouse(*s.probe.Widget(), QEvent::MouseButtonRelease, {5, 5}, Qt::LeftButton, Qt::NoButton);
  // The hook holds a reference to boxes, so it is taken away before an ASSERT can end the test and
  // destroy the vector.
  SetMessageBoxHook(nullptr);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].Caption, "Probe Title");
  // The full stop is added to the exception's message when it is shown.
  EXPECT_EQ(boxes[0].Text, "Bad click.");
  EXPECT_EQ(s.probe.log.back(), "up 0 5,5") << "the control goes on";
}

// Each press gives OnKeyDown with the virtual key code and then, if the key has a text, OnKeyPress
// with the character; the release gives OnKeyUp. Home has no text and so no middle step, while
// Escape gives 27 both as key and as character.
TEST(CustomControl, KeysArriveAsVirtualKeysAndCharacters) {
  TProbe probe(nullptr);
  std::vector<std::string> keys;
  probe.OnKeyDown = [&](TObject*, uint16_t& Key, TShiftState Shift) {
    keys.push_back(Format("down %d%s", Key, Shift.Contains(ssShift) ? " shift" : ""));
  };
  probe.OnKeyPress = [&](TObject*, char& Key) { keys.push_back(Format("press %c", Key)); };
  probe.OnKeyUp = [&](TObject*, uint16_t& Key, TShiftState) { keys.push_back(Format("up %d", Key)); };
  struct Case {
    int qtKey;
    Qt::KeyboardModifiers mods;
    QString text;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {Qt::Key_Home, Qt::NoModifier, "", {"down 36", "up 36"}},
      {Qt::Key_PageDown, Qt::NoModifier, "", {"down 34", "up 34"}},
      {Qt::Key_A, Qt::ShiftModifier, "A", {"down 65 shift", "press A", "up 65"}},
      {Qt::Key_Plus, Qt::KeypadModifier, "+", {"down 107", "press +", "up 107"}},
      {Qt::Key_F12, Qt::NoModifier, "", {"down 123", "up 123"}},
      {Qt::Key_Escape, Qt::NoModifier, "\x1b", {"down 27", "press \x1b", "up 27"}},
  };
  for (const Case& c : cases) {
    keys.clear();
    QKeyEvent press(QEvent::KeyPress, c.qtKey, c.mods, c.text);
    QKeyEvent release(QEvent::KeyRelease, c.qtKey, c.mods, c.text);
    // The events go straight to the widget, so it needs neither a shown window nor the focus.
    QCoreApplication::sendEvent(probe.Widget(), &press);
    QCoreApplication::sendEvent(probe.Widget(), &release);
    EXPECT_EQ(keys, c.expected) << c.qtKey;
  }
}

TEST(CustomControl, TheHandleTakesPostedMessagesAndTimers) {
  TProbe probe(nullptr);
  ASSERT_TRUE(PostMessage(probe.Handle(), WM_USER + 5, 0, 0));
  ASSERT_NE(SetTimer(probe.Handle(), 1, 5), 0u);
  EXPECT_TRUE(PumpUntil([&] {
    // The posted message must arrive once, and the timer at least twice, which shows that it
    // repeats until killed.
    return std::count(probe.others.begin(), probe.others.end(), WM_USER + 5) == 1 &&
           std::count(probe.others.begin(), probe.others.end(), WM_TIMER) >= 2;
  }));
  KillTimer(probe.Handle(), 1);
}

TEST(Control, AlignLaysOutChildrenInTheClientArea) {
  TProbe parent(nullptr);
  parent.exStyle = WS_EX_CLIENTEDGE;
  // Less the edge of 2 on each side, the client area is 200 by 150.
  parent.SetBounds(0, 0, 204, 154);
  TProbe top(nullptr), left(nullptr), rest(nullptr), bottom(nullptr);
  top.SetHeight(20);
  bottom.SetHeight(10);
  left.SetWidth(30);
  top.SetAlign(alTop);
  bottom.SetAlign(alBottom);
  left.SetAlign(alLeft);
  rest.SetAlign(alClient);
  // The client-aligned child joins first and the top one last, so the result shows that places
  // follow the kind of alignment and not the order of joining: top and bottom take the full width,
  // left the height between them, and alClient the rest.
  for (TProbe* c : {&rest, &left, &bottom, &top}) c->SetParent(&parent);
  EXPECT_EQ(top.BoundsRect(), Rect(0, 0, 200, 20));
  EXPECT_EQ(bottom.BoundsRect(), Rect(0, 140, 200, 150));
  EXPECT_EQ(left.BoundsRect(), Rect(0, 20, 30, 140));
  EXPECT_EQ(rest.BoundsRect(), Rect(30, 20, 200, 140));
  // Client position (30, 20) is (32, 22) in the parent's widget; the size is 200 - 30 = 170 by 140
  // - 20 = 120.
  EXPECT_EQ(rest.Widget()->geometry(), QRect(32, 22, 170, 120)) << "placed inside the parent's border";
  parent.SetBounds(0, 0, 304, 104);
  // The client area is now 300 by 100, and the bottom strip of 10 leaves the rest ending at 90.
  EXPECT_EQ(rest.BoundsRect(), Rect(30, 20, 300, 90));
  top.Hide();
  // A hidden child gives up its strip but stays in the list, so the count remains 4 and index 4 is
  // one past the end.
  EXPECT_EQ(left.BoundsRect(), Rect(0, 0, 30, 90));
  EXPECT_EQ(parent.ControlCount(), 4);
  EXPECT_THROW(parent.Controls(4), EListError);
}

TEST(Control, WhileLoadingAlignmentWaitsForLoaded) {
  TProbe parent(nullptr);
  parent.SetBounds(0, 0, 100, 100);
  TProbe* child = new TProbe(&parent);
  {
    // While the scope lasts, the alignment is stored but not carried out, so bounds and alignment
    // can be read in any order. Leaving the scope lays the child out.
    TLoadingScope loading(parent);
    child->SetBounds(5, 5, 10, 10);
    child->SetAlign(alClient);
    child->SetParent(&parent);
    EXPECT_EQ(child->BoundsRect(), Rect(5, 5, 15, 15)) << "bounds are taken as read";
  }
  EXPECT_EQ(child->BoundsRect(), Rect(0, 0, 100, 100));
  EXPECT_FALSE(child->ComponentState().Contains(csLoading));
}

TEST(Control, SurvivesItsForeignParentWidget) {
  TProbe parent(nullptr), child(nullptr);
  parent.SetBounds(0, 0, 80, 60);
  child.SetBounds(5, 5, 20, 20);
  child.SetParent(&parent);
  parent.ShowScrollBar(SB_VERT, true);
  const int clientWidth = parent.ClientWidth();
  {
    // Qt deletes a widget's children with it, so the dialog's end would take the probe's widget
    // along. The probe lives longer and must still have a widget, now without a parent, with its
    // child, bar and client size as before.
    QWidget dialog;
    parent.SetParentWidget(&dialog);
    EXPECT_EQ(parent.Widget()->parentWidget(), &dialog);
  }
  EXPECT_EQ(parent.Widget()->parentWidget(), nullptr);
  EXPECT_EQ(child.Widget()->parentWidget(), parent.Widget()) << "the child moved with it";
  EXPECT_EQ(Bar(parent, Qt::Vertical)->parentWidget(), parent.Widget()) << "and so did the bar";
  EXPECT_EQ(parent.ClientWidth(), clientWidth);
  // Drawing must still work on the surface after the dialog is gone.
  parent.Canvas().SetPixels(1, 1, clBlue);
  EXPECT_EQ(parent.Canvas().Pixels(1, 1), clBlue);
}
