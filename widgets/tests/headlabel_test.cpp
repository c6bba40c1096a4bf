/*
 * Checks the header label in three ways. Painting is checked by grabbing the label's widget and
 * reading pixels where the gradient bands, border lines, glyph or sub caption should lie. Sizes
 * and shortened captions are compared with text widths measured on a scratch bitmap that has been
 * given the label's font, so they do not depend on the font's exact metrics. Mouse handling is
 * checked by messages sent straight to the label, and for moving the form by events fed to Qt at
 * window level. Labels that are painted have their automatic size switched off first, so that the
 * fixed coordinates hold.
 */
#include "widgets/headlabel.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>
#include <vector>

#include "platform/gui/controls/extctrls.h"
#include "platform/gui/drawing/canvas.h"
#include "platform/gui/tests/controltestutil.h"
#include "platform/gui/window/form.h"

using controltest::Host;
using controltest::Rgb;

namespace {

// A label on a panel, shown in a window.
struct ShownLabel {
  ShownLabel(int W, int H) {
    panel.SetBevelOuter(bvNone);
    panel.SetBounds(0, 0, 400, 100);
    panel.SetParentWidget(&host.widget);
    label->SetParent(&panel);
    // Must be off before the size is set, or a later caption could resize the label and shift the
    // points the tests read.
    label->SetAutoBounds(false);
    label->SetBounds(0, 0, W, H);
    controltest::PumpFor(20);
  }
  // The label paints its whole area itself, so grabbing its own widget is enough and coordinates
  // start at its corner.
  QImage Pixels() {
    controltest::PumpFor(20);
    return label->Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  }
  // The window is declared first and so destroyed last, after the panel placed in it; the label
  // needs the panel as its owner.
  Host host{420, 120};
  TPanel panel{nullptr};
  TKZHeadLabel* label = new TKZHeadLabel(&panel);
};

TEST(HeadLabel, GradientTableRunsFromOneColourTowardsTheOther) {
  const auto table = GradientTable(RGB(0, 0, 255), RGB(255, 0, 0), 4);
  EXPECT_EQ(table[0], RGB(0, 0, 255));
  // Entry i lies i/4 of the way, with fractions cut off: red is 255 / 4 = 63, blue 255 - 63.75 =
  // 191. The end colour itself is not in the table.
  EXPECT_EQ(table[1], RGB(63, 0, 191));
  EXPECT_EQ(table[3], RGB(191, 0, 63)) << "one step short of the end";
  // With a single step the start colour is the whole table, so the end colour has no influence.
  EXPECT_EQ(GradientTable(clBlue, TColor{8404992}, 1)[0], RGB(0, 0, 255));
}

TEST(HeadLabel, GradientStylesPutTheStartColourOnTheirSide) {
  ShownLabel s(100, 20);
  // A reference to the label's own gradient: the changes below take effect on the label without
  // being assigned back.
  TGradient& g = s.label->Gradient();
  g.SetStartColor(RGB(0, 0, 255));
  g.SetEndColor(RGB(255, 0, 0));
  g.SetColorSteps(4);
  struct Case {
    TGradientStyle style;
    QPoint first, last;  // where the table's first and last entries lie
    QRgb firstColor, lastColor;
  };
  // Four bands of 25 columns or 5 rows. The table runs from start to end,
  // or from end to start for the styles named after the right and bottom,
  // and stops one step short.
  const QRgb start = qRgb(0, 0, 255), end = qRgb(255, 0, 0), nearEnd = qRgb(191, 0, 63), nearStart = qRgb(63, 0, 191);
  for (const Case& c : std::vector<Case>{{gsLeft, {0, 10}, {99, 10}, start, nearEnd},
                                         {gsRight, {0, 10}, {99, 10}, end, nearStart},
                                         {gsTop, {50, 0}, {50, 19}, start, nearEnd},
                                         {gsBottom, {50, 0}, {50, 19}, end, nearStart}}) {
    // Names the style in a failure, since the cases share their checks.
    SCOPED_TRACE(c.style);
    g.SetStyle(c.style);
    QImage image = s.Pixels();
    EXPECT_EQ(image.pixel(c.first), c.firstColor);
    EXPECT_EQ(image.pixel(c.last), c.lastColor);
  }
  g.SetStyle(gsLeft);
  // Columns 24 and 25 are the two sides of the first band's edge, at 100 / 4 = 25.
  EXPECT_EQ(s.Pixels().pixel(24, 10), qRgb(0, 0, 255));
  EXPECT_EQ(s.Pixels().pixel(25, 10), qRgb(63, 0, 191));
  g.SetColorSteps(1);
  EXPECT_EQ(s.Pixels().pixel(99, 10), qRgb(0, 0, 255)) << "one step: all start colour";
  g.SetStyle(gsRight);
  EXPECT_EQ(s.Pixels().pixel(0, 10), qRgb(255, 0, 0)) << "reversed: all end colour";
  g.SetStyle(gsNone);
  // A step count of zero would leave no band to paint; it is raised to 1. Without a style the
  // start colour fills the label.
  g.SetColorSteps(0);
  EXPECT_EQ(g.ColorSteps(), 1);
  EXPECT_EQ(s.Pixels().pixel(50, 10), qRgb(0, 0, 255));
}

TEST(HeadLabel, BoundLinesAndGlyph) {
  ShownLabel s(60, 20);
  // No gradient and a white start colour give a plain white ground, against which lines and glyph
  // are easy to tell.
  s.label->Gradient().SetStyle(gsNone);
  s.label->Gradient().SetStartColor(clWhite);
  s.label->SetBoundColor(clRed);
  // The sides are flags that can be combined; top and right are left out.
  s.label->SetBoundLines(blLeft | blBottom);
  TBitmap glyph;
  glyph.SetSize(16, 8);  // two cells: blue, then green; white is transparent
  glyph.Canvas().Brush().SetColor(clBlue);
  glyph.Canvas().FillRect(TRect{0, 0, 8, 8});
  glyph.Canvas().Brush().SetColor(clLime);
  glyph.Canvas().FillRect(TRect{8, 0, 16, 8});
  // The cell's bottom left pixel. Placed at (5, 6) in the label, it ends up at (5, 13), which is
  // read below.
  glyph.Canvas().SetPixels(0, 7, clWhite);
  s.label->SetGlyph(glyph);
  EXPECT_EQ(s.label->NumGlyphs(), 2);
  QImage image = s.Pixels();
  EXPECT_EQ(image.pixel(0, 5), Rgb(clRed));
  // The bottom line lies in the label's last row, 20 - 1.
  EXPECT_EQ(image.pixel(30, 19), Rgb(clRed));
  EXPECT_EQ(image.pixel(59, 5), Rgb(clWhite)) << "no right line";
  // The first cell at (Margin, (20 - 8) div 2).
  EXPECT_EQ(image.pixel(5, 6), Rgb(clBlue));
  // Column 12 is the last of the 8-pixel cell that starts at 5. Column 14 would fall into the
  // green cell if the whole strip were drawn.
  EXPECT_EQ(image.pixel(12, 10), Rgb(clBlue));
  EXPECT_EQ(image.pixel(5, 13), Rgb(clWhite)) << "transparent corner";
  EXPECT_EQ(image.pixel(14, 10), Rgb(clWhite)) << "only the first cell";
}

TEST(HeadLabel, SubCaptionRestrictsAlignmentAndAutoBoundsYieldsToClient) {
  TKZHeadLabel label(nullptr);
  label.SetAlignment(TTextAlignmt::taCenter);
  // The sub caption is still empty, so the setting is refused and not kept for later.
  label.SubCaption().SetEllipsis(true);
  EXPECT_FALSE(label.SubCaption().Ellipsis()) << "nothing to follow";
  label.SubCaption().SetCaption("12 files");
  // A sub caption takes the right side, so setting one forces the caption to the left, and other
  // alignments are refused until it is empty again.
  EXPECT_EQ(label.Alignment(), TTextAlignmt::taLeft);
  label.SetAlignment(TTextAlignmt::taRight);
  EXPECT_EQ(label.Alignment(), TTextAlignmt::taLeft);
  label.SubCaption().SetCaption("");
  EXPECT_EQ(label.Alignment(), TTextAlignmt::taLeft) << "not restored";
  label.SetAlignment(TTextAlignmt::taRight);
  EXPECT_EQ(label.Alignment(), TTextAlignmt::taRight);

  EXPECT_TRUE(label.AutoBounds());
  // Filling the parent and fitting the caption exclude each other. Alignment wins: automatic size
  // goes off and cannot be switched on until the alignment changes.
  label.SetAlign(alClient);
  EXPECT_FALSE(label.AutoBounds());
  label.SetAutoBounds(true);
  EXPECT_FALSE(label.AutoBounds());
  label.SetAlign(alTop);
  label.SetAutoBounds(true);
  EXPECT_TRUE(label.AutoBounds());
}

TEST(HeadLabel, AutoBoundsFitsCaptionSubCaptionAndLines) {
  TKZHeadLabel label(nullptr);
  TBitmap measure;
  // One pixel is enough: the bitmap is there for its canvas, which can measure text but is not
  // drawn on.
  measure.SetSize(1, 1);
  TCanvas& canvas = measure.Canvas();
  canvas.Font().Assign(label.Font());
  EXPECT_EQ(label.Font().Name(), "Arial");
  EXPECT_TRUE(label.Font().Style().Contains(fsBold));
  label.SetBoundLines(blLeft | blRight | blTop);
  label.SetCaption("Folders");
  // Caption, a margin of 5 on both sides, a gap of 8, room for the ellipsis and one pixel for each
  // of the left and right lines. The top line adds one to the height in the same way.
  const int expected = canvas.TextWidth("Folders") + 5 + 5 + 8 + canvas.TextWidth("... ") + 2;
  EXPECT_EQ(label.Width(), expected);
  EXPECT_EQ(label.Height(), canvas.TextHeight("Folders") + 1);
  label.SetAlign(alTop);
  // The width is set after the alignment, so that the caption change can show that it leaves it
  // alone.
  label.SetWidth(300);
  label.SetCaption("Contents of:");
  EXPECT_EQ(label.Width(), 300) << "top-aligned: only the height follows";
}

TEST(HeadLabel, LongCaptionsEndInAnEllipsisBeforeTheSubCaption) {
  ShownLabel s(140, 20);
  s.label->SetCaption("Folders");
  EXPECT_EQ(s.label->ShownCaption(), "Folders");
  s.label->SetCaption("A caption much too long for the label");
  const std::string shown = s.label->ShownCaption();
  // More than the three dots, so at least one character of the caption is left.
  ASSERT_GT(shown.size(), 3u);
  EXPECT_EQ(shown.substr(shown.size() - 3), "...");
  TBitmap measure;
  measure.SetSize(1, 1);
  measure.Canvas().Font().Assign(s.label->Font());
  s.label->SubCaption().SetCaption("sub");
  const std::string beside = s.label->ShownCaption();
  // The part before the dots must fit in what remains of 140 after the margin, the sub caption,
  // the gap and the ellipsis with its space.
  EXPECT_LE(measure.Canvas().TextWidth(beside.substr(0, beside.size() - 3)),
            140 - 5 - measure.Canvas().TextWidth("sub") - 8 - measure.Canvas().TextWidth("... "));
  EXPECT_LT(beside.size(), shown.size());
  s.label->SetWidth(20);
  EXPECT_EQ(s.label->ShownCaption(), "") << "no room for a single character";
}

TEST(HeadLabel, SubCaptionDrawnRightAlignedOnlyWhenItFits) {
  ShownLabel s(200, 20);
  s.label->Gradient().SetStyle(gsNone);
  s.label->Gradient().SetStartColor(clWhite);
  s.label->SubCaption().SetCaption("sub");
  s.label->SubCaption().SetColor(clRed);
  // Looks at columns from up to, but not including, to. The limits accept strongly red pixels of
  // smoothed text and pass over the pale pink ones at its edges.
  auto reddish = [](const QImage& image, int from, int to) {
    for (int x = from; x < to; ++x)
      for (int y = 0; y < image.height(); ++y)
        if (qRed(image.pixel(x, y)) > 200 && qGreen(image.pixel(x, y)) < 120) return true;
    return false;
  };
  QImage image = s.Pixels();
  // Right-aligned text ends 8 pixels before the edge: 200 - 8 = 192.
  EXPECT_TRUE(reddish(image, 150, 192));
  EXPECT_FALSE(reddish(image, 192, 200)) << "the right margin stays free";
  s.label->SetWidth(20);
  EXPECT_FALSE(reddish(s.Pixels(), 0, 20)) << "too wide for the label: not drawn";
}

TEST(HeadLabel, PressClicksAndGlyphClicksAndFormMove) {
  TForm form(nullptr);
  form.SetBounds(100, 100, 300, 200);
  auto* label = new TKZHeadLabel(&form);
  label->SetParent(&form);
  label->SetAutoBounds(false);
  label->SetBounds(0, 0, 200, 24);
  TBitmap glyph;
  glyph.SetSize(10, 10);
  label->SetGlyph(glyph);
  std::vector<std::string> log;
  label->OnClick = [&](TObject*) { log.push_back("click"); };
  label->OnGlyphClick = [&](TObject*) { log.push_back("glyph"); };
  label->OnDblClick = [&](TObject*) { log.push_back("dbl"); };
  // x 50 is well to the right of the glyph. x 15 is where the margin of 5 and the 10-pixel glyph
  // end, and still counts as the glyph.
  label->Perform(WM_LBUTTONDOWN, MK_LBUTTON, PointToLParam(50, 5));
  EXPECT_EQ(log, std::vector<std::string>{"click"}) << "on the press";
  label->Perform(WM_LBUTTONUP, 0, PointToLParam(50, 5));
  label->Perform(WM_LBUTTONDOWN, MK_LBUTTON, PointToLParam(15, 5));
  label->Perform(WM_LBUTTONUP, 0, PointToLParam(15, 5));
  // The double-click falls on the glyph; with no handler of its own for that, it goes to the
  // label's OnDblClick.
  label->Perform(WM_LBUTTONDBLCLK, MK_LBUTTON, PointToLParam(16, 5));
  label->Perform(WM_LBUTTONUP, 0, PointToLParam(16, 5));
  EXPECT_EQ(log, (std::vector<std::string>{"click", "glyph", "dbl"})) << "no glyph double-click handler";

  form.Show();
  // The native window exists once the form is shown, and the mouse events below need it.
  controltest::PumpUntil([&] { return form.Window()->windowHandle() && form.Window()->windowHandle()->isExposed(); });
  label->SetFormMove(true);
  QWidget& w = *label->Widget();
  Host::Pause();
  // Takes a point in the label, maps it to the window and from there to the screen at the window's
  // present position. The static clock rises by 10 with each event, so the time stamps never run
  // backwards or repeat.
  auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
    QWindow* window = w.window()->windowHandle();
    const QPointF inWindow = w.mapTo(w.window(), at);
    static int clock = 2000000;
    clock += 10;
    qt_handleMouseEvent(window, inWindow, window->mapToGlobal(inWindow.toPoint()), buttons, button, type, Qt::NoModifier,
                        clock);
    ProcessPendingMessages();
  };
  const int left = form.Left(), top = form.Top();
  send(QEvent::MouseButtonPress, {60, 10}, Qt::LeftButton, Qt::LeftButton);
  send(QEvent::MouseMove, {90, 30}, Qt::NoButton, Qt::LeftButton);
  // The form follows the mouse: from (60, 10) to (90, 30) is 30 right and 20 down.
  EXPECT_EQ(form.Left(), left + 30);
  EXPECT_EQ(form.Top(), top + 20);
  // The label has moved with the form, so (60, 10) is now the same screen point at which the move
  // ended.
  send(QEvent::MouseButtonRelease, {60, 10}, Qt::LeftButton, Qt::NoButton);
}

}  // namespace
