/*
 * Builds popup menus through handle-based calls, checks them as plain data, then tracks them
 * against a window that logs the messages it gets. Where a hook is set it plays the user: it is
 * given the tracked menu and returns the chosen command, which comes back from TrackPopupMenu or
 * is posted to the owner. The last test sets no hook and drives a real Qt popup from a timer
 * instead. The hook outlives the call that sets it, so it has to be cleared when a test ends.
 */
#include "platform/gui/controls/popupmenu.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>
#include <string>
#include <vector>

#include "platform/gui/tests/viewtestutil.h"
#include "platform/gui/window/messageloop.h"

namespace {

// A window that records the menu messages it gets; Handler may answer them.
struct Owner {
  // Holds the bare parameters. For WM_MEASUREITEM and WM_DRAWITEM, l is the address of a structure
  // that counts only while the message is handled, so tests read it in Handler and not from got.
  struct Message {
    UINT msg;
    WPARAM w;
    LPARAM l;
  };
  std::vector<Message> got;
  std::function<void(TMessage&)> Handler;
  // Declared last, so got and Handler exist before the window can deliver anything. The message is
  // logged before Handler runs, and Handler gets it by reference so that it can set Result.
  HWND wnd = AllocateHWnd([this](TMessage& m) {
    got.push_back({m.Msg, m.WParam, m.LParam});
    if (Handler) Handler(m);
  });
  ~Owner() { DeallocateHWnd(wnd); }
  // Returns copies in order of arrival, so back() is the latest message of that kind.
  std::vector<Message> Of(UINT Msg) const {
    std::vector<Message> out;
    for (const Message& m : got)
      if (m.msg == Msg) out.push_back(m);
    return out;
  }
};

// Clears the hook on every way out of a test, a failed ASSERT included. The hooks capture test
// locals by reference and must not be called after the test.
struct Hook {
  ~Hook() { SetTrackPopupMenuHook({}); }
};

TEST(RawPopupMenu, BuiltAndWalkedByPositionAndCommand) {
  HMENU menu = CreatePopupMenu();
  HMENU sub = CreatePopupMenu();
  ASSERT_TRUE(AppendMenu(menu, MF_STRING, 10, "&Open"));
  ASSERT_TRUE(AppendMenu(menu, MF_SEPARATOR, 0, nullptr));
  // With MF_POPUP the id argument carries the submenu's handle instead of a command.
  ASSERT_TRUE(AppendMenu(menu, MF_POPUP, sub, "Se&nd To"));
  ASSERT_TRUE(AppendMenu(sub, MF_STRING | MF_GRAYED, 20, "(none)"));
  ASSERT_TRUE(InsertMenu(menu, 0, MF_BYPOSITION | MF_STRING | MF_CHECKED, 5, "First"));
  // By command, 10 names the item to insert before, not a position, so this lands ahead of
  // "&Open". An owner-drawn item's text argument is the caller's own data, here 42.
  ASSERT_TRUE(InsertMenu(menu, 10, MF_BYCOMMAND | MF_OWNERDRAW, 7, reinterpret_cast<const char*>(uintptr_t{42})));
  EXPECT_FALSE(AppendMenu(menu, MF_POPUP, 0xDEAD, "no such menu"));

  EXPECT_EQ(GetMenuItemCount(menu), 5);
  // The order is now First, the owner-drawn item, Open, separator, submenu. A separator reports 0,
  // and an item that opens a submenu has no command to report.
  const UINT ids[] = {5, 7, 10, 0, kNoMenuItem};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(GetMenuItemID(menu, i), ids[i]) << i;
  EXPECT_EQ(GetMenuItemID(menu, 5), kNoMenuItem);
  EXPECT_EQ(GetSubMenu(menu, 4), sub);
  std::string text;
  // The result is the text's length, with the ampersand counted: "&Open" gives 5.
  EXPECT_EQ(GetMenuString(menu, 10, text, MF_BYCOMMAND), 5);
  EXPECT_EQ(text, "&Open");
  EXPECT_EQ(GetMenuString(menu, 20, text, MF_BYCOMMAND), 6) << "commands are found in submenus";
  EXPECT_EQ(GetMenuState(menu, 5, MF_BYCOMMAND), UINT{MF_CHECKED});
  // For a submenu item the flags sit in the low byte and the submenu's item count above them: one
  // item gives 1 << 8.
  EXPECT_EQ(GetMenuState(menu, 4, MF_BYPOSITION), UINT{MF_POPUP | (1 << 8)});
  EXPECT_EQ(GetMenuState(menu, 99, MF_BYCOMMAND), kNoMenuItem);
  MENUITEMINFO info;
  ASSERT_TRUE(GetMenuItemInfo(menu, 1, true, info));
  EXPECT_EQ(info.fType, UINT{MFT_OWNERDRAW});
  EXPECT_EQ(info.dwItemData, 42u);

  // Both calls return the state from before the change, so 10 reports enabled although it is now
  // grayed.
  EXPECT_EQ(EnableMenuItem(menu, 10, MF_GRAYED), UINT{MF_ENABLED});
  EXPECT_EQ(CheckMenuItem(menu, 5, MF_UNCHECKED), UINT{MF_CHECKED});
  EXPECT_EQ(GetMenuDefaultItem(menu, false, 0), kNoMenuItem);
  ASSERT_TRUE(SetMenuDefaultItem(menu, 10, false));
  EXPECT_EQ(GetMenuDefaultItem(menu, false, 0), kNoMenuItem) << "a disabled default counts only when asked";
  EXPECT_EQ(GetMenuDefaultItem(menu, false, GMDI_USEDISABLED), 10u);
  // Here 0 is a position, which is item 5. It takes the default over from item 10.
  ASSERT_TRUE(SetMenuDefaultItem(menu, 0, true));
  EXPECT_EQ(GetMenuDefaultItem(menu, true, 0), 0u) << "one default per menu";

  ASSERT_TRUE(RemoveMenu(menu, 4, MF_BYPOSITION));
  EXPECT_TRUE(IsMenu(sub)) << "removing leaves the submenu alive";
  ASSERT_TRUE(AppendMenu(menu, MF_POPUP, sub, "again"));
  ASSERT_TRUE(DeleteMenu(menu, 4, MF_BYPOSITION));
  EXPECT_FALSE(IsMenu(sub)) << "deleting destroys it";

  // The new handle is kept in sub so that the test can see the submenu go when its parent is
  // destroyed.
  ASSERT_TRUE(AppendMenu(menu, MF_POPUP, sub = CreatePopupMenu(), "last"));
  ASSERT_TRUE(DestroyMenu(menu));
  EXPECT_FALSE(IsMenu(sub));
  EXPECT_EQ(GetMenuItemCount(menu), -1);
  EXPECT_FALSE(DestroyMenu(menu));
}

TEST(RawPopupMenu, HookSeesTheMenuAsTheOwnerFilledIt) {
  Hook hook;
  Owner owner;
  HMENU menu = CreatePopupMenu();
  AppendMenu(menu, MF_STRING, 1, "Early");
  // The owner is told before the items are gathered for the hook, so "Late" is offered too. It is
  // added at each opening, so the second call below finds it twice; the size is checked before
  // that.
  owner.Handler = [&](TMessage& m) {
    if (m.Msg == WM_INITMENUPOPUP && m.WParam == menu) AppendMenu(menu, MF_STRING, 2, "Late");
  };
  std::vector<TOfferedMenuItem> offered;
  TPoint at;
  SetTrackPopupMenuHook([&](TTrackedMenu& Menu) {
    EXPECT_EQ(Menu.Owner(), owner.wnd);
    at = TPoint{Menu.X(), Menu.Y()};
    offered = Menu.Items();
    return UINT{2};
  });
  EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, 40, 50, 0, owner.wnd), 2);
  EXPECT_EQ(at, (TPoint{40, 50}));
  ASSERT_EQ(offered.size(), 2u);
  EXPECT_EQ(offered[1].Text, "Late");
  ASSERT_FALSE(owner.Of(WM_MENUSELECT).empty());
  EXPECT_EQ(owner.Of(WM_MENUSELECT).back().w, MakeWParam(0, 0xFFFF)) << "closing is announced";
  EXPECT_TRUE(owner.Of(WM_COMMAND).empty());

  // Without TPM_RETURNCMD the choice is posted as a command.
  EXPECT_NE(TrackPopupMenu(menu, 0, 0, 0, 0, owner.wnd), 0);
  // The command is posted, not sent, so it reaches the owner only once messages are pumped.
  controltest::PumpUntil([&] { return !owner.Of(WM_COMMAND).empty(); });
  ASSERT_EQ(owner.Of(WM_COMMAND).size(), 1u);
  EXPECT_EQ(owner.Of(WM_COMMAND)[0].w, 2u);
  DestroyMenu(menu);
}

