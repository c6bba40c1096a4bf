/*
 * Builds small trees, acts on them through method calls or through mouse and key events sent to
 * the Qt view inside the control, and checks nodes, events and painted pixels. With one exception
 * the tests share a fixture whose handlers append to a log, so the exact order of events can be
 * compared. Events count only from the moment the handlers are attached, so nodes are usually
 * added before that and the log is cleared where earlier entries would disturb. Mouse tests need
 * the control shown first, because they take their positions from the rows' display rectangles.
 * The exception puts the tree on a form, since it needs a default button beside it.
 */
#include "platform/gui/controls/treeview.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <string>
#include <vector>

#include "platform/gui/controls/stdctrls.h"
#include "platform/gui/tests/viewtestutil.h"

namespace {

using controltest::PumpFor;
using controltest::PumpUntil;

// The tree belongs to the owner component and is not deleted here. The logging handlers capture
// this, so a LoggedTree must stay where it was built and not be copied while they are attached.
struct LoggedTree {
  TComponent owner{nullptr};
  // Uses the address of owner, so owner has to stay declared above it.
  TCustomTreeView* tree = new TCustomTreeView(&owner);
  std::vector<std::string> log;

  TTreeNode* Add(TTreeNode* Parent, const std::string& Text) { return tree->Items().AddChild(Parent, Text); }
  // Lists the direct children in index order, without grandchildren. Parent must not be null, so
  // top-level nodes can't be listed this way.
  std::vector<std::string> Children(TTreeNode* Parent) {
    std::vector<std::string> texts;
    for (int i = 0; i < Parent->Count(); ++i) texts.push_back(Parent->Item(i)->Text());
    return texts;
  }
  // Replaces whatever handlers these five events had. A test that wants its own handler for one of
  // them must set it after this call, or it is lost.
  void LogEvents() {
    tree->OnExpanding = [this](TObject*, TTreeNode* n, bool&) { log.push_back("expanding " + n->Text()); };
    tree->OnExpanded = [this](TObject*, TTreeNode* n) { log.push_back("expanded " + n->Text()); };
    tree->OnCollapsing = [this](TObject*, TTreeNode* n, bool&) { log.push_back("collapsing " + n->Text()); };
    tree->OnCollapsed = [this](TObject*, TTreeNode* n) { log.push_back("collapsed " + n->Text()); };
    // The node can be null here, when nothing is selected any more; it is then logged as "-".
    tree->OnChange = [this](TObject*, TTreeNode* n) { log.push_back("change " + (n ? n->Text() : "-")); };
  }
};

TEST(TreeView, LazyNodeFillsOnExpandingAndEventsComeInOrder) {
  LoggedTree t;
  TTreeNode* folder = t.Add(nullptr, "folder");
  // The node claims children it doesn't have yet, so there is something to expand and the handler
  // gets its chance to add them.
  folder->SetHasChildren(true);
  viewtest::Shown shown(*t.tree);
  t.LogEvents();
  // Set after LogEvents, which would otherwise put its plain logging handler back. It logs the
  // same text, so the expected list below still reads evenly.
  t.tree->OnExpanding = [&](TObject*, TTreeNode* n, bool&) {
    t.log.push_back("expanding " + n->Text());
    // Without this check the second expansion would add b and a again and the count would be 4
    // instead of 2.
    if (n->Count() == 0)
      for (const char* name : {"b", "a"}) t.Add(n, name);
  };

  folder->Expand(false);
  EXPECT_TRUE(folder->Expanded());
  EXPECT_EQ(t.Children(folder), (std::vector<std::string>{"b", "a"}));
  folder->Collapse(false);
  EXPECT_FALSE(folder->Expanded());
  folder->Expand(false);  // filled already: nothing is added twice
  EXPECT_EQ(folder->Count(), 2);
  EXPECT_EQ(t.log, (std::vector<std::string>{"expanding folder", "expanded folder", "collapsing folder",
                                             "collapsed folder", "expanding folder", "expanded folder"}));

  // A refused expansion changes nothing; an empty fill leaves the node closed.
  TTreeNode* locked = t.Add(nullptr, "locked");
  locked->SetHasChildren(true);
  // Allow is passed by reference, and setting it to false vetoes the expansion. The node keeps its
  // claim to have children, so a later attempt can still ask.
  t.tree->OnExpanding = [](TObject*, TTreeNode*, bool& Allow) { Allow = false; };
  locked->Expand(false);
  EXPECT_FALSE(locked->Expanded());
  EXPECT_EQ(locked->Count(), 0);
  EXPECT_TRUE(locked->HasChildren());
}

TEST(TreeView, MouseButtonKeysAndDoubleClickExpandAndCollapse) {
  LoggedTree t;
  TTreeNode* top = t.Add(nullptr, "top");
  TTreeNode* child = t.Add(top, "child");
  TTreeNode* second = t.Add(nullptr, "second");
  viewtest::Shown shown(*t.tree);
  QAbstractItemView* view = viewtest::ViewOf(*t.tree);
  ASSERT_TRUE(view);
  // A selection elsewhere is what lets the test see that the click on the button leaves it alone.
  second->SetSelected(true);

  // The button sits in the first indent column, in the middle of the row.
  const TRect row = top->DisplayRect(false);
  const QPoint button(t.tree->Indent() / 2, row.Top + row.Height() / 2);
  shown.host.Mouse(*view->viewport(), QEvent::MouseButtonPress, button, Qt::LeftButton, Qt::LeftButton);
  shown.host.Mouse(*view->viewport(), QEvent::MouseButtonRelease, button, Qt::LeftButton, Qt::NoButton);
  EXPECT_TRUE(top->Expanded());
  EXPECT_EQ(t.tree->Selected(), second) << "the button does not select";

  // The child's row is on show only because the button click above opened its parent. From here
  // each key does one step: Left to the parent, Left closes it, Right opens it, Right enters it.
  child->SetSelected(true);
  viewtest::Key(view, Qt::Key_Left);  // from a closed child to its parent
  EXPECT_EQ(t.tree->Selected(), top);
  viewtest::Key(view, Qt::Key_Left);
  EXPECT_FALSE(top->Expanded());
  viewtest::Key(view, Qt::Key_Right);
  EXPECT_TRUE(top->Expanded());
  viewtest::Key(view, Qt::Key_Right);  // into the first child
  EXPECT_EQ(t.tree->Selected(), child);

  controltest::Host::Pause();
  const TRect label = top->DisplayRect(true);
  const QPoint onLabel(label.Left + 3, label.Top + 3);
  // Two press and release pairs with no pause between them make the double click. The node is open
  // at this point, so a single toggle leaves it closed, while the selection moves from the child
  // to it.
  for (int i = 0; i < 2; ++i) {
    shown.host.Mouse(*view->viewport(), QEvent::MouseButtonPress, onLabel, Qt::LeftButton, Qt::LeftButton);
    shown.host.Mouse(*view->viewport(), QEvent::MouseButtonRelease, onLabel, Qt::LeftButton, Qt::NoButton);
  }
  EXPECT_FALSE(top->Expanded()) << "a double click toggles";
  EXPECT_EQ(t.tree->Selected(), top);
}

TEST(TreeView, CollapsingAboveTheSelectionSelectsTheCollapsedNode) {
  LoggedTree t;
  TTreeNode* top = t.Add(nullptr, "top");
  TTreeNode* deep = t.Add(t.Add(top, "mid"), "deep");
  viewtest::Shown shown(*t.tree);
  // Opens the folders above the node. The handlers are attached only later, so these expansions
  // don't show up in the log.
  deep->MakeVisible();
  EXPECT_TRUE(top->Expanded());
  deep->SetSelected(true);
  t.LogEvents();
  top->Collapse(false);
  EXPECT_EQ(t.tree->Selected(), top);
  // The selection moves between the two collapse events: a handler for collapsing still finds the
  // deep node selected, one for collapsed already finds the closed node.
  EXPECT_EQ(t.log, (std::vector<std::string>{"collapsing top", "change top", "collapsed top"}));
}

TEST(TreeView, ChangingCanRefuseAndDeletionMovesTheSelection) {
  LoggedTree t;
  TTreeNode* a = t.Add(nullptr, "a");
  TTreeNode* b = t.Add(nullptr, "b");
  t.Add(b, "b1");
  t.LogEvents();
  bool locked = false;
  // Reads the local flag by reference, so flipping the flag changes the answer without setting a
  // new handler.
  t.tree->OnChanging = [&](TObject*, TTreeNode*, bool& Allow) { Allow = !locked; };
  viewtest::Shown shown(*t.tree);

  b->SetSelected(true);
  locked = true;
  a->SetSelected(true);
  EXPECT_EQ(t.tree->Selected(), b);
  QAbstractItemView* view = viewtest::ViewOf(*t.tree);
  // Up would go from b to a, the row above, if the handler allowed it.
  viewtest::Key(view, Qt::Key_Up);
  EXPECT_EQ(t.tree->Selected(), b) << "keys ask too";
  locked = false;

  std::vector<std::string> deleted;
  // Reads the node's text, so the event has to come while the node still exists.
  t.tree->OnDeletion = [&](TObject*, TTreeNode* n) { deleted.push_back(n->Text()); };
  // Drops the "change b" from the first selection, so the comparison below sees only what the
  // deletion causes.
  t.log.clear();
  b->Delete();
  EXPECT_EQ(deleted, (std::vector<std::string>{"b1", "b"})) << "children first";
  EXPECT_EQ(t.tree->Selected(), a);
  EXPECT_EQ(t.log, (std::vector<std::string>{"change a"}));
  EXPECT_EQ(t.tree->Items().Count(), 1);

  t.tree->Items().Clear();
  EXPECT_EQ(t.tree->Selected(), nullptr);
  EXPECT_EQ(t.tree->Items().Count(), 0);
  // On an empty tree the index 0 is already out of range, and that is reported by an exception,
  // not by a null node.
  EXPECT_THROW(t.tree->Items().Item(0), EListError);
}

TEST(TreeView, SortingOrdersSiblingsAndKeepsExpansionAndSelection) {
  LoggedTree t;
  TTreeNode* c = t.Add(nullptr, "c");
  t.Add(nullptr, "B");
  TTreeNode* a = t.Add(nullptr, "a");
  for (const char* name : {"z", "y"}) t.Add(c, name);
  viewtest::Shown shown(*t.tree);
  c->Expand(false);
  c->Item(1)->SetSelected(true);

  t.tree->AlphaSort(false);
  // The default order ignores case: a, B, c. Ordering by bytes would have put B first, since
  // capitals come before small letters.
  EXPECT_EQ(t.tree->Items().GetFirstNode(), a);
  EXPECT_EQ(t.Children(c), (std::vector<std::string>{"z", "y"})) << "not recursive";
  EXPECT_EQ(c->Index(), 2);
  EXPECT_TRUE(c->Expanded());
  EXPECT_EQ(t.tree->Selected()->Text(), "y");

  // Compares the second text with the first, which turns the order round, and hands the result
  // back through r. By bytes this gives c, a, B at the top, and z, y inside c.
  t.tree->OnCompare = [](TObject*, TTreeNode* x, TTreeNode* y, LPARAM, int& r) { r = y->Text().compare(x->Text()); };
  t.tree->AlphaSort(true);  // OnCompare decides: reversed
  EXPECT_EQ(t.tree->Items().GetFirstNode(), c);
  EXPECT_EQ(t.Children(c), (std::vector<std::string>{"z", "y"}));

  int calls = 0;
  // Answers 0, 1, -1 in turn whatever the nodes are, so no consistent order exists. The sort must
  // still end and keep all five nodes: c, B, a, z and y.
  t.tree->CustomSort([&](TTreeNode*, TTreeNode*, LPARAM data) { return ++calls % 3 - 1 + static_cast<int>(data); }, 0);
  EXPECT_EQ(t.tree->Items().Count(), 5) << "a comparison that contradicts itself loses nothing";
}

TEST(TreeView, LabelEditCommitsThroughOnEditedAndCanBeRefusedOrCancelled) {
  LoggedTree t;
  // A lone 0xE9 byte can't be decoded as UTF-8, so a careless round trip through the editor's
  // Unicode text would change it.
  TTreeNode* node = t.Add(nullptr, std::string("caf\xe9"));  // not UTF-8
  TTreeNode* other = t.Add(nullptr, "other");
  std::vector<std::string> edited;
  // Records the text before changing it: the list receives "shout" while the node ends up with
  // "SHOUT".
  t.tree->OnEdited = [&](TObject*, TTreeNode*, std::string& S) {
    edited.push_back(S);
    if (S == "shout") S = "SHOUT";
  };
  t.tree->OnEditing = [&](TObject*, TTreeNode* n, bool& Allow) { Allow = n != other; };
  viewtest::Shown shown(*t.tree);

  EXPECT_FALSE(other->EditText());
  EXPECT_FALSE(t.tree->IsEditing());

  ASSERT_TRUE(node->EditText());
  EXPECT_TRUE(t.tree->IsEditing());
  // False means commit, not cancel. OnEdited is called even though nothing was typed.
  node->EndEdit(false);  // unchanged: the exact bytes come back
  EXPECT_EQ(edited, (std::vector<std::string>{std::string("caf\xe9")}));
  EXPECT_EQ(node->Text(), std::string("caf\xe9"));

  ASSERT_TRUE(node->EditText());
  // The open label editor is found as the widget with the keyboard focus.
  auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  ASSERT_TRUE(editor);
  editor->setText("shout");
  viewtest::Key(editor, Qt::Key_Return);
  PumpUntil([&] { return !t.tree->IsEditing(); });
  EXPECT_EQ(node->Text(), "SHOUT") << "OnEdited may change the text";

  ASSERT_TRUE(node->EditText());
  qobject_cast<QLineEdit*>(QApplication::focusWidget())->setText("dropped");
  viewtest::Key(QApplication::focusWidget(), Qt::Key_Escape);
  PumpUntil([&] { return !t.tree->IsEditing(); });
  EXPECT_EQ(node->Text(), "SHOUT");
  // Still the two committed edits, the unchanged one and "shout": a cancelled edit doesn't reach
  // OnEdited.
  EXPECT_EQ(edited.size(), 2u);

  t.tree->SetReadOnly(true);
  // OnEditing would allow this node, so the refusal comes from the read-only state.
  EXPECT_FALSE(node->EditText());
}

// Enter and Escape belong to an open label editor, not to the form's
// default and cancel buttons.
TEST(TreeView, EnterEndsALabelEditInsteadOfPressingTheDefaultButton) {
  TForm form(nullptr);
  auto* tree = new TCustomTreeView(&form);
  tree->SetParent(&form);
  auto* ok = new TButton(&form);
  ok->SetParent(&form);
  ok->SetTop(150);
  ok->SetDefault(true);
  int clicks = 0;
  ok->OnClick = [&](TObject*) { ++clicks; };
  TTreeNode* node = tree->Items().AddChild(nullptr, "old");
  form.Show();
  // The window handle is null until the native window exists, so it is tested before asking
  // whether it is exposed.
  PumpUntil([&] { return form.Widget()->window()->windowHandle() && form.Widget()->window()->windowHandle()->isExposed(); });
  // The first element fixes the tuple type for the braced second one. Enter turns "old" into
  // "new"; the Escape round starts from "new" and has to leave it so.
  for (auto [key, text, expected] : {std::tuple{Qt::Key_Return, "\r", "new"}, {Qt::Key_Escape, "\x1b", "new"}}) {
    ASSERT_TRUE(node->EditText());
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_TRUE(editor);
    editor->setText("new");
    viewtest::Key(editor, key, Qt::NoModifier, text);
    PumpUntil([&] { return !tree->IsEditing(); });
    EXPECT_EQ(node->Text(), expected);
  }
  // Checked after both rounds, so neither key may have reached the button.
  EXPECT_EQ(clicks, 0);
}

TEST(TreeView, CustomDrawColoursOneNodeAndSkipsAnother) {
  LoggedTree t;
  TTreeNode* nodes[4];
  for (int i = 0; i < 4; ++i) nodes[i] = t.Add(nullptr, "Node text " + std::to_string(i));
  // The colours set on the canvas apply to the default drawing of the node being asked about.
  // Setting DefaultDraw to false leaves out that drawing altogether.
  t.tree->OnCustomDrawItem = [&](TCustomTreeView* Sender, TTreeNode* Node, TCustomDrawState, bool& DefaultDraw) {
    if (Node == nodes[1]) {
      Sender->Canvas().Font().SetColor(clRed);
      Sender->Canvas().Brush().SetColor(clYellow);
    }
    if (Node == nodes[2]) DefaultDraw = false;
  };
  viewtest::Shown shown(*t.tree);
  const QImage image = viewtest::ClientPixels(*t.tree);
  auto rowOf = [&](TTreeNode* n) {
    const TRect r = n->DisplayRect(false);
    return QRect(r.Left, r.Top, r.Width(), r.Height());
  };
  // Text edges are smoothed, so letters are counted with a tolerance, while the flat yellow fill
  // has to match exactly.
  EXPECT_GT(viewtest::CountNear(image, rowOf(nodes[1]), clRed), 20);
  EXPECT_GT(viewtest::CountColor(image, rowOf(nodes[1]), clYellow), 50);
  // This row is painted with the same handler but no colours set, so red left over from node 1
  // would show here.
  EXPECT_EQ(viewtest::CountNear(image, rowOf(nodes[3]), clRed), 0);
  EXPECT_GT(viewtest::CountNear(image, rowOf(nodes[3]), clWindowText), 20);
  const QRect skipped = rowOf(nodes[2]);
  EXPECT_EQ(viewtest::CountColor(image, skipped, clWindow), skipped.width() * skipped.height())
      << "a skipped node leaves its row to the background";
}

TEST(TreeView, HotTrackingMarksTheNodeUnderTheMouse) {
  LoggedTree t;
  TTreeNode* a = t.Add(nullptr, "Hot node text");
  TTreeNode* b = t.Add(nullptr, "Other node");
  t.tree->SetHotTrack(true);
  std::vector<std::string> hot;
  t.tree->OnCustomDrawItem = [&](TCustomTreeView*, TTreeNode* Node, TCustomDrawState State, bool&) {
    if (State & cdsHot) hot.push_back(Node->Text());
  };
  viewtest::Shown shown(*t.tree);
  // Keeps the selection off the hot node, so its colours aren't those of a selected row.
  b->SetSelected(true);
  const TRect label = a->DisplayRect(true);
  QAbstractItemView* view = viewtest::ViewOf(*t.tree);
  shown.host.Mouse(*view->viewport(), QEvent::MouseMove, QPoint(label.Left + 4, label.Top + 4), Qt::NoButton, Qt::NoButton);
  // Forgets whatever painting the mouse move caused; the grab below then has to report the hot
  // node exactly once.
  hot.clear();
  const QImage image = viewtest::ClientPixels(*t.tree);
  EXPECT_EQ(hot, std::vector<std::string>{"Hot node text"});
  EXPECT_GT(viewtest::CountNear(image, QRect(label.Left, label.Top, label.Width(), label.Height()), clNavy), 20);
}

TEST(TreeView, ContextMenuByMouseAndKeyboard) {
  // Declared first and so destroyed last. It removes the popup hook, whose lambda refers to locals
  // of this test, before another test can run it.
  viewtest::MenuHooks hooks;
  LoggedTree t;
  TTreeNode* first = t.Add(nullptr, "first");
  t.Add(nullptr, "second");
  TPopupMenu menu(&t.owner);
  t.tree->SetPopupMenu(&menu);
  std::vector<TPoint> popups;
  // Notes the position and returns no item, as if the user had closed the menu without choosing.
  TPopupMenu::SetPopupHook([&](TPopupMenu& Menu, int X, int Y) -> TMenuItem* {
    EXPECT_EQ(Menu.PopupComponent(), t.tree);
    popups.push_back(TPoint{X, Y});
    return nullptr;
  });
  std::vector<TPoint> asked;
  bool handle = false;
  t.tree->OnContextPopup = [&](TObject*, TPoint At, bool& Handled) {
    asked.push_back(At);
    Handled = handle;
  };
  viewtest::Shown shown(*t.tree);
  QAbstractItemView* view = viewtest::ViewOf(*t.tree);
  first->SetSelected(true);

  const TRect second = t.tree->Items()[1]->DisplayRect(true);
  const TPoint at{second.Left + 2, second.Top + 2};
  // The click lands on the second node while the first is selected, so a selection change would be
  // noticed. The handler gets client coordinates, the menu screen coordinates.
  shown.host.Mouse(*view->viewport(), QEvent::MouseButtonPress, QPoint(at.X, at.Y), Qt::RightButton, Qt::RightButton);
  shown.host.Mouse(*view->viewport(), QEvent::MouseButtonRelease, QPoint(at.X, at.Y), Qt::RightButton, Qt::NoButton);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], at);
  EXPECT_EQ(t.tree->Selected(), first) << "a right click does not select";
  ASSERT_EQ(popups.size(), 1u);
  EXPECT_EQ(popups[0], t.tree->ClientToScreen(at));

  viewtest::Key(view, Qt::Key_F10, Qt::ShiftModifier);
  viewtest::Key(view, Qt::Key_Menu);
  ASSERT_EQ(asked.size(), 3u);
  // Opened from the keyboard there is no mouse position, so the handler gets (-1, -1) and the menu
  // appears at the client origin.
  EXPECT_EQ(asked[1], (TPoint{-1, -1}));
  EXPECT_EQ(asked[2], (TPoint{-1, -1}));
  ASSERT_EQ(popups.size(), 3u);
  EXPECT_EQ(popups[2], t.tree->ClientToScreen(TPoint{0, 0}));

  handle = true;
  viewtest::Key(view, Qt::Key_Menu);
  EXPECT_EQ(popups.size(), 3u) << "a handled context popup shows no menu";
}

}  // namespace
