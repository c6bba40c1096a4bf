// The speed button: groups with one button down, all up when allowed, a
// glyph with its bottom-left colour left out, and the flat look.

#include "platform/gui/controls/speedbutton.h"

#include <gtest/gtest.h>

#include <QImage>
#include <vector>

#include "platform/gui/drawing/canvas.h"
#include "platform/gui/tests/formtestutil.h"
#include "platform/gui/window/form.h"

using controltest::Grab;
using controltest::Rgb;
using formtest::Click;
using formtest::ShowAndActivate;

namespace {

// The form is passed both as owner and as parent, so the tests do not delete the button
// themselves. A Group of 0 puts it in no group.
TSpeedButton* Button(TForm& Form, int Left, int Group) {
  auto* button = new TSpeedButton(&Form);
  button->SetParent(&Form);
  button->SetBounds(Left, 0, 23, 22);
  button->SetGroupIndex(Group);
  return button;
}

TEST(SpeedButton, OneButtonOfAGroupIsDownAndAllUpOnlyWhenAllowed) {
  TForm form(nullptr);
  TSpeedButton *a = Button(form, 0, 1), *b = Button(form, 30, 1), *other = Button(form, 60, 2),
               *plain = Button(form, 90, 0);
  std::vector<bool> seen;
  // Wired to `a` alone. The single entry expected at the end shows that `a` being released by the
  // click on `b` does not run this handler.
  a->OnClick = [&](TObject*) { seen.push_back(a->Down()); };
  ShowAndActivate(form);
  Click(*a->Widget(), QPoint(5, 5));
  other->SetDown(true);
  Click(*b->Widget(), QPoint(5, 5));
  EXPECT_FALSE(a->Down());
  EXPECT_TRUE(b->Down());
  EXPECT_TRUE(other->Down()) << "another group";
  Click(*b->Widget(), QPoint(5, 5));
  EXPECT_TRUE(b->Down()) << "the group does not allow all up";
  a->SetAllowAllUp(true);
  EXPECT_TRUE(b->AllowAllUp()) << "the whole group allows it";
  Click(*b->Widget(), QPoint(5, 5));
  EXPECT_FALSE(b->Down());
  plain->SetDown(true);
  plain->Click();
  EXPECT_FALSE(plain->Down()) << "no group, never down";
  EXPECT_EQ(seen, std::vector<bool>{true}) << "the handler sees the new state";
}

TEST(SpeedButton, ShowsItsGlyphWithoutTheTransparentColourAndEngravedWhenDisabled) {
  TForm form(nullptr);
  form.SetColor(clBtnFace);
  TSpeedButton* button = Button(form, 0, 0);
  TBitmap& glyph = button->Glyph();
  glyph.SetSize(8, 8);
  glyph.Canvas().Brush().SetColor(clFuchsia);
  glyph.Canvas().FillRect(TRect{0, 0, 8, 8});
  // The black square covers glyph pixels 2 to 5, as the right and bottom of a rectangle are
  // exclusive, so the bottom-left pixel (0, 7) stays fuchsia and makes fuchsia the transparent
  // colour. On the button the square covers 9 to 12.
  glyph.Canvas().Brush().SetColor(clBlack);
  glyph.Canvas().FillRect(TRect{2, 2, 6, 6});
  // The 8 x 8 glyph lies in the middle of the 23 x 22 button, from (7, 7).
  QImage shown = Grab(*button);
  EXPECT_EQ(shown.pixel(8, 8), Rgb(clBtnFace)) << "the bottom-left colour is left out";
  EXPECT_EQ(shown.pixel(10, 10), Rgb(clBlack));
  EXPECT_EQ(shown.pixel(0, 0), Rgb(clBtnHighlight)) << "a raised edge";
  button->SetEnabled(false);
  shown = Grab(*button);
  EXPECT_EQ(shown.pixel(10, 10), Rgb(clBtnShadow));
  // One pixel down and right of the square's last pixel (12, 12): only the highlight copy of the
  // engraved glyph reaches this far.
  EXPECT_EQ(shown.pixel(13, 13), Rgb(clBtnHighlight));
  button->SetEnabled(true);
  button->SetFlat(true);
  EXPECT_EQ(Grab(*button).pixel(0, 0), Rgb(clBtnFace)) << "flat: no edge until the mouse comes";
  button->SetCaption("&Play");
  // Wider than the glyph plus 4 pixels, so the text must have been counted too.
  EXPECT_GT(button->CaptionWidth(), 8 + 4);
}

}  // namespace
