// The items' context menu: what it offers for which items, and its commands
// run as a menu click would, on temporary trees, with the desktop's clipboard
// formats for copied and cut files.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <filesystem>
#include <set>

#include "../shelltestenv.h"
#include "platform/core/fileuri.h"
#include "platform/gui/clipboard/clipboard.h"
#include "platform/gui/dialogs/msgbox.h"
#include "platform/shell/contextmenu.h"
#include "platform/shell/itemcontextmenu.h"
#include "platform/shell/shellerrors.h"

namespace {

// Runs the context menu of files and folders the way the controls do and checks the menu text, the
// clipboard, the message boxes and the files on disk. Menu binds a folder and gets an IContextMenu
// for named items; Offered lists what such a menu inserts, and Invoke runs one command on a fresh
// menu. Data passes from one command to the next only through the clipboard and the disk, so the
// order of copy, cut and paste within a test matters. Message boxes are recorded in boxes_ and
// answered with answer_, which stays in force until changed.
class ItemContextMenu : public ShellTestEnv {
protected:
  void SetUp() override {
    ShellTestEnv::SetUp();
    Sh("mkdir -p $T/s/sub $T/d && printf a > $T/s/a.jpg && printf bc > \"$T/s/b c.png\"");
    SetMessageBoxHook([this](const TMessageBoxCall& call) {
      boxes_.push_back(call);
      // The reply is read when the box appears, so a test can change answer_ between two commands.
      return answer_;
    });
    // The clipboard belongs to the whole process. Files left there by an earlier test would enable
    // Paste where a menu is expected to show it grayed.
    QGuiApplication::clipboard()->clear();
  }
  void TearDown() override {
    // The hook uses this fixture's members, so it is taken out before they go.
    SetMessageBoxHook(nullptr);
    ShellTestEnv::TearDown();
  }

  // The context menu of the named items of a folder.
  IContextMenu* Menu(const std::string& folderPath, const std::vector<std::string>& names) {
    // Both folders are released when this function ends, while the menu goes on being used. The
    // caller gets the menu with one reference to release.
    ComHolder<IShellFolder> desktop, folder;
    SHGetDesktopFolder(&desktop);
    PidlHolder pidl(Parse(folderPath));
    EXPECT_EQ(desktop->BindToObject(pidl.pidl, nullptr, IID_IShellFolder, folder.Out()), S_OK);
    std::vector<PIDL> items;
    for (const std::string& name : names) {
      PIDL item = nullptr;
      EXPECT_EQ(folder->ParseDisplayName(0, nullptr, name.c_str(), nullptr, &item, nullptr), S_OK) << name;
      items.push_back(item);
    }
    // A vector of PIDL cannot be passed where an array of PCIDL is wanted, so the pointers are
    // copied. The lists themselves are shared and freed only once, below.
    std::vector<PCIDL> constItems(items.begin(), items.end());
    IContextMenu* menu = nullptr;
    EXPECT_EQ(folder->GetUIObjectOf(0, static_cast<uint32_t>(items.size()), constItems.data(), IID_IContextMenu,
                                    nullptr, reinterpret_cast<void**>(&menu)),
              S_OK);
    // The lists go before the menu is used, so the menu has to keep what it needs of them by
    // itself.
    for (PIDL item : items) ILFree(item);
    return menu;
  }
  // Runs a verb by name, as the controls' keys do, or by offset.
  HRESULT Invoke(const std::string& folderPath, const std::vector<std::string>& names, const char* verb,
                 uint32_t mask = 0) {
    IContextMenu* menu = Menu(folderPath, names);
    // Menu has already reported the failure; this only avoids a call through a null pointer.
    if (!menu) return E_FAIL;
    CMINVOKECOMMANDINFO info;
    // lpVerb holds either a verb's text or a small number in place of a pointer, which is the
    // command's offset. The tests pass both forms.
    info.lpVerb = verb;
    info.fMask = mask;
    const HRESULT hr = menu->InvokeCommand(&info);
    menu->Release();
    return hr;
  }
  // The menu's items as "text=offset", separators as "-".
  std::vector<std::string> Offered(IContextMenu* menu, uint32_t flags) {
    HMENU popup = CreatePopupMenu();
    // Commands are numbered from 100 here, and the 100 is taken off again below. An item that
    // ignored the given start would show a wrong offset.
    EXPECT_TRUE(SUCCEEDED(menu->QueryContextMenu(popup, 0, 100, 0x7FFF, flags)));
    std::vector<std::string> items;
    for (int i = 0; i < GetMenuItemCount(popup); ++i) {
      std::string text;
      GetMenuString(popup, static_cast<UINT>(i), text, MF_BYPOSITION);
      const UINT state = GetMenuState(popup, static_cast<UINT>(i), MF_BYPOSITION);
      // Separators and submenus are sorted out first, because they have no command number that
      // could be printed.
      if (state & MF_SEPARATOR) items.push_back("-");
      else if (state & MF_POPUP) items.push_back(text + ">");
      else items.push_back(text + "=" + std::to_string(GetMenuItemID(popup, i) - 100) + (state & MF_GRAYED ? " grayed" : ""));
    }
    DestroyMenu(popup);
    return items;
  }
  std::string ClipboardText(const char* mime) {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    // A format that is missing and one that is empty both give an empty string.
    return data ? data->data(mime).toStdString() : std::string();
  }
  std::string T(const std::string& name) { return temp_.File(name); }
  static std::multiset<std::string> NamesOnDisk(const std::string& folder) {
    // The order in which a directory is read is not fixed; the set sorts the names, so they can be
    // compared as a whole.
    std::multiset<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
  }

