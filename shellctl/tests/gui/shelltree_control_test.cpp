// The shell tree as a control, headless over temporary folders: what it
// shows, how it follows the disk, selection by list, renaming, new folders,
// keys and device changes.

#include "shellctl/shelltree.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QScrollBar>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/gui/dialogs/msgbox.h"
#include "platform/gui/tests/viewtestutil.h"
#include "platform/gui/window/messageloop.h"
#include "platform/gui/window/keys.h"
#include "platform/shell/devicenotify.h"
#include "platform/shell/shellerrors.h"
#include "platform/shell/shellmalloc.h"
#include "platform/shell/tests/shelltestenv.h"
#include "shellctl/pidlutils.h"
#include "shellctl/shelllist.h"
#include "shellctl/shellnaming.h"

namespace {

using controltest::PumpUntil;

// Whether an inotify watch of this process is on the folder Path: how the
// tree watches, seen from outside.
bool InotifyWatchesFolder(const std::string& Path) {
  struct stat st {};
  // A folder that does not exist counts as not watched.
  if (stat(Path.c_str(), &st) != 0) return false;
  char inode[40];
  // The kernel writes the inode of a watch in hex as ino:. The spaces on both sides make the match
  // whole: ino:1a must not be found in ino:1a2. The loop adds a space to the line so that a field
  // at its end matches too.
  std::snprintf(inode, sizeof inode, " ino:%llx ", static_cast<unsigned long long>(st.st_ino));
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fdinfo")) {
    std::ifstream info(entry.path());
    for (std::string line; std::getline(info, line);)
      if (line.rfind("inotify ", 0) == 0 && (line + " ").find(inode) != std::string::npos) return true;
  }
  return false;
}

// Opens the protected parts tests drive directly.
class TTestShellTree : public TScShellTree {
public:
  using TScShellTree::SetBusy;
  using TScShellTree::TScShellTree;
};

// Gives each test a temporary volume with an empty base folder and collects the text of message
// boxes. The tree is not made in SetUp, because some tests must set handlers, a loading state or
// another base folder before it first fills. The helpers work on tree_, so a test that makes its
// own tree stores it there before calling them.
class ShellTreeControl : public ShellTestEnv {
protected:
  void SetUp() override {
    ShellTestEnv::SetUp();
    Sh("mkdir -p $T/base");
    // The temporary folder is the only volume, so the tree watches just it.
    SetMountTable("/dev/sdt " + temp_.Path() + " ext4 rw 0 0\n");
    // The hook answers in place of the user, so no box holds up a test, and tests read the texts
    // from boxes_.
    SetMessageBoxHook([this](const TMessageBoxCall& Call) {
      boxes_.push_back(Call.Text);
      return IDOK;
    });
  }
  void TearDown() override {
    // The hook captures this and must be gone before the fixture is destroyed.
    SetMessageBoxHook({});
    ShellTestEnv::TearDown();
  }

  // A tree over $T/base (or Base), filled and shown with the focus.
  TTestShellTree& MakeTree(const std::string& Base = "") {
    tree_ = new TTestShellTree(&owner_);
    // The base folder is set before the window is shown; an empty Base stands for $T/base.
    SetBase(Base.empty() ? temp_.File("base") : Base);
    shown_ = std::make_unique<viewtest::Shown>(*tree_);
    return *tree_;
  }
  void SetBase(const std::string& Path) {
    TScShellLocator base;
    base.SetPath(Path);
    tree_->SetBaseFolder(&base);
  }
  TTreeNode* Root() { return tree_->Items().GetFirstNode(); }
  // Looks at direct children only and accepts a null parent, so calls can be nested: a missing
  // parent gives null instead of a crash.
  static TTreeNode* Child(TTreeNode* Parent, const std::string& Text) {
    for (TTreeNode* child = Parent ? Parent->getFirstChild() : nullptr; child; child = child->getNextSibling())
      if (child->Text() == Text) return child;
    return nullptr;
  }
  // Unlike Child this needs a real node. A folder that has not been filled yet gives an empty
  // vector even if it has subfolders on disk.
  static std::vector<std::string> Texts(TTreeNode* Parent) {
    std::vector<std::string> texts;
    for (TTreeNode* child = Parent->getFirstChild(); child; child = child->getNextSibling()) texts.push_back(child->Text());
    return texts;
  }
  void SelectPath(const std::string& Path) {
    PidlHolder pidl(Parse(Path));
    tree_->SelectPidl(pidl.pidl);
  }
  // Moves the keyboard focus away from the tree.
  void Unfocus() {
    // Qt deletes the line edit together with its parent, the host widget.
    auto* other = new QLineEdit(&shown_->host.widget);
    other->setGeometry(0, 0, 10, 10);
    other->show();
    other->setFocus();
    ASSERT_TRUE(PumpUntil([&] { return !tree_->Focused(); }));
  }
  // Types Text into the open label editor and presses Enter.
  void TypeLabel(const std::string& Text) {
    // The open label editor is found as the widget with the focus. A failed assertion leaves only
    // this helper, not the calling test.
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr) << "a label editor has the focus";
    editor->setText(QString::fromStdString(Text));
    viewtest::Key(editor, Qt::Key_Return);
    // Waits for the edit to close whether the new name was taken or refused; callers check which
    // it was.
    PumpUntil([&] { return !tree_->IsEditing(); });
  }

  TComponent owner_{nullptr};
  TTestShellTree* tree_ = nullptr;
  // Declared after owner_ and so destroyed before it: the window goes while the tree still exists.
  std::unique_ptr<viewtest::Shown> shown_;
  std::vector<std::string> boxes_;
};

