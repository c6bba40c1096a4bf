// The shell's commands in the tree and the list: their context menus (chosen
// through the popup-menu hook), the owner-drawn Send To entries, menu hints
// and the default keys, on temporary trees, with nothing lost.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <set>
#include <string>
#include <vector>

#include "platform/core/fileuri.h"
#include "platform/gui/controls/ownerdraw.h"
#include "platform/gui/dialogs/msgbox.h"
#include "platform/gui/tests/viewtestutil.h"
#include "platform/gui/window/systemmetrics.h"
#include "platform/shell/contextmenu.h"
#include "platform/shell/shellerrors.h"
#include "shellctl/shellsendto.h"
#include "shellctl/tests/gui/shelllisttestutil.h"
#include "shellctl/tests/gui/shellpairtestenv.h"

namespace {

using controltest::PumpUntil;

// Fixture with a source folder holding two files, an empty target and a private Send To folder.
// Message boxes are answered by a hook, so that no test waits for a user.
class ShellCommands : public ShellTreeAndList {
protected:
  void SetUp() override {
    ShellTreeAndList::SetUp();
    // The desktop entry is a link to the out folder, which makes it a working Send To target; the
    // second printf argument puts the temporary path into its URL. Zeta is only a name to list,
    // and .hidden must not be listed.
    Sh("mkdir -p $T/base/s/inner $T/base/d $T/out $T/config/lumora/SendTo && printf a > $T/base/s/a.jpg && "
       "printf b > $T/base/s/b.jpg && printf '[Desktop Entry]\\nType=Link\\nURL=file://%s/out\\n' $T > "
       "$T/config/lumora/SendTo/Out.desktop && touch $T/config/lumora/SendTo/Zeta $T/config/lumora/SendTo/.hidden");
    // Each box is recorded and answered with the current value of answer, which is Yes unless a
    // test changes it.
    SetMessageBoxHook([this](const TMessageBoxCall& Call) {
      boxes.push_back(Call);
      return answer;
    });
    // The clipboard is shared by the whole process, so files copied by an earlier test would
    // otherwise still be there to paste.
    QGuiApplication::clipboard()->clear();
    ShowBase();
    list->SetMultiSelect(true);
  }
  void TearDown() override {
    // The hook points into this fixture and is removed before the base class takes the rest down.
    SetMessageBoxHook({});
    ShellTreeAndList::TearDown();
  }

  // Selects the named items of the list and gives it the keyboard.
  void SelectItems(const std::set<std::string>& names) {
    list->SetFocus();
    // Keys are sent without naming a widget, so the list must really have the focus before a test
    // presses one.
    PumpUntil([&] { return list->Focused(); });
    // Cleared first, so that exactly the named items end up selected. Names that are not in the
    // list are passed over, and the last match keeps the focus.
    list->SetSelected(nullptr);
    for (int i = 0; i < list->Items().Count(); ++i)
      if (names.count(list->Items()[i]->Caption())) {
        list->Items()[i]->SetSelected(true);
        list->Items()[i]->SetFocused(true);
      }
  }
  void Key(int QtKey, Qt::KeyboardModifiers Modifiers = Qt::NoModifier) { viewtest::Key(nullptr, QtKey, Modifiers); }
  // The texts of a tracked menu's items.
  static std::vector<std::string> Texts(TTrackedMenu& Menu, HMENU Sub = 0) {
    std::vector<std::string> texts;
    for (const TOfferedMenuItem& item : Menu.Items(Sub)) texts.push_back(item.Text);
    return texts;
  }
  // Gives the first match, or -1 if there is none. Separators count as positions too, as
  // GetSubMenu needs it.
  static int PositionOf(TTrackedMenu& Menu, const std::string& Text) {
    const auto items = Menu.Items();
    for (size_t i = 0; i < items.size(); ++i)
      if (items[i].Text == Text) return static_cast<int>(i);
    return -1;
  }