TEST(RawPopupMenu, ACommandTheMenuDoesNotOfferRunsNothing) {
  Hook hook;
  Owner owner;
  HMENU menu = CreatePopupMenu();
  HMENU sub = CreatePopupMenu();
  AppendMenu(menu, MF_STRING | MF_GRAYED, 3, "Grayed");
  AppendMenu(menu, MF_SEPARATOR, 4, nullptr);
  AppendMenu(menu, MF_POPUP, sub, "Sub");
  UINT answer = 0;
  SetTrackPopupMenuHook([&](TTrackedMenu&) { return answer; });
  // In turn: a grayed item, a separator's id, an id that is nowhere, the submenu's handle passed
  // off as a command, and the "no item" value. The hook reads answer by reference, so each pass
  // changes its reply.
  for (UINT id : {UINT{3}, UINT{4}, UINT{99}, static_cast<UINT>(sub), kNoMenuItem}) {
    answer = id;
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 0, 0, 0, owner.wnd), 0) << id;
    EXPECT_EQ(TrackPopupMenu(menu, 0, 0, 0, 0, owner.wnd), 0) << id;
  }
  // A message that should not come cannot be waited for, so time is given for a stray one to
  // arrive before the log is checked.
  controltest::PumpFor(20);
  EXPECT_TRUE(owner.Of(WM_COMMAND).empty());
  DestroyMenu(menu);
}