TEST_F(ShellTreeControl, ShowsFoldersWithHiddenOnesGhostedAndFilesOnlyWhenAskedFor) {
  Sh("mkdir -p $T/base/b/inner $T/base/a $T/base/.h $T/base/vetoed && touch $T/base/f.txt && ln -s b $T/base/link");
  // Made by hand instead of with MakeTree, so that the handlers are in place before the first
  // fill.
  TTestShellTree& tree = *new TTestShellTree(&owner_);
  tree_ = &tree;
  std::vector<std::string> inserted, deleted;
  tree.OnAddItem = [](TObject*, IShellFolder*, PCIDL, PCIDL Item, uint32_t, bool& Allow) {
    std::string name;
    GetPidlDisplayName(nullptr, Item, dnkInFolder, name);
    Allow = name != "vetoed";
  };
  tree.OnInsertItem = [&](TObject*, TTreeNode* Node) { inserted.push_back(Node->Text()); };
  tree.OnDeleteItem = [&](TObject*, TTreeNode* Node, TScShTreeData* Data) {
    // The node must still lead to its data while the handler runs.
    EXPECT_EQ(tree.GetNodeData(Node), Data);
    deleted.push_back(Node->Text());
  };
  SetBase(temp_.File("base"));
  ASSERT_NE(Root(), nullptr);
  EXPECT_EQ(Root()->Text(), "base");
  EXPECT_TRUE(Root()->Expanded());
  // The link appears because it leads to a folder. f.txt is left out as a file and vetoed by the
  // handler above.
  EXPECT_EQ(Texts(Root()), (std::vector<std::string>{".h", "a", "b", "link"})) << "in the folder's order, files left out";
  EXPECT_TRUE(Child(Root(), ".h")->Cut());
  EXPECT_EQ(Child(Root(), "link")->OverlayIndex(), 1) << "the link arrow";
  EXPECT_EQ(Child(Root(), "a")->OverlayIndex(), -1);
  EXPECT_FALSE(Child(Root(), "a")->Cut());
  EXPECT_TRUE(Child(Root(), "b")->HasChildren());
  EXPECT_FALSE(Child(Root(), "a")->HasChildren());
  EXPECT_EQ(Child(Root(), "b")->Count(), 0) << "filled when expanded";
  // The base and its four children; the vetoed folder never becomes a node.
  ASSERT_EQ(inserted.size(), 5u);
  EXPECT_EQ(inserted.front(), "base");
  EXPECT_EQ(tree.Selected(), Root());
  EXPECT_EQ(tree.GetSelectedPath(), temp_.File("base"));

  // Icons are looked up as nodes are first drawn.
  EXPECT_EQ(Child(Root(), "a")->ImageIndex(), -1);
  shown_ = std::make_unique<viewtest::Shown>(tree);
  // Painting the client area is what makes the tree look up the icons.
  viewtest::ClientPixels(tree);
  EXPECT_GE(Child(Root(), "a")->ImageIndex(), 0);

  Child(Root(), "b")->Expand(false);
  EXPECT_EQ(Texts(Child(Root(), "b")), std::vector<std::string>{"inner"});

  tree.SetOptions(tree.Options() | 1u << ptstoIncludeNonFolders);
  tree.FillTree();
  EXPECT_EQ(Texts(Root()), (std::vector<std::string>{".h", "a", "b", "link", "f.txt"}));
  EXPECT_TRUE(Child(Root(), "a")->HasChildren()) << "every folder may hold files";
  EXPECT_FALSE(Child(Root(), "f.txt")->HasChildren());
  // The five nodes of the first fill plus inner, which came when b was expanded.
  EXPECT_EQ(deleted.size(), 6u) << "the first fill's nodes, with their data";
  // The handler captures locals of this test, but the tree lives until the fixture goes and
  // deletes its nodes later than that.
  tree.OnDeleteItem = nullptr;
}

