// A tree's rows stay where the user sees them while nodes come and go: the
// node under the pointer stays under it whatever comes above it or between
// it and the top, the top node stays on top when the pointer is elsewhere
// (also when the selection is set far below meanwhile), and a node deleted
// meanwhile is let go of.

#include "platform/gui/controls/treerowkeeper.h"

#include <gtest/gtest.h>

#include <QScrollBar>
#include <QTreeView>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/gui/controls/treeview.h"
#include "platform/gui/tests/viewtestutil.h"
#include "platform/gui/window/messageloop.h"

namespace {

struct LongTree {
  LongTree() {
    char name[16];
    for (int i = 0; i < 203; ++i) {
      std::snprintf(name, sizeof name, "n%03d", i);
      nodes.push_back(tree->Items().AddChild(nullptr, name));
    }
    tree->SetTopItem(nodes[50]);
    ProcessPendingMessages();
  }
  // The screen point in the middle of the row Row rows below the top.
  TPoint OverRow(int Row) const {
    const TRect first = tree->TopItem()->DisplayRect(false);
    return tree->ClientToScreen(TPoint{30, first.Top + first.Height() * Row + first.Height() / 2});
  }
  TTreeNode* Under(TPoint Screen) const {
    const TPoint at = tree->ScreenToClient(Screen);
    return tree->GetNodeAt(at.X, at.Y);
  }
  TComponent owner{nullptr};
  TCustomTreeView* tree = new TCustomTreeView(&owner);
  viewtest::Shown shown{*tree, 200, 157};
  std::vector<TTreeNode*> nodes;
};

TEST(TreeRowKeeper, TheNodeUnderThePointerStaysUnderItWhateverComesAbove) {
  LongTree t;
  ASSERT_EQ(t.tree->TopItem(), t.nodes[50]);
  const TPoint pointer = t.OverRow(3);
  ASSERT_EQ(t.Under(pointer), t.nodes[53]);
  {
    TTreeRowKeeper keep(*t.tree, pointer);
    t.tree->Items().Insert(t.nodes[10], "above the top");
    t.tree->Items().Insert(t.nodes[52], "between the top and the pointer");
    t.tree->Items().Insert(t.nodes[52], "and another");
    t.nodes[20]->Delete();
  }
  EXPECT_EQ(t.Under(pointer), t.nodes[53]);
  EXPECT_EQ(t.tree->TopItem()->Text(), "between the top and the pointer") << "the rows above it moved up";
}

TEST(TreeRowKeeper, WithThePointerElsewhereTheTopNodeStaysOnTopAndTheSidewaysScrollStays) {
  LongTree t;
  t.nodes[60]->SetText(std::string(400, 'w'));
  ProcessPendingMessages();
  QScrollBar* sideways = t.tree->Widget()->findChild<QTreeView*>()->horizontalScrollBar();
  sideways->setValue(40);
  ASSERT_EQ(t.tree->GetScrollPos(SB_HORZ), 40);
  const TPoint outside = t.tree->ClientToScreen(TPoint{-50, -50});
  {
    TTreeRowKeeper keep(*t.tree, outside);
    for (int i = 0; i < 5; ++i) t.tree->Items().Insert(t.nodes[0], "new");
    t.tree->SetSelected(t.nodes[150]);
  }
  EXPECT_EQ(t.tree->TopItem(), t.nodes[50]);
  EXPECT_EQ(t.tree->GetScrollPos(SB_HORZ), 40);
}

TEST(TreeRowKeeper, ANodeDeletedMeanwhileGivesWayToTheTopNodeThenToTheRowNumber) {
  LongTree t;
  const TPoint pointer = t.OverRow(4);
  {
    TTreeRowKeeper keep(*t.tree, pointer);
    t.tree->Items().Insert(t.nodes[0], "new");
    t.nodes[54]->Delete();
  }
  EXPECT_EQ(t.tree->TopItem(), t.nodes[50]);
  {
    TTreeRowKeeper keep(*t.tree, pointer);
    t.nodes[50]->Delete();
    t.nodes[55]->Delete();
  }
  EXPECT_EQ(t.tree->TopItem(), t.nodes[51]) << "nothing to hold on to: the same row number";
}

TEST(TreeRowKeeper, ANodeUnderThePointerInsideAFolderThatClosesGivesWayToTheTopNode) {
  LongTree t;
  TTreeNode* inner = t.tree->Items().AddChild(t.nodes[51], "inner");
  t.nodes[51]->Expand(false);
  t.tree->SetTopItem(t.nodes[50]);
  const TPoint pointer = t.OverRow(2);
  ASSERT_EQ(t.Under(pointer), inner);
  {
    TTreeRowKeeper keep(*t.tree, pointer);
    t.tree->Items().Insert(t.nodes[0], "new");
    t.nodes[51]->Collapse(false);
  }
  EXPECT_EQ(t.tree->TopItem(), t.nodes[50]);
}

}  // namespace