  viewtest::MenuHooks hooks;
  std::vector<TMessageBoxCall> boxes;
  int answer = IDYES;
};

TEST_F(ShellCommands, TheTreesMenuRunsTheChosenCommandAndRefreshes) {
  tree->SetSelected(Node("s"));
  std::vector<std::string> offered;
  SetTrackPopupMenuHook([&](TTrackedMenu& Menu) -> UINT {
    offered = Texts(Menu);
    // The hook returns the id of the item the user would have picked. The shell's commands start
    // at 50, so the id is 50 plus the command's offset, here 67.
    return 50 + 17;  // Delete
  });
  tree->SetFocus();
  PumpUntil([&] { return tree->Focused(); });
  Key(Qt::Key_Menu);
  EXPECT_EQ(offered, (std::vector<std::string>{"&Open", "", "Se&nd To", "", "Cu&t", "&Copy", "&Paste", "", "Create &Link",
                                               "&Delete", "Rena&me", "", "Ne&w Folder", "P&roperties"}));
  // The question comes exactly once, and the answer Yes lets the folder go.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].Text, "Are you sure you want to move 's' to the Trash?");
  EXPECT_FALSE(Exists("base/s"));
  // The content is found in the Trash, so the folder was moved there and not erased.
  EXPECT_EQ(testsupport::ReadFile(T("data/Trash/files/s/a.jpg")), "a");
  EXPECT_EQ(Node("s"), nullptr) << "the tree refreshed";

  // Rename, offset 18, starts editing the label instead of running a command.
  tree->SetSelected(Node("d"));
  SetTrackPopupMenuHook([](TTrackedMenu&) -> UINT { return 68; });
  Key(Qt::Key_Menu);
  EXPECT_TRUE(tree->IsEditing());
  // Ends the editing as cancelled, so the folder keeps its name.
  Node("d")->EndEdit(true);
}

TEST_F(ShellCommands, SendToEntriesAreDrawnByTheControlAndTakeACopy) {
  tree->SetSelected(Node("s"));
  std::vector<std::string> hints;
  tree->OnPopupHint = [&](TObject*, const std::string& Hint) { hints.push_back(Hint); };
  std::vector<TOfferedMenuItem> entries;
  std::vector<TOfferedMenuItem> placeholder;
  SetTrackPopupMenuHook([&](TTrackedMenu& Menu) -> UINT {
    const int at = PositionOf(Menu, "Se&nd To");
    // Read before the submenu is opened: until then it holds a single grey item, and opening it is
    // what puts the real entries in.
    placeholder = Menu.Items(GetSubMenu(Menu.Menu(), at));
    const HMENU sub = Menu.OpenSubMenu(Menu.Menu(), at);
    entries = Menu.Items(sub);
    // Moving to Delete and back to the submenu gives the first two hints in this order, one with a
    // text and one empty.
    Menu.Highlight(Menu.Menu(), PositionOf(Menu, "&Delete"));
    Menu.Highlight(Menu.Menu(), at);
    // Picks the first entry, the link to the out folder. With no entries it returns 0, for nothing
    // chosen, and the checks below report the failure.
    return entries.empty() ? 0 : entries[0].Id;
  });
  tree->SetFocus();
  PumpUntil([&] { return tree->Focused(); });
  Key(Qt::Key_Menu);
  ASSERT_EQ(placeholder.size(), 1u);
  EXPECT_TRUE(placeholder[0].Flags & MF_GRAYED);
  ASSERT_EQ(entries.size(), 2u) << "hidden files and folders are no entries";
  // Send To entries are numbered from 1, below the shell's commands from 50, so the two ranges
  // tell the choices apart.
  EXPECT_EQ(entries[0].Id, 1u);
  EXPECT_EQ(entries[1].Id, 2u);
  EXPECT_TRUE(entries[0].Flags & MF_OWNERDRAW);
  ASSERT_EQ(SendToList().size(), 2u);
  EXPECT_EQ(SendToList()[0].Name, "Out.desktop");
  EXPECT_EQ(SendToList()[1].Name, "Zeta");
  EXPECT_EQ(testsupport::ReadFile(T("out/s/a.jpg")), "a") << "Send To copies";
  // The source is still there, which tells a copy from a move.
  EXPECT_EQ(testsupport::ReadFile(T("base/s/a.jpg")), "a");
  ASSERT_GE(hints.size(), 3u);
  EXPECT_EQ(hints[0], "Deletes the selected items.");
  EXPECT_EQ(hints[1], "") << "a submenu has no help text";
}

TEST_F(ShellCommands, SendToEntriesMeasureDrawAndAnswerTypedLetters) {
  IContextMenu* current = reinterpret_cast<IContextMenu*>(1);  // only tested for being there
  const HMENU menu = CreatePopupMenu();
  AppendMenu(menu, MF_STRING | MF_GRAYED, 0, "(empty)");
  // Added before the menu is filled, so that two entries begin with the same letter.
  Sh("touch $T/config/lumora/SendTo/Zulu.desktop");
  SendToMenuInit(current, menu);
  ASSERT_EQ(GetMenuItemCount(menu), 3);  // Out, Zeta, Zulu
  // The third value is the item's id: 1 is the first entry, Out.
  MEASUREITEMSTRUCT measure{ODT_MENU, 0, 1, 0, 0, 0};
  SendToMenuMeasure(current, measure);
  // The first 32 pixels come before the name, so an item with a name must be wider than that.
  EXPECT_GT(measure.itemWidth, 32u);
  EXPECT_EQ(measure.itemHeight, static_cast<UINT>(GetSystemMetrics(SM_CYMENU) + 2));
  QImage image(60, 20, QImage::Format_RGB32);
  // Black to begin with, so the highlight colour found later must come from the drawing.
  image.fill(Qt::black);
  TImageDC dc(&image);
  DRAWITEMSTRUCT draw{ODT_MENU, 0, 1, ODA_DRAWENTIRE, ODS_SELECTED, menu, dc.Handle(), TRect{0, 0, 60, 20}, 0};
  SendToMenuDraw(current, draw, nullptr);
  // A pixel near the lower left corner shows the background. The mask drops the alpha byte, which
  // is no part of the comparison.
  EXPECT_EQ(image.pixel(1, 18) & 0xFFFFFF, viewtest::Rgb(clHighlight) & 0xFFFFFF);
  EXPECT_GT(viewtest::CountNear(image, QRect(32, 0, 28, 20), clHighlightText), 0) << "the name is written";

  // 'o' names one entry: it runs; 'z' two: the next after the highlighted one is selected.
  EXPECT_EQ(SendToMenuChar(current, 'o', menu), static_cast<LRESULT>(MakeWParam(0, MNC_EXECUTE)));
  EXPECT_EQ(SendToMenuChar(current, 'z', menu), static_cast<LRESULT>(MakeWParam(1, MNC_SELECT)));
  // The highlight belongs to the menu and outlasts this temporary object. With Zeta highlighted
  // the next match is Zulu, and the capital letter shows that case does not matter.
  TTrackedMenu(menu, 0, 0, 0, 0).Highlight(menu, 1);
  EXPECT_EQ(SendToMenuChar(current, 'Z', menu), static_cast<LRESULT>(MakeWParam(2, MNC_SELECT)));
  // A letter that begins no entry is answered with 1.
  EXPECT_EQ(SendToMenuChar(current, 'q', menu), 1);
  EXPECT_EQ(SendToMenuChar(nullptr, 'z', menu), 1) << "no shell menu, no answer";
  DestroyMenu(menu);
}

// A context menu of the test's own; with OwnMessages it offers IContextMenu2
// and records what reaches HandleMenuMsg.
class TRecordingMenu : public IContextMenu2 {
public:
  explicit TRecordingMenu(bool OwnMessages) : own_(OwnMessages) {}
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    *ppv = nullptr;
    // IContextMenu2 is admitted only when own_ is set; this answer decides which way
    // ShellMenuMessage goes.
    if (riid == IID_IUnknown || riid == IID_IContextMenu || (own_ && riid == IID_IContextMenu2)) {
      *ppv = this;
      // Each interface handed out takes a reference that the caller must release; the test checks
      // that the count is back at 1.
      AddRef();
      return S_OK;
    }
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs; }
  // Only counts and never deletes, because the tests keep these objects on the stack.
  ULONG Release() override { return --refs; }
  HRESULT QueryContextMenu(HMENU, uint32_t, uint32_t, uint32_t, uint32_t) override { return S_OK; }
  HRESULT InvokeCommand(const CMINVOKECOMMANDINFO*) override { return S_OK; }
  HRESULT GetCommandString(uintptr_t, uint32_t, uint32_t*, char*, uint32_t) override { return E_NOTIMPL; }
  HRESULT HandleMenuMsg(UINT uMsg, WPARAM wParam, LPARAM lParam) override {
    handled.push_back({uMsg, wParam, lParam, 0});
    return S_OK;
  }
  std::vector<TMessage> handled;
  ULONG refs = 1;

private:
  bool own_;
};

