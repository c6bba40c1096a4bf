// The shell list as a user meets it: a real folder made by ImageMagick and
// the shell, changed from outside, and the list driven with keys and clicks.

#include "shellctl/shelllist.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "platform/gui/controls/stdctrls.h"
#include "platform/gui/dialogs/msgbox.h"
#include "platform/gui/tests/formtestutil.h"
#include "platform/gui/tests/viewtestutil.h"
#include "platform/gui/window/form.h"
#include "platform/gui/window/messageloop.h"
#include "platform/shell/devicenotify.h"
#include "platform/shell/shellerrors.h"
#include "platform/shell/tests/shelltestenv.h"
#include "shellctl/shellnaming.h"
#include "shellctl/tests/gui/shelllisttestutil.h"

namespace {

using controltest::PumpUntil;

// GetItemText is made public so that tests can read the text of any column, not only the caption.
class TItemTextShellList : public TScShellList {
public:
  using TScShellList::TScShellList;
  using TScCustomShellList::GetItemText;
};

// The folder holds three pictures and one empty subfolder. The list has no parent at first; a test
// that needs focus, layout or painting puts it into a window, and the others work with the handle
// alone.
class ShellListControl : public ShellTestEnv {
protected:
  void SetUp() override {
    ShellTestEnv::SetUp();
    ASSERT_TRUE(testsupport::RequireTool("/usr/bin/convert"));
    // One extension is in capitals, so that masks are tested against a name in another case.
    Sh("mkdir $T/f $T/f/sub && cd $T/f && /usr/bin/convert -size 8x8 xc:red a.JPG && /usr/bin/convert -size 8x8 "
       "xc:green b.gif && /usr/bin/convert -size 8x8 xc:blue c.png");
    // The list belongs to owner and is freed with it when the fixture is destroyed, which is after
    // TearDown. Handlers still set by then can therefore be called after the test body's locals
    // are gone.
    list = new TItemTextShellList(&owner);
  }
  void TearDown() override {
    // The tests' hooks refer to local variables, so none may outlive its test.
    SetMessageBoxHook({});
    ShellTestEnv::TearDown();
  }

  // Shows the folder at path (the list needs a window to fill).
  void Show(const std::string& path) {
    list->HandleNeeded();
    list->Folder().SetPath(path);
  }
  // The comparison ignores the order, but a name listed twice still fails it.
  std::multiset<std::string> Names() { return CaptionsOf(*list); }
  std::vector<std::string> Order() {
    std::vector<std::string> names;
    for (int i = 0; i < list->Items().Count(); ++i) names.push_back(list->Items()[i]->Caption());
    return names;
  }
  // A missing caption gives null, which lets a test wait for an item to appear by calling this
  // again and again.
  TListItem* Item(const std::string& caption) {
    for (int i = 0; i < list->Items().Count(); ++i)
      if (list->Items()[i]->Caption() == caption) return list->Items()[i];
    return nullptr;
  }
  // A missing column gives -1, so a result above zero means that it was found and is not the name
  // column.
  int Column(const std::string& caption) {
    for (int i = 0; i < list->Columns().Count(); ++i)
      if (list->Columns()[i]->Caption() == caption) return i;
    return -1;
  }

