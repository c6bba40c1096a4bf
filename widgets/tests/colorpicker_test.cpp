// The colour picker: the honeycomb's geometry, finding a colour's item,
// the popup's keys and mouse, what accepting does, and the speed-button
// group.

#include "widgets/colorpickerbutton.h"

#include <gtest/gtest.h>

#include <QWidget>
#include <vector>

#include "platform/gui/tests/formtestutil.h"
#include "platform/gui/window/form.h"
#include "platform/gui/window/hintwindow.h"
#include "platform/gui/window/keys.h"
#include "platform/gui/window/screen.h"
#include "platform/gui/controls/speedbutton.h"
#include "widgets/colorpopup.h"

namespace {

TEST(ColorCells, TheCombHas127CellsFromWhiteToTheCorners) {
  std::vector<TColorCell> comb = BuildComb(1.0f);
  ASSERT_EQ(comb.size(), 127u);
  EXPECT_EQ(CombCellSize(), 11);
  EXPECT_EQ(comb[0].Center, (TPoint{0, 0}));
  EXPECT_EQ(comb[0].Color, clWhite);
  // Sector 0, level 6, first cell: six steps of R cos 30 / 6 straight down, magenta.
  const size_t level6 = 1 + 1 + 2 + 3 + 4 + 5;
  // level6 is 16: the centre cell, then the 15 cells of levels 1 to 5 in the first sector.
  EXPECT_EQ(comb[level6].Center, (TPoint{0, 55}));
  EXPECT_EQ(comb[level6].Color, RGB(255, 0, 255));
  // Sector 3, level 6, first cell: straight up, green.
  EXPECT_EQ(comb[1 + 3 * 21 + level6 - 1].Center, (TPoint{0, -55}));
  // A sector holds 1 + 2 + ... + 6 = 21 cells, so this index is 1 + 63 + 15 = 79. Six sectors and
  // the centre make the 127.
  EXPECT_EQ(comb[1 + 3 * 21 + level6 - 1].Color, RGB(0, 255, 0));
  // A point need not be a cell's exact centre to hit it.
  EXPECT_EQ(CombCellAt(comb, TPoint{3, -4}), 0);
  EXPECT_EQ(CombCellAt(comb, TPoint{0, 55}), static_cast<int>(level6));
  EXPECT_EQ(BuildComb(0.5f)[0].Color, RGB(128, 128, 128)) << "127.5 rounds to even";

  std::vector<TColorCell> greys = BuildGreyRow(137, 26);
  ASSERT_EQ(greys.size(), 17u);
  // From index 1 on the greys go down in steps of 15: 15 * 15 = 225, then at index 15 just 15,
  // then black. By that step the first would be 240, but it is pure white.
  EXPECT_EQ(greys[0].Color, clWhite);
  EXPECT_EQ(greys[1].Color, RGB(225, 225, 225));
  EXPECT_EQ(greys[15].Color, RGB(15, 15, 15));
  EXPECT_EQ(greys[16].Color, clBlack);
  EXPECT_EQ(GreyCellAt(greys, greys[0].Center), 0);
  EXPECT_EQ(GreyCellAt(greys, TPoint{greys[16].Center.X - 9, greys[16].Center.Y}), 16) << "large cells reach r";
}

// A shown form with one picker button that has both a default and a custom item, and counters for
// the two selection events. The form is declared before the button because the button's
// initializer takes it as owner.
struct Picker {
  Picker() {
    form.SetBounds(100, 100, 300, 200);
    button->SetParent(&form);
    button->SetBounds(10, 10, 60, 22);
    button->SetDefaultText("None");
    button->SetCustomText("More Colors");
    button->OnChange = [this](TObject*) { ++changes; };
    button->OnDefaultSelect = [this](TObject*) { ++defaults; };
    formtest::ShowAndActivate(form);
  }
  TColorPopup& Popup() { return button->Popup(); }
  // Hands the key press straight to the popup, so no keyboard focus is needed. No key-up follows.
  void Key(uint16_t Key) {
    uint16_t k = Key;
    Popup().Perform(WM_KEYDOWN, k, 0);
  }
  // At is in the popup's client co-ordinates. Every message but the release reports the left
  // button as held, plain moves included.
  void Mouse(UINT Msg, TPoint At) {
    const WPARAM keys = Msg == WM_LBUTTONUP ? 0 : WPARAM{MK_LBUTTON};
    Popup().Perform(Msg, keys, PointToLParam(At.X, At.Y));
  }
  static TPoint Middle(const TRect& R) { return TPoint{(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2}; }
  TForm form{nullptr};
  TColorPickerButton* button = new TColorPickerButton(&form);
  int changes = 0, defaults = 0;
};

TEST(ColorPicker, AColourSelectsItsItem) {
  Picker p;
  p.button->SetShowHint(true);
  // Setting the colour from code raises OnChange just as a choice in the popup does.
  p.button->SetSelectionColor(RGB(51, 102, 255));
  EXPECT_EQ(p.changes, 1);
  p.button->SetDroppedDown(true);
  ASSERT_TRUE(p.button->DroppedDown());
  // Opening selects the item that matches the button's current colour.
  EXPECT_EQ(p.Popup().SelectedIndex(), 21);
  p.Mouse(WM_MOUSEMOVE, Picker::Middle(p.Popup().CellRect(21)));
  EXPECT_EQ(p.Popup().HoverIndex(), 21);
  EXPECT_EQ(CurrentHint(), "Light Blue");

  // Each row gives a colour, the item it should select and the custom index, which is 0 unless the
  // colour is found in the custom panel. 225 grey is the second cell of the grey row and gives -2.
  // White is in the grey row as well, but the named item 39 wins.
  const struct {
    TColor color;
    int item;
    int custom;
  } cases[] = {
      {clNone, kNoItem, 0}, {clDefault, kDefaultItem, 0}, {clWhite, 39, 0}, {RGB(225, 225, 225), kCustomItem, -2},
      {RGB(1, 2, 3), kNoItem, 0}, {clBtnFace, 31, 0},  // a system colour matched by its RGB: Gray-25%
  };
  for (const auto& c : cases) {
    p.Popup().SelectColor(c.color);
    EXPECT_EQ(p.Popup().SelectedIndex(), c.item) << std::hex << c.color;
    EXPECT_EQ(p.Popup().CustomIndex(), c.custom) << std::hex << c.color;
  }
  // With system colours listed, clBtnFace gets its own item after the named ones instead of the
  // grey with the same RGB.
  p.button->SetShowSystemColors(true);
  p.Popup().SelectColor(clBtnFace);
  EXPECT_EQ(p.Popup().SelectedIndex(), kNamedColors + COLOR_BTNFACE);
}

// To the right the ring runs default item, cells 0 to 39, custom item and back to the default.
// Black is cell 0, so three steps left pass the default and custom items and end on 39.
TEST(ColorPicker, ArrowKeysWrapThroughTheItems) {
  Picker p;
  p.button->SetSelectionColor(clBlack);
  p.button->SetDroppedDown(true);
  EXPECT_EQ(p.Popup().SelectedIndex(), 0);
  p.Key(VK_LEFT);
  EXPECT_EQ(p.Popup().HoverIndex(), kDefaultItem);
  p.Key(VK_LEFT);
  EXPECT_EQ(p.Popup().HoverIndex(), kCustomItem);
  p.Key(VK_LEFT);
  EXPECT_EQ(p.Popup().HoverIndex(), 39);
  p.Key(VK_RIGHT);
  EXPECT_EQ(p.Popup().HoverIndex(), kCustomItem);
  p.Key(VK_RIGHT);
  EXPECT_EQ(p.Popup().HoverIndex(), kDefaultItem);
  p.Key(VK_DOWN);
  EXPECT_EQ(p.Popup().HoverIndex(), 0);
  // A row has eight cells, so Down goes from 0 to 8, and two Ups lead back through 0 to the
  // default item.
  p.Key(VK_DOWN);
  EXPECT_EQ(p.Popup().HoverIndex(), 8);
  p.Key(VK_UP);
  p.Key(VK_UP);
  EXPECT_EQ(p.Popup().HoverIndex(), kDefaultItem);
  p.Key(VK_ESCAPE);
  EXPECT_FALSE(p.button->DroppedDown());

  // An empty text removes the default item, so Up from the first row goes on to the custom item.
  p.button->SetDefaultText("");
  p.button->SetDroppedDown(true);
  p.Key(VK_UP);
  EXPECT_EQ(p.Popup().HoverIndex(), kCustomItem) << "without a default item";
  p.Key(VK_ESCAPE);
}

TEST(ColorPicker, TheDefaultItemIsNoColour) {
  Picker p;
  p.button->SetSelectionColor(clRed);
  // Setting red above has already raised OnChange, so later checks compare with this count rather
  // than with zero.
  const int changes = p.changes;
  p.button->SetDroppedDown(true);
  // Two Ups climb from red's row to the first row, the third leaves the cells for the default
  // item.
  p.Key(VK_UP);
  p.Key(VK_UP);
  p.Key(VK_UP);
  ASSERT_EQ(p.Popup().HoverIndex(), kDefaultItem);
  // Accepting the default item raises OnDefaultSelect alone: no OnChange, and the button keeps
  // red.
  p.Key(VK_RETURN);
  EXPECT_FALSE(p.button->DroppedDown());
  EXPECT_EQ(p.defaults, 1);
  EXPECT_EQ(p.changes, changes);
  EXPECT_EQ(p.button->SelectionColor(), clRed);
  // A click on a cell takes its colour.
  p.button->SetDroppedDown(true);
  // Choosing takes a press and a release on the same cell.
  p.Mouse(WM_LBUTTONDOWN, Picker::Middle(p.Popup().CellRect(13)));
  p.Mouse(WM_LBUTTONUP, Picker::Middle(p.Popup().CellRect(13)));
  EXPECT_FALSE(p.button->DroppedDown());
  EXPECT_EQ(p.button->SelectionColor(), RGB(0, 0, 255));
}

TEST(ColorPicker, TheCustomPanelMixesColours) {
  Picker p;
  p.button->SetShowHint(true);
  p.button->SetDroppedDown(true);
  // Taken before the custom item is clicked, since that click makes the popup taller.
  const int normal = p.Popup().Height();
  p.Mouse(WM_LBUTTONDOWN, Picker::Middle(p.Popup().CustomRect()));
  p.Mouse(WM_LBUTTONUP, Picker::Middle(p.Popup().CustomRect()));
  ASSERT_TRUE(p.button->DroppedDown()) << "the custom item keeps the popup open";
  EXPECT_EQ(p.Popup().SelectedIndex(), kCustomItem);
  EXPECT_GT(p.Popup().Height(), normal);
  // The grown popup must reach down to the end of the grey row, or its cells would be cut off.
  EXPECT_GE(p.Popup().Height(), p.Popup().GreyRect().Bottom);

  // Intensity to the middle: the centre cell turns mid-grey.
  const TRect bar = p.Popup().IntensityRect();
  // The height within the bar sets the intensity, with full at the top. The 3 only moves the point
  // inside the bar.
  const TPoint middle{bar.Left + 3, (bar.Top + bar.Bottom) / 2};
  p.Mouse(WM_LBUTTONDOWN, middle);
  p.Mouse(WM_LBUTTONUP, middle);
  ASSERT_TRUE(p.button->DroppedDown()) << "an intensity drag keeps it open";
  // Half of 255 is 127.5 and the middle is a whole pixel, so the result may fall on either side.
  // The comb is read again here because its colours follow the intensity.
  const uint8_t centre = GetRValue(ColorToRGB(p.Popup().Comb()[0].Color));
  EXPECT_TRUE(centre == 127 || centre == 128) << int(centre);
  EXPECT_EQ(CurrentHint(), "Intensity: 50%");

  // Back to full intensity, then the centre cell: white.
  const TPoint top{bar.Left + 3, bar.Top};
  // Without this step the centre cell would still be grey and the click below would choose that.
  p.Mouse(WM_LBUTTONDOWN, top);
  p.Mouse(WM_LBUTTONUP, top);
  const TPoint centreCell = Picker::Middle(p.Popup().CombRect());
  p.Mouse(WM_LBUTTONDOWN, centreCell);
  p.Mouse(WM_LBUTTONUP, centreCell);
  EXPECT_FALSE(p.button->DroppedDown());
  EXPECT_EQ(p.button->SelectionColor(), RGB(255, 255, 255));
}

TEST(ColorPicker, OpeningCanBeVetoedAndOpensAboveNearTheBottom) {
  Picker p;
  int changed = 0;
  p.button->OnDropChanged = [&](TObject*) { ++changed; };
  // The handler refuses through its Allowed argument. A refused opening must not raise
  // OnDropChanged either.
  p.button->OnDropChanging = [](TObject*, bool& Allowed) { Allowed = false; };
  p.button->SetDroppedDown(true);
  EXPECT_FALSE(p.button->DroppedDown());
  EXPECT_EQ(changed, 0);
  p.button->OnDropChanging = nullptr;

  // Leaves too little room below the button, so the popup has to open upwards.
  p.form.SetTop(Screen->Height() - 60);
  // Lets the move of the window take effect before screen positions are compared.
  controltest::PumpFor(20);
  p.button->SetDroppedDown(true);
  const TPoint popupTop = p.Popup().ClientToScreen(TPoint{0, 0});
  const TPoint buttonTop = p.button->ClientToScreen(TPoint{0, 0});
  EXPECT_EQ(popupTop.Y + p.Popup().Height(), buttonTop.Y) << "right above the button";
  EXPECT_EQ(changed, 1);
  p.button->SetDroppedDown(false);
  // OnDropChanged fires for the opening and again for the closing.
  EXPECT_EQ(changed, 2);
}

TEST(ColorPicker, GroupedButtonsAreDownOneAtATime) {
  TForm form(nullptr);
  auto* a = new TColorPickerButton(&form);
  auto* b = new TColorPickerButton(&form);
  for (TColorPickerButton* button : {a, b}) {
    button->SetParent(&form);
    button->SetGroupIndex(1);
  }
  a->SetDown(true);
  b->SetDown(true);
  EXPECT_FALSE(a->Down());
  EXPECT_TRUE(b->Down());
  // Releasing the one button that is down is ignored while the group does not allow all up. After
  // AllowAllUp is set through the other button, the same call works.
  b->SetDown(false);
  EXPECT_TRUE(b->Down()) << "not all up without AllowAllUp";
  a->SetAllowAllUp(true);
  EXPECT_TRUE(b->AllowAllUp()) << "the group shares it";
  b->SetDown(false);
  EXPECT_FALSE(b->Down());
  // A new button belongs to no group until SetGroupIndex is called, so SetDown(true) has no effect
  // on it.
  auto* loose = new TColorPickerButton(&form);
  loose->SetDown(true);
  EXPECT_FALSE(loose->Down()) << "no group, never down";
}

// Grouping belongs to the speed button: kinds mix in one group, by click and by program.
TEST(ColorPicker, AGroupMixesPickersAndPlainSpeedButtons) {
  TForm form(nullptr);
  form.SetBounds(100, 100, 300, 200);
  auto* picker = new TColorPickerButton(&form);
  auto* speed = new TSpeedButton(&form);
  picker->SetBounds(10, 10, 60, 22);
  speed->SetBounds(80, 10, 23, 22);
  // The element type is spelled out because a braced list of two different pointer types gives the
  // loop no common type.
  for (TSpeedButton* button : std::vector<TSpeedButton*>{picker, speed}) {
    button->SetParent(&form);
    button->SetGroupIndex(3);
  }
  // The clicks below go to the real widgets, so the form has to be on screen first.
  formtest::ShowAndActivate(form);
  formtest::Click(*speed->Widget(), QPoint(5, 5));
  ASSERT_TRUE(speed->Down());
  // Five pixels from the left lies on the button part of the picker. The drop-down part is at the
  // right end, where a click would not change the group.
  formtest::Click(*picker->Widget(), QPoint(5, 5));
  EXPECT_TRUE(picker->Down());
  EXPECT_FALSE(speed->Down()) << "the picker released the speed button";
  formtest::Click(*speed->Widget(), QPoint(5, 5));
  EXPECT_TRUE(speed->Down());
  EXPECT_FALSE(picker->Down()) << "the speed button released the picker";
  // The drop-down part opens the popup and leaves the group alone.
  formtest::Click(*picker->Widget(), QPoint(picker->Width() - 4, 5));
  EXPECT_TRUE(speed->Down());
  EXPECT_FALSE(picker->Down());
  // Closes the popup that the last click opened before the group is changed from code.
  picker->SetDroppedDown(false);
  picker->SetAllowAllUp(true);
  EXPECT_TRUE(speed->AllowAllUp()) << "AllowAllUp crosses kinds too";
  speed->SetDown(false);
  EXPECT_FALSE(speed->Down());
}

}  // namespace