  std::vector<TMessageBoxCall> boxes_;
  int answer_ = IDYES;
};

TEST_F(ItemContextMenu, MenusOfferWhatTheItemsAllowAndNothingElseRuns) {
  ComHolder<IContextMenu> file, folder;
  file.p = Menu(T("s"), {"a.jpg"});
  folder.p = Menu(T("s"), {"sub"});
  // Rename appears here because CMF_CANRENAME is passed, and is absent from the folder's menu
  // below, which is asked without it. Paste and New Folder belong to the folder alone; Paste is
  // gray while the clipboard has no files.
  EXPECT_EQ(Offered(file.p, CMF_EXPLORE | CMF_CANRENAME),
            (std::vector<std::string>{"&Open=0", "-", "Se&nd To>", "-", "Cu&t=24", "&Copy=25", "-", "Create &Link=16",
                                      "&Delete=17", "Rena&me=18", "-", "P&roperties=19"}));
  EXPECT_EQ(Offered(folder.p, CMF_EXPLORE),
            (std::vector<std::string>{"&Open=0", "-", "Se&nd To>", "-", "Cu&t=24", "&Copy=25", "&Paste=26 grayed", "-",
                                      "Create &Link=16", "&Delete=17", "-", "Ne&w Folder=27", "P&roperties=19"}));
  char verb[32] = {};
  EXPECT_EQ(file->GetCommandString(17, GCS_VERBA, nullptr, verb, sizeof verb), S_OK);
  EXPECT_STREQ(verb, "delete");
  // The size counts the terminator: 9 bytes hold the 8 characters of "Deletes " and the closing
  // zero.
  EXPECT_EQ(file->GetCommandString(17, GCS_HELPTEXTA, nullptr, verb, 9), S_OK) << "cut to the buffer";
  EXPECT_STREQ(verb, "Deletes ");

  // A file takes no paste and no new folder, by name or by offset.
  EXPECT_EQ(Invoke(T("s"), {"a.jpg"}, "paste"), HRESULT_FROM_WIN32(ERROR_NOT_FOUND));
  // 27 is New Folder in the folder's menu. For a file it is refused although the number is known,
  // so a command runs only if the items allow it.
  EXPECT_EQ(Invoke(T("s"), {"a.jpg"}, reinterpret_cast<const char*>(uintptr_t{27})), HRESULT_FROM_WIN32(ERROR_NOT_FOUND));
  EXPECT_EQ(Invoke(T("s"), {"a.jpg"}, "nonsense"), HRESULT_FROM_WIN32(ERROR_NOT_FOUND));
  EXPECT_EQ(Invoke(T("s"), {"a.jpg"}, reinterpret_cast<const char*>(uintptr_t{5})), HRESULT_FROM_WIN32(ERROR_NOT_FOUND));
  EXPECT_TRUE(boxes_.empty());
  // The refused commands have neither shown a box nor changed the folder.
  EXPECT_EQ(NamesOnDisk(T("s")), (std::multiset<std::string>{"a.jpg", "b c.png", "sub"}));

  // Computer is no file: its menu is empty.
  ComHolder<IShellFolder> desktop;
  SHGetDesktopFolder(&desktop);
  PidlHolder computer;
  ASSERT_EQ(SHGetSpecialFolderLocation(0, CSIDL_DRIVES, &computer.pidl), S_OK);
  PCIDL items[] = {computer.pidl};
  ComHolder<IContextMenu> none;
  // The call succeeds and gives a menu object, which then adds no items. Callers need no special
  // case for Computer.
  ASSERT_EQ(desktop->GetUIObjectOf(0, 1, items, IID_IContextMenu, nullptr, none.Out()), S_OK);
  EXPECT_TRUE(Offered(none.p, CMF_EXPLORE | CMF_CANRENAME).empty());
}

TEST_F(ItemContextMenu, CopiedFilesGoToTheClipboardAsFileManagersReadThemAndPaste) {
  ASSERT_EQ(Invoke(T("s"), {"a.jpg", "b c.png"}, "copy"), S_OK);
  const std::string a = FileUriOfPath(T("s/a.jpg")), b = FileUriOfPath(T("s/b c.png"));
  // The two formats differ in their line ends: the URI list closes each line with CR LF, the other
  // starts with the verb and has no newline after the last entry.
  EXPECT_EQ(ClipboardText("text/uri-list"), a + "\r\n" + b + "\r\n");
  EXPECT_EQ(ClipboardText("x-special/gnome-copied-files"), "copy\n" + a + "\n" + b);
  EXPECT_NE(b.find("b%20c.png"), std::string::npos);

  ComHolder<IContextMenu> target;
  target.p = Menu(T("."), {"d"});
  // Entry 6 follows Open, a separator, Send To, a separator, Cut and Copy, as in the folder menu
  // listed in the test above.
  EXPECT_EQ(Offered(target.p, CMF_EXPLORE)[6], "&Paste=26") << "enabled now";
  ASSERT_EQ(Invoke(T("."), {"d"}, "paste"), S_OK);
  EXPECT_EQ(testsupport::ReadFile(T("d/b c.png")), "bc");
  answer_ = IDNO;
  ASSERT_EQ(Invoke(T("."), {"d"}, "paste"), S_FALSE) << "nothing replaced unasked";
  // Both names are taken in d by the first paste, so the second asks twice, and two refusals give
  // S_FALSE. The first paste asked nothing.
  EXPECT_EQ(boxes_.size(), 2u);
  // Pasting where they came from makes copies.
  ASSERT_EQ(Invoke(T("."), {"s"}, "paste"), S_OK);
  EXPECT_EQ(testsupport::ReadFile(T("s/a (copy).jpg")), "a");
  EXPECT_EQ(testsupport::ReadFile(T("s/a.jpg")), "a");
}

TEST_F(ItemContextMenu, CutFilesMoveOnceAndLeaveAnEmptyClipboard) {
  ASSERT_EQ(Invoke(T("s"), {"a.jpg"}, "cut"), S_OK);
  EXPECT_EQ(ClipboardText("x-special/gnome-copied-files"), "cut\n" + FileUriOfPath(T("s/a.jpg")));
  // This extra format marks the files as cut for programs that read only the plain URI list.
  EXPECT_EQ(ClipboardText("application/x-kde-cutselection"), "1");
  ASSERT_EQ(Invoke(T("."), {"d"}, "paste"), S_OK);
  EXPECT_EQ(testsupport::ReadFile(T("d/a.jpg")), "a");
  EXPECT_NE(access(T("s/a.jpg").c_str(), F_OK), 0);
  // After the move the old paths lead nowhere, so the paste empties the clipboard. The next paste
  // then has nothing to do and answers S_FALSE.
  EXPECT_EQ(ClipboardText("text/uri-list"), "");
  EXPECT_EQ(Invoke(T("."), {"s"}, "paste"), S_FALSE);
}

TEST_F(ItemContextMenu, AnotherProgramsCopiedFilesPaste) {
  Sh("mkdir -p $T/other && printf o > \"$T/other/x y.jpg\"");
  auto* data = new QMimeData;
  // Only this one format is set and no URI list, so the paste has to manage with it alone.
  data->setData("x-special/gnome-copied-files", QByteArray::fromStdString("copy\n" + FileUriOfPath(T("other/x y.jpg"))));
  // The clipboard takes ownership of data, so the test does not delete it.
  QGuiApplication::clipboard()->setMimeData(data);
  ASSERT_EQ(Invoke(T("."), {"d"}, "paste"), S_OK);
  EXPECT_EQ(testsupport::ReadFile(T("d/x y.jpg")), "o");
  EXPECT_EQ(testsupport::ReadFile(T("other/x y.jpg")), "o");
}

TEST_F(ItemContextMenu, DeleteAsksThenTrashesAndWithShiftDeletesForGood) {
  answer_ = IDNO;
  // One question covers both items, and a no comes back as cancelled with nothing removed.
  EXPECT_EQ(Invoke(T("s"), {"a.jpg", "b c.png"}, "delete"), HRESULT_FROM_WIN32(ERROR_CANCELLED));
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].Text, "Are you sure you want to move these 2 items to the Trash?");
  EXPECT_EQ(access(T("s/a.jpg").c_str(), F_OK), 0);
  answer_ = IDYES;
  EXPECT_EQ(Invoke(T("s"), {"a.jpg"}, "delete"), S_OK);
  EXPECT_EQ(testsupport::ReadFile(T("data/Trash/files/a.jpg")), "a");
  // The information file beside the trashed one records where it came from, which is what a
  // restore needs.
  EXPECT_NE(testsupport::ReadFile(T("data/Trash/info/a.jpg.trashinfo")).find("Path=" + T("s/a.jpg")), std::string::npos);
  // The shift flag bypasses the trash, so the question has another text and sub turns up in
  // neither place afterwards.
  EXPECT_EQ(Invoke(T("s"), {"sub"}, "delete", CMIC_MASK_SHIFT_DOWN), S_OK);
  // The boxes of the earlier deletions are still in the list, so the latest one is looked at.
  EXPECT_EQ(boxes_.back().Text, "Are you sure you want to permanently delete 'sub'?");
  EXPECT_NE(access(T("s/sub").c_str(), F_OK), 0);
  EXPECT_NE(access(T("data/Trash/files/sub").c_str(), F_OK), 0);
}

