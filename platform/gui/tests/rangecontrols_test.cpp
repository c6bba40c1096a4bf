// The track bar and the up-down arrows: positions kept within their range,
// each change told once, and the arrows working on their associate edit.

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QSlider>
#include <string>
#include <vector>

#include "platform/gui/controls/stdctrls.h"
#include "platform/gui/controls/trackbar.h"
#include "platform/gui/controls/updown.h"
#include "platform/gui/tests/controlinput.h"
#include "platform/gui/tests/formtestutil.h"
#include "platform/gui/window/form.h"

using formtest::ShowAndActivate;

namespace {

TEST(TrackBar, PositionStaysInRangeAndEveryChangeIsToldOnce) {
  TForm form(nullptr);
  auto* bar = new TTrackBar(&form);
  bar->SetParent(&form);
  std::vector<int> told;
  bar->OnChange = [&](TObject*) { told.push_back(bar->Position()); };
  // Widening the range around the starting position moves nothing, so told stays empty until the
  // first SetPosition.
  bar->SetMin(-100);
  bar->SetMax(100);
  bar->SetPosition(50);
  bar->SetPosition(50);
  // Held at 100 and told as 100, not as the 400 asked for. The repeated 50 before it is not told
  // at all.
  bar->SetPosition(400);
  EXPECT_EQ(bar->Position(), 100);
  // The keys move it by its line and page sizes, as the user's drag does.
  bar->SetLineSize(3);
  bar->SetPageSize(20);
  ShowAndActivate(form);
  // The keys are sent to the form's window, so the form has to be active and the bar focused
  // before they can reach it.
  bar->SetFocus();
  formtest::PressKey(*form.Window(), Qt::Key_Left);
  formtest::PressKey(*form.Window(), Qt::Key_PageDown);
  // Left takes one line, 100 - 3 = 97, and Page Down one page, 97 - 20 = 77.
  EXPECT_EQ(told, (std::vector<int>{50, 100, 97, 77}));
  bar->SetThumbLength(10);
  EXPECT_EQ(controltest::NativeOf(*bar)->style()->pixelMetric(QStyle::PM_SliderControlThickness), 10);
}

// form comes first because it owns the other two. The edit gets its bounds before it becomes the
// associate, since the arrows take their room out of them.
struct Arrows {
  Arrows() {
    edit->SetParent(&form);
    edit->SetBounds(10, 10, 100, 21);
    arrows->SetMin(0);
    arrows->SetMax(1500);
    arrows->SetIncrement(10);
    arrows->SetAssociate(edit);
    arrows->OnClick = [this](TObject*, TUDBtnType Button) { steps.push_back(Button == btNext ? "up" : "down"); };
  }
  TForm form{nullptr};
  TEdit* edit = new TEdit(&form);
  TUpDown* arrows = new TUpDown(&form);
  std::vector<std::string> steps;
};

TEST(UpDown, TheAssociateGivesUpItsRightEndAndShowsThePosition) {
  Arrows a;
  EXPECT_EQ(a.arrows->Parent(), &a.form);
  // The edit ran from 10 to 110; the arrows take the last 16 pixels, so it now ends at 94, where
  // they begin.
  EXPECT_EQ(a.edit->BoundsRect(), (TRect{10, 10, 94, 31}));
  EXPECT_EQ(a.arrows->BoundsRect(), (TRect{94, 10, 110, 31}));
  EXPECT_EQ(a.edit->Text(), "0");
  a.arrows->SetPosition(1234);
  EXPECT_EQ(a.edit->Text(), "1,234");
  a.arrows->SetThousands(false);
  EXPECT_EQ(a.edit->Text(), "1234");
}

TEST(UpDown, StepsStartFromWhatIsTypedAndStopOrWrapAtTheEnds) {
  Arrows a;
  a.edit->SetText("1,495");
  a.arrows->Step(btNext);
  // The typed text is read with its separator: 1495 + 10 is 1505, held at the maximum of 1500.
  EXPECT_EQ(a.arrows->Position(), 1500);
  a.arrows->Step(btNext);
  EXPECT_EQ(a.edit->Text(), "1,500") << "it stops at Max";
  a.edit->SetText("no number");
  a.arrows->Step(btPrev);
  EXPECT_EQ(a.edit->Text(), "1,490") << "from the position when the text is none";
  a.arrows->SetWrap(true);
  a.edit->SetText("5");
  // 5 - 10 falls below the minimum of 0, so with wrapping on it comes out at the maximum.
  a.arrows->Step(btPrev);
  EXPECT_EQ(a.arrows->Position(), 1500);
  a.arrows->OnChanging = [](TObject*, bool& Allow) { Allow = false; };
  a.arrows->Step(btPrev);
  EXPECT_EQ(a.arrows->Position(), 1500);
  // Five steps but four entries: the step that stopped at the maximum still counts as a click, the
  // refused one does not.
  EXPECT_EQ(a.steps, (std::vector<std::string>{"up", "up", "down", "down"}));
}

TEST(UpDown, ClicksAndTheAssociatesArrowKeysStep) {
  Arrows a;
  ShowAndActivate(a.form);
  a.edit->SetFocus();
  // The arrows are 16 wide and 21 high, so y = 3 hits the upper one and y = 18 below hits the
  // lower.
  formtest::Click(*a.arrows->Widget(), QPoint(8, 3));
  EXPECT_EQ(a.edit->Text(), "10");
  EXPECT_TRUE(a.edit->Focused()) << "the arrows leave the focus in the edit";
  formtest::Click(*a.arrows->Widget(), QPoint(8, 18));
  formtest::PressKey(*a.form.Window(), Qt::Key_Up);
  formtest::PressKey(*a.form.Window(), Qt::Key_Up);
  // Up, down, up, up: 10, 0, 10, 20.
  EXPECT_EQ(a.arrows->Position(), 20);
  a.arrows->SetArrowKeys(false);
  formtest::PressKey(*a.form.Window(), Qt::Key_Up);
  // The last Up key, pressed with ArrowKeys off, adds no entry.
  EXPECT_EQ(a.steps, (std::vector<std::string>{"up", "down", "up", "up"}));
}

TEST(UpDown, AnAssociateThatGoesIsForgotten) {
  TForm form(nullptr);
  auto* edit = new TEdit(&form);
  edit->SetParent(&form);
  TUpDown arrows(nullptr);
  arrows.SetAssociate(edit);
  edit->Free();
  EXPECT_EQ(arrows.Associate(), nullptr);
  // Setting a position writes it to the associate's text, so this must work with the edit gone.
  arrows.SetPosition(3);
  EXPECT_EQ(arrows.Position(), 3);
}

}  // namespace