TEST_F(ShellCommands, AMenuWithItsOwnMessageHandlingGetsAllFiveAndTheSendToPartStaysOut) {
  const HMENU menu = CreatePopupMenu();
  AppendMenu(menu, MF_STRING | MF_GRAYED, 0, "(empty)");
  // Width and height start at 0, so a height that is still 0 afterwards shows that the Send To
  // code did not measure.
  MEASUREITEMSTRUCT measure{ODT_MENU, 0, 1, 0, 0, 0};
  DRAWITEMSTRUCT draw{ODT_MENU, 0, 1, ODA_DRAWENTIRE, 0, menu, nullptr, TRect{0, 0, 60, 20}, 0};
  // One of each message a menu sends: filling, measuring, drawing, a typed letter and a highlight
  // change.
  const std::vector<TMessage> messages{
      {WM_INITMENUPOPUP, static_cast<WPARAM>(menu), 0, 0},
      {WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&measure), 0},
      {WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&draw), 0},
      {WM_MENUCHAR, MakeWParam('o', MF_POPUP), static_cast<LPARAM>(menu), 0},
      {WM_MENUSELECT, MakeWParam(0, 0), static_cast<LPARAM>(menu), 0},
  };
  TRecordingMenu own(true);
  // Each message is copied, because the call takes it by reference and can write a result into it,
  // while the originals are compared below.
  for (TMessage m : messages) EXPECT_FALSE(ShellMenuMessage(&own, list, nullptr, {}, m)) << m.Msg;
  ASSERT_EQ(own.handled.size(), 5u);
  for (size_t i = 0; i < messages.size(); ++i) {
    EXPECT_EQ(own.handled[i].Msg, messages[i].Msg);
    EXPECT_EQ(own.handled[i].WParam, messages[i].WParam);
    EXPECT_EQ(own.handled[i].LParam, messages[i].LParam);
  }
  EXPECT_EQ(GetMenuItemCount(menu), 1) << "no Send To entries put in";
  EXPECT_EQ(measure.itemHeight, 0u) << "nothing measured";
  EXPECT_EQ(own.refs, 1u) << "each interface asked for is released";

  TRecordingMenu plain(false);
  // The same menu still holds only its grey placeholder. Without IContextMenu2 the message fills
  // it with Out and Zeta, so the count goes from 1 to 2.
  TMessage init = messages[0];
  ShellMenuMessage(&plain, list, nullptr, {}, init);
  EXPECT_EQ(GetMenuItemCount(menu), 2) << "without it the Send To entries come";
  // Works only after the menu was filled: 'o' finds Out at position 0 and the result asks to run
  // it.
  TMessage typed = messages[3];
  EXPECT_TRUE(ShellMenuMessage(&plain, list, nullptr, {}, typed));
  EXPECT_EQ(typed.Result, static_cast<LRESULT>(MakeWParam(0, MNC_EXECUTE)));
  EXPECT_TRUE(plain.handled.empty());
  DestroyMenu(menu);
}

