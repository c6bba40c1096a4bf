// The shell list linked to a shell tree: the tree decides the folder, the
// list hands navigation back to it.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/gui/tests/viewtestutil.h"
#include "shellctl/tests/gui/shelllisttestutil.h"
#include "shellctl/tests/gui/shellpairtestenv.h"

namespace {

using controltest::PumpUntil;

// Checks a list whose folder is chosen by the tree linked to it. The fixture makes a small set of
// folders, hidden entries included, and shows it in both controls. Selecting a node sets the
// list's folder; Backspace and Enter in the list go the other way, changing the tree's selection,
// which in turn fills the list.
class ShellListWithTree : public ShellTreeAndList {
protected:
  void SetUp() override {
    ShellTreeAndList::SetUp();
    // A fatal failure in SetUp makes googletest skip the test body.
    ASSERT_TRUE(testsupport::RequireTool("/usr/bin/convert"));
    Sh("mkdir -p $T/base/a/b $T/base/a/.h $T/base/c && touch $T/base/top && /usr/bin/convert -size 8x8 xc:red "
       "$T/base/a/x.png && touch $T/base/a/.dot $T/base/a/b/inner");
    // Comes after the commands because ShowBase waits until both the tree and the list have items.
    ShowBase();
  }

  std::multiset<std::string> Names() { return CaptionsOf(*list); }
  void SelectInTree(const std::string& path) {
    PidlHolder pidl(Parse(path));
    // Nothing is flushed or pumped here, so callers that check the list next rely on the selection
    // reaching it at once.
    tree->SelectPidl(pidl.pidl);
  }
};

TEST_F(ShellListWithTree, TheTreesSelectionFillsTheListAndBackspaceGoesToTheParentNode) {
  EXPECT_EQ(list->Tree(), tree);
  EXPECT_EQ(Names(), NamesOnDisk(temp_.File("base")));

  SelectInTree(temp_.File("base/a"));
  EXPECT_EQ(list->Folder().GetPath(), temp_.File("base/a"));
  EXPECT_EQ(Names(), NamesOnDisk(temp_.File("base/a")));

  list->SetFocus();
  PumpUntil([&] { return list->Focused(); });
  viewtest::Key(list->Widget(), Qt::Key_Backspace, Qt::NoModifier, "\b");
  // The result is not checked; a wait that runs out shows in the expectations below.
  PumpUntil([&] { return list->Folder().GetPath() == temp_.File("base"); });
  ASSERT_TRUE(tree->Selected());
  EXPECT_EQ(tree->Selected(), tree->Items().GetFirstNode());
  EXPECT_EQ(tree->GetSelectedPath(), temp_.File("base"));
  EXPECT_EQ(Names(), NamesOnDisk(temp_.File("base")));

  // Opening a folder item goes through the tree, which selects its node.
  list->SetSelected(Item("a"));
  viewtest::Key(list->Widget(), Qt::Key_Return, Qt::NoModifier, "\r");
  PumpUntil([&] { return list->Folder().GetPath() == temp_.File("base/a"); });
  EXPECT_EQ(tree->GetSelectedPath(), temp_.File("base/a"));
  EXPECT_EQ(Names(), NamesOnDisk(temp_.File("base/a")));
}

TEST_F(ShellListWithTree, FoldersCanBeLeftToTheTree) {
  SelectInTree(temp_.File("base/a"));
  list->SetOptions(list->Options() | (1u << ptsloHideFoldersWhenLinkedToTree));
  // The folder holds b, .h, .dot and x.png, so hiding folders leaves two names.
  EXPECT_EQ(Names(), (std::multiset<std::string>{".dot", "x.png"}));
  list->SetOptions(list->Options() & ~(1u << ptsloHideFoldersWhenLinkedToTree));
  EXPECT_EQ(Names(), NamesOnDisk(temp_.File("base/a")));
  // Set again before the link is cut, so the folders that return below do so for want of a tree
  // and not because the option is off.
  list->SetOptions(list->Options() | (1u << ptsloHideFoldersWhenLinkedToTree));
  // Standing alone the list shows its folders again.
  tree->SetShellList(nullptr);
  EXPECT_EQ(list->Tree(), nullptr);
  list->Fill();
  EXPECT_EQ(Names(), NamesOnDisk(temp_.File("base/a")));
}

}  // namespace
