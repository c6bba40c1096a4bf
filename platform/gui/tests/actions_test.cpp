/*
 * Tests that one action drives every menu item and button linked to it. The Window fixture builds
 * the form, its menus, a tool bar and the action, and records the Sender of each run. The tests
 * then check how state spreads and commands run, how update rules are called, and how links are
 * dropped when an item, the action or its list is freed.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <vector>

#include "platform/gui/controls/actions.h"
#include "platform/gui/controls/imagelist.h"
#include "platform/gui/controls/menus.h"
#include "platform/gui/controls/toolbar.h"
#include "platform/gui/tests/formtestutil.h"
#include "platform/gui/window/form.h"
#include "platform/gui/window/keys.h"

namespace {

// A window with one command shown three times: in its menu, in a pop-up
// menu and as a tool button. The action may have another owner than the
// items, so that both ways of hearing of an end are used.
struct Window {
  // Without ActionOwner the form owns the list and the action as well. A given owner must outlive
  // this fixture, whose items are linked to its action.
  explicit Window(TComponent* ActionOwner = nullptr) {
    menu->Items()->Add(file);
    file->SetCaption("&File");
    form.SetMenu(menu);
    bar->SetParent(&form);
    bar->SetShowHint(true);
    list = new TActionList(ActionOwner ? ActionOwner : &form);
    action = new TAction(ActionOwner ? ActionOwner : &form);
    action->SetActionList(list);
    action->SetCaption("&Zip...");
    action->SetShortCut(ShortCut('Z', ssCtrl));
    action->SetHint("Zip Image");
    action->SetImageIndex(2);
    // Captures this, so the fixture has to stay where it was built.
    action->OnExecute = [this](TObject* Sender) { runs.push_back(Sender); };
    item->SetAction(action);
    file->Add(item);
    popupItem->SetAction(action);
    popup->Items()->Add(popupItem);
    button->SetAction(action);
    button->SetParent(bar);
  }
  // Declared first because the initialisers below pass its address as owner. The list and the
  // action wait for the constructor's body, where their owner is chosen.
  TForm form{nullptr};
  TMainMenu* menu = new TMainMenu(&form);
  TMenuItem* file = new TMenuItem(&form);
  TPopupMenu* popup = new TPopupMenu(&form);
  TToolBar* bar = new TToolBar(&form);
  TMenuItem* item = new TMenuItem(&form);
  TMenuItem* popupItem = new TMenuItem(&form);
  TToolButton* button = new TToolButton(&form);
  TActionList* list = nullptr;
  TAction* action = nullptr;
  std::vector<TObject*> runs;
};

TEST(Action, ItsItemsAndButtonShowItsStateAndRunIt) {
  Window w;
  for (TMenuItem* item : {w.item, w.popupItem}) {
    EXPECT_EQ(item->Caption(), "&Zip...");
    EXPECT_EQ(item->ShortCut(), ShortCut('Z', ssCtrl));
    // The Qt text carries the shortcut behind a tab, while Caption stays without it.
    EXPECT_EQ(item->QtAction()->text(), "&Zip...\tCtrl+Z");
  }
  EXPECT_EQ(w.button->Hint(), "Zip Image");
  EXPECT_EQ(w.button->Widget()->toolTip(), "Zip Image");
  EXPECT_EQ(w.button->ImageIndex(), 2);

  w.item->Click();
  w.popupItem->Click();
  w.button->Click();
  // The window is shown and made active before input is simulated, as the shortcut and the mouse
  // click go through its widgets.
  formtest::ShowAndActivate(w.form);
  formtest::PressKey(*w.form.Window(), Qt::Key_Z, Qt::ControlModifier);
  formtest::Click(*w.button->Widget(), QPoint(5, 5));
  // Five runs: three direct Click calls, one Ctrl+Z and one mouse click. Comparing the whole
  // vector checks both their number and the Sender of each.
  EXPECT_EQ(w.runs, std::vector<TObject*>(5, w.action)) << "each runs the action, which is the Sender";

  // One change reaches every place.
  w.action->SetEnabled(false);
  w.action->SetChecked(true);
  w.action->SetCaption("&Zip Image...");
  for (TMenuItem* item : {w.item, w.popupItem}) {
    EXPECT_FALSE(item->Enabled());
    EXPECT_FALSE(item->QtAction()->isEnabled());
    EXPECT_TRUE(item->Checked());
    EXPECT_EQ(item->Caption(), "&Zip Image...");
  }
  EXPECT_FALSE(w.button->Enabled());
  // Drops the five earlier runs, so that anything recorded from here on comes from the disabled
  // action.
  w.runs.clear();
  w.item->Click();
  w.popupItem->Click();
  w.button->Click();
  formtest::PressKey(*w.form.Window(), Qt::Key_Z, Qt::ControlModifier);
  formtest::Click(*w.button->Widget(), QPoint(5, 5));
  EXPECT_TRUE(w.runs.empty()) << "a disabled command runs from nowhere";

  w.action->SetVisible(false);
  EXPECT_FALSE(w.item->Visible());
  EXPECT_FALSE(w.item->QtAction()->isVisible());
  EXPECT_FALSE(w.action->Execute());
}

TEST(ActionList, UpdateRunsEachRuleAndAMenuUpdatesOnlyItsItems) {
  Window w;
  bool allowed = false;
  int zipRules = 0, otherRules = 0;
  // The rule sets the state from allowed, so a change of that variable shows only after the rule
  // has run again.
  w.action->OnUpdate = [&](TObject*) {
    ++zipRules;
    w.action->SetEnabled(allowed);
  };
  auto* other = new TAction(&w.form);
  other->SetActionList(w.list);
  other->OnUpdate = [&](TObject*) { ++otherRules; };
  auto* edit = new TMenuItem(&w.form);
  w.menu->Items()->Add(edit);
  auto* otherItem = new TMenuItem(&w.form);
  otherItem->SetAction(other);
  edit->Add(otherItem);
  ASSERT_EQ(w.list->ActionCount(), 2);

  // Going through the list runs both rules once, whatever menu their items are in.
  w.list->UpdateActions();
  EXPECT_EQ(zipRules, 1);
  EXPECT_EQ(otherRules, 1);
  EXPECT_FALSE(w.item->Enabled());
  EXPECT_FALSE(w.button->Enabled());

  allowed = true;
  // Only the File menu is updated: the Zip rule reaches 2 runs while the other stays at 1.
  w.file->UpdateActions();
  EXPECT_EQ(zipRules, 2);
  EXPECT_EQ(otherRules, 1) << "another menu's command";
  // The pop-up item and the button were not updated themselves; they follow because they share the
  // action.
  EXPECT_TRUE(w.popupItem->Enabled());
  EXPECT_TRUE(w.button->Enabled());
}

// Whichever ends first, nothing keeps a pointer to it: the ends are heard
// through the common owner or through free notification.
TEST(Action, EndsOnEitherSideUnlinkBoth) {
  for (bool ownOwner : {false, true}) {
    SCOPED_TRACE(ownOwner ? "action of another owner" : "action of the window");
    // Declared before the window, so it is destroyed after it. In the first round it owns nothing.
    TComponent actionOwner(nullptr);
    Window w(ownOwner ? &actionOwner : nullptr);
    // An item ends first: changing the action afterwards must reach the remaining item without
    // touching the freed one.
    w.popupItem->Free();
    w.action->SetCaption("after the pop-up item");
    EXPECT_EQ(w.item->Caption(), "after the pop-up item");

    // Now the action ends first. Item and button must lose their link, the list its entry, and
    // later clicks must do nothing.
    w.action->Free();
    EXPECT_EQ(w.item->Action(), nullptr);
    EXPECT_EQ(w.button->Action(), nullptr);
    EXPECT_EQ(w.list->ActionCount(), 0);
    w.item->Click();
    w.button->Click();
    EXPECT_TRUE(w.runs.empty());

    // The last case frees the list while its action lives on. The form owns this action in both
    // rounds, so in the second round list and action have different owners.
    auto* next = new TAction(&w.form);
    next->SetActionList(w.list);
    w.list->Free();
    EXPECT_EQ(next->ActionList(), nullptr);
  }
}

}  // namespace
