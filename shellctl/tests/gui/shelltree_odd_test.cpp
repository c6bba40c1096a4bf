// The shell tree over folders a user really has: odd names, links in a
// circle, folders changed outside, and a linked list moved by the tree.

#include "shellctl/shelltree.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <set>
#include <string>

#include "platform/gui/tests/viewtestutil.h"
#include "platform/shell/tests/shelltestenv.h"
#include "shellctl/shelllist.h"
#include "shellctl/tests/gui/shelllisttestutil.h"

namespace {

using controltest::PumpUntil;

class ShellTreeOdd : public ShellTestEnv {
protected:
  void SetUp() override {
    ShellTestEnv::SetUp();
    Sh("mkdir -p $T/base");
    // The temporary folder is the only volume, so the tree watches just it.
    SetMountTable("/dev/sdt " + temp_.Path() + " ext4 rw 0 0\n");
    tree_ = new TScShellTree(&owner_);
    TScShellLocator base;
    base.SetPath(temp_.File("base"));
    tree_->SetBaseFolder(&base);
  }
  TTreeNode* Root() { return tree_->Items().GetFirstNode(); }
  static std::set<std::string> Texts(TTreeNode* Parent) {
    std::set<std::string> texts;
    for (TTreeNode* child = Parent->getFirstChild(); child; child = child->getNextSibling()) texts.insert(child->Text());
    return texts;
  }
  static TTreeNode* Child(TTreeNode* Parent, const std::string& Text) {
    for (TTreeNode* child = Parent->getFirstChild(); child; child = child->getNextSibling())
      if (child->Text() == Text) return child;
    return nullptr;
  }

  TComponent owner_{nullptr};
  TScShellTree* tree_ = nullptr;
};

TEST_F(ShellTreeOdd, OddNamesGetTheirNodesAndALinkToItselfOpensOneLevelAtATime) {
  Sh("cd $T/base && mkdir -- 'a b' \"q'u\\\"o\" -dash \"$(printf 'nl\\nx')\" \"$(printf 'bad\\377')\" && "
     "ln -s nowhere dangling && ln -s loop1 loop2 && ln -s loop2 loop1 && ln -s . self");
  viewtest::Shown shown(*tree_);
  ASSERT_TRUE(PumpUntil([&] { return Root() && Root()->Count() > 0; }, 30000));
  const std::set<std::string> folders = {"a b", "q'u\"o", "-dash", "nl\nx", "bad\xff", "self"};
  EXPECT_EQ(Texts(Root()), folders) << "links that lead nowhere are not folders";
  TTreeNode* self = Child(Root(), "self");
  self->Expand(false);
  EXPECT_EQ(Texts(self), folders);
  EXPECT_EQ(Child(self, "self")->Count(), 0) << "filled only when opened";
  tree_->SetSelected(Child(Root(), "bad\xff"));
  EXPECT_EQ(tree_->GetSelectedPath(), temp_.File("base/bad\xff"));
}

TEST_F(ShellTreeOdd, ALinkedListWhoseFolderIsRemovedOutsideFollowsTheTreeToTheParent) {
  Sh("mkdir -p $T/base/a/b && touch $T/base/a/b/x $T/base/a/y");
  viewtest::Shown shown(*tree_);
  auto* list = new TScShellList(&owner_);
  viewtest::Shown listShown(*list);
  tree_->SetShellList(list);
  PidlHolder b(Parse(temp_.File("base/a/b")));
  tree_->SelectPidl(b.pidl);
  ASSERT_EQ(CaptionsOf(*list), (std::multiset<std::string>{"x"}));
  // The list's own watch fires too and runs the tree's refresh first.
  Sh("rm -r $T/base/a/b");
  EXPECT_TRUE(PumpUntil([&] { return list->Folder().GetPath() == temp_.File("base/a"); }, 10000));
  EXPECT_TRUE(PumpUntil([&] { return CaptionsOf(*list) == std::multiset<std::string>{"y"}; }, 5000));
  EXPECT_EQ(tree_->GetSelectedPath(), temp_.File("base/a"));
}

TEST_F(ShellTreeOdd, ARefreshWaitingForACancelledEditRunsOnceItCloses) {
  Sh("mkdir $T/base/x");
  // Only the refresh asked for may show the new folder.
  tree_->SetOptions(tree_->Options() & ~(1u << ptstoDynamicRefresh));
  viewtest::Shown shown(*tree_);
  // The tree filled when its base folder was set, before x was made.
  tree_->RefreshNodes();
  ASSERT_TRUE(PumpUntil([&] { return Root() && Root()->Count() > 0; }, 30000));
  tree_->SetSelected(Child(Root(), "x"));
  viewtest::Key(nullptr, Qt::Key_F2);
  ASSERT_TRUE(tree_->IsEditing());
  Sh("mkdir $T/base/late");
  tree_->RefreshNodes();
  EXPECT_EQ(Child(Root(), "late"), nullptr);
  viewtest::Key(QApplication::focusWidget(), Qt::Key_Escape);
  ASSERT_FALSE(tree_->IsEditing());
  EXPECT_TRUE(PumpUntil([&] { return Child(Root(), "late") != nullptr; }));
}

TEST_F(ShellTreeOdd, AFolderNotOpenedYetGainsAndLosesItsButtonAtTheNextRefresh) {
  Sh("mkdir $T/base/n");
  tree_->SetOptions(tree_->Options() & ~(1u << ptstoDynamicRefresh));
  viewtest::Shown shown(*tree_);
  // The tree filled when its base folder was set, before n was made.
  tree_->RefreshNodes();
  ASSERT_TRUE(PumpUntil([&] { return Root() && Child(Root(), "n"); }, 30000));
  EXPECT_FALSE(Child(Root(), "n")->HasChildren());
  Sh("mkdir $T/base/n/m");
  tree_->RefreshNodes();
  EXPECT_TRUE(Child(Root(), "n")->HasChildren());
  EXPECT_EQ(Child(Root(), "n")->Count(), 0) << "still filled only when opened";
  Sh("rmdir $T/base/n/m");
  tree_->RefreshNodes();
  EXPECT_FALSE(Child(Root(), "n")->HasChildren());
}

TEST_F(ShellTreeOdd, OpeningAnItemWhileTheTreesMoveWaitsShowsTheNewFolderAndOpensNothing) {
  Sh("mkdir -p $T/base/a/asub $T/base/b && touch $T/base/b/bx");
  viewtest::Shown shown(*tree_);
  auto* list = new TScShellList(&owner_);
  viewtest::Shown listShown(*list);
  tree_->SetShellList(list);
  PidlHolder a(Parse(temp_.File("base/a")));
  tree_->SelectPidl(a.pidl);
  ASSERT_EQ(CaptionsOf(*list), (std::multiset<std::string>{"asub"}));
  // As a keyboard move: the list follows once the tree has rested.
  tree_->SetSelected(Child(Root(), "b"));
  ASSERT_EQ(list->Folder().GetPath(), temp_.File("base/a"));
  list->Items()[0]->SetSelected(true);
  list->OpenSelection();
  EXPECT_EQ(list->Folder().GetPath(), temp_.File("base/b"));
  EXPECT_EQ(CaptionsOf(*list), (std::multiset<std::string>{"bx"}));
  EXPECT_EQ(tree_->GetSelectedPath(), temp_.File("base/b"));
}

}  // namespace