TEST_F(ShellTreeControl, FillsTheDesktopOnceItsWindowExistsAndSelectsThroughIt) {
  Sh("mkdir -p $T/base/a/b");
  tree_ = new TTestShellTree(&owner_);
  ProcessPendingMessages();
  EXPECT_EQ(Root(), nullptr) << "nothing fills before the window shows";
  shown_ = std::make_unique<viewtest::Shown>(*tree_);
  ASSERT_TRUE(PumpUntil([&] { return Root() != nullptr; }));
  EXPECT_TRUE(tree_->GetNodeData(Root())->GetAbsIdList() != nullptr);
  // The Desktop is the root of the shell namespace, so its absolute list has no items.
  EXPECT_EQ(ILItemCount(tree_->GetNodeData(Root())->GetAbsIdList()), 0) << "the Desktop";
  EXPECT_GE(Root()->Count(), 2) << "Home and Computer at least";

  TScShellLocator place;
  place.SetPath(temp_.File("base/a/b"));
  // No base folder was set, so the nodes from the Desktop down to b are added on the way to the
  // selection.
  tree_->SetSelectedFolder(&place);
  EXPECT_EQ(tree_->GetSelectedPath(), temp_.File("base/a/b"));
  EXPECT_EQ(tree_->Selected()->Parent()->Text(), "a");
  EXPECT_TRUE(tree_->SelectedFolder().IsEqual(place));
}

TEST_F(ShellTreeControl, ALoadedTreeFillsFromItsStoredBaseFolder) {
  Sh("mkdir -p $T/base/a");
  {
    // The owner counts as loading until this scope closes. The tree is made inside it, and the
    // check right after the block expects the fill to have happened by then, with no messages
    // pumped.
    TLoadingScope loading(owner_);
    tree_ = new TTestShellTree(&owner_);
    tree_->BaseFolder().SetPath(temp_.File("base"));
    EXPECT_EQ(Root(), nullptr) << "nothing fills while loading";
  }
  ASSERT_NE(Root(), nullptr);
  EXPECT_EQ(Root()->Text(), "base");
  EXPECT_EQ(Texts(Root()), std::vector<std::string>{"a"});
}

TEST_F(ShellTreeControl, TheRootOfTheDiskFillsOneLevelOnly) {
  SetMountTable("/dev/root / ext4 rw 0 0\n");
  TTestShellTree& tree = MakeTree("/");
  TTreeNode* root = Root();
  ASSERT_NE(root, nullptr);
  ASSERT_NE(Child(root, "usr"), nullptr);
  EXPECT_TRUE(Child(root, "usr")->HasChildren());
  // Counts the root and its direct children. usr reports children above without having any nodes
  // for them.
  EXPECT_EQ(tree.Items().Count(), root->Count() + 1) << "no folder below / was read";
}

