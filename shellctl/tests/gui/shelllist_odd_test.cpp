// The shell list over folders a user really has: odd names, links that lead
// nowhere or in a circle, a large folder changing while shown and the shown
// folder removed from outside.

#include "shellctl/shelllist.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <map>
#include <string>

#include "platform/gui/tests/viewtestutil.h"
#include "platform/shell/tests/shelltestenv.h"
#include "shellctl/tests/gui/shelllisttestutil.h"

namespace {

using controltest::PumpUntil;

// Points a shell list at real temporary folders and compares its items and their shell data with
// what the commands put on disk. Tests build the folders first, then put the list in a shown
// window and only then set its path. Later changes on disk reach the list through the message
// loop, so the tests pump until the expected state appears or ask for a refresh themselves.
class ShellListOdd : public ShellTestEnv {
protected:
  void SetUp() override {
    ShellTestEnv::SetUp();
    list = new TScShellList(&owner);
  }
  void Show(const std::string& path) {
    // The window handle must exist before the path is set, so that the path reaches a list that
    // can fill.
    list->HandleNeeded();
    list->Folder().SetPath(path);
  }

  TComponent owner{nullptr};
  TScShellList* list = nullptr;
};

TEST_F(ShellListOdd, OddNamesAndBrokenLinksAreListedWithTheirOwnPaths) {
  // The -- keeps touch from reading -dash as an option, and \377 yields a byte that is not valid
  // UTF-8. loop1 and loop2 point at each other, while self points at the folder it lies in and so
  // resolves to a folder.
  Sh("mkdir $T/f && cd $T/f && touch -- 'a b' \"q'u\\\"o\" -dash \"$(printf 'nl\\nx')\" \"$(printf 'bad\\377')\" && "
     "ln -s nowhere dangling && ln -s loop1 loop2 && ln -s loop2 loop1 && ln -s . self");
  list->SetViewStyle(vsReport);
  viewtest::Shown shown(*list);
  Show(temp_.File("f"));
  // Name -> is a folder.
  const std::map<std::string, bool> expected = {
      {"a b", false},      {"q'u\"o", false},  {"-dash", false}, {"nl\nx", false}, {"bad\xff", false},
      {"dangling", false}, {"loop1", false},   {"loop2", false}, {"self", true}};
  ASSERT_EQ(list->Items().Count(), static_cast<int>(expected.size()));
  for (int i = 0; i < list->Items().Count(); ++i) {
    TScShListData* data = list->GetItemData(i);
    const std::string name = list->Items()[i]->Caption();
    // Fatal, because expected.at(name) below throws for a name that is not in the map.
    ASSERT_EQ(expected.count(name), 1u) << name;
    EXPECT_EQ(data->GetPath(), temp_.File("f/" + name)) << "the bytes on disk, not a re-encoding";
    EXPECT_EQ(data->GetFileName(), name);
    EXPECT_EQ(data->IsFolder(), expected.at(name)) << name;
    // A link that leads nowhere has no size, and asking costs nothing.
    if (name == "dangling" || name.rfind("loop", 0) == 0) {
      // Column 1 holds the size. The self link reaches neither check, since it counts as a folder.
      EXPECT_EQ(data->GetDetail(1), "") << name;
    } else if (!data->IsFolder()) {
      EXPECT_EQ(data->GetDetail(1), "0 KB") << name;
    }
  }
}

TEST_F(ShellListOdd, TheShownFolderRemovedOutsideLeavesTheListEmpty) {
  Sh("mkdir -p $T/f/g && touch $T/f/g/x $T/f/g/y");
  viewtest::Shown shown(*list);
  Show(temp_.File("f/g"));
  ASSERT_EQ(list->Items().Count(), 2);
  Sh("rm -r $T/f/g");
  EXPECT_TRUE(PumpUntil([&] { return list->Items().Count() == 0; }, 10000));
  // Made again, it shows again at the next refresh.
  Sh("mkdir $T/f/g && touch $T/f/g/z");
  // Nothing is pumped between this call and the check, so the refresh has to fill the list before
  // it returns.
  list->RefreshList();
  EXPECT_EQ(CaptionsOf(*list), (std::multiset<std::string>{"z"}));
}

TEST_F(ShellListOdd, ALargeFolderChangedWhileShownEndsUpAsOnDisk) {
  Sh("mkdir $T/f && cd $T/f && seq 1 10000 | sed 's/^/file/' | xargs touch");
  viewtest::Shown shown(*list);
  Show(temp_.File("f"));
  ASSERT_EQ(list->Items().Count(), 10000);
  // 10000 files less 500 plus 300 makes the 9800 waited for. file9999 only grows, so it must keep
  // its one item.
  Sh("cd $T/f && seq 1 500 | sed 's/^/file/' | xargs rm && seq 1 300 | sed 's/^/new/' | xargs touch && "
     "echo grown >> file9999");
  EXPECT_TRUE(PumpUntil([&] { return list->Items().Count() == 9800; }, 10000));
  EXPECT_EQ(CaptionsOf(*list), NamesOnDisk(temp_.File("f")));
}

TEST_F(ShellListOdd, AFolderChangeWhileACaptionIsEditedShowsTheNewFolderAfterwards) {
  Sh("mkdir $T/f $T/g && touch $T/f/old $T/g/new1 $T/g/new2");
  viewtest::Shown shown(*list);
  Show(temp_.File("f"));
  list->Items()[0]->SetFocused(true);
  viewtest::Key(list->Widget(), Qt::Key_F2);
  ASSERT_TRUE(list->IsEditing());
  list->Folder().SetPath(temp_.File("g"));
  // The key goes to the focused label editor, not to the list, and ends the edit that was open
  // when the folder changed.
  viewtest::Key(QApplication::focusWidget(), Qt::Key_Escape);
  EXPECT_TRUE(PumpUntil([&] { return CaptionsOf(*list) == std::multiset<std::string>{"new1", "new2"}; }));
  // rfind from position 0 is a prefix test: the item's data must belong to g too, not just its
  // caption.
  EXPECT_EQ(list->GetItemData(0)->GetPath().rfind(temp_.File("g/"), 0), 0u);
}

}  // namespace
