/*
 * Checks the flat button mainly by the pixels it paints: a test changes a property or sends mouse
 * events, lets pending messages run, grabs the button's area and compares chosen points with the
 * colours expected for that state. The yellow panel behind the button shows wherever the button
 * paints nothing, which is how the flat state is recognised. Accelerators are tried twice, by a
 * message sent straight to the button and by key presses on an active form whose focus is in an
 * edit. The layout numbers in the tests rest on a button of 75 x 25 pixels.
 */
#include "widgets/flatbutton.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>
#include <string>
#include <vector>

#include "platform/gui/controls/extctrls.h"
#include "platform/gui/drawing/canvas.h"
#include "platform/gui/controls/stdctrls.h"
#include "platform/gui/tests/controltestutil.h"
#include "platform/gui/tests/formtestutil.h"
#include "platform/gui/window/form.h"
#include "platform/gui/window/cmmessages.h"

using controltest::Host;
using controltest::Rgb;

namespace {

// Cells of Size x Size in the given colours, each with a white bottom row
// (the transparent colour) so that the cell's own colour shows.
void Strip(TBitmap& Bitmap, const std::vector<TColor>& Cells, int Size = 8) {
  // The size comes first, since the drawing needs the full strip. Cell i starts at Size x i: with
  // Size 8 the third cell covers columns 16 to 23, its colour in rows 0 to 6 and white in row 7.
  // Right and bottom of a TRect are exclusive.
  Bitmap.SetSize(Size * static_cast<int>(Cells.size()), Size);
  for (size_t i = 0; i < Cells.size(); ++i) {
    const int left = Size * static_cast<int>(i);
    Bitmap.Canvas().Brush().SetColor(Cells[i]);
    Bitmap.Canvas().FillRect(TRect{left, 0, left + Size, Size - 1});
    Bitmap.Canvas().Brush().SetColor(clWhite);
    Bitmap.Canvas().FillRect(TRect{left, Size - 1, left + Size, Size});
  }
}

// A button on a yellow panel that owns it, shown in a window.
struct ShownButton {
  // The button covers columns 10 to 84 and rows 10 to 34 of the panel. The tests use (40, 20) as a
  // point inside it and (150, 80) as one outside.
  ShownButton() {
    panel.SetColor(clYellow);
    panel.SetBevelOuter(bvNone);
    panel.SetBounds(0, 0, 200, 100);
    panel.SetParentWidget(&host.widget);
    button->SetParent(&panel);
    button->SetBounds(10, 10, 75, 25);
    button->OnClick = [this](TObject*) { ++clicks; };
    // In and out again: Qt's idea of where the mouse is may be left from an earlier window.
    controltest::PumpFor(20);
    Host::Pause();
    Mouse(QEvent::MouseMove, {40, 20}, Qt::NoButton);
    Mouse(QEvent::MouseMove, {150, 80}, Qt::NoButton);
  }
  // Grabs the panel, not the button, so that the parent's colour appears where the button is
  // transparent. The cut to the button's geometry makes (0, 0) its own corner, and the RGB32
  // format gives opaque values that compare directly with Rgb().
  QImage Pixels() {
    controltest::PumpFor(20);
    return panel.Widget()->grab(button->Widget()->geometry()).toImage().convertToFormat(QImage::Format_RGB32);
  }
  // At is in the panel's coordinates. Buttons are those held after the event, so a press passes
  // LeftButton and a release NoButton; the button that caused the event is worked out here, and a
  // move has none.
  void Mouse(QEvent::Type Type, QPoint At, Qt::MouseButtons Buttons) {
    const Qt::MouseButton b = Type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    host.Mouse(*panel.Widget(), Type, At, b, Buttons);
  }
  // The order matters: members are destroyed in reverse, so the panel goes before the window that
  // hosts it, and the button needs the panel as its owner.
  Host host{300, 200};
  TPanel panel{nullptr};
  TsiFlatBtn* button = new TsiFlatBtn(&panel);
  int clicks = 0;
};

TEST(FlatBtn, GlyphStripsSetTheNumberOfCells) {
  TsiFlatBtn button(nullptr);
  EXPECT_EQ(button.Width(), 75);
  EXPECT_EQ(button.Height(), 25);
  EXPECT_TRUE(button.Elliptic());
  EXPECT_EQ(button.FrameColor(), clBtnShadow);
  struct Case {
    int width, height, cells;
  };
  // Cells are square, so 24 x 8 gives three and 32 x 8 four. A width that is no multiple of the
  // height (20, 4) or would give more than four cells (40) counts as one cell.
  for (const Case& c : std::vector<Case>{{24, 8, 3}, {32, 8, 4}, {20, 8, 1}, {40, 8, 1}, {8, 8, 1}, {4, 8, 1}}) {
    TBitmap glyph;
    glyph.SetSize(c.width, c.height);
    // Set to a value no case expects, so the count read below must come from SetGlyph.
    button.SetNumGlyphs(2);
    button.SetGlyph(glyph);
    EXPECT_EQ(button.NumGlyphs(), c.cells) << c.width << "x" << c.height;
  }
  // Held to the largest allowed count.
  button.SetNumGlyphs(7);
  EXPECT_EQ(button.NumGlyphs(), 4);
}

TEST(FlatBtn, FlatRaisedAndSunkenFollowTheMouse) {
  ShownButton s;
  s.button->SetElliptic(false);
  const QPoint top(37, 0);  // the middle of the top edge, in the button
  EXPECT_EQ(s.Pixels().pixel(top), Rgb(clYellow)) << "idle and frameless: the parent shows";
  Host::Pause();
  s.Mouse(QEvent::MouseMove, {40, 20}, Qt::NoButton);
  EXPECT_EQ(s.Pixels().pixel(top), Rgb(clBtnHighlight)) << "raised under the mouse";
  s.Mouse(QEvent::MouseButtonPress, {40, 20}, Qt::LeftButton);
  EXPECT_EQ(s.Pixels().pixel(top), Rgb(clBtnShadow)) << "sunken while held";
  s.Mouse(QEvent::MouseMove, {150, 80}, Qt::LeftButton);
  EXPECT_EQ(s.Pixels().pixel(top), Rgb(clYellow)) << "dragged out: flat";
  s.Mouse(QEvent::MouseMove, {40, 20}, Qt::LeftButton);
  EXPECT_EQ(s.Pixels().pixel(top), Rgb(clBtnHighlight)) << "back in: raised, not sunken";
  // The press began inside and the release is inside too, so leaving in between does not cancel
  // the click.
  s.Mouse(QEvent::MouseButtonRelease, {40, 20}, Qt::NoButton);
  EXPECT_EQ(s.clicks, 1);
  s.button->SetDrawFrame(true);
  s.button->SetFrameColor(clRed);
  s.Mouse(QEvent::MouseMove, {150, 80}, Qt::NoButton);
  EXPECT_EQ(s.Pixels().pixel(top), Rgb(clRed)) << "idle with a frame";
}

TEST(FlatBtn, GlyphCellFollowsTheState) {
  ShownButton s;
  TBitmap glyph;
  // In order: idle, disabled, under the mouse, pressed.
  Strip(glyph, {clRed, clLime, clBlue, clFuchsia});
  s.button->SetGlyph(glyph);
  ASSERT_EQ(s.button->NumGlyphs(), 4);
  // glGlyphLeft: x = 75 div 8 = 9, y = 25 div 2 - 8 div 2 = 8.
  const QPoint middle(9 + 3, 8 + 3);
  EXPECT_EQ(s.Pixels().pixel(middle), Rgb(clRed));
  Host::Pause();
  s.Mouse(QEvent::MouseMove, {40, 20}, Qt::NoButton);
  EXPECT_EQ(s.Pixels().pixel(middle), Rgb(clBlue));
  s.Mouse(QEvent::MouseButtonPress, {40, 20}, Qt::LeftButton);
  // The pressed cell starts at (11, 10), so the sample moves along to stay at the same spot within
  // it.
  EXPECT_EQ(s.Pixels().pixel(middle + QPoint(2, 2)), Rgb(clFuchsia)) << "moved 2 right and down";
  s.Mouse(QEvent::MouseButtonRelease, {40, 20}, Qt::NoButton);
  s.button->SetEnabled(false);
  EXPECT_EQ(s.Pixels().pixel(middle), Rgb(clLime));
  // Two cells: nothing under the mouse.
  s.button->SetEnabled(true);
  // A strip of two has no third cell for the mouse-over state, so neither of its colours may
  // appear.
  Strip(glyph, {clRed, clLime});
  s.button->SetGlyph(glyph);
  // The mouse leaves and enters again, so the state under the mouse is reached afresh with the new
  // glyph.
  s.Mouse(QEvent::MouseMove, {150, 80}, Qt::NoButton);
  s.Mouse(QEvent::MouseMove, {40, 20}, Qt::NoButton);
  EXPECT_NE(s.Pixels().pixel(middle), Rgb(clRed));
  EXPECT_NE(s.Pixels().pixel(middle), Rgb(clLime));
}

TEST(FlatBtn, DisabledIgnoresTheMouseAndItsAccelerator) {
  ShownButton s;
  s.button->SetCaption("&Files");
  s.button->SetElliptic(false);
  // The result 1 says that the button took the character. It compares with the letter after the
  // ampersand: F fits, i is merely part of the caption.
  EXPECT_EQ(s.button->Perform(CM_DIALOGCHAR, 'F', 0), 1);
  EXPECT_EQ(s.button->Perform(CM_DIALOGCHAR, 'i', 0), 0);
  EXPECT_EQ(s.clicks, 1);
  s.button->SetEnabled(false);
  EXPECT_EQ(s.button->Perform(CM_DIALOGCHAR, 'f', 0), 0);
  EXPECT_EQ(s.clicks, 1);
  s.button->Perform(CM_MOUSEENTER, 0, 0);
  QImage disabled = s.Pixels();
  EXPECT_EQ(disabled.pixel(37, 0), Rgb(clYellow)) << "still flat";
  // The caption is embossed: a highlight copy (near white on yellow) and a
  // shadow copy (grey) one pixel apart.
  bool light = false, dark = false;
  // Pure yellow has red 255 and blue 0, so a high blue can come from the highlight copy alone and
  // a low red from the shadow copy alone.
  for (int y = 0; y < 25; ++y)
    for (int x = 0; x < 75; ++x) {
      light = light || qBlue(disabled.pixel(x, y)) > 200;
      dark = dark || qRed(disabled.pixel(x, y)) < 150;
    }
  EXPECT_TRUE(light && dark);
}

TEST(FlatBtn, AltAndItsLetterOnAFormPressesTheButton) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 300, 200);
  auto* panel = new TPanel(&form);
  panel->SetParent(&form);
  panel->SetBounds(0, 0, 300, 100);
  auto* edit = new TEdit(&form);
  edit->SetParent(&form);
  edit->SetBounds(10, 120, 100, 21);
  std::vector<std::string> clicks;
  // Returns the button so that the caller can hide or disable it. The handler copies b, a local
  // pointer, but refers to clicks, which outlives the calls.
  const auto button = [&](const std::string& Caption, int Top) {
    auto* b = new TsiFlatBtn(&form);
    b->SetParent(panel);
    b->SetBounds(10, Top, 75, 25);
    b->SetCaption(Caption);
    b->OnClick = [&clicks, b](TObject*) { clicks.push_back(b->Caption()); };
    return b;
  };
  button("&Files", 10);
  button("&Hidden", 40)->SetVisible(false);
  button("&Off", 70)->SetEnabled(false);
  formtest::ShowAndActivate(form);
  edit->SetFocus();
  // Focus arrives through the event loop. Without it the later check that the edit stayed empty
  // would prove nothing.
  controltest::PumpUntil([&] { return edit->Focused(); });
  formtest::PressKey(*form.Window(), Qt::Key_F, Qt::AltModifier, "f");
  EXPECT_EQ(clicks, std::vector<std::string>{"&Files"});
  EXPECT_EQ(edit->Text(), "") << "the button took the key";
  // From here each key press misses on a single point, so the list of clicks must stay as it was.
  formtest::PressKey(*form.Window(), Qt::Key_H, Qt::AltModifier, "h");
  formtest::PressKey(*form.Window(), Qt::Key_O, Qt::AltModifier, "o");
  formtest::PressKey(*form.Window(), Qt::Key_F, Qt::NoModifier, "f");
  formtest::PressKey(*form.Window(), Qt::Key_F, Qt::AltModifier | Qt::ControlModifier, "f");
  EXPECT_EQ(clicks, std::vector<std::string>{"&Files"}) << "hidden, disabled, no Alt or with Ctrl: no press";
}

