// The shell tree under a real X server with a window manager: while the mouse
// rests over a row, folders made beside the tree by another program come and
// the tree refreshes, yet the row under the mouse stays under it (so a click
// meant for a folder reaches that folder), and with the mouse elsewhere the
// top row stays on top.

#include <gtest/gtest.h>

#include <QWidget>
#include <string>

#include "platform/gui/window/cursorpos.h"
#include "platform/gui/window/form.h"
#include "platform/shell/tests/shelltestenv.h"
#include "shellctl/scshelllocator.h"
#include "shellctl/shelltree.h"
#include "testsupport/gui/x11session.h"

namespace {

using testsupport::CommandOutput;
using testsupport::WaitForX;

class ShellTreeOnX11 : public ShellTestEnv {
protected:
  TTreeNode* Root() { return tree_->Items().GetFirstNode(); }
  TTreeNode* Child(const std::string& Text) {
    for (TTreeNode* child = Root() ? Root()->getFirstChild() : nullptr; child; child = child->getNextSibling())
      if (child->Text() == Text) return child;
    return nullptr;
  }
  // The node under the real pointer, as the tree sees it.
  TTreeNode* UnderPointer() {
    TPoint pointer;
    GetCursorPos(pointer);
    const TPoint at = tree_->ScreenToClient(pointer);
    return PtInRect(tree_->ClientRect(), at) ? tree_->GetNodeAt(at.X, at.Y) : nullptr;
  }
  // Moves the real pointer to the middle of Node's row and waits until the
  // tree sees it there (Qt learns where the window manager put the window
  // some time after it is there).
  void PointAt(TTreeNode* Node) {
    const TRect row = Node->DisplayRect(false);
    QWidget* window = tree_->Widget()->window();
    const QPoint at = tree_->Widget()->mapTo(window, QPoint(row.Left + 10, (row.Top + row.Bottom) / 2));
    CommandOutput("/usr/bin/xdotool mousemove --sync --window " + std::to_string(window->winId()) + " " +
                  std::to_string(at.x()) + " " + std::to_string(at.y()));
    ASSERT_TRUE(WaitForX([&] { return UnderPointer() == Node; })) << "the pointer never got over " << Node->Text();
  }
  // Makes the folders from outside and waits for the refresh that shows them.
  void MakeFolders(const std::string& Names, const std::string& Last) {
    const int before = refreshes_;
    Sh("cd $T/base && mkdir " + Names);
    ASSERT_TRUE(WaitForX([&] { return refreshes_ > before && Child(Last) != nullptr; })) << "no refresh showed " << Last;
  }

  TScShellTree* tree_ = nullptr;
  int refreshes_ = 0;
};

TEST_F(ShellTreeOnX11, DISABLED_Child) {
  Sh("mkdir -p $T/base && cd $T/base && for i in $(seq 10 69); do mkdir m$i; done");
  // The temporary folder is the only volume, so the tree watches just it.
  SetMountTable("/dev/sdt " + temp_.Path() + " ext4 rw 0 0\n");
  TForm form(nullptr);
  form.SetBounds(100, 100, 320, 260);
  tree_ = new TScShellTree(&form);
  tree_->SetParent(&form);
  tree_->SetAlign(alClient);
  TScShellLocator base;
  base.SetPath(temp_.File("base"));
  tree_->SetBaseFolder(&base);
  tree_->OnFillComplete = [this](TObject*) { ++refreshes_; };
  form.Show();
  ASSERT_TRUE(WaitForX([&] { return form.Window()->isVisible() && Child("m69") != nullptr; }));
  tree_->SetTopItem(Child("m20"));
  ASSERT_EQ(tree_->TopItem(), Child("m20"));

  // Two folders above the top row and one between it and the pointer: the
  // folder under the pointer stays, the rows above it move up.
  TTreeNode* pointed = Child("m24");
  PointAt(pointed);
  MakeFolders("a00 a01 m22x", "m22x");
  EXPECT_EQ(UnderPointer(), pointed) << "under the pointer: " << (UnderPointer() ? UnderPointer()->Text() : "none");
  EXPECT_EQ(tree_->TopItem(), Child("m21"));
  // A real click there reaches that folder.
  CommandOutput("/usr/bin/xdotool click 1");
  EXPECT_TRUE(WaitForX([&] { return tree_->Selected() == pointed; }))
      << "selected: " << (tree_->Selected() ? tree_->Selected()->Text() : "none");

  // With the pointer beside the tree the top row stays.
  TTreeNode* top = tree_->TopItem();
  CommandOutput("/usr/bin/xdotool mousemove --sync 1200 1000");
  ASSERT_TRUE(WaitForX([&] { return UnderPointer() == nullptr; }));
  MakeFolders("a02", "a02");
  EXPECT_EQ(tree_->TopItem(), top) << "top: " << tree_->TopItem()->Text();
}

TEST(ShellTreeOnX11Display, RowsStayUnderTheMouseWhenFoldersAreMadeBeside) {
  testsupport::RunOnOwnDisplay("ShellTreeOnX11.DISABLED_Child");
}

}  // namespace
