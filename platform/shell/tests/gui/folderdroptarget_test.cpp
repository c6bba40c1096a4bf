// Dropping on folders: the effect the keys choose within what the source
// allows, the right button's menu, what a data object carries (CF_HDROP or a
// checked "Shell IDList Array"), and Send To entries as drop targets.

#include <gtest/gtest.h>
#include <unistd.h>

#include "../shelltestenv.h"
#include "platform/core/memorydataobject.h"
#include "platform/gui/controls/popupmenu.h"
#include "platform/gui/dialogs/msgbox.h"
#include "platform/gui/system/transferformats.h"
#include "platform/shell/folderdroptarget.h"
#include "platform/shell/idlistarray.h"

namespace {

// Plays drags onto folder drop targets and checks the effect that comes back as well as the files
// on disk. ChooseDropEffect is tested alone with a table; the fixture then runs whole drags, with
// Files building the data object and DropOn playing enter, over and drop. Message boxes and the
// right button's menu are answered by hooks, so no test waits for a user. Data objects are also
// read back through DataObjectPaths, from both forms of file list.
constexpr uint32_t kAll = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;

TEST(ChooseDropEffect, KeysChooseWithinWhatTheSourceAllows) {
  struct Case {
    uint32_t keys, allowed;
    bool same;
    uint32_t effect;
  };
  // Without a modifier key the choice is move within one file system and copy across two, and if
  // that is not allowed, another allowed effect is taken: copy in the third row, link in the
  // fourth. A modifier key is strict. Shift asks for a move, so with only copy allowed the result
  // is none rather than a copy.
  const Case cases[] = {
      {MK_LBUTTON, kAll, true, DROPEFFECT_MOVE},
      {MK_LBUTTON, kAll, false, DROPEFFECT_COPY},
      {MK_LBUTTON, DROPEFFECT_COPY | DROPEFFECT_LINK, true, DROPEFFECT_COPY},
      {MK_LBUTTON, DROPEFFECT_LINK, true, DROPEFFECT_LINK},
      {MK_CONTROL, kAll, true, DROPEFFECT_COPY},
      {MK_SHIFT, kAll, false, DROPEFFECT_MOVE},
      {MK_SHIFT, DROPEFFECT_COPY, false, DROPEFFECT_NONE},
      {MK_CONTROL | MK_SHIFT, kAll, true, DROPEFFECT_LINK},
      {MK_ALT, kAll, true, DROPEFFECT_LINK},
      {0, 0, true, DROPEFFECT_NONE},
  };
  for (const Case& c : cases) EXPECT_EQ(ChooseDropEffect(c.keys, c.allowed, c.same), c.effect) << c.keys << " " << c.allowed;
}

class FolderDropTarget : public ShellTestEnv {
protected:
  void SetUp() override {
    ShellTestEnv::SetUp();
    Sh("mkdir -p $T/s/sub $T/d && printf a > $T/s/a.jpg && printf b > $T/s/b.png");
    // The texts are kept so that a test can check that a drop raised no message.
    SetMessageBoxHook([this](const TMessageBoxCall& call) {
      boxes_.push_back(call.Text);
      return IDOK;
    });
  }
  void TearDown() override {
    SetMessageBoxHook(nullptr);
    // The menu hook of one test refers to that test's local variables, so it must not outlive the
    // test.
    SetTrackPopupMenuHook(nullptr);
    ShellTestEnv::TearDown();
  }
  std::string T(const std::string& name) { return temp_.File(name); }
  IDataObject* Files(const std::vector<std::string>& names) {
    std::vector<std::string> paths;
    for (const std::string& n : names) paths.push_back(T(n));
    // The raw pointer goes into a ComHolder in the tests, which keeps the object for the several
    // drags it serves.
    return TMemoryDataObject::New({{CF_HDROP, BuildDropFilesBlock(paths)}});
  }
  // Enter, over and drop as a drag does; the effect the drop answered.
  uint32_t DropOn(IDropTarget* target, IDataObject* data, uint32_t keys, uint32_t allowed = kAll) {
    // The effect goes in as what the source allows and comes out as what the target did.
    uint32_t effect = allowed;
    const HRESULT hr = PlayDragOnto(target, data, keys, TPoint{5, 5}, allowed, &effect);
    // Two endings are accepted: a drop, or a cancelled drag with no effect. A cancelled drag that
    // still names an effect fails here.
    EXPECT_TRUE(hr == DRAGDROP_S_DROP || (hr == DRAGDROP_S_CANCEL && effect == 0)) << hr << " " << effect;
    return effect;
  }

