/*
 * Builds standard controls on forms or on their own, drives them through their properties and
 * through simulated input, then compares values, event logs and sampled pixels. Much of it turns
 * on who made a change: some events fire for changes made by code as well, others just for the
 * user's, so the tests mix both and check the complete log. Several tests reach through a control
 * to the Qt widget inside it to act as the user or to check that both agree. Pixel positions
 * follow from the sizes each test sets.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <string>
#include <vector>

#include "platform/core/exceptions.h"
#include "platform/graphics/bitmap.h"
#include "platform/gui/controls/checklistbox.h"
#include "platform/gui/controls/extctrls.h"
#include "platform/gui/controls/imagelist.h"
#include "platform/gui/controls/listmessages.h"
#include "platform/gui/controls/memo.h"
#include "platform/gui/controls/menus.h"
#include "platform/gui/controls/statusbar.h"
#include "platform/gui/controls/stdctrls.h"
#include "platform/gui/controls/toolbar.h"
#include "platform/gui/drawing/canvas.h"
#include "platform/gui/drawing/framedraw.h"
#include "platform/gui/tests/controlinput.h"
#include "platform/gui/tests/formtestutil.h"
#include "platform/gui/window/form.h"
#include "platform/gui/window/keys.h"

using controltest::Grab;
using controltest::PumpUntil;
using controltest::Rgb;
using formtest::Click;
using formtest::PressKey;
using formtest::ShowAndActivate;

namespace {

// A 4x4 picture: red with a white corner pixel, and a mask that makes that pixel transparent.
void Glyph(TBitmap& Image, TBitmap& Mask, int Count = 1) {
  // The pictures lie side by side in one strip, each 4 wide. In the mask white means transparent
  // and black opaque. The same corner is white in the picture too, so masking by the colour white
  // gives the same result as the mask.
  Image.SetSize(4 * Count, 4);
  Image.Canvas().Brush().SetColor(clRed);
  Image.Canvas().FillRect(TRect{0, 0, 4 * Count, 4});
  Mask.SetSize(4 * Count, 4);
  Mask.Canvas().Brush().SetColor(clBlack);
  Mask.Canvas().FillRect(TRect{0, 0, 4 * Count, 4});
  for (int i = 0; i < Count; ++i) {
    Image.Canvas().SetPixels(4 * i, 0, clWhite);
    Mask.Canvas().SetPixels(4 * i, 0, clWhite);
  }
}

TEST(ImageList, SlicesMasksAndDrawsItsImages) {
  TImageList list(nullptr);
  list.SetWidth(4);
  list.SetHeight(4);
  TBitmap image, mask;
  Glyph(image, mask, 3);
  // Add returns the index of the first picture it cut from the strip: 0 for the first three, then
  // 3 for the next three.
  EXPECT_EQ(list.Add(image, &mask), 0);
  EXPECT_EQ(list.Count(), 3);
  EXPECT_EQ(list.AddMasked(image, clWhite), 3) << "white pixels are the mask";
  EXPECT_EQ(list.Count(), 6);

  TBitmap target;
  target.SetSize(6, 6);
  target.Canvas().Brush().SetColor(clBlue);
  target.Canvas().FillRect(TRect{0, 0, 6, 6});
  // Index 4 is the middle picture of the second strip. Drawn at (1, 1) it covers 1 to 4 each way,
  // which leaves a blue frame one pixel wide in the 6 x 6 target.
  list.Draw(target.Canvas(), 1, 1, 4);
  EXPECT_EQ(target.Canvas().Pixels(1, 1), clBlue) << "transparent pixel";
  EXPECT_EQ(target.Canvas().Pixels(2, 1), clRed);
  EXPECT_EQ(target.Canvas().Pixels(4, 4), clRed);
  EXPECT_EQ(target.Canvas().Pixels(5, 5), clBlue);

  // Disabled: dark pixels in shadow, a highlight copy one down and right.
  const QImage engraved = list.Image(0, false);
  EXPECT_EQ(engraved.pixel(1, 1), Rgb(clBtnShadow));
  EXPECT_EQ(qAlpha(engraved.pixel(0, 0)), 0);
  // The alpha bits are filled in first so that just the colour is compared.
  EXPECT_EQ(engraved.pixel(1, 0) | 0xFF000000u, Rgb(clBtnShadow));

  TBitmap small;
  small.SetSize(3, 4);
  // A picture 3 wide does not hold even one image of width 4.
  EXPECT_THROW(list.Add(small, nullptr), EInvalidOperation);
  // Six images have the indexes 0 to 5, so 6 is one past the end; the count of 5 below shows that
  // just the valid Delete took effect.
  EXPECT_THROW(list.Delete(6), EInvalidOperation);
  list.Delete(0);
  EXPECT_EQ(list.Count(), 5);
}

// The viewer's bar: 42 high, flat, 39 x 38 buttons, edge lines at top and bottom.
struct ViewerBar {
  ViewerBar() {
    form.SetClientWidth(300);
    images->SetWidth(4);
    images->SetHeight(4);
    TBitmap image, mask;
    Glyph(image, mask, 2);
    images->Add(image, &mask);
    bar->SetParent(&form);
    bar->SetHeight(42);
    bar->SetFlat(true);
    bar->SetButtonWidth(39);
    bar->SetButtonHeight(38);
    bar->SetEdgeBorders(ebTop | ebBottom);
    bar->SetImages(images);
    bar->SetShowHint(true);
    for (TToolButtonStyle style : {tbsButton, tbsSeparator, tbsCheck}) {
      auto* b = new TToolButton(&form);
      b->SetParent(bar);
      b->SetStyle(style);
      // The size before this button is added, halved as an integer: 0, 1 and 2 give 0, 0 and 1.
      // The plain button thus logs 0 and the check button 1, which tells them apart in `clicks`.
      b->SetImageIndex(static_cast<int>(buttons.size()) / 2);
      b->OnClick = [this](TObject* Sender) { clicks.push_back(static_cast<TToolButton*>(Sender)->ImageIndex()); };
      buttons.push_back(b);
    }
    ShowAndActivate(form);
  }
  // Must stay the first member: the image list and the bar are created with its address as their
  // owner.
  TForm form{nullptr};
  TImageList* images = new TImageList(&form);
  TToolBar* bar = new TToolBar(&form);
  std::vector<TToolButton*> buttons;
  std::vector<int> clicks;
};

TEST(ToolBar, ButtonsLieInARowBetweenTheEdgeLines) {
  ViewerBar b;
  EXPECT_EQ(b.bar->BoundsRect(), Bounds(0, 0, 300, 42));
  // The edge lines take 2 pixels at the top and 2 at the bottom, which leaves 38 of the 42 for the
  // buttons. Lefts add up from the widths: 39, then the separator's 8, makes 47.
  EXPECT_EQ(b.buttons[0]->BoundsRect(), Bounds(0, 2, 39, 38));
  EXPECT_EQ(b.buttons[1]->BoundsRect(), Bounds(39, 2, 8, 38));
  EXPECT_EQ(b.buttons[2]->BoundsRect(), Bounds(47, 2, 39, 38));
  // A hidden button takes no room, so the third one moves up to the new width of the first, 20.
  b.buttons[1]->SetVisible(false);
  b.bar->SetButtonWidth(20);
  EXPECT_EQ(b.buttons[2]->BoundsRect(), Bounds(20, 2, 20, 38));

  const QImage bar = Grab(*b.bar);
  // Column 299 lies to the right of the last button, where the bar's own edge lines can be seen.
  EXPECT_EQ(bar.pixel(299, 0), Rgb(clBtnShadow));
  EXPECT_EQ(bar.pixel(299, 1), Rgb(clBtnHighlight));
  EXPECT_EQ(bar.pixel(299, 40), Rgb(clBtnShadow));
  EXPECT_EQ(bar.pixel(299, 41), Rgb(clBtnHighlight));
}

TEST(ToolBar, FlatButtonsShowTheirGlyphAndStateAndClick) {
  ViewerBar b;
  TToolButton* plain = b.buttons[0];
  TToolButton* check = b.buttons[2];
  // The glyph is centred; its masked corner shows the face.
  QImage face = Grab(*plain);
  // The 4 x 4 glyph starts at (39 - 4) / 2 = 17 across and (38 - 4) / 2 = 17 down, and ends at 20.
  // So (17, 17) is the masked corner and (21, 21) the first pixel past the glyph.
  EXPECT_EQ(face.pixel(17, 17), Rgb(clBtnFace));
  EXPECT_EQ(face.pixel(18, 17), Rgb(clRed));
  EXPECT_EQ(face.pixel(20, 20), Rgb(clRed));
  EXPECT_EQ(face.pixel(21, 21), Rgb(clBtnFace));
  EXPECT_EQ(plain->Widget()->toolTip(), "") << "no hint set";
  plain->SetHint("Open");
  EXPECT_EQ(plain->Widget()->toolTip(), "Open");

  Click(*check->Widget(), QPoint(5, 5));
  EXPECT_TRUE(check->Down());
  EXPECT_EQ(Grab(*check).pixel(0, 0), Rgb(clBtnShadow)) << "a button that is down is sunken";
  Click(*check->Widget(), QPoint(5, 5));
  EXPECT_FALSE(check->Down());

  plain->SetEnabled(false);
  Click(*plain->Widget(), QPoint(5, 5));
  // Both entries come from the check button, once going down and once coming up; a click let
  // through by the disabled button would have added a 0.
  EXPECT_EQ(b.clicks, (std::vector<int>{1, 1}));
  EXPECT_EQ(Grab(*plain).pixel(19, 18), Rgb(clBtnShadow)) << "a disabled glyph is engraved";

  // A button without a handler of its own runs its menu item.
  TComponent owner(nullptr);
  auto* item = new TMenuItem(&owner);
  int itemClicks = 0;
  item->OnClick = [&](TObject*) { ++itemClicks; };
  plain->SetEnabled(true);
  // The fixture gave the button a handler, which has to go before the menu item is run in its
  // place.
  plain->OnClick = nullptr;
  plain->SetMenuItem(item);
  Click(*plain->Widget(), QPoint(5, 5));
  EXPECT_EQ(itemClicks, 1);
  item->Free();
  // Freeing the item also clears the button's reference to it, so no dangling pointer is left
  // behind.
  EXPECT_EQ(plain->MenuItem(), nullptr);
}

TEST(StatusBar, PanelsLieSideBySideTheLastToTheEnd) {
  TForm form(nullptr);
  form.SetClientWidth(300);
  auto* status = new TStatusBar(&form);
  status->SetParent(&form);
  status->AddPanel()->SetWidth(100);
  TStatusPanel* second = status->AddPanel();
  second->SetWidth(50);
  second->SetText("Ready");
  EXPECT_EQ(status->PanelRect(0), (TRect{0, 2, 100, 19}));
  // The last panel ignores its width of 50 and runs to the bar's end at 300. It starts at 102
  // because 2 pixels separate it from the first.
  EXPECT_EQ(status->PanelRect(1), (TRect{102, 2, 300, 19}));
  EXPECT_THROW(status->Panels(2), EListError);
  const QImage shown = Grab(*status);
  EXPECT_EQ(shown.pixel(0, 2), Rgb(clBtnShadow));
  // Right and bottom are exclusive, so the rectangle {0, 2, 100, 19} has its last pixel at (99,
  // 18).
  EXPECT_EQ(shown.pixel(99, 18), Rgb(clBtnHighlight));
  status->DeletePanel(0);
  // The remaining panel is now both first and last, so it takes the whole width.
  EXPECT_EQ(status->PanelRect(0), (TRect{0, 2, 300, 19}));
}

TEST(Panel, BevelsFrameItAndKeepAlignedChildrenInside) {
  TForm form(nullptr);
  auto* panel = new TPanel(&form);
  panel->SetParent(&form);
  panel->SetBounds(0, 0, 100, 22);
  panel->SetColor(clYellow);
  auto* inner = new TPanel(&form);
  inner->SetParent(panel);
  inner->SetAlign(alClient);
  inner->SetBevelOuter(bvNone);
  EXPECT_EQ(inner->BoundsRect(), (TRect{1, 1, 99, 21}));
  panel->SetBevelOuter(bvLowered);
  panel->SetBevelInner(bvRaised);
  panel->SetBorderWidth(2);
  // Each side loses 1 for the outer bevel, 2 for the border and 1 for the inner bevel: 4 in all,
  // so 100 x 22 leaves 4 to 96 across and 4 to 18 down.
  EXPECT_EQ(inner->BoundsRect(), (TRect{4, 4, 96, 18}));

  // The child would cover the middle of the panel, whose own colour is sampled below.
  inner->SetVisible(false);
  const QImage shown = Grab(*panel);
  // A lowered bevel has its shadow at the top left and its highlight at the bottom right. The
  // raised inner one, 3 pixels further in, has them the other way round.
  EXPECT_EQ(shown.pixel(0, 0), Rgb(clBtnShadow));
  EXPECT_EQ(shown.pixel(99, 21), Rgb(clBtnHighlight));
  EXPECT_EQ(shown.pixel(1, 1), Rgb(clYellow)) << "the border between the bevels";
  EXPECT_EQ(shown.pixel(3, 3), Rgb(clBtnHighlight));
  EXPECT_EQ(shown.pixel(96, 17), Rgb(clBtnShadow));
  EXPECT_EQ(shown.pixel(50, 10), Rgb(clYellow));
}

TEST(Label, TakesTheSizeOfItsCaptionAndShowsItsParentWhenTransparent) {
  TForm form(nullptr);
  form.SetColor(clLime);
  auto* label = new TLabel(&form);
  label->SetParent(&form);
  label->SetCaption("Short");
  const int shortWidth = label->Width();
  label->SetCaption("A much longer caption");
  EXPECT_GT(label->Width(), shortWidth);
  EXPECT_GT(label->Height(), 5);
  label->SetCaption("");
  label->SetColor(clRed);
  EXPECT_EQ(Grab(*label).pixel(0, 0), Rgb(clRed));
  label->SetTransparent(true);
  ShowAndActivate(form);
  // The whole window is grabbed, since the colour behind a transparent label belongs to the form.
  // The conversion makes the pixels opaque, so they can be compared with Rgb().
  const QImage window = form.Window()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QPoint at = label->Widget()->mapTo(form.Window(), QPoint(1, 1));
  EXPECT_EQ(window.pixel(at), Rgb(clLime));
}

TEST(StdCtrls, CheckAndRadioButtonsClickWhenSetAsWhenClicked) {
  TForm form(nullptr);
  std::vector<std::string> clicks;
  auto* box = new TCheckBox(&form);
  box->SetParent(&form);
  box->OnClick = [&](TObject*) { clicks.push_back(box->Checked() ? "box on" : "box off"); };
  std::vector<TRadioButton*> radios;
  for (int i = 0; i < 3; ++i) {
    auto* r = new TRadioButton(&form);
    r->SetParent(&form);
    r->SetBounds(0, 20 + 20 * i, 100, 17);
    // `i` is captured by value, as the handler runs after the loop variable is gone.
    r->OnClick = [&clicks, i](TObject*) { clicks.push_back("radio " + std::to_string(i)); };
    radios.push_back(r);
  }
  ShowAndActivate(form);
  box->SetChecked(true);
  // The state does not change, so nothing is logged.
  box->SetChecked(true);
  Click(*box->Widget(), QPoint(5, 8));
  radios[0]->SetChecked(true);
  Click(*radios[2]->Widget(), QPoint(5, 8));
  // Already checked, yet a real click is still reported, hence the second "radio 2". Neither
  // unchecking by code below nor radio 0 losing its mark to another button adds an entry.
  Click(*radios[2]->Widget(), QPoint(5, 8));
  radios[2]->SetChecked(false);
  EXPECT_EQ(clicks, (std::vector<std::string>{"box on", "box off", "radio 0", "radio 2", "radio 2"}));
  EXPECT_FALSE(radios[0]->Checked());
  EXPECT_FALSE(radios[2]->Checked());
}

TEST(StdCtrls, EditReportsChangesAndLetsKeyHandlersRefuseKeys) {
  TForm form(nullptr);
  auto* edit = new TEdit(&form);
  edit->SetParent(&form);
  std::vector<std::string> changes;
  edit->OnChange = [&](TObject*) { changes.push_back(edit->Text()); };
  edit->OnKeyPress = [](TObject*, char& Key) {
    // A key set to 0 is dropped before it reaches the text.
    if (Key == 'x') Key = 0;
  };
  edit->SetMaxLength(4);
  // Makes the edit the focused control when the form is shown, as the keys below are sent to the
  // form's window and not to the edit.
  form.SetActiveControl(edit);
  ShowAndActivate(form);
  edit->SetText("ab");
  PressKey(*form.Window(), Qt::Key_X, Qt::NoModifier, "x");
  PressKey(*form.Window(), Qt::Key_C, Qt::NoModifier, "c");
  PressKey(*form.Window(), Qt::Key_D, Qt::NoModifier, "d");
  // The text already has its four characters, so this key alters nothing and reports no change.
  PressKey(*form.Window(), Qt::Key_E, Qt::NoModifier, "e");
  EXPECT_EQ(edit->Text(), "abcd");
  EXPECT_EQ(changes, (std::vector<std::string>{"ab", "abc", "abcd"}));
  // A key the line edit leaves (Enter) reaches the handlers once, not again
  // as Qt hands it on to the control's own widget.
  int downs = 0, presses = 0;
  // This handler and the next count Enter by adding the result of a comparison, 0 or 1; a key
  // delivered twice would show up as 2.
  edit->OnKeyDown = [&](TObject*, uint16_t& Key, TShiftState) { downs += Key == VK_RETURN; };
  edit->OnKeyPress = [&](TObject*, char& Key) { presses += Key == '\r'; };
  PressKey(*form.Window(), Qt::Key_Return, Qt::NoModifier, "\r");
  EXPECT_EQ(downs, 1);
  EXPECT_EQ(presses, 1);
}

TEST(StdCtrls, ListsFollowTheirItemsAndReportOnlyTheUsersChoices) {
  TForm form(nullptr);
  auto* combo = new TComboBox(&form);
  combo->SetParent(&form);
  combo->SetStyle(csDropDownList);
  int comboChanges = 0;
  combo->OnChange = [&](TObject*) { ++comboChanges; };
  combo->Items().SetCommaText("JPEG,GIF,PNG");
  combo->SetItemIndex(1);
  EXPECT_EQ(combo->Text(), "GIF");
  combo->SetText("PNG");
  EXPECT_EQ(combo->ItemIndex(), 2);
  combo->Items().Delete(0);
  EXPECT_EQ(static_cast<QComboBox*>(combo->Widget()->focusProxy())->count(), 2);
  // QComboBox emits `activated` for a choice by the user, so emitting it stands in for one. The
  // count of 1 shows that the index, text and item changes made by code above were not reported.
  emit static_cast<QComboBox*>(combo->Widget()->focusProxy())->activated(0);
  EXPECT_EQ(comboChanges, 1);

  auto* list = new TListBox(&form);
  list->SetParent(&form);
  list->SetBounds(0, 30, 100, 100);
  int listClicks = 0;
  list->OnClick = [&](TObject*) { ++listClicks; };
  list->SetSorted(true);
  list->Items().Add("b");
  list->Items().Add("a");
  list->Items().Add("c");
  // The control's focus proxy is the Qt list itself; the cast relies on that.
  auto* rows = static_cast<QListWidget*>(list->Widget()->focusProxy());
  ASSERT_EQ(rows->count(), 3);
  EXPECT_EQ(rows->item(0)->text(), "a");
  EXPECT_EQ(list->ItemIndex(), -1);
  list->SetItemIndex(2);
  EXPECT_EQ(list->ItemIndex(), 2);
  EXPECT_EQ(listClicks, 0);
  ShowAndActivate(form);
  // An item view takes its mouse events on the viewport, and visualItemRect is given in the
  // viewport's coordinates too.
  Click(*rows->viewport(), rows->visualItemRect(rows->item(1)).center());
  EXPECT_EQ(list->ItemIndex(), 1);
  EXPECT_EQ(listClicks, 1);
  EXPECT_THROW(list->Selected(3), EListError);
}

TEST(StdCtrls, OwnerDrawnListRowsAreItemHeightHighAndDrawnByTheControl) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 200, 160);
  auto* list = new TListBox(&form);
  list->SetParent(&form);
  list->SetBounds(0, 0, 120, 100);
  list->SetStyle(lbOwnerDrawFixed);
  list->SetItemHeight(20);
  std::vector<std::pair<int, TOwnerDrawState>> drawn;
  list->OnDrawItem = [&](TWinControl* Control, int Index, const TRect& Rect, TOwnerDrawState State) {
    EXPECT_EQ(Control, list);
    EXPECT_EQ(Rect.Height(), 20);
    drawn.emplace_back(Index, State);
    // Clears the row with the brush as the control set it up, before the brush is changed for the
    // mark.
    list->Canvas().FillRect(Rect);
    // A mark whose colour tells the row.
    list->Canvas().Brush().SetColor(Index == 0 ? clRed : clBlue);
    // The mark covers 2 to 9 from the row's corner. With rows 20 high, (5, 5) lies in the first
    // row's mark and (5, 25) in that of the second.
    list->Canvas().FillRect(TRect{Rect.Left + 2, Rect.Top + 2, Rect.Left + 10, Rect.Top + 10});
  };
  list->Items().SetCommaText("one,two");
  list->SetItemIndex(1);
  ShowAndActivate(form);
  auto* rows = static_cast<QListWidget*>(list->Widget()->focusProxy());
  EXPECT_EQ(rows->visualItemRect(rows->item(1)).top(), 20);
  const QImage shot = rows->viewport()->grab().toImage();
  EXPECT_EQ(shot.pixel(5, 5), Rgb(clRed));
  EXPECT_EQ(shot.pixel(5, 25), Rgb(clBlue));
  bool secondSelected = false;
  for (const auto& [index, state] : drawn) {
    // A row may be drawn more than once. For row 1 the last state counts, while row 0 may not be
    // selected in any of its drawings.
    if (index == 1) secondSelected = (state & odSelected) != 0;
    else EXPECT_FALSE(state & odSelected);
  }
  EXPECT_TRUE(secondSelected);
  EXPECT_EQ(list->Perform(LB_GETITEMHEIGHT, 0, 0), 20);
}

TEST(StdCtrls, CheckListMarksStayWithTheirLinesAndOnlyTheUsersTicksAreTold) {
  TForm form(nullptr);
  auto* list = new TCheckListBox(&form);
  list->SetParent(&form);
  int told = 0;
  list->OnClickCheck = [&](TObject*) { ++told; };
  list->Items().SetCommaText("Red,Green,Blue");
  list->SetChecked(1, true);
  list->SetChecked(7, true);
  list->Items().Add("Gray");
  EXPECT_TRUE(list->Checked(1)) << "a new line keeps the marks of the others";
  EXPECT_FALSE(list->Checked(3));
  EXPECT_EQ(told, 0);
  // Tick acts as the user, so these two are reported, unlike the SetChecked calls above.
  controltest::Tick(*list, 3, true);
  controltest::Tick(*list, 1, false);
  EXPECT_EQ(told, 2);
  EXPECT_EQ((std::vector<bool>{list->Checked(0), list->Checked(1), list->Checked(2), list->Checked(3)}),
            (std::vector<bool>{false, false, false, true}));
}

TEST(ExtCtrls, RadioGroupButtonsFollowItsItemsAndTellTheChoice) {
  TForm form(nullptr);
  auto* group = new TRadioGroup(&form);
  group->SetParent(&form);
  group->SetBounds(0, 0, 210, 105);
  std::vector<int> told;
  group->OnClick = [&](TObject*) { told.push_back(group->ItemIndex()); };
  group->Items().SetCommaText("GIF,JPG,PNG");
  group->SetColumns(2);
  ASSERT_NE(group->Buttons(2), nullptr);
  EXPECT_EQ(group->Buttons(1)->Caption(), "JPG");
  // Three items in two columns make two rows, filled downwards: items 0 and 1 in the first column,
  // item 2 at the top of the second.
  EXPECT_EQ(group->Buttons(2)->Left(), 8 + 100) << "two to the first column";
  EXPECT_EQ(group->Buttons(1)->Top(), group->Buttons(0)->Top() + group->Buttons(0)->Height());
  // Choosing by code is told as well: this call gives the 1 in `told`, and the click below gives
  // the 2.
  group->SetItemIndex(1);
  ShowAndActivate(form);
  Click(*group->Buttons(2)->Widget(), QPoint(5, group->Buttons(2)->Height() / 2));
  EXPECT_FALSE(group->Buttons(1)->Checked());
  group->Items().Delete(2);
  EXPECT_EQ(group->ItemIndex(), -1) << "the chosen line went";
  // Asking for a button past the end gives null and does not throw. Losing the choice to the
  // deletion adds no entry to `told`.
  EXPECT_EQ(group->Buttons(2), nullptr);
  EXPECT_EQ(told, (std::vector<int>{1, 2}));
}

TEST(StdCtrls, StaticTextTakesItsCaptionsSizeInsideItsFrame) {
  TForm form(nullptr);
  auto* text = new TStaticText(&form);
  text->SetParent(&form);
  text->SetCaption("Preparing File...");
  const int plain = text->Width();
  EXPECT_EQ(plain, text->CaptionWidth());
  text->SetBorderStyle(sbsSunken);
  // The frame adds one pixel on each side to the width of the caption.
  EXPECT_EQ(text->Width(), plain + 2);
  const QImage shown = Grab(*text);
  EXPECT_EQ(shown.pixel(0, 0), Rgb(clBtnShadow));
  EXPECT_EQ(shown.pixel(text->Width() - 1, text->Height() - 1), Rgb(clBtnHighlight));
}

TEST(StdCtrls, MemoLinesAndTextAreOneAndTypingChangesBoth) {
  TForm form(nullptr);
  auto* memo = new TMemo(&form);
  memo->SetParent(&form);
  int changes = 0;
  memo->OnChange = [&](TObject*) { ++changes; };
  memo->Lines().Add("first");
  memo->Lines().Add("second");
  EXPECT_EQ(memo->Text(), "first\nsecond");
  memo->SetText("one\ntwo\nthree");
  EXPECT_EQ(memo->Lines().Count(), 3);
  EXPECT_EQ(memo->Lines()[2], "three");
  controltest::Type(*memo, "typed");
  EXPECT_EQ(memo->Lines().Count(), 1);
  EXPECT_EQ(memo->Lines()[0], "typed");
  // Two Adds and one SetText make 3, and the five letters of "typed" make 5. The old text
  // disappears with the first letter, without a report of its own.
  EXPECT_EQ(changes, 3 + 5);
  memo->SetScrollBars(ssBoth);
  EXPECT_EQ(memo->ScrollBars(), ssBoth);
}

TEST(Controls, HintsShowWhereTheParentsShowHintSaysAndFocusChangesAreTold) {
  TForm form(nullptr);
  auto* edit = new TEdit(&form);
  edit->SetParent(&form);
  auto* other = new TEdit(&form);
  other->SetParent(&form);
  other->SetTop(40);
  edit->SetHint("Name");
  other->SetHint("Address");
  EXPECT_EQ(edit->Widget()->toolTip(), "") << "the form shows no hints by default";
  form.SetShowHint(true);
  EXPECT_EQ(edit->Widget()->toolTip(), "Name");
  // Setting the value on the control cuts it loose from the form's setting, so ParentShowHint
  // turns false and the hint goes, though the form still shows hints.
  other->SetShowHint(false);
  EXPECT_FALSE(other->ParentShowHint());
  EXPECT_EQ(other->Widget()->toolTip(), "");

  std::vector<std::string> focus;
  edit->OnEnter = [&](TObject*) { focus.push_back("enter name"); };
  edit->OnExit = [&](TObject*) { focus.push_back("exit name"); };
  other->OnEnter = [&](TObject*) { focus.push_back("enter address"); };
  ShowAndActivate(form);
  other->SetFocus();
  // Showing the form has already moved the focus. `other` is focused first and the log emptied, so
  // that the two moves below start from a known place; `other` has no OnExit handler, so the first
  // entry is "enter name".
  focus.clear();
  edit->SetFocus();
  other->SetFocus();
  EXPECT_EQ(focus, (std::vector<std::string>{"enter name", "exit name", "enter address"}));

  // A font of its own, in its colour, once set; a combo box's text too.
  edit->Font().SetColor(clGrayText);
  // Compared on the Qt widget inside the control, as that is the one whose palette colours the
  // text.
  EXPECT_EQ(controltest::NativeOf(*edit)->palette().color(QPalette::Text), QtColor(clGrayText));
  auto* combo = new TComboBox(&form);
  combo->SetParent(&form);
  combo->Font().SetColor(clGrayText);
  EXPECT_EQ(controltest::NativeOf(*combo)->palette().color(QPalette::Text), QtColor(clGrayText));
}

}  // namespace