// Text is smoothed: a dark pixel belongs to the caption.
bool Dark(QRgb Pixel) { return qRed(Pixel) < 100 && qGreen(Pixel) < 100 && qBlue(Pixel) < 100; }

// The leftmost column holding a pixel of the caption's text.
int TextStart(const QImage& Image) {
  // Columns are the outer loop, so the first dark pixel met is the leftmost one whatever its row.
  for (int x = 0; x < Image.width(); ++x)
    for (int y = 0; y < Image.height(); ++y)
      if (Dark(Image.pixel(x, y))) return x;
  // No caption visible; the tests' lower bounds reject this value.
  return -1;
}

TEST(FlatBtn, LongCaptionsMoveBesideTheGlyph) {
  ShownButton s;
  TBitmap glyph;
  Strip(glyph, {clRed}, 16);
  s.button->SetGlyph(glyph);
  s.button->SetCaption("Ab");
  const int centred = TextStart(s.Pixels());
  s.button->SetCaption("Wide caption text");
  const int beside = TextStart(s.Pixels());
  // Room beside the glyph: 75 - 16 - 9 - 2 = 48; the text then starts at 16 + 9 + 2.
  EXPECT_GE(beside, 27);
  EXPECT_LE(beside, 29);
  EXPECT_GT(centred, 35);
  s.button->SetGlyphLayout(glGlyphRight);
  const QImage right = s.Pixels();
  // The glyph at 75 - 75 div 4 = 57; right-aligned text ends 2 pixels left of it.
  int last = -1;
  // Columns rise, so the last hit is the rightmost dark one. The scan stops before the glyph at
  // 57; text ending at 55 has its last dark column a little before that.
  for (int x = 0; x < 57; ++x)
    for (int y = 0; y < 25; ++y)
      if (Dark(right.pixel(x, y))) last = x;
  EXPECT_GE(last, 51);
  EXPECT_LT(last, 55);
  // The 16-pixel glyph starts at row 25 div 2 - 16 div 2 = 4; the sample lies 4 pixels inside it
  // both ways.
  EXPECT_EQ(right.pixel(57 + 4, 4 + 4), Rgb(clRed));
}

}  // namespace