  std::vector<std::string> boxes_;
};

TEST_F(FolderDropTarget, DropsCopyMoveAndLinkAsTheKeysSay) {
  ComHolder<IDropTarget> target;
  target.p = NewFolderDropTarget(T("d"));
  ComHolder<IDataObject> a, b;
  a.p = Files({"s/a.jpg"});
  b.p = Files({"s/b.png"});
  // Copying leaves s/a.jpg in place, so the same data object can be used again for the link and
  // the refused move below.
  EXPECT_EQ(DropOn(target.p, a.p, MK_LBUTTON | MK_CONTROL), DROPEFFECT_COPY);
  EXPECT_EQ(testsupport::ReadFile(T("d/a.jpg")), "a");
  EXPECT_EQ(testsupport::ReadFile(T("s/a.jpg")), "a");
  // No modifier key is down and both folders lie in the same temporary tree, so the plain drop
  // moves.
  EXPECT_EQ(DropOn(target.p, b.p, MK_LBUTTON), DROPEFFECT_MOVE) << "one file system";
  EXPECT_EQ(testsupport::ReadFile(T("d/b.png")), "b");
  EXPECT_NE(access(T("s/b.png").c_str(), F_OK), 0);
  ComHolder<IDropTarget> other;
  other.p = NewFolderDropTarget(T("s"));
  EXPECT_EQ(DropOn(other.p, a.p, MK_LBUTTON | MK_ALT), DROPEFFECT_LINK);
  EXPECT_EQ(testsupport::ReadFile(T("s/Link to a.jpg")), "a");
  // d/a.jpg exists by now, so a transfer would have met a taken name. The empty boxes_ shows that
  // none was started.
  EXPECT_EQ(DropOn(target.p, a.p, MK_LBUTTON | MK_SHIFT, DROPEFFECT_COPY), DROPEFFECT_NONE) << "move not allowed";
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(FolderDropTarget, TheRightButtonAsksWithTheChoicesAllowed) {
  ComHolder<IDropTarget> target;
  target.p = NewFolderDropTarget(T("d"));
  ComHolder<IDataObject> a;
  a.p = Files({"s/a.jpg"});
  std::vector<std::string> offered;
  // The hook stands in for the user. It notes the offered items, with a star on the default one,
  // and its return value counts as the chosen command. The commands are the effects themselves.
  SetTrackPopupMenuHook([&](TTrackedMenu& menu) -> UINT {
    offered.clear();
    for (const TOfferedMenuItem& item : menu.Items()) offered.push_back(item.Text + ((item.Flags & MF_DEFAULT) ? "*" : ""));
    return DROPEFFECT_COPY;
  });
  uint32_t effect = DROPEFFECT_COPY | DROPEFFECT_LINK;
  target->DragEnter(a.p, MK_RBUTTON, TPoint{1, 1}, &effect);
  // DragEnter has written its own answer into effect, so the allowed set is put back before Drop
  // reads it.
  effect = DROPEFFECT_COPY | DROPEFFECT_LINK;
  ASSERT_EQ(target->Drop(a.p, MK_RBUTTON, TPoint{1, 1}, &effect), S_OK);
  EXPECT_EQ(effect, DROPEFFECT_COPY);
  // Move is missing because the source did not allow it. The empty text is the separator.
  EXPECT_EQ(offered, (std::vector<std::string>{"&Copy Here*", "Create &Link Here", "", "Cancel"}));
  EXPECT_EQ(testsupport::ReadFile(T("d/a.jpg")), "a");
  SetTrackPopupMenuHook([](TTrackedMenu&) -> UINT { return 8; });  // Cancel
  // Move is allowed this time, but 8 is none of the three effect values, so the drop does nothing.
  effect = kAll;
  ASSERT_EQ(target->Drop(a.p, MK_RBUTTON, TPoint{1, 1}, &effect), S_OK);
  EXPECT_EQ(effect, DROPEFFECT_NONE);
}

TEST_F(FolderDropTarget, AFolderTakesNothingOfItselfAndLyingBlocksGiveNothing) {
  ComHolder<IDropTarget> inner;
  inner.p = NewFolderDropTarget(T("s/sub"));
  ComHolder<IDataObject> folder;
  // s is the parent of the target s/sub, so taking it would put a folder inside itself.
  folder.p = Files({"s"});
  uint32_t effect = kAll;
  inner->DragEnter(folder.p, MK_LBUTTON, TPoint{}, &effect);
  EXPECT_EQ(effect, DROPEFFECT_NONE);
  // Leaving ends this drag, so the same target can begin the next one with a new DragEnter.
  inner->DragLeave();

  // A block of another program that lies about its count and offsets.
  std::vector<uint8_t> lying(20, 0);
  // The count is little-endian: 0xE8 + 0x03 * 256 = 232 + 768 = 1000. The offsets alone for that
  // many items would take about 4000 bytes, and the block has 20.
  lying[0] = 0xE8;  // 1000 items
  lying[1] = 0x03;
  ComHolder<IDataObject> hostile;
  hostile.p = TMemoryDataObject::New({{ShellIdListClipboardFormat(), lying}});
  EXPECT_TRUE(DataObjectPaths(hostile.p).empty());
  effect = kAll;
  inner->DragEnter(hostile.p, MK_LBUTTON, TPoint{}, &effect);
  EXPECT_EQ(effect, DROPEFFECT_NONE);
  inner->DragLeave();

  // A true block names the items by their lists.
  PidlHolder parent(Parse(T("s"))), a(Parse(T("s/a.jpg")));
  // The block holds the folder's full list and the item's last part. ILFindLastID points into the
  // list of a, so a has to live until the block is built.
  const std::vector<uint8_t> block = BuildShellIdListArray(parent.pidl, {ILFindLastID(a.pidl)});
  ComHolder<IDataObject> lists;
  lists.p = TMemoryDataObject::New({{ShellIdListClipboardFormat(), block}});
  EXPECT_EQ(DataObjectPaths(lists.p), (std::vector<std::string>{T("s/a.jpg")}));
}

TEST_F(FolderDropTarget, SendToEntriesAreDropTargets) {
  // The entry is a link file whose URL names the out folder. $T stands outside the single quotes,
  // so the shell fills it in, while printf handles the \n.
  Sh("mkdir -p $T/config/lumora/SendTo $T/out && printf '[Desktop Entry]\\nType=Link\\nURL=file://%s/out\\n' $T > "
     "$T/config/lumora/SendTo/Out.desktop");
  ComHolder<IShellFolder> desktop, sendTo;
  SHGetDesktopFolder(&desktop);
  PidlHolder folder(Parse(T("config/lumora/SendTo")));
  ASSERT_EQ(desktop->BindToObject(folder.pidl, nullptr, IID_IShellFolder, sendTo.Out()), S_OK);
  PidlHolder entry;
  ASSERT_EQ(sendTo->ParseDisplayName(0, nullptr, "Out.desktop", nullptr, &entry.pidl, nullptr), S_OK);
  // The list is relative to the SendTo folder, which is why sendTo and not the desktop is asked
  // for the target.
  PCIDL items[] = {entry.pidl};
  ComHolder<IDropTarget> target;
  ASSERT_EQ(sendTo->GetUIObjectOf(0, 1, items, IID_IDropTarget, nullptr, target.Out()), S_OK);
  ComHolder<IDataObject> a;
  a.p = Files({"s/a.jpg"});
  // Only copy is allowed here. With move allowed, a plain drop within one file system would take
  // the source file away.
  EXPECT_EQ(DropOn(target.p, a.p, MK_LBUTTON, DROPEFFECT_COPY), DROPEFFECT_COPY);
  EXPECT_EQ(testsupport::ReadFile(T("out/a.jpg")), "a");
  EXPECT_EQ(testsupport::ReadFile(T("s/a.jpg")), "a");
  // A file is no drop target.
  ComHolder<IShellFolder> s;
  PidlHolder sPidl(Parse(T("s")));
  ASSERT_EQ(desktop->BindToObject(sPidl.pidl, nullptr, IID_IShellFolder, s.Out()), S_OK);
  PidlHolder file;
  ASSERT_EQ(s->ParseDisplayName(0, nullptr, "a.jpg", nullptr, &file.pidl, nullptr), S_OK);
  PCIDL fileItems[] = {file.pidl};
  ComHolder<IDropTarget> none;
  // The failed call must also leave the pointer null, so that a caller has nothing to release.
  EXPECT_NE(s->GetUIObjectOf(0, 1, fileItems, IID_IDropTarget, nullptr, none.Out()), S_OK);
  EXPECT_EQ(none.p, nullptr);
}

}  // namespace
