// The wide drop-down combo box measures its items in its owner form's font;
// the horizontally scrolling list box keeps its extent on its widest item.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QListWidget>
#include <QScrollBar>
#include <string>

#include "platform/gui/controls/listmessages.h"
#include "platform/gui/tests/formtestutil.h"
#include "widgets/enhcombo.h"
#include "widgets/listboxhrz.h"

namespace {

TEST(EnhCombo, TheListIsAsWideAsItsWidestItemInTheFormsFont) {
  TForm form(nullptr);
  form.Font().SetHeight(-20);
  auto* combo = new TEnhCombo(&form);
  combo->SetParent(&form);
  combo->SetBounds(10, 10, 60, 21);
  formtest::ShowAndActivate(form);
  // An off-screen canvas with the form's font gives the expected widths independently of the combo
  // box.
  TImageDC dc;
  dc.Canvas().Font().Assign(form.Font());
  // Each item only grows the running width when wider than it: a, then a + 8 for the first.
  const struct {
    std::string first, second;
  } cases[] = {{"Documents", "Pictures of the summer"}, {"Pictures of the summer", "Documents"}};
  for (const auto& c : cases) {
    combo->Items().Clear();
    combo->Items().Add(c.first);
    combo->Items().Add(c.second);
    const int a = dc.Canvas().TextWidth(c.first), b = dc.Canvas().TextWidth(c.second);
    // With a = 70 and b = 150 the result is 158, and 158 again in the other order. If b were 75
    // the first item's 78 would stand, since the margin of 8 is part of the running width.
    const int expected = b > a + 8 ? b + 8 : a + 8;
    // Items are measured for the opening, so the width is read while the list is down.
    combo->SetDroppedDown(true);
    EXPECT_EQ(combo->Perform(CB_GETDROPPEDWIDTH, 0, 0), expected) << c.first;
    // The Qt combo box sits inside the control's widget as its focus proxy. Its view's window is
    // the drop-down itself.
    auto* native = static_cast<QComboBox*>(combo->Widget()->focusProxy());
    EXPECT_GE(native->view()->window()->width(), expected);
    combo->SetDroppedDown(false);
  }
  // A fixed width replaces the measured one.
  combo->SetDropDownFixedWidth(250);
  combo->SetDroppedDown(true);
  EXPECT_EQ(combo->Perform(CB_GETDROPPEDWIDTH, 0, 0), 250);
  combo->SetDroppedDown(false);
}

TEST(ListBoxHrz, TheExtentCoversTheWidestItem) {
  TForm form(nullptr);
  auto* list = new TListBoxHrz(&form);
  list->SetParent(&form);
  list->SetBounds(0, 0, 200, 120);
  formtest::ShowAndActivate(form);
  auto* rows = static_cast<QListWidget*>(list->Widget()->focusProxy());
  TImageDC dc;
  dc.Canvas().Font().Assign(list->Font());
  // The two extra letters are the margin the list box adds to each item.
  auto width = [&](const std::string& s) { return dc.Canvas().TextWidth(s + "XX"); };

  const std::string wide(80, 'W'), narrow = "short";  // far wider and narrower than the box
  list->Items().Add(narrow);
  EXPECT_EQ(list->CurrentWidth(), width(narrow));
  list->Items().Add(wide);
  EXPECT_EQ(list->CurrentWidth(), width(wide));
  // The scroll bar's range is updated while events are processed, not within the call to Add.
  controltest::PumpFor(10);
  EXPECT_GT(rows->horizontalScrollBar()->maximum(), 0);
  list->Items().Insert(0, "mid");
  EXPECT_EQ(list->CurrentWidth(), width(wide)) << "only a wider item grows it";
  // After the insertion at 0 the order is "mid", "short", wide, so index 2 removes the widest.
  list->Items().Delete(2);
  EXPECT_EQ(list->CurrentWidth(), width(narrow)) << "a deletion measures anew";
  list->SetTabWidth(5);
  list->Font().SetHeight(-30);
  // The canvas holds its own copy of the font and has to be given the new one before comparing.
  dc.Canvas().Font().Assign(list->Font());
  EXPECT_EQ(list->CurrentWidth(), width(narrow) + 5) << "so does a font change";
  list->Items().Clear();
  // An empty list has no extent at all, not even the margin or the tab width.
  EXPECT_EQ(list->CurrentWidth(), 0);
  controltest::PumpFor(10);
  EXPECT_EQ(rows->horizontalScrollBar()->maximum(), 0);
  EXPECT_EQ(rows->count(), 0);
}

}  // namespace
