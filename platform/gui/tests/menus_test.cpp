/*
 * Checks shortcuts, the menu tree and its Qt side: texts turned into key codes and back, keys that
 * find their item and click its parents, radio groups, moving and freeing items, QMenu actions
 * that follow the tree, and the popup hook. The Tree fixture gives its items a handler that
 * appends their caption to one shared list, so the order of clicks can be compared as a whole. An
 * item has two ties: the owner component that it is created with, and the parent item that places
 * it in the menu.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <string>
#include <vector>

#include "platform/gui/controls/menus.h"
#include "platform/gui/window/keys.h"

namespace {

// Each row is checked in both directions, so its text has to be the exact form that is written
// out. Other accepted spellings belong in the next test.
TEST(ShortCut, TextsAreThePlatformsKeyNames) {
  struct Case {
    TShortCut shortCut;
    const char* text;
  } cases[] = {
      {ShortCut('O', ssCtrl), "Ctrl+O"},
      {ShortCut(VK_DELETE, {}), "Del"},
      {ShortCut(VK_F11, {}), "F11"},
      {ShortCut('R', ssShift), "Shift+R"},
      {ShortCut('S', TShiftState(ssCtrl) | ssAlt), "Ctrl+Alt+S"},
      {ShortCut(VK_SPACE, {}), "Space"},
      {ShortCut(VK_BACK, {}), "BkSp"},
      {ShortCut(VK_OEM_PLUS, {}), "="},
      {ShortCut(VK_OEM_MINUS, {}), "-"},
      {ShortCut(VK_ADD, {}), "Num +"},
      {ShortCut(VK_NEXT, ssShift), "Shift+PgDn"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ShortCutToText(c.shortCut), c.text);
    EXPECT_EQ(TextToShortCut(c.text), c.shortCut) << c.text;
  }
  EXPECT_EQ(ShortCutToText(0xFF), "") << "a key without a name";
}

// A plus can be separator or key: in "Ctrl++" the first ends the prefix and the second is the key.
// Text that names no known key gives 0, also when a valid prefix stands before it.
TEST(ShortCut, TextIsReadInAnyCaseWithPrefixesInAnyOrder) {
  struct Case {
    const char* text;
    TShortCut expected;
  } cases[] = {
      {"ctrl+o", ShortCut('O', ssCtrl)},
      {"^O", ShortCut('O', ssCtrl)},
      {"Alt+Shift+f5", ShortCut(VK_F5, TShiftState(ssAlt) | ssShift)},
      {"+", ShortCut(VK_OEM_PLUS, {})},
      {"Ctrl++", ShortCut(VK_OEM_PLUS, ssCtrl)},
      {"DEL", ShortCut(VK_DELETE, {})},
      {"", 0},
      {"Ctrl+", 0},
      {"Ctrl+Nothing", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(TextToShortCut(c.text), c.expected) << c.text;
}

// The handlers made by Add keep a pointer to this Tree, so it must stay where it is while its
// items can still be clicked.
struct Tree {
  TComponent owner{nullptr};
  TMainMenu* menu = new TMainMenu(&owner);
  std::vector<std::string> clicks;
  // A Key of 0 means no shortcut.
  TMenuItem* Add(TMenuItem* Parent, const std::string& Caption, TShortCut Key = 0) {
    auto* item = new TMenuItem(&owner);
    item->SetCaption(Caption);
    item->SetShortCut(Key);
    item->OnClick = [this](TObject* Sender) { clicks.push_back(static_cast<TMenuItem*>(Sender)->Caption()); };
    Parent->Add(item);
    return item;
  }
};

TEST(Menu, ShortcutsClickParentsFirstAndSkipDisabledItems) {
  Tree t;
  TMenuItem* view = t.Add(t.menu->Items(), "&View");
  TMenuItem* zoom = t.Add(view, "&Zoom");
  TMenuItem* in = t.Add(zoom, "Zoom &In", TextToShortCut("="));
  TMenuItem* next = t.Add(view, "&Next", TextToShortCut("Space"));

  // The key is looked up through the whole tree, two levels down here. Once found, the item's
  // ancestors are clicked from the top before the item itself.
  EXPECT_TRUE(t.menu->IsShortCut(TextToShortCut("=")));
  EXPECT_EQ(t.clicks, (std::vector<std::string>{"&View", "&Zoom", "Zoom &In"}));

  t.clicks.clear();
  // View is enabled and gets its click; the walk ends at the disabled item, yet the result stays
  // true.
  next->SetEnabled(false);
  EXPECT_TRUE(t.menu->IsShortCut(TextToShortCut("Space"))) << "the key belongs to the menu even so";
  EXPECT_EQ(t.clicks, std::vector<std::string>{"&View"});

  t.clicks.clear();
  // Zoom In is itself enabled here. The walk stops at Zoom, so neither of the two is clicked.
  zoom->SetEnabled(false);
  EXPECT_TRUE(t.menu->IsShortCut(TextToShortCut("=")));
  EXPECT_EQ(t.clicks, std::vector<std::string>{"&View"}) << "a disabled submenu stops its items";

  t.clicks.clear();
  // An unknown key clicks nothing, not even the top item, and false tells the caller that the key
  // is free.
  EXPECT_FALSE(t.menu->IsShortCut(TextToShortCut("Ctrl+Q")));
  EXPECT_TRUE(t.clicks.empty());
  // Click acts on this one item without walking its parents, so their state does not matter and
  // their handlers do not run.
  in->Click();
  EXPECT_EQ(t.clicks, std::vector<std::string>{"Zoom &In"}) << "a disabled parent does not stop a direct click";
}

TEST(Menu, RadioItemsOfAGroupCheckOneAtATime) {
  Tree t;
  TMenuItem* a = t.Add(t.menu->Items(), "A");
  TMenuItem* b = t.Add(t.menu->Items(), "B");
  TMenuItem* other = t.Add(t.menu->Items(), "Other group");
  for (TMenuItem* item : {a, b, other}) item->SetRadioItem(true);
  // a and b keep the default group, so checking b clears a. The third item is a sibling too, but
  // its group of 1 leaves it checked.
  other->SetGroupIndex(1);
  a->SetChecked(true);
  other->SetChecked(true);
  b->SetChecked(true);
  EXPECT_FALSE(a->Checked());
  EXPECT_TRUE(b->Checked());
  EXPECT_TRUE(other->Checked());
}

TEST(Menu, ItemsMoveBetweenParentsAndFreeTheirChildren) {
  Tree t;
  TMenuItem* file = t.Add(t.menu->Items(), "&File");
  TMenuItem* open = t.Add(file, "&Open");
  TMenuItem* exit = t.Add(file, "E&xit");
  TMenuItem* line = t.Add(file, "-");
  // Delete takes the separator out of the menu without freeing it, so it can be put back at 1. The
  // order becomes open, line, exit.
  file->Delete(2);
  file->Insert(1, line);
  EXPECT_EQ(file->IndexOf(line), 1);
  EXPECT_TRUE(line->IsLine());
  EXPECT_EQ(exit->MenuIndex(), 2);
  // Three children have the indexes 0 to 2.
  EXPECT_THROW(file->Items(3), EMenuError);
  EXPECT_THROW(t.menu->Items()->Add(open), EMenuError) << "an item has one parent";
  EXPECT_THROW(open->Add(file), EMenuError) << "nor can it hold its own parent";

  // A removed item has no parent but lives on, and is freed by hand.
  file->Remove(open);
  EXPECT_EQ(open->Parent(), nullptr);
  open->Free();
  EXPECT_EQ(file->Count(), 2);

  const int before = t.owner.ComponentCount();
  file->Free();  // its children go with it
  // Three components go: file and the two children it still has, the line and exit.
  EXPECT_EQ(t.owner.ComponentCount(), before - 3);
  EXPECT_EQ(t.menu->Items()->Count(), 0);
}

TEST(Menu, QtShowsTheTreeAndRunsItsClicks) {
  Tree t;
  QMenuBar bar;
  // Attached while the menu is empty, so the items added below have to reach the bar one by one.
  t.menu->Attach(&bar);
  TMenuItem* file = t.Add(t.menu->Items(), "&File");
  TMenuItem* open = t.Add(file, "&Open...", ShortCut('O', ssCtrl));
  TMenuItem* grid = t.Add(file, "&Grid");
  grid->SetChecked(true);
  t.Add(file, "-");
  ASSERT_EQ(bar.actions().size(), 1);
  QMenu* menu = bar.actions()[0]->menu();
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->actions().size(), 3);
  // Qt shows what follows the tab in the shortcut column.
  EXPECT_EQ(menu->actions()[0]->text(), "&Open...\tCtrl+O");
  EXPECT_TRUE(menu->actions()[2]->isSeparator());
  EXPECT_EQ(menu->actions()[2]->text(), "") << "Qt would show it as a heading";

  emit menu->aboutToShow();  // the menu opens: its item's click runs
  // Qt toggles a checkable action when it is triggered, yet the mark has to stay as the item's
  // Checked says.
  menu->actions()[1]->trigger();
  EXPECT_EQ(t.clicks, (std::vector<std::string>{"&File", "&Grid"}));
  EXPECT_TRUE(menu->actions()[1]->isChecked()) << "a click does not uncheck the item";

  open->SetEnabled(false);
  open->SetVisible(false);
  EXPECT_FALSE(menu->actions()[0]->isEnabled());
  EXPECT_FALSE(menu->actions()[0]->isVisible());
  // Takes the action out of the Qt menu at once, while the item itself still exists until the Free
  // below.
  file->Delete(0);
  EXPECT_EQ(menu->actions().size(), 2);
  open->Free();
  // The menu goes while the bar is still alive, which shows that it takes its actions with it.
  t.menu->Free();
  EXPECT_TRUE(bar.actions().isEmpty());
}

TEST(PopupMenu, HookAnswersInsteadOfAShownMenu) {
  TComponent owner(nullptr);
  auto* popup = new TPopupMenu(&owner);
  auto* copy = new TMenuItem(&owner);
  copy->SetCaption("&Copy");
  popup->Items()->Add(copy);
  std::vector<std::string> events;
  popup->OnPopup = [&](TObject*) { events.push_back("popup"); };
  copy->OnClick = [&](TObject*) { events.push_back("copy"); };
  // The hook stands in for the user: it gets the menu and the position and returns the item
  // chosen, which Popup then clicks. OnPopup has run by then.
  TPopupMenu::SetPopupHook([&](TPopupMenu& Menu, int X, int Y) {
    events.push_back("shown at " + std::to_string(X) + "," + std::to_string(Y));
    return Menu.Items()->Items(0);
  });
  popup->Popup(10, 20);
  // The hook is static and refers to local variables of this test, so it must not outlive them.
  TPopupMenu::SetPopupHook(nullptr);
  EXPECT_EQ(events, (std::vector<std::string>{"popup", "shown at 10,20", "copy"}));
}

}  // namespace