TEST_F(ShellCommands, TheListsKeysCopyCutPasteAndDelete) {
  Open("base/s");
  SelectItems({"a.jpg", "b.jpg"});
  Key(Qt::Key_C, Qt::ControlModifier);
  // The first line names the action and the file addresses follow, with no line break after the
  // last.
  EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->data("x-special/gnome-copied-files").toStdString(),
            "copy\n" + FileUriOfPath(T("base/s/a.jpg")) + "\n" + FileUriOfPath(T("base/s/b.jpg")));
  Open("base/d");
  list->SetFocus();
  PumpUntil([&] { return list->Focused(); });
  Key(Qt::Key_V, Qt::ControlModifier);
  for (const char* name : {"a.jpg", "b.jpg"})
    testsupport::MustRun("cmp " + testsupport::Quote(T("base/s/") + name) + " " + testsupport::Quote(T("base/d/") + name));
  EXPECT_EQ(CaptionsOf(*list), (std::multiset<std::string>{"a.jpg", "b.jpg"})) << "the list refreshed";

  // Into the folder they came from: copies, nothing overwritten.
  Open("base/s");
  list->SetFocus();
  // The names are taken here, so the pasted files get "(copy)" before the extension, and no
  // question about overwriting is asked.
  Key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(testsupport::ReadFile(T("base/s/a (copy).jpg")), "a");
  EXPECT_TRUE(boxes.empty());

  SelectItems({"a (copy).jpg"});
  Key(Qt::Key_X, Qt::ControlModifier);
  // The cut file stays in its folder until the paste; only that moves it.
  Open("base/d");
  list->SetFocus();
  Key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(testsupport::ReadFile(T("base/d/a (copy).jpg")), "a");
  EXPECT_FALSE(Exists("base/s/a (copy).jpg")) << "cut and pasted: moved";

  SelectItems({"a.jpg"});
  Key(Qt::Key_Delete);
  EXPECT_EQ(testsupport::ReadFile(T("data/Trash/files/a.jpg")), "a");
  SelectItems({"b.jpg"});
  // With Shift the file skips the Trash, which the differently worded question and the check of
  // the Trash folder confirm.
  Key(Qt::Key_Delete, Qt::ShiftModifier);
  EXPECT_EQ(boxes.back().Text, "Are you sure you want to permanently delete 'b.jpg'?");
  EXPECT_FALSE(Exists("base/d/b.jpg"));
  EXPECT_FALSE(Exists("data/Trash/files/b.jpg"));
  EXPECT_EQ(CaptionsOf(*list), (std::multiset<std::string>{"a (copy).jpg"}));

  SelectItems({"a (copy).jpg"});
  // Alt+Enter opens the properties, which arrive as a message box and so are caught by the hook.
  Key(Qt::Key_Return, Qt::AltModifier);
  EXPECT_EQ(boxes.back().Caption, "a (copy).jpg Properties");
}