TEST_F(ShellTreeControl, SelectingADeepListAddsTheNodesOnTheWay) {
  Sh("mkdir -p $T/base/a/b/c/d $T/base/z");
  TTestShellTree& tree = MakeTree();
  ASSERT_EQ(Child(Root(), "a")->Count(), 0);
  SelectPath(temp_.File("base/a/b/c"));
  TTreeNode* a = Child(Root(), "a");
  TTreeNode* b = Child(a, "b");
  ASSERT_NE(b, nullptr);
  EXPECT_TRUE(a->Expanded());
  EXPECT_TRUE(b->Expanded());
  ASSERT_NE(Child(b, "c"), nullptr);
  EXPECT_EQ(tree.Selected(), Child(b, "c"));
  EXPECT_FALSE(tree.Selected()->Expanded()) << "no list hides its folders";
  EXPECT_EQ(tree.SelectedFolder().GetPath(), temp_.File("base/a/b/c"));

  // A folder made since its parent was filled gets its node.
  Sh("mkdir $T/base/a/b/new");
  // b was filled before the folder was made. Selecting the path must add the missing node by
  // itself, since no messages are pumped for a refresh.
  SelectPath(temp_.File("base/a/b/new"));
  EXPECT_EQ(tree.GetSelectedPath(), temp_.File("base/a/b/new"));
  EXPECT_EQ(Texts(b), (std::vector<std::string>{"c", "new"}));

  // Elsewhere, and the Desktop, select the root.
  for (const std::string& outside : {temp_.Path(), std::string("/")}) {
    SelectPath(outside);
    EXPECT_EQ(tree.Selected(), Root()) << outside;
  }
  tree.SelectParent(1);
  EXPECT_EQ(tree.Selected(), Root());
  SelectPath(temp_.File("base/a/b/c"));
  // Two steps up from c pass b and end at a.
  tree.SelectParent(2);
  EXPECT_EQ(tree.Selected(), a);
  // More steps than there are levels stop at the root.
  tree.SelectParent(9);
  EXPECT_EQ(tree.Selected(), Root()) << "never above the top";
}

TEST_F(ShellTreeControl, AFolderMadeOutsideAppearsAfterTheUnfocusedDelay) {
  Sh("mkdir -p $T/base/a");
  TTestShellTree& tree = MakeTree();
  // The delay depends on the focus, so the tree has to lose it before the folder is made.
  Unfocus();
  // Started before the change, so it can only overstate the delay.
  QElapsedTimer sinceChange;
  sinceChange.start();
  Sh("mkdir $T/base/new");
  ASSERT_TRUE(PumpUntil([&] { return Child(Root(), "new") != nullptr; }, 15000));
  // Timers may fire up to 5% early.
  EXPECT_GE(sinceChange.elapsed(), 1900) << "an unfocused tree waits 2 seconds";
  EXPECT_EQ(Texts(Root()), (std::vector<std::string>{"a", "new"}));
  EXPECT_EQ(tree.Items().Count(), 3);

  // Checked first, so that the missing watch below is known to come from clearing the option.
  ASSERT_TRUE(InotifyWatchesFolder(temp_.File("base")));
  tree.SetOptions(tree.Options() & ~(1u << ptstoDynamicRefresh));
  EXPECT_FALSE(InotifyWatchesFolder(temp_.File("base"))) << "no longer watched";
  Sh("mkdir $T/base/unseen");
  ProcessPendingMessages();
  EXPECT_EQ(Child(Root(), "unseen"), nullptr);
}

// A change on disk refreshes the tree; the refresh leaves it where the user
// scrolled it instead of bringing the selected folder back into view, and
// keeps its top folder, not its row number.
TEST_F(ShellTreeControl, ARefreshKeepsTheScrollPosition) {
  // Sixty folders, more than the view can show. Two-digit numbers keep the name order equal to the
  // number order, which puts d69 last.
  Sh("cd $T/base && for i in $(seq 10 69); do mkdir d$i; done");
  TTestShellTree& tree = MakeTree();
  QScrollBar* bar = viewtest::ViewOf(tree)->verticalScrollBar();
  SelectPath(temp_.File("base/d69"));
  ASSERT_GT(bar->value(), 0) << "the selection was scrolled into view";
  // Scrolls the selected d69 out of view, so a refresh that brought it back would move the bar.
  bar->setValue(0);
  Sh("mkdir $T/base/new");
  ASSERT_TRUE(PumpUntil([&] { return Child(Root(), "new") != nullptr; }, 15000));
  // Lets anything the refresh still has queued run before the position is read.
  ProcessPendingMessages();
  EXPECT_EQ(bar->value(), 0);
  EXPECT_EQ(tree.Selected(), Child(Root(), "d69"));

  // Scrolled part way, the same.
  bar->setValue(bar->maximum() / 2);
  const int middle = bar->value();
  // newer sorts after every d folder, so no row above the top one moves and the bar's value must
  // stay the same.
  Sh("mkdir $T/base/newer");
  ASSERT_TRUE(PumpUntil([&] { return Child(Root(), "newer") != nullptr; }, 15000));
  ProcessPendingMessages();
  EXPECT_EQ(bar->value(), middle);

  // A folder that comes above the top row leaves the same folder on top.
  TTreeNode* top = tree.TopItem();
  // c00 sorts before d10 and pushes the rows down by one. The top node is compared instead of the
  // bar's value, which also requires the refresh to keep that node and not make a new one.
  Sh("mkdir $T/base/c00");
  ASSERT_TRUE(PumpUntil([&] { return Child(Root(), "c00") != nullptr; }, 15000));
  EXPECT_EQ(tree.TopItem(), top);
}