TEST(RawPopupMenu, SubmenusOpenThroughTheOwnerAndHighlightsAreAnnounced) {
  Hook hook;
  Owner owner;
  HMENU menu = CreatePopupMenu();
  HMENU sub = CreatePopupMenu();
  AppendMenu(menu, MF_STRING, 1, "Open");
  AppendMenu(menu, MF_POPUP, sub, "Send To");
  owner.Handler = [&](TMessage& m) {
    // The count check keeps a second opening from adding the item again.
    if (m.Msg == WM_INITMENUPOPUP && m.WParam == sub && GetMenuItemCount(sub) == 0) AppendMenu(sub, MF_STRING, 30, "Target");
  };
  SetTrackPopupMenuHook([&](TTrackedMenu& Menu) {
    Menu.Highlight(Menu.Menu(), 1);
    // Opening sends the owner WM_INITMENUPOPUP, which fills the empty submenu. Only after that is
    // there an item 0 to highlight and choose.
    const HMENU opened = Menu.OpenSubMenu(Menu.Menu(), 1);
    EXPECT_EQ(opened, sub);
    Menu.Highlight(opened, 0);
    return GetMenuItemID(opened, 0);
  });
  EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 0, 0, 0, owner.wnd), 30);
  const auto inits = owner.Of(WM_INITMENUPOPUP);
  ASSERT_EQ(inits.size(), 2u);
  EXPECT_EQ(inits[1].w, sub);
  EXPECT_EQ(LoWord(static_cast<uintptr_t>(inits[1].l)), 1) << "the submenu's position";
  const auto selects = owner.Of(WM_MENUSELECT);
  // One for the submenu item, one for "Target" and one for closing.
  ASSERT_EQ(selects.size(), 3u);
  // An item that opens a submenu is named by its position, an ordinary one by its command: hence 1
  // here and 30 below.
  EXPECT_EQ(LoWord(selects[0].w), 1);
  EXPECT_TRUE(HiWord(selects[0].w) & MF_POPUP);
  EXPECT_EQ(static_cast<HMENU>(selects[0].l), menu);
  EXPECT_EQ(LoWord(selects[1].w), 30);
  EXPECT_EQ(static_cast<HMENU>(selects[1].l), sub);
  DestroyMenu(menu);
}

// A shown menu: owner-drawn items measure and draw through the owner, and a
// character no mnemonic takes runs the item the owner names.
TEST(RawPopupMenu, ShownMenuDrawsOwnerItemsAndAsksTheOwnerForCharacters) {
  Owner owner;
  HMENU menu = CreatePopupMenu();
  AppendMenu(menu, MF_STRING, 1, "&Alpha");
  AppendMenu(menu, MF_OWNERDRAW, 2, reinterpret_cast<const char*>(uintptr_t{7}));
  std::vector<uintptr_t> drawnData;
  owner.Handler = [&](TMessage& m) {
    if (m.Msg == WM_MEASUREITEM) {
      auto& measure = *reinterpret_cast<MEASUREITEMSTRUCT*>(m.LParam);
      measure.itemWidth = 120;
      measure.itemHeight = 24;
    } else if (m.Msg == WM_DRAWITEM) {
      auto& draw = *reinterpret_cast<DRAWITEMSTRUCT*>(m.LParam);
      drawnData.push_back(draw.itemData);
      draw.hDC->Brush().SetColor(clLime);
      draw.hDC->FillRect(draw.rcItem);
    } else if (m.Msg == WM_MENUCHAR && LoWord(m.WParam) == 'q') {
      // The low word is the position of the item to run and the high word the action. Position 1
      // is the owner-drawn item, so tracking returns its command, 2.
      m.Result = static_cast<LRESULT>(MakeWParam(1, MNC_EXECUTE));
    }
  };
  int lime = 0;
  // TrackPopupMenu does not return until the menu closes, so the timer is set beforehand and fires
  // while the menu is up. "&Alpha" takes only A, which leaves q for the owner to answer.
  QTimer::singleShot(50, [&] {
    QWidget* popup = QApplication::activePopupWidget();
    ASSERT_TRUE(popup);
    const QImage image = popup->grab().toImage();
    lime = viewtest::CountColor(image, image.rect(), clLime);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Q, Qt::NoModifier, "q");
    QCoreApplication::sendEvent(popup, &press);
  });
  EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 100, 100, 0, owner.wnd), 2);
  // The item asked for 120 by 24, or 2880 pixels; asking for 2000 leaves room for edges and other
  // drawing.
  EXPECT_GE(lime, 100 * 20);
  ASSERT_FALSE(drawnData.empty());
  EXPECT_EQ(drawnData[0], 7u);
  ASSERT_EQ(owner.Of(WM_MEASUREITEM).size(), 1u);
  DestroyMenu(menu);
}

}  // namespace