  TComponent owner{nullptr};
  TItemTextShellList* list = nullptr;
};

// Masks are separated by semicolons and ignore case: "*.gif;*.jpg" takes a.JPG. The folder sub
// passes each of them, and "*", "*.*" and the empty filter let everything through.
TEST_F(ShellListControl, FilterListsFoldersAndTheFilesAMaskTakes) {
  struct Case {
    const char* filter;
    std::multiset<std::string> names;
  } cases[] = {
      {"*.gif;*.jpg", {"a.JPG", "b.gif", "sub"}},
      {"*.PNG", {"c.png", "sub"}},
      {"*", {"a.JPG", "b.gif", "c.png", "sub"}},
      {"*.*", {"a.JPG", "b.gif", "c.png", "sub"}},
      {"", {"a.JPG", "b.gif", "c.png", "sub"}},
  };
  Show(temp_.File("f"));
  for (const Case& c : cases) {
    list->SetFileFilter(c.filter);  // refills at once
    EXPECT_EQ(Names(), c.names) << c.filter;
  }

  // Computer has no path: the filter filters nothing there.
  SetMountTable("/dev/root / ext4 rw 0 0\n/dev/sdb1 " + temp_.File("f") + " ext4 rw 0 0\n");
  list->SetFileFilter("");
  list->Folder().SetSpecialFolder(CSIDL_DRIVES);
  const std::multiset<std::string> unfiltered = Names();
  // The mount table above has two entries, and each is listed.
  EXPECT_EQ(unfiltered.size(), 2u);
  // No volume is named like a picture, so a filter that was applied here would leave the list
  // empty.
  list->SetFileFilter("*.gif");
  EXPECT_EQ(Names(), unfiltered);
}

// The list is hidden before it gets a handle, so whatever it shows as captions cannot have come
// from painting.
TEST_F(ShellListControl, CaptionsAreTheNamesInAListNeverShown) {
  Sh("touch $T/f/.hidden");
  int starts = 0, completes = 0;
  list->OnFillStart = [&](TObject*) { ++starts; };
  list->OnFillComplete = [&](TObject*) { ++completes; };
  list->Hide();
  Show(temp_.File("f"));
  EXPECT_FALSE(list->Widget()->isVisible());
  // Three pictures, the subfolder and the hidden file make five.
  ASSERT_EQ(list->Items().Count(), 5);
  for (int i = 0; i < list->Items().Count(); ++i)
    EXPECT_EQ(list->Items()[i]->Caption(), list->GetItemData(i)->GetFileName());
  EXPECT_EQ(NamesOnDisk(temp_.File("f")), Names());
  // One change of folder is one fill, with each event raised once.
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(completes, 1);
  // Folders first, then by name; the first item has the focus.
  EXPECT_EQ(Order(), (std::vector<std::string>{"sub", ".hidden", "a.JPG", "b.gif", "c.png"}));
  EXPECT_TRUE(list->Items()[0]->Focused());
  EXPECT_TRUE(Item(".hidden")->Cut()) << "hidden files are ghosted";

  // Without the option hidden files are not listed.
  list->SetOptions(list->Options() & ~(1u << ptsloShowHidden));
  // No Fill is called here: changing the option is enough to list the folder anew.
  EXPECT_EQ(Names(), (std::multiset<std::string>{"a.JPG", "b.gif", "c.png", "sub"}));
}

// The sizes are chosen so that each order differs: by name x, y, z; by size y (10), x (3000), z
// (5000).
TEST_F(ShellListControl, SizeColumnClickSortsAndASecondClickReverses) {
  Sh("rm $T/f/*.* && rmdir $T/f/sub && head -c 5000 /dev/zero > $T/f/z && head -c 10 /dev/zero > $T/f/y "
     "&& head -c 3000 /dev/zero > $T/f/x");
  list->SetViewStyle(vsReport);
  // The header needs a real window, since the clicks are aimed at the position its sections have
  // on screen.
  viewtest::Shown shown(*list, 500, 200);
  Show(temp_.File("f"));
  const int size = Column("Size");
  ASSERT_GT(size, 0);
  EXPECT_EQ(list->Columns()[size]->Alignment(), taRightJustify);
  EXPECT_EQ(list->GetItemText(Item("z"), size), "5 KB");
  EXPECT_EQ(list->GetItemText(Item("z"), 0), "z");
  EXPECT_EQ(Order(), (std::vector<std::string>{"x", "y", "z"}));

  auto* header = list->Widget()->findChild<QHeaderView*>();
  ASSERT_TRUE(header);
  auto clickHeader = [&](int column) {
    // Ten pixels into the section keeps the click off its border, where a header starts resizing
    // instead.
    const QPoint at(header->sectionViewportPosition(column) + 10, header->height() / 2);
    controltest::Host::Pause();
    shown.host.Mouse(*header->viewport(), QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    shown.host.Mouse(*header->viewport(), QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    ProcessPendingMessages();
  };
  clickHeader(size);
  // A sort key is the column number plus one, and its sign gives the direction. The added one is
  // needed because column 0 could not carry a sign. With the size in column 1, the first click
  // gives 2 and the second -2.
  EXPECT_EQ(list->SortKey(), size + 1);
  EXPECT_EQ(Order(), (std::vector<std::string>{"y", "x", "z"}));
  EXPECT_EQ(list->SortColumn(), size);
  EXPECT_TRUE(list->SortAscending());
  clickHeader(size);
  EXPECT_EQ(list->SortKey(), -(size + 1));
  EXPECT_EQ(Order(), (std::vector<std::string>{"z", "x", "y"}));
  EXPECT_FALSE(list->SortAscending());
  clickHeader(0);
  // A click on another column starts ascending again, although the last order was descending.
  EXPECT_EQ(Order(), (std::vector<std::string>{"x", "y", "z"}));

  // A handler that sets a key itself wins over the click rule.
  list->OnColumnClick = [&](TObject*, TListColumn*) { list->SetSortKey(-1); };
  clickHeader(size);
  // The key -1 stands for the name column, descending. The click on the size column would
  // otherwise have set the key for size.
  EXPECT_EQ(list->SortKey(), -1);
  EXPECT_EQ(Order(), (std::vector<std::string>{"z", "y", "x"}));

  // A key past the columns of the next folder falls back to the name.
  list->OnColumnClick = nullptr;
  list->SetSortKey(9);
  // The key 9 means column 8, which this folder lacks, and the fill puts it right.
  list->Fill();
  EXPECT_EQ(list->SortKey(), 1);
}

TEST_F(ShellListControl, F5ShowsTheNewSizeOfAFileChangedOutside) {
  Sh("head -c 5000 /dev/zero > $T/f/z");
  list->SetViewStyle(vsReport);
  viewtest::Shown shown(*list);
  // With dynamic refresh off, the list does not follow the change by itself, so the new size can
  // only come from the key press.
  list->SetOptions(list->Options() & ~(1u << ptsloDynamicRefresh));
  Show(temp_.File("f"));
  const int size = Column("Size");
  EXPECT_EQ(list->GetItemText(Item("z"), size), "5 KB");
  Sh("truncate -s 20000 $T/f/z");
  viewtest::Key(list->Widget(), Qt::Key_F5);
  // 20000 / 1024 is 19.5 and shows as 20, so a size kept from before would be noticed.
  EXPECT_EQ(list->GetItemText(Item("z"), size), "20 KB");
  // Three pictures, sub and z: the refresh updated the item and did not add a second one.
  EXPECT_EQ(Names().size(), 5u);
}

// A single refresh has to handle an added file, a renamed one, a deleted one, a grown one, a
// changed date and a new folder. What did not change must be left alone, and the deletions
// reported show which items were replaced.
TEST_F(ShellListControl, OneRefreshAfterOutsideChangesShowsExactlyTheFolder) {
  Sh("cd $T/f && touch keep old gone && head -c 10 /dev/zero > grows");
  list->SetOptions(list->Options() & ~(1u << ptsloDynamicRefresh));
  std::vector<std::string> deleted;
  // The item still holds its data while the handler runs. The name is copied, as the data may not
  // last beyond the call.
  list->OnDeleteItem = [&](TObject*, TListItem* Item, TScShListData* Data) {
    EXPECT_EQ(Item->Data(), Data);
    deleted.push_back(Data->GetFileName());
  };
  Show(temp_.File("f"));
  TScShListData* keep = list->GetItemData(Item("keep")->Index());
  Sh("cd $T/f && touch new && mv old renamed && rm gone && head -c 9000 /dev/zero >> grows && touch -d '2001-02-03' "
     "b.gif && mkdir sub2");
  list->RefreshList();
  EXPECT_EQ(Names(), NamesOnDisk(temp_.File("f")));
  // The same pointer means that the item was kept, not removed and made again.
  EXPECT_EQ(list->GetItemData(Item("keep")->Index()), keep) << "an unchanged item keeps its data";
  std::sort(deleted.begin(), deleted.end());
  // A changed file counts as removed and added, so b.gif with its new date and grows with its new
  // size are here beside gone. A rename looks like old going and renamed arriving.
  EXPECT_EQ(deleted, (std::vector<std::string>{"b.gif", "gone", "grows", "old"}));
  // A second refresh without changes must neither lose nor double anything.
  list->RefreshList();
  EXPECT_EQ(Names(), NamesOnDisk(temp_.File("f")));
  // The list outlives the local vector, and freeing its items later would call the handler.
  list->OnDeleteItem = nullptr;
}

TEST_F(ShellListControl, AnOutsideMoveShowsWithinTheUnfocusedDelay) {
  Sh("touch $T/f/y");
  viewtest::Shown shown(*list);
  Show(temp_.File("f"));
  // Another widget takes the focus: the list waits the longer delay.
  QWidget other(&shown.host.widget);
  other.setFocusPolicy(Qt::StrongFocus);
  other.show();
  other.setFocus();
  // The change must come after the focus has left, or the shorter delay could apply.
  PumpUntil([&] { return !list->Focused(); });
  Sh("mv $T/f/y $T/f/y2");
  // The wait ends as soon as the item is there; 10 seconds is only the limit.
  EXPECT_TRUE(PumpUntil([&] { return Item("y2") != nullptr; }, 10000));
  EXPECT_EQ(Names(), NamesOnDisk(temp_.File("f")));
}

// The list sits on a form whose default button also wants Enter. The test follows who gets the
// key: the list while a folder is selected, the button while a file is.
TEST_F(ShellListControl, EnterOpensAFolderWithoutPressingTheDefaultButton) {
  TForm form(nullptr);
  form.SetClientWidth(400);
  form.SetClientHeight(300);
  auto* button = new TButton(&form);
  button->SetParent(&form);
  button->SetBounds(300, 260, 75, 25);
  button->SetDefault(true);
  int pressed = 0;
  button->OnClick = [&](TObject*) { ++pressed; };
  list->SetParent(&form);
  list->SetBounds(0, 0, 300, 250);
  int opened = 0;
  list->OnDblClickOpen = [&](TObject*, bool& Handled) {
    ++opened;
    // Reporting the event as handled keeps the list from opening the file itself, which could
    // start another program.
    Handled = true;
  };
  form.SetActiveControl(list);
  formtest::ShowAndActivate(form);
  Show(temp_.File("f"));
  PumpUntil([&] { return list->Focused(); });

  list->SetSelected(Item("sub"));
  // The key goes to the form's window and not to the list, so it takes the way on which a default
  // button could catch it.
  formtest::PressKey(*form.Window(), Qt::Key_Return, Qt::NoModifier, "\r");
  EXPECT_EQ(list->Folder().GetPath(), temp_.File("f/sub"));
  // The folder sub is empty, so no items shows that the contents changed along with the path.
  EXPECT_EQ(list->Items().Count(), 0);
  EXPECT_EQ(pressed, 0);

  // Backspace goes back up; Enter on a file is the form's.
  formtest::PressKey(*form.Window(), Qt::Key_Backspace, Qt::NoModifier, "\b");
  EXPECT_EQ(list->Folder().GetPath(), temp_.File("f"));
  list->SetSelected(Item("b.gif"));
  formtest::PressKey(*form.Window(), Qt::Key_Return, Qt::NoModifier, "\r");
  EXPECT_EQ(pressed, 1);
  EXPECT_EQ(opened, 0);

  // A double click on a file asks OnDblClickOpen; on a folder it opens it.
  auto doubleClick = [&](const std::string& caption) {
    QAbstractItemView* view = viewtest::ViewOf(*list);
    const TRect r = Item(caption)->DisplayRect(drLabel);
    // The label's rectangle is relative to the list, while mouse events need the viewport's
    // coordinates, which can differ by borders and a header.
    const QPoint at = view->viewport()->mapFrom(list->Widget(), QPoint(r.Left + 3, r.Top + 3));
    // Qt delivers a double click as press, release, double click, release. The second round
    // therefore sends the double click in place of a press.
    for (int i = 0; i < 2; ++i) {
      QMouseEvent press(i ? QEvent::MouseButtonDblClick : QEvent::MouseButtonPress, at, view->viewport()->mapToGlobal(at),
                        Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
      QCoreApplication::sendEvent(view->viewport(), &press);
      QMouseEvent release(QEvent::MouseButtonRelease, at, view->viewport()->mapToGlobal(at), Qt::LeftButton,
                          Qt::NoButton, Qt::NoModifier);
      QCoreApplication::sendEvent(view->viewport(), &release);
    }
    ProcessPendingMessages();
  };
  doubleClick("a.JPG");
  EXPECT_EQ(opened, 1);
  int changes = 0;
  list->OnFolderChanged = [&](TObject*) { ++changes; };
  doubleClick("sub");
  EXPECT_EQ(list->Folder().GetPath(), temp_.File("f/sub"));
  EXPECT_EQ(changes, 1);

  // With ptsloDontChangeFolder the list stays where it is.
  list->SetOptions(list->Options() | (1u << ptsloDontChangeFolder));
  formtest::PressKey(*form.Window(), Qt::Key_Backspace, Qt::NoModifier, "\b");
  EXPECT_EQ(list->Folder().GetPath(), temp_.File("f/sub"));
  // The count is still 1, so the refused step up did not raise the event either.
  EXPECT_EQ(changes, 1);
  list->OnFolderChanged = nullptr;
  // The form is destroyed at the end of this body, but the list belongs to owner. It leaves the
  // form first, so that it is not caught up in the form's end.
  list->SetParent(nullptr);
}

TEST_F(ShellListControl, RenameNeverOverwritesAndARefusalKeepsTheCaption) {
  viewtest::Shown shown(*list);
  Show(temp_.File("f"));
  std::vector<std::string> boxes;
  // A refusal may show a box, and answering it here keeps the test from waiting for a user.
  SetMessageBoxHook([&](const TMessageBoxCall& Call) {
    boxes.push_back(Call.Text);
    return IDOK;
  });
  // A rename is played with real keys: F2 opens the editor, the old text is selected and typed
  // over, and Enter commits. The assertions inside leave only this lambda, so the checks after the
  // call still run.
  auto rename = [&](const std::string& from, const std::string& to) {
    list->SetFocus();
    list->SetSelected(Item(from));
    // F2 edits the item with the focus, which need not be the selected one, so both are set.
    Item(from)->SetFocused(true);
    viewtest::Key(list->Widget(), Qt::Key_F2);
    ASSERT_TRUE(PumpUntil([&] { return list->IsEditing(); }));
    QWidget* editor = QApplication::focusWidget();
    ASSERT_TRUE(editor);
    // The editor may open with only part of the name selected, so everything is selected to let
    // the new text replace the extension too.
    QKeyEvent selectAll(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);
    QCoreApplication::sendEvent(editor, &selectAll);
    // The characters travel as text with no key code. One char becomes one QChar, so this works
    // for ASCII names.
    for (char ch : to) viewtest::Key(editor, 0, Qt::NoModifier, QString(QChar(ch)));
    viewtest::Key(editor, Qt::Key_Return, Qt::NoModifier, "\r");
    PumpUntil([&] { return !list->IsEditing(); });
  };
  rename("c.png", "d.png");
  EXPECT_TRUE(Item("d.png"));
  EXPECT_EQ(NamesOnDisk(temp_.File("f")), (std::multiset<std::string>{"a.JPG", "b.gif", "d.png", "sub"}));
  // The item's data follows the rename, so later actions on it reach the file under its new name.
  EXPECT_EQ(list->GetItemData(Item("d.png")->Index())->GetPath(), temp_.File("f/d.png"));

  const std::string before = testsupport::ReadFile(temp_.File("f/b.gif"));
  rename("a.JPG", "b.gif");
  EXPECT_TRUE(Item("a.JPG")) << "a refused rename keeps the caption";
  // The bytes are compared as well, because an overwritten b.gif would still have the right name.
  EXPECT_EQ(testsupport::ReadFile(temp_.File("f/b.gif")), before);
  EXPECT_EQ(NamesOnDisk(temp_.File("f")), (std::multiset<std::string>{"a.JPG", "b.gif", "d.png", "sub"}));
}

TEST_F(ShellListControl, DefaultKeysSelectAllAndDeleteOnlyWhenTheUserSaysSo) {
  viewtest::Shown shown(*list);
  std::vector<std::string> boxes;
  SetMessageBoxHook([&](const TMessageBoxCall& Call) {
    boxes.push_back(Call.Text);
    // The user answers no, so neither way of deleting may touch the disk.
    return IDNO;
  });
  list->SetMultiSelect(true);
  Show(temp_.File("f"));
  viewtest::Key(list->Widget(), Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(list->SelCount(), 4);
  EXPECT_EQ(list->GetSelectedShellCount(), 4);
  // The refusal comes back as a cancelled error, which a caller can tell from a verb that does not
  // exist.
  EXPECT_EQ(list->InvokeSelectionVerb("delete"), HRESULT_FROM_WIN32(ERROR_CANCELLED));
  EXPECT_EQ(list->InvokeSelectionVerb("nonsense"), HRESULT_FROM_WIN32(ERROR_NOT_FOUND));
  viewtest::Key(list->Widget(), Qt::Key_Delete);
  // There are two equal questions: one from the verb called directly and one from the Delete key.
  // The unknown verb asked nothing.
  EXPECT_EQ(boxes, std::vector<std::string>(2, "Are you sure you want to move these 4 items to the Trash?"));
  EXPECT_EQ(NamesOnDisk(temp_.File("f")), (std::multiset<std::string>{"a.JPG", "b.gif", "c.png", "sub"}));
  EXPECT_EQ(Names().size(), 4u);
  // The pointer starts as a value that is not null, so that the check below proves the failing
  // call cleared it.
  void* object = reinterpret_cast<void*>(1);
  list->SetSelected(nullptr);
  EXPECT_EQ(list->GetSelectionUIObject(nullptr, IID_IContextMenu, &object), E_FAIL);
  EXPECT_EQ(object, nullptr);
  EXPECT_EQ(list->GetSelectedData(), nullptr);
}

TEST_F(ShellListControl, AVolumeArrivingRefillsComputer) {
  list->HandleNeeded();
  list->Folder().SetSpecialFolder(CSIDL_DRIVES);
  const size_t before = Names().size();
  SetMountTable("/dev/root / ext4 rw 0 0\n/dev/sdc1 " + temp_.File("f") + " ext4 rw 0 0\n");
  // The new table alone does nothing visible; this message is what makes the list read it. It has
  // one volume more than the table before.
  SimulateDeviceChange(DBT_DEVICEARRIVAL);
  EXPECT_TRUE(PumpUntil([&] { return Names().size() == before + 1; }));
  // Only Computer is filled again.
  list->Folder().SetPath(temp_.File("f"));
  int fills = 0;
  list->OnFillStart = [&](TObject*) { ++fills; };
  SimulateDeviceChange(DBT_DEVICEREMOVECOMPLETE);
  // The change is posted on to the list; one pump delivers it.
  ProcessPendingMessages();
  // The list now shows an ordinary folder, which a volume going away does not concern.
  EXPECT_EQ(fills, 0);
}

// The handler colours one item's text, and the pixels are then checked for the colour and for its
// absence on another item.
TEST_F(ShellListControl, CustomDrawHandlersGetTheItemsData) {
  list->SetViewStyle(vsReport);
  int drawn = 0;
  list->OnCustomDrawSh = [&](TObject*, TScCustomDraw* CD, TListItem* Item, TScShListData* Data) {
    EXPECT_EQ(Item->Data(), Data);
    EXPECT_EQ(CD->GetDrawStage(), 4);
    // The colour is set for this one item's drawing and is not reset by the handler.
    if (Data && Data->GetFileName() == "b.gif") CD->Font().SetColor(clRed);
    ++drawn;
  };
  viewtest::Shown shown(*list);
  Show(temp_.File("f"));
  const QImage image = viewtest::ClientPixels(*list);
  // Each of the four items is drawn at least once; a repaint may add more.
  EXPECT_GE(drawn, 4);
  const TRect r = Item("b.gif")->DisplayRect(drLabel);
  // Only the label is counted, so red in an item's icon cannot pass for red text. The bound is low
  // because smoothed letters have few pixels of the pure colour.
  EXPECT_GT(viewtest::CountNear(image, QRect(r.Left, r.Top, r.Width(), r.Height()), clRed), 10);
  const TRect other = Item("c.png")->DisplayRect(drLabel);
  // None at all may be red here, or the colour would have leaked from one item to the next.
  EXPECT_EQ(viewtest::CountNear(image, QRect(other.Left, other.Top, other.Width(), other.Height()), clRed), 0);
}

}  // namespace

namespace {

// The filter is stored at once, but the list still shows all four names until Fill is called.
TEST_F(ShellListControl, WithoutAutoFillANewFilterWaitsForTheNextFill) {
  list->SetOptions(list->Options() & ~(1u << ptsloAutoFill));
  Show(temp_.File("f"));
  list->SetFileFilter("*.png");
  EXPECT_EQ(Names().size(), 4u);
  list->Fill();
  EXPECT_EQ(Names(), (std::multiset<std::string>{"c.png", "sub"}));
}

TEST_F(ShellListControl, TheWheelScrollsAListSideways) {
  // This adds the 201 files file100 to file300, far more than fit into a view of 300 by 120.
  Sh("cd $T/f && seq 100 300 | sed s/^/file/ | xargs touch");
  list->SetViewStyle(vsList);
  viewtest::Shown shown(*list, 300, 120);
  Show(temp_.File("f"));
  QAbstractItemView* view = viewtest::ViewOf(*list);
  ASSERT_TRUE(view);
  const int before = view->horizontalScrollBar()->value();
  const QPointF at(20, 20);
  // The event is one notch down on an ordinary wheel, with no sideways part, so the list itself
  // must turn it into a horizontal move.
  QWheelEvent wheel(at, view->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(view->viewport(), &wheel);
  EXPECT_GT(view->horizontalScrollBar()->value(), before);
}

}  // namespace

namespace {

TEST_F(ShellListControl, LinksCarryTheirOverlayAndALinkToAFolderOpensIt) {
  // There is one link to a folder, one to a file and one to nothing. All three carry the overlay,
  // so it depends on being a link and not on the target.
  Sh("cd $T/f && touch sub/inner && ln -s sub tosub && ln -s a.JPG pic && ln -s nowhere dangling");
  int opened = 0;
  list->OnDblClickOpen = [&](TObject*, bool& Handled) {
    ++opened;
    Handled = true;
  };
  viewtest::Shown shown(*list);
  Show(temp_.File("f"));
  for (const char* link : {"tosub", "pic", "dangling"}) {
    ASSERT_TRUE(Item(link)) << link;
    EXPECT_EQ(Item(link)->OverlayIndex(), 1) << link;
  }
  EXPECT_EQ(Item("a.JPG")->OverlayIndex(), -1);

  // Here no form with a default button takes Enter, so on a file it raises OnDblClickOpen. A link
  // without a target is treated as a file too.
  for (const char* file : {"pic", "dangling"}) {
    list->SetSelected(Item(file));
    viewtest::Key(list->Widget(), Qt::Key_Return, Qt::NoModifier, "\r");
  }
  EXPECT_EQ(opened, 2);
  list->SetSelected(Item("tosub"));
  viewtest::Key(list->Widget(), Qt::Key_Return, Qt::NoModifier, "\r");
  // The count did not rise, so the link to the folder was opened by the list itself, and the one
  // name listed next is what sub holds.
  EXPECT_EQ(opened, 2);
  EXPECT_EQ(Names(), (std::multiset<std::string>{"inner"}));
  // The handler refers to the local counter, and the list lives on after this body.
  list->OnDblClickOpen = nullptr;
}

}  // namespace