TEST_F(ShellTreeControl, RemovingTheSelectedFolderMovesTheSelectionToItsParent) {
  Sh("mkdir -p $T/base/a/b/c $T/base/keep");
  TTestShellTree& tree = MakeTree();
  SelectPath(temp_.File("base/a/b/c"));
  // The selection is on c, below the removed folder, so it has to climb two levels to the nearest
  // folder that is left.
  Sh("rm -r $T/base/a/b");
  EXPECT_TRUE(PumpUntil([&] { return tree.Selected() == Child(Root(), "a"); }, 15000));
  EXPECT_EQ(Child(Child(Root(), "a"), "b"), nullptr);
  EXPECT_EQ(tree.SelectedFolder().GetPath(), temp_.File("base/a"));
  EXPECT_NE(Child(Root(), "keep"), nullptr);
}

TEST_F(ShellTreeControl, ABaseFolderThatVanishedLeavesTheRootAlone) {
  Sh("mkdir -p $T/base/a/b");
  TTestShellTree& tree = MakeTree();
  SelectPath(temp_.File("base/a/b"));
  Sh("rm -r $T/base");
  // Called directly, so the outcome does not depend on a notification or its delay.
  tree.RefreshNodes();
  EXPECT_EQ(tree.Items().Count(), 1) << "every child of an unreadable folder is gone";
  EXPECT_EQ(tree.Selected(), Root());
  // The folder still binds by its list but cannot be read: a root alone.
  tree.FillTree();
  EXPECT_EQ(tree.Items().Count(), 1);
  EXPECT_EQ(tree.Selected(), Root());
}

TEST_F(ShellTreeControl, F2RenamesOnDiskAndNeverOverAnotherFolder) {
  Sh("mkdir -p $T/base/x/inner $T/base/z");
  TTestShellTree& tree = MakeTree();
  int fills = 0;
  // Set after MakeTree, so the first fill is not counted.
  tree.OnFillStart = [&](TObject*) { ++fills; };
  tree.SetSelected(Child(Root(), "x"));

  viewtest::Key(nullptr, Qt::Key_F2);
  ASSERT_TRUE(tree.IsEditing());
  // z already exists: both folders must stay as they are and the label must go back to x.
  TypeLabel("z");
  EXPECT_EQ(boxes_.size(), 1u) << "the refusal is shown";
  EXPECT_EQ(testsupport::Run("test -d " + temp_.File("base/x/inner") + " && test -d " + temp_.File("base/z")), 0);
  EXPECT_EQ(tree.Selected()->Text(), "x");

  viewtest::Key(nullptr, Qt::Key_F2);
  TypeLabel("y");
  // The subfolder moves along with the renamed folder.
  EXPECT_EQ(testsupport::Run("test -d " + temp_.File("base/y/inner") + " && test ! -e " + temp_.File("base/x")), 0);
  EXPECT_EQ(tree.Selected()->Text(), "y");
  EXPECT_EQ(tree.GetSelectedPath(), temp_.File("base/y"));
  EXPECT_EQ(tree.SelectedFolder().GetPath(), temp_.File("base/y"));
  // The rename's own change notification causes no refresh: a folder made
  // afterwards by another program brings the one refresh.
  Sh("mkdir $T/base/later");
  ASSERT_TRUE(PumpUntil([&] { return Child(Root(), "later") != nullptr; }, 15000));
  EXPECT_EQ(fills, 1);
  EXPECT_EQ(Texts(Root()), (std::vector<std::string>{"later", "y", "z"}));
  // Nodes below know their new place.
  Child(Root(), "y")->Expand(false);
  EXPECT_EQ(tree.GetNodeData(Child(Child(Root(), "y"), "inner"))->GetPath(), temp_.File("base/y/inner"));

  tree.SetSelected(Root());
  viewtest::Key(nullptr, Qt::Key_F2);
  EXPECT_FALSE(tree.IsEditing()) << "the base folder is not renamed here";
}