TEST_F(ItemContextMenu, NewFolderLinkRenamePropertiesAndOpen) {
  EXPECT_EQ(Invoke(T("."), {"d"}, "newfolder"), S_OK);
  // The second folder finds the name taken and gets a number, starting at 2.
  EXPECT_EQ(Invoke(T("."), {"d"}, "newfolder"), S_OK);
  EXPECT_EQ(NamesOnDisk(T("d")), (std::multiset<std::string>{"New Folder", "New Folder (2)"}));
  EXPECT_EQ(Invoke(T("s"), {"a.jpg"}, "link"), S_OK);
  char target[256] = {};
  ASSERT_GT(readlink(T("s/Link to a.jpg").c_str(), target, sizeof target - 1), 0);
  // The link holds the full path, so it does not depend on the folder it lies in.
  EXPECT_EQ(std::string(target), T("s/a.jpg"));
  // The command reports success but leaves the file alone.
  EXPECT_EQ(Invoke(T("s"), {"a.jpg"}, "rename"), S_OK) << "the controls edit the name themselves";
  EXPECT_EQ(testsupport::ReadFile(T("s/a.jpg")), "a");

  ASSERT_EQ(Invoke(T("s"), {"b c.png"}, "properties"), S_OK);
  // Creating folders, linking and renaming showed no box, so this is the first one of the test.
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].Caption, "b c.png Properties");
  EXPECT_NE(boxes_[0].Text.find("Location: " + T("s")), std::string::npos) << boxes_[0].Text;
  EXPECT_NE(boxes_[0].Text.find("Size: 2 bytes"), std::string::npos) << boxes_[0].Text;

  // The desktop's opener gets each item.
  testsupport::WriteFile(T("opener"), "#!/bin/sh\nprintf '%s\\n' \"$1\" >> " + testsupport::Quote(T("opened")) + "\n");
  Sh("chmod +x $T/opener");
  // The variable is set only for the life of this object, so later tests do not inherit the
  // opener.
  testsupport::ScopedEnv opener("LUMORA_OPENER", T("opener").c_str());
  EXPECT_EQ(Invoke(T("s"), {"a.jpg", "b c.png"}, "open"), S_OK);
  // The openers run on their own; wait for both to have written.
  const std::string expected = T("s/a.jpg") + "\n" + T("s/b c.png") + "\n";
  // The wait ends as soon as enough bytes are there, and after 2000 rounds of 10 ms, about 20
  // seconds, at the latest. When time runs out, the check below fails and prints what was written.
  for (int i = 0; i < 2000 && testsupport::ReadFile(T("opened")).size() < expected.size(); ++i) usleep(10000);
  const std::string opened = testsupport::ReadFile(T("opened"));
  // The two openers run side by side, so either may write first.
  EXPECT_TRUE(opened == expected || opened == T("s/b c.png") + "\n" + T("s/a.jpg") + "\n") << opened;
}

}  // namespace
