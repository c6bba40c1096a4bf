// The shell tree's pieces that need no window: which items of a folder get
// nodes and how they look, and the node data's lists, paths and folders.

#include <gtest/gtest.h>

#include <map>

#include "platform/core/exceptions.h"
#include "platform/shell/shellmalloc.h"
#include "platform/shell/tests/shelltestenv.h"
#include "shellctl/pidlutils.h"
#include "shellctl/shelllistrefresh.h"
#include "shellctl/shellnaming.h"
#include "shellctl/shelltreedata.h"
#include "shellctl/shelltreeitem.h"

namespace {

// Checks which items of a real folder become tree nodes and how node data finds its path and
// folder. Nodes enumerates with flags drawn from the tree options, then lets DescribeTreeItem
// decide on each item, so an option can act at either stage. Node data holds a list relative to
// its parent, and the full path is built by going through the parents.
class ShellTreeItems : public ShellTestEnv {
protected:
  void SetUp() override {
    ShellTestEnv::SetUp();
    // Holds one folder with a subfolder, one without, a hidden folder, and a plain and a hidden
    // file: five items, three of them folders.
    Sh("mkdir -p $T/f/full/inner $T/f/empty $T/f/.h && touch $T/f/file.txt $T/f/.hidden.txt");
    base_ = Parse(temp_.File("f"));
    ASSERT_EQ(BindToShellFolder(base_, &folder_), S_OK);
  }
  void TearDown() override {
    folder_->Release();
    ILFree(base_);
    ShellTestEnv::TearDown();
  }
  // Name to look of every item the options let the tree read and admit.
  std::map<std::string, TScTreeItemLook> Nodes(TScShellTreeOptions options) {
    TScFolderItems items;
    EXPECT_EQ(EnumerateFolder(folder_, 0, TreeEnumFlags(options), items), S_OK);
    std::map<std::string, TScTreeItemLook> nodes;
    for (PIDL item : items.Items()) {
      TScTreeItemLook look;
      EXPECT_EQ(DescribeTreeItem(folder_, item, options, look), S_OK);
      // A refused item still answers S_OK, so only the admitted flag tells whether it gets a node.
      if (look.admitted) nodes[look.text] = look;
    }
    return nodes;
  }

  PIDL base_ = nullptr;
  IShellFolder* folder_ = nullptr;
};

TEST_F(ShellTreeItems, DefaultsShowFoldersWithHiddenOnesGhostedAndButtonsOnlyWhereSubfoldersAre) {
  auto nodes = Nodes(kDefaultShellTreeOptions);
  ASSERT_EQ(nodes.size(), 3u);
  EXPECT_TRUE(nodes.at("full").hasButton);
  EXPECT_FALSE(nodes.at("empty").hasButton);
  EXPECT_TRUE(nodes.at(".h").ghosted);
  EXPECT_FALSE(nodes.at("full").ghosted);

  auto withFiles = Nodes(kDefaultShellTreeOptions | 1u << ptstoIncludeNonFolders);
  EXPECT_EQ(withFiles.size(), 5u);
  // Once files count as nodes, a folder gets its button without proof of content: empty holds
  // nothing and still has one.
  EXPECT_TRUE(withFiles.at("empty").hasButton);
  EXPECT_FALSE(withFiles.at("file.txt").hasButton);
  EXPECT_TRUE(withFiles.at(".hidden.txt").ghosted);

  auto noHidden = Nodes(kDefaultShellTreeOptions & ~(1u << ptstoShowHidden));
  EXPECT_EQ(noHidden.size(), 2u);
  EXPECT_FALSE(noHidden.count(".h"));
}

TEST_F(ShellTreeItems, NodeDataBuildsListsAndFoldersFromTheRootDown) {
  IMalloc* allocator = ShellMalloc();
  // The root gets a copy because the fixture frees base_ itself in TearDown.
  TScShTreeData root(nullptr, nullptr, allocator, CopyPidl(allocator, base_));
  root.SetFolder(folder_);
  EXPECT_EQ(root.GetPath(), temp_.File("f"));
  EXPECT_FALSE(root.CanRename());

  PIDL full = nullptr;
  ASSERT_EQ(folder_->ParseDisplayName(0, nullptr, "full", nullptr, &full, nullptr), S_OK);
  // The child takes over the list in full, which is not freed here. It also points at root, which
  // is declared first and so is destroyed after it.
  TScShTreeData child(nullptr, &root, allocator, full);
  EXPECT_EQ(child.GetPath(), temp_.File("f/full"));
  EXPECT_TRUE(child.CanRename());
  ASSERT_TRUE(child.GetFolder());
  TScFolderItems inner;
  EXPECT_EQ(EnumerateFolder(child.GetFolder(), 0, SHCONTF_FOLDERS, inner), S_OK);
  EXPECT_EQ(inner.Items().size(), 1u);

  // After a rename the node's data takes the new name and forgets its caches.
  Sh("mv $T/f/full $T/f/moved");
  PIDL moved = nullptr;
  ASSERT_EQ(folder_->ParseDisplayName(0, nullptr, "moved", nullptr, &moved, nullptr), S_OK);
  child.SetRelPidl(moved);
  // The path is still right after this, so SetRelPidl keeps a copy, unlike the constructor, and
  // the caller frees its own list.
  ILFree(moved);
  EXPECT_EQ(child.GetPath(), temp_.File("f/moved"));
  ASSERT_TRUE(child.GetFolder());

  // With neither a parent nor a list there is nothing to build a path from, and GetPath throws
  // instead of answering an empty text.
  TScShTreeData unset(nullptr, nullptr, nullptr, nullptr);
  EXPECT_THROW(unset.GetPath(), Exception);
}

}  // namespace