TEST_F(ShellTreeControl, NewFoldersTakeTheNextFreeNameAndOpenTheirLabel) {
  Sh("mkdir -p \"$T/base/New Folder\" $T/base/gone");
  TTestShellTree& tree = MakeTree();
  // New Folder is taken, so the next name in the series is New Folder (2).
  ASSERT_TRUE(tree.CreateNewFolder());
  EXPECT_EQ(testsupport::Run("test -d " + testsupport::Quote(temp_.File("base/New Folder (2)"))), 0);
  ASSERT_TRUE(tree.IsEditing()) << "the new folder's label";
  TypeLabel("named");
  EXPECT_EQ(testsupport::Run("test -d " + temp_.File("base/named")), 0);
  // The order ignores case: named comes before New Folder, though a comparison of bytes would put
  // the capital first.
  EXPECT_EQ(Texts(Root()), (std::vector<std::string>{"gone", "named", "New Folder"}));
  EXPECT_TRUE(boxes_.empty());

  // Where nothing can be made, each series and the end say so.
  tree.SetSelected(Child(Root(), "gone"));
  // The node stays selected because nothing is pumped after the folder goes, so every attempt is
  // made inside a folder that no longer exists.
  Sh("rmdir $T/base/gone");
  EXPECT_FALSE(tree.CreateNewFolder());
  ASSERT_EQ(boxes_.size(), 3u);
  EXPECT_NE(boxes_[0].find("Unable to create the folder 'New Folder'"), std::string::npos) << boxes_[0];
  EXPECT_NE(boxes_[1].find("'fldr'"), std::string::npos) << boxes_[1];
  EXPECT_NE(boxes_[2].find("'New Folder'\n\nFile exists"), std::string::npos) << boxes_[2];
}

TEST_F(ShellTreeControl, DefaultKeysRunTheShellsVerbsAfterOnKeyDownAndOthersReachTheView) {
  Sh("mkdir -p $T/base/a/inner $T/base/b");
  TTestShellTree& tree = MakeTree();
  std::vector<uint16_t> keys;
  // Records the keys without changing them, so the default handling still runs afterwards.
  tree.OnKeyDown = [&](TObject*, uint16_t& Key, TShiftState) { keys.push_back(Key); };
  int fills = 0;
  tree.OnFillStart = [&](TObject*) { ++fills; };
  tree.SetSelected(Child(Root(), "a"));

  viewtest::Key(nullptr, Qt::Key_F5);
  EXPECT_EQ(fills, 1) << "F5 refreshes";
  // Del asks first; the box's OK is no Yes, so nothing goes.
  viewtest::Key(nullptr, Qt::Key_Delete);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0], "Are you sure you want to move 'a' to the Trash?");
  EXPECT_EQ(testsupport::Run("test -d " + temp_.File("base/a/inner")), 0);
  // The hook answers this question with OK as well, so the verb reports a cancel and the folder
  // stays.
  EXPECT_EQ(tree.InvokeNodeVerb(Child(Root(), "a"), "delete"), HRESULT_FROM_WIN32(ERROR_CANCELLED));
  EXPECT_EQ(tree.InvokeNodeVerb(Child(Root(), "a"), "nonsense"), HRESULT_FROM_WIN32(ERROR_NOT_FOUND));
  // S_FALSE is a success code, so a caller testing only for failure would not notice that nothing
  // ran.
  EXPECT_EQ(tree.InvokeNodeVerb(Root(), "delete"), S_FALSE) << "the root has no menu";
  viewtest::Key(nullptr, Qt::Key_C, Qt::ControlModifier);
  // Right is the view's own key: it opens the node.
  viewtest::Key(nullptr, Qt::Key_Right);
  EXPECT_TRUE(Child(Root(), "a")->Expanded());
  // Keys that the view handles itself pass through the handler too, in the order they were
  // pressed.
  EXPECT_EQ(keys, (std::vector<uint16_t>{VK_F5, VK_DELETE, 'C', VK_RIGHT}));

  tree.SetOptions(tree.Options() & ~(1u << ptstoDefaultKeyHandling));
  const int before = fills;
  viewtest::Key(nullptr, Qt::Key_F5);
  EXPECT_EQ(fills, before) << "F5 without the option does not refresh";
}