TEST_F(ShellCommands, TheListsMenuIsTheSelections) {
  Open("base/s");
  SelectItems({"a.jpg", "b.jpg"});
  std::vector<std::string> offered;
  SetTrackPopupMenuHook([&](TTrackedMenu& Menu) -> UINT {
    offered = Texts(Menu);
    // 50 plus the offset of Copy gives 75.
    return 50 + 25;  // Copy
  });
  Key(Qt::Key_Menu);
  EXPECT_EQ(offered, (std::vector<std::string>{"&Open", "", "Se&nd To", "", "Cu&t", "&Copy", "", "Create &Link",
                                               "&Delete", "", "P&roperties"}))
      << "no rename for two items";
  // In this format each address ends with a carriage return and line feed, the last one included.
  EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->data("text/uri-list").toStdString(),
            FileUriOfPath(T("base/s/a.jpg")) + "\r\n" + FileUriOfPath(T("base/s/b.jpg")) + "\r\n");
}

TEST_F(ShellCommands, AVolumeWithoutADeleteVerbDeletesNothing) {
  // A fixed mount table with only the root makes the volumes the same on every machine.
  SetMountTable("/dev/root / ext4 rw 0 0\n");
  TScShellLocator computer;
  computer.SetSpecialFolder(CSIDL_DRIVES);
  tree->SetBaseFolder(&computer);
  // The new base folder's nodes may arrive later, so events are pumped until the volume is there.
  ASSERT_TRUE(PumpUntil([&] { return Node("File System") != nullptr; }));
  tree->SetSelected(Node("File System"));
  tree->SetFocus();
  PumpUntil([&] { return tree->Focused(); });
  Key(Qt::Key_Delete);
  EXPECT_TRUE(boxes.empty()) << "nothing asked, nothing run";
  // Called directly, the absent verb is reported as an error code, which the key press above
  // passes over in silence.
  EXPECT_EQ(tree->InvokeNodeVerb(Node("File System"), "delete"), HRESULT_FROM_WIN32(ERROR_NOT_FOUND));
  EXPECT_EQ(access("/", F_OK), 0);
}

}  // namespace
