// The up-down edit: what is typed stays, other text stands for the box's
// Invalid value, and arrows and keys step within Min..Max.

#include "widgets/updownedit.h"

#include <gtest/gtest.h>

#include "platform/gui/controls/updown.h"
#include "platform/gui/tests/controlinput.h"
#include "platform/gui/tests/formtestutil.h"
#include "platform/gui/window/form.h"

namespace {

TEST(UpDownEdit, KeepsWhatIsTypedAndStepsFromItsValueWithinTheRange) {
  TForm form(nullptr);
  // Invalid is 1, inside the range but no multiple of the step, so a fallback is easily
  // recognised: stepping from "abc" gives 1 + 10 = 11.
  auto* box = new TUpDownEdit(&form, -100, 100, 10, 1);
  box->SetParent(&form);
  box->SetBounds(10, 10, 72, 21);
  int changes = 0;
  box->OnChange = [&](TObject*) { ++changes; };
  controltest::Type(*box, "abc");
  EXPECT_EQ(box->Text(), "abc");
  EXPECT_EQ(box->Value(), 1) << "text that is no number stands for Invalid";
  box->StepBy(1);
  EXPECT_EQ(box->Text(), "11");
  box->SetValue(95);
  // 95 + 10 would be 105; the step stops at Max instead of being refused.
  box->StepBy(1);
  EXPECT_EQ(box->Value(), 100);
  controltest::Type(*box, " 7");
  EXPECT_EQ(box->Value(), 1) << "a number with anything around it is no number";
  controltest::Type(*box, "-999");
  // Only the value read is limited. The text typed is not rewritten.
  EXPECT_EQ(box->Value(), -100);
  EXPECT_GT(changes, 4);
}

TEST(UpDownEdit, ItsArrowsAndTheUpAndDownKeysStep) {
  TForm form(nullptr);
  auto* box = new TUpDownEdit(&form, 0, 359, 1);
  box->SetParent(&form);
  box->SetBounds(10, 10, 72, 21);
  // The constructor makes the arrows the edit's first child.
  auto* arrows = dynamic_cast<TUpDown*>(box->Controls(0));
  ASSERT_NE(arrows, nullptr);
  EXPECT_EQ(arrows->BoundsRect(), (TRect{72 - arrows->Width(), 0, 72, 21})) << "over the edit's right end";
  formtest::ShowAndActivate(form);
  box->SetFocus();
  // Y = 3 falls in the upper arrow of the 21-pixel height, so two clicks count up to 2.
  formtest::Click(*arrows->Widget(), QPoint(5, 3));
  formtest::Click(*arrows->Widget(), QPoint(5, 3));
  EXPECT_EQ(box->Value(), 2);
  // Sent to the form's window, so the key reaches the box only through the focus set above.
  formtest::PressKey(*form.Window(), Qt::Key_Down);
  EXPECT_EQ(box->Value(), 1);
  EXPECT_EQ(box->Text(), "1");
}

}  // namespace