TEST_F(ShellTreeControl, TheLinkedListFollowsClicksAtOnceAndKeyboardMovesOnceTheyRest) {
  Sh("mkdir -p $T/base/a/b/c $T/base/z/deep");
  TTestShellTree& tree = MakeTree();
  auto* list = new TScShellList(&owner_);
  int listMoves = 0, treeChanges = 0;
  list->OnFolderChanged = [&](TObject*) { ++listMoves; };
  tree.OnChange = [&](TObject*, TTreeNode*) { ++treeChanges; };
  tree.SetShellList(list);
  EXPECT_EQ(list->Tree(), &tree);
  EXPECT_EQ(list->Folder().GetPath(), temp_.File("base")) << "a copy of the selected folder";
  SelectPath(temp_.File("base/a/b/c"));
  EXPECT_EQ(list->Folder().GetPath(), temp_.File("base/a/b/c")) << "at once";

  // Linking the list and selecting c have already raised both counters, so they start again from
  // zero here.
  listMoves = treeChanges = 0;
  // Keys are delivered without pumping messages, so no timer fires between them.
  QElapsedTimer sinceLastKey;
  // From c, Left goes to its parent b, then Up goes to a and to the root: three tree changes, none
  // of them passed to the list yet.
  for (int key : {Qt::Key_Left, Qt::Key_Up, Qt::Key_Up}) {
    // Restarted before each key, so in the end it measures from just before the last one and can
    // only overstate the wait.
    sinceLastKey.start();
    viewtest::Key(nullptr, key);
  }
  EXPECT_EQ(tree.Selected(), Root());
  EXPECT_EQ(treeChanges, 3);
  EXPECT_EQ(listMoves, 0) << "keyboard moves wait for rest";
  EXPECT_TRUE(PumpUntil([&] { return listMoves == 1; }));
  // Timers may fire up to 5% early.
  EXPECT_GE(sinceLastKey.elapsed(), 475) << "half a second after the last move";
  // With the move already made, a flush has nothing to do and must not raise the count.
  tree.FlushPendingSync();
  EXPECT_EQ(listMoves, 1) << "no second move is waiting";
  EXPECT_EQ(list->Folder().GetPath(), temp_.File("base"));

  controltest::Host::Pause();
  // The rectangle covers the label alone, so a point 3 pixels inside it hits the text and not the
  // expand button.
  const TRect label = Child(Root(), "z")->DisplayRect(true);
  QWidget& viewport = *viewtest::ViewOf(tree)->viewport();
  shown_->host.Mouse(viewport, QEvent::MouseButtonPress, QPoint(label.Left + 3, label.Top + 3), Qt::LeftButton,
                     Qt::LeftButton);
  shown_->host.Mouse(viewport, QEvent::MouseButtonRelease, QPoint(label.Left + 3, label.Top + 3), Qt::LeftButton,
                     Qt::NoButton);
  EXPECT_EQ(list->Folder().GetPath(), temp_.File("base/z")) << "a click moves the list at once";

  // A keyboard move right after the click has to wait again, so the list stays on z until it is
  // flushed.
  viewtest::Key(nullptr, Qt::Key_Up);
  EXPECT_EQ(list->Folder().GetPath(), temp_.File("base/z"));
  // Flushing through the list carries out the move that is waiting in the tree.
  list->FlushPendingSync();
  EXPECT_EQ(list->Folder().GetPath(), tree.GetSelectedPath()) << "flushed";

  // The list moves the tree back.
  SelectPath(temp_.File("base/a/b"));
  // Going up in the list also selects the parent node in the tree, so both end at a.
  list->GoUp(1);
  EXPECT_EQ(tree.Selected(), Child(Root(), "a"));
  EXPECT_EQ(list->Folder().GetPath(), temp_.File("base/a"));

  // A list that hides folders leaves them to the tree, opened.
  list->SetOptions(list->Options() | 1u << ptsloHideFoldersWhenLinkedToTree);
  SelectPath(temp_.File("base/z"));
  EXPECT_TRUE(Child(Root(), "z")->Expanded());

  // The tree must drop its pointer when the list is freed. The selection change that follows would
  // otherwise use a list that is gone.
  list->Free();
  EXPECT_EQ(tree.ShellList(), nullptr);
  tree.SetSelected(Root());
  // The handler counts into a local, and the tree outlives this test body.
  tree.OnChange = nullptr;
}

TEST_F(ShellTreeControl, ARefreshAskedForWhileBusyRunsWhenItEnds) {
  TTestShellTree& tree = MakeTree();
  int fills = 0;
  tree.OnFillStart = [&](TObject*) { ++fills; };
  tree.SetBusy(true);
  Sh("mkdir $T/base/late");
  // The request is remembered, not carried out: no fill starts and the new folder has no node yet.
  tree.RefreshNodes();
  EXPECT_EQ(fills, 0);
  EXPECT_EQ(Root()->Count(), 0);
  // The refresh runs inside this call, as the checks below follow without pumping.
  tree.SetBusy(false);
  EXPECT_EQ(fills, 1);
  EXPECT_NE(Child(Root(), "late"), nullptr);

  // So does one asked for while a label is edited.
  tree.SetSelected(Child(Root(), "late"));
  viewtest::Key(nullptr, Qt::Key_F2);
  ASSERT_TRUE(tree.IsEditing());
  Sh("mkdir $T/base/later");
  tree.RefreshNodes();
  EXPECT_EQ(fills, 1);
  TypeLabel("renamed");
  EXPECT_TRUE(PumpUntil([&] { return Child(Root(), "later") != nullptr; }));
  // One fill from the busy part and one from the edit; the rename itself adds none.
  EXPECT_EQ(fills, 2);
  EXPECT_EQ(Texts(Root()), (std::vector<std::string>{"later", "renamed"}));
}

TEST_F(ShellTreeControl, CustomDrawHandlersGetTheNodesShellData) {
  Sh("mkdir -p $T/base/a $T/base/b");
  TTestShellTree& tree = MakeTree();
  std::vector<int> stages;
  int items = 0;
  tree.OnCustomDrawShEx = [&](TObject*, TScCustomDraw* CD, TTreeNode*, TScShTreeData*) {
    stages.push_back(CD->GetDrawStage());
  };
  tree.OnCustomDrawSh = [&](TObject*, TScCustomDraw* CD, TTreeNode* Node, TScShTreeData* Data) {
    ++items;
    EXPECT_EQ(Data, tree.GetNodeData(Node));
    // The colour is set for one node only, so the pixel counts below also show that it does not
    // carry over to others.
    if (Node->Text() == "b") CD->Font().SetColor(clRed);
  };
  // Renders the tree, which calls both handlers. At least the base, a and b are drawn.
  const QImage image = viewtest::ClientPixels(tree);
  EXPECT_GE(items, 3);
  EXPECT_NE(std::find(stages.begin(), stages.end(), 1), stages.end());
  EXPECT_NE(std::find(stages.begin(), stages.end(), 4), stages.end());
  const TRect b = Child(Root(), "b")->DisplayRect(true), a = Child(Root(), "a")->DisplayRect(true);
  EXPECT_GT(viewtest::CountNear(image, QRect(b.Left, b.Top, b.Width(), b.Height()), clRed), 10);
  EXPECT_EQ(viewtest::CountNear(image, QRect(a.Left, a.Top, a.Width(), a.Height()), clRed), 0);
  // Both handlers capture locals by reference and must be gone before those are.
  tree.OnCustomDrawSh = nullptr;
  tree.OnCustomDrawShEx = nullptr;
}

TEST_F(ShellTreeControl, AVolumeArrivingAddsAComputerChild) {
  Sh("mkdir -p $T/stick");
  TTestShellTree& tree = *new TTestShellTree(&owner_);
  tree_ = &tree;
  TScShellLocator computer;
  // The base is the Computer folder, whose children include the mounted volumes.
  computer.SetSpecialFolder(CSIDL_DRIVES);
  tree.SetBaseFolder(&computer);
  shown_ = std::make_unique<viewtest::Shown>(tree);
  ASSERT_NE(Root(), nullptr);
  const int before = Root()->Count();
  // The new table goes in before the notice is sent, so the tree finds the second volume when it
  // reads again. It repeats the first volume, so the count grows by exactly one. stick is a plain
  // folder; nothing is really mounted.
  SetMountTable("/dev/sdt " + temp_.Path() + " ext4 rw 0 0\n/dev/sdb1 " + temp_.File("stick") + " vfat rw 0 0\n");
  SimulateDeviceChange(DBT_DEVICEARRIVAL);
  EXPECT_TRUE(PumpUntil([&] { return Root()->Count() == before + 1; }));
}

}  // namespace
