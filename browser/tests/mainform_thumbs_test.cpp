// The thumbnail grid on the main window: one 80x80 square per picture of the
// folder, broken files left out, Stop, a close deferred until the build ends,
// and requests for a second build refused while one runs.

#include <algorithm>
#include <functional>

#include <QAbstractItemView>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include "browser/tests/mainformtestutil.h"

namespace {

using namespace mainformtest;

class ThumbGridTest : public MainFormTest {
protected:
  // The square of the item with Caption, as Qt would paint it.
  QImage Square(const std::string& Caption) {
    for (int i = 0; i < form->lvThumbs->Items().Count(); ++i) {
      TListItem* item = form->lvThumbs->Items()[i];
      if (item->Caption() == Caption) return form->imgListThumbs->Image(item->ImageIndex());
    }
    ADD_FAILURE() << "no thumbnail for " << Caption;
    return {};
  }
  void MakeMany(int Count) {
    for (int i = 0; i < Count; ++i) Picture(pictures, "p" + std::to_string(100 + i) + ".bmp", "-size 30x20 xc:gray");
  }
  // Every item's stored path names a file of the folder shown, once.
  void ExpectItemsOfFolder(const TempDir& Folder) {
    std::vector<std::string> paths;
    for (int i = 0; i < form->lvThumbs->Items().Count(); ++i) {
      TListItem* item = form->lvThumbs->Items()[i];
      ASSERT_EQ(item->SubItems().Count(), 1);
      paths.push_back(item->SubItems()[0]);
      EXPECT_EQ(item->SubItems()[0], Folder.File(item->Caption()));
      EXPECT_TRUE(std::filesystem::exists(item->SubItems()[0]));
      EXPECT_LT(item->ImageIndex(), form->imgListThumbs->Count());
    }
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(std::unique(paths.begin(), paths.end()), paths.end());
  }
};

bool Near(QColor Shown, QColor Want) {
  return std::abs(Shown.red() - Want.red()) < 12 && std::abs(Shown.green() - Want.green()) < 12 &&
         std::abs(Shown.blue() - Want.blue()) < 12;
}

TEST_F(ThumbGridTest, EveryPictureGetsASquareWithItsProportionsAndBrokenFilesNone) {
  Picture(pictures, "a.jpg", "-size 400x300 xc:red");
  Picture(pictures, "b.png", "-size 1000x100 xc:lime");
  Picture(pictures, "c.gif", "-size 60x40 xc:blue");
  testsupport::MustRun("/usr/bin/convert -size 81x81 xc:black " + Quote("BMP3:" + pictures.File("d.bmp")));
  Picture(pictures, "e.ico", "-size 32x32 xc:yellow");
  std::filesystem::copy_file(pictures.File("e.ico"), pictures.File("g.cur"));
  Picture(pictures, "H.JPEG", "-size 50x50 xc:lime");
  Picture(pictures, "p.pcx", "-size 50x70 xc:red");
  Picture(pictures, "t.tif", "-size 50x50 xc:lime");
  testsupport::MustRun("head -c 200 " + Quote(pictures.File("a.jpg")) + " > " + Quote(pictures.File("f.jpg")));
  testsupport::WriteFile(pictures.File("broken.png"), "\x89PNG\r\n\x1a\nnot really");
  testsupport::WriteFile(pictures.File("empty.bmp"), "");

  TfrmMain& f = StartInThumbnails(pictures);
  std::vector<std::string> captions = ThumbCaptions();
  std::sort(captions.begin(), captions.end());
  EXPECT_EQ(captions, (std::vector<std::string>{"H.JPEG", "a.jpg", "b.png", "c.gif", "d.bmp", "e.ico", "g.cur", "p.pcx"}));
  ExpectItemsOfFolder(pictures);
  EXPECT_EQ(f.kzhContents->Caption(), "Contents of: " + pictures.Path());
  EXPECT_EQ(f.lblFileName->Caption(), "");
  EXPECT_FALSE(f.prgBar->Visible());
  EXPECT_FALSE(f.btnCancelTNLoad->Visible());
  EXPECT_TRUE(f.ScShellTree1->Enabled());

  const QColor white(255, 255, 255);
  QImage a = Square("a.jpg");  // 80x60 at (0, 10)
  ASSERT_EQ(a.size(), QSize(80, 80));
  for (int y : {0, 9, 70, 79}) EXPECT_EQ(a.pixelColor(40, y), white) << y;
  for (int y : {10, 69}) EXPECT_TRUE(Near(a.pixelColor(0, y), Qt::red)) << y;
  QImage b = Square("b.png");  // 80x8 at (0, 36)
  EXPECT_EQ(b.pixelColor(40, 35), white);
  for (int y : {36, 43}) EXPECT_EQ(b.pixelColor(79, y), QColor(0, 255, 0)) << y;
  QImage c = Square("c.gif");  // 60x40 at (10, 20)
  EXPECT_EQ(c.pixelColor(9, 40), white);
  EXPECT_EQ(c.pixelColor(10, 20), QColor(0, 0, 255));
  EXPECT_EQ(c.pixelColor(69, 59), QColor(0, 0, 255));
  EXPECT_EQ(c.pixelColor(70, 59), white);
  QImage d = Square("d.bmp");
  for (int i : {0, 79}) EXPECT_EQ(d.pixelColor(i, i), QColor(0, 0, 0)) << i;
  EXPECT_EQ(Square("e.ico").pixelColor(40, 40), QColor(255, 255, 0));
  EXPECT_TRUE(Near(Square("H.JPEG").pixelColor(40, 40), QColor(0, 255, 0)));
  QImage p = Square("p.pcx");  // 50x70 at (15, 5)
  EXPECT_EQ(p.pixelColor(15, 5), QColor(255, 0, 0));
  EXPECT_EQ(p.pixelColor(14, 5), white);
}

TEST_F(ThumbGridTest, WhileBuildingTheBarStopAndProgressShowAndTheTreeIsLocked) {
  for (const char* name : {"a.png", "b.png", "c.png"}) Picture(pictures, name, "-size 20x20 xc:red");
  WriteIni("Folders", "Last", pictures.Path());
  TfrmMain& f = Start();
  std::string text;
  bool bar = false, stop = false, tree = true, stopOnTop = false;
  WhileBuilding(f, [&] {
    text = f.lblFileName->Caption();
    bar = f.prgBar->Visible();
    stop = f.btnCancelTNLoad->Visible();
    tree = f.ScShellTree1->Enabled();
    // The status text fills the panel; the button must not be hidden under it.
    const TRect r = f.btnCancelTNLoad->BoundsRect();
    QWidget* top = f.pnlStatus->Widget()->childAt((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    stopOnTop = top && (top == f.btnCancelTNLoad->Widget() || f.btnCancelTNLoad->Widget()->isAncestorOf(top));
  });
  f.SetViewType(vtThumbnail);
  EXPECT_EQ(text, "Scanning folder for images... 33% Complete");
  EXPECT_TRUE(bar);
  EXPECT_TRUE(stop);
  EXPECT_TRUE(stopOnTop);
  EXPECT_FALSE(tree);
  EXPECT_EQ(f.btnCancelTNLoad->Left() + f.btnCancelTNLoad->Width(), f.prgBar->Left());
  EXPECT_EQ(f.ItemCount(), 3);
  EXPECT_TRUE(f.ScShellTree1->Enabled());
}

TEST_F(ThumbGridTest, StopEndsTheBuildAtTheNextFile) {
  MakeMany(12);
  WriteIni("Folders", "Last", pictures.Path());
  TfrmMain& f = Start();
  WhileBuilding(f, [&] { f.btnCancelTNLoad->Click(); });
  f.SetViewType(vtThumbnail);
  EXPECT_GE(f.ItemCount(), 1);
  EXPECT_LE(f.ItemCount(), 2);
  EXPECT_FALSE(f.prgBar->Visible());
  EXPECT_FALSE(f.btnCancelTNLoad->Visible());
  EXPECT_TRUE(f.ScShellTree1->Enabled());
}

TEST_F(ThumbGridTest, ClosingDuringABuildWaitsForItAndThenKeepsTheSettings) {
  MakeMany(40);
  WriteIni("Folders", "Last", pictures.Path());
  TfrmMain& f = Start();
  bool shownAfterClose = false, pending = false;
  WhileBuilding(f, [&] {
    f.Close();
    shownAfterClose = f.Visible();
    pending = f.ClosePending();
  });
  f.SetViewType(vtThumbnail);
  EXPECT_TRUE(shownAfterClose);
  EXPECT_TRUE(pending);
  EXPECT_FALSE(f.Visible()) << "closed once the build stopped";
  EXPECT_LT(f.ItemCount(), 40);
  EXPECT_EQ(IniReadString(Ini(), "Folders", "Last", ""), pictures.Path());
  EXPECT_EQ(IniReadInteger(Ini(), "General", "LastViewType", -1), 4);
  EXPECT_EQ(IniReadInteger(Ini(), "frmMainPosition", "Right", -1), kWorkArea.Right);
}

// View -> Thumbnail, the pop-up's Thumbnail and a folder refresh during a
// build start no second build under it.
TEST_F(ThumbGridTest, ASecondBuildIsRefusedWhileOneRuns) {
  MakeMany(15);
  WriteIni("Folders", "Last", pictures.Path());
  TfrmMain& f = Start();
  int requests = 0;
  WhileBuilding(f, [&] {
    f.miThumbnail->Click();
    f.pmThumbnail->Click();
    f.RefreshContents();
    f.RunThumbnailBuild();
    requests = 4;
  });
  f.SetViewType(vtThumbnail);
  EXPECT_EQ(requests, 4);
  EXPECT_EQ(f.ItemCount(), 15);
  EXPECT_EQ(f.imgListThumbs->Count(), 15);
  ExpectItemsOfFolder(pictures);
}

// Calls Action on each paint of any of List's views.
class PaintWatch : public QObject {
public:
  PaintWatch(TCustomListView& List, std::function<void()> Action) : action_(std::move(Action)) {
    for (QAbstractItemView* view : List.Widget()->findChildren<QAbstractItemView*>())
      view->viewport()->installEventFilter(this);
  }
  bool eventFilter(QObject*, QEvent* Event) override {
    if (Event->type() == QEvent::Paint) action_();
    return false;
  }

private:
  std::function<void()> action_;
};

// The grid shows what is made as it fills: the first square is on the
// screen before the next file is read, not only when every one is made.
TEST_F(ThumbGridTest, TheGridShowsItsSquaresWhileItFills) {
  MakeMany(7);
  WriteIni("Folders", "Last", pictures.Path());
  TfrmMain& f = Start();
  std::vector<int> shown;  // items at each paint of the grid during the build
  PaintWatch watch(*f.lvThumbs, [&] {
    if (f.Building()) shown.push_back(f.lvThumbs->Items().Count());
  });
  f.SetViewType(vtThumbnail);
  const auto first = std::find_if(shown.begin(), shown.end(), [](int n) { return n > 0; });
  ASSERT_NE(first, shown.end()) << "no square was painted while the grid filled";
  EXPECT_EQ(*first, 1);
  EXPECT_EQ(f.ItemCount(), 7);
  EXPECT_TRUE(viewtest::ViewOf(*f.lvThumbs)->updatesEnabled()) << "after the build";
}

TEST_F(ThumbGridTest, AFolderChosenDuringABuildIsShownWhenItEnds) {
  MakeMany(10);
  TempDir other;
  Picture(other, "only.png", "-size 20x20 xc:red");
  WriteIni("Folders", "Last", pictures.Path());
  TfrmMain& f = Start();
  WhileBuilding(f, [&] { f.ScShellTree1->SelectedFolder().SetPath(other.Path()); });
  f.SetViewType(vtThumbnail);
  Settle();
  EXPECT_EQ(ThumbCaptions(), (std::vector<std::string>{"only.png"}));
  ExpectItemsOfFolder(other);
  EXPECT_EQ(f.kzhContents->Caption(), "Contents of: " + other.Path());
}

// The folder shown goes away: the tree moves up to its parent, whose list is
// filled only after the folder changed; the grid follows the fill.
TEST_F(ThumbGridTest, AFolderThatVanishesLeavesItsParentShown) {
  Picture(pictures, "top.png", "-size 20x20 xc:red");
  const std::string shown = pictures.File("shown");
  std::filesystem::create_directory(shown);
  for (const char* name : {"/a.png", "/b.png"})
    testsupport::MustRun("/usr/bin/convert -size 30x20 xc:gray " + Quote(shown + name));
  WriteIni("Folders", "Last", shown);
  WriteIni("General", "LastViewType", "4");
  TfrmMain& f = Start();
  ASSERT_EQ(f.ItemCount(), 2);
  std::filesystem::rename(shown, pictures.File("gone"));
  EXPECT_TRUE(controltest::PumpUntil([&] { return f.kzhContents->Caption() == "Contents of: " + pictures.Path(); }, 30000));
  Settle();
  controltest::PumpUntil([&] { return f.ItemCount() == 1; }, 3000);
  EXPECT_EQ(ThumbCaptions(), (std::vector<std::string>{"top.png"}));
  ExpectItemsOfFolder(pictures);
}

TEST_F(ThumbGridTest, TheVirtualDesktopChosenInTheTreeEmptiesTheGrid) {
  Picture(pictures, "a.png", "-size 20x20 xc:red");
  TfrmMain& f = StartInThumbnails(pictures);
  ASSERT_EQ(f.ItemCount(), 1);
  f.ScShellTree1->SelectedFolder().Assign(&f.ScShellTree1->BaseFolder());
  EXPECT_TRUE(controltest::PumpUntil([&] { return f.kzhContents->Caption() == "Contents of: "; }));
  Settle();
  EXPECT_EQ(f.ItemCount(), 0);
}

TEST_F(ThumbGridTest, AClickPreviewsAndADoubleClickOpensTheViewer) {
  Picture(pictures, "wide one.png", "-size 300x100 xc:blue");
  Picture(pictures, "tall.jpg", "-size 100x300 xc:red");
  WriteRecordingProgram(program.File("viewer"), home.File("viewer.txt"));
  TfrmMain& f = StartInThumbnails(pictures);
  ASSERT_EQ(f.ItemCount(), 2);
  EXPECT_FALSE(f.tnPreview->Visible());
  TListItem* wide = f.lvThumbs->Items()[f.lvThumbs->Items()[0]->Caption() == "wide one.png" ? 0 : 1];

  ClickItem(*f.lvThumbs, *wide);
  EXPECT_EQ(f.SelectedCount(), 1);
  EXPECT_TRUE(f.tnPreview->Visible());
  EXPECT_EQ(f.tnPreview->Title(), "wide one.png");
  EXPECT_EQ(f.GetSelectedFile(), pictures.File("wide one.png"));

  ClickItem(*f.lvThumbs, *wide, true);
  ASSERT_TRUE(testsupport::WaitForFile(home.File("viewer.txt")));
  EXPECT_EQ(testsupport::ReadFile(home.File("viewer.txt")), pictures.File("wide one.png") + "\n");
}

TEST_F(ThumbGridTest, ADoubleClickInTheShellListOpensTheViewerToo) {
  Picture(pictures, "it's \"here\".gif", "-size 30x30 xc:blue");
  WriteRecordingProgram(program.File("viewer"), home.File("viewer.txt"));
  WriteIni("Folders", "Last", pictures.Path());
  WriteIni("General", "LastViewType", "1");
  TfrmMain& f = Start();
  ASSERT_EQ(f.ItemCount(), 1);
  ClickItem(*f.ScShellList1, *f.ScShellList1->Items()[0], true);
  ASSERT_TRUE(testsupport::WaitForFile(home.File("viewer.txt")));
  EXPECT_EQ(testsupport::ReadFile(home.File("viewer.txt")), pictures.File("it's \"here\".gif") + "\n");
  EXPECT_EQ(f.tnPreview->Title(), "it's \"here\".gif");
}

// The list shows what the grid leaves out; previewing such a file reports
// the failed conversion and keeps the window going.
TEST_F(ThumbGridTest, ABrokenPictureClickedInTheListIsReportedNotFatal) {
  testsupport::WriteFile(pictures.File("broken.png"), "\x89PNG\r\n\x1a\nnot really");
  WriteIni("Folders", "Last", pictures.Path());
  TfrmMain& f = Start();
  ASSERT_EQ(f.ItemCount(), 1);
  ClickItem(*f.ScShellList1, *f.ScShellList1->Items()[0]);
  EXPECT_EQ(boxes.size(), 1u);
  EXPECT_EQ(f.SelectedCount(), 1);
  EXPECT_TRUE(f.miEmail->Enabled()) << "the states were updated all the same";
}

// The tree is locked while a build runs. Afterwards it has the keyboard
// again, as before the build, unless the user put the focus elsewhere.
TEST_F(ThumbGridTest, TheTreeTakesKeysAgainAfterABuild) {
  for (const char* name : {"a", "b"}) std::filesystem::create_directory(pictures.File(name));
  for (const char* name : {"p.png", "q.png"}) Picture(pictures, name, "-size 20x20 xc:red");
  TfrmMain& f = StartInThumbnails(pictures);
  f.ScShellTree1->SetFocus();
  ASSERT_TRUE(controltest::PumpUntil([&] { return f.ScShellTree1->Focused(); }));
  bool lockedDuring = false;
  WhileBuilding(f, [&] { lockedDuring = !f.ScShellTree1->Enabled(); });
  f.LoadFolderThumbnails();
  EXPECT_TRUE(lockedDuring);
  EXPECT_EQ(f.ItemCount(), 2);
  EXPECT_TRUE(f.ScShellTree1->Enabled());
  EXPECT_TRUE(f.ScShellTree1->Focused());
  TTreeNode* before = f.ScShellTree1->Selected();
  ASSERT_NE(before, nullptr);
  formtest::PressKey(*f.Window(), Qt::Key_Down);
  EXPECT_NE(f.ScShellTree1->Selected(), before) << "the key reached the tree";
  // The list follows a keyboard move only once it rests: done here, not left
  // to a timer, so the next build reads the folder the tree shows.
  f.ScShellTree1->FlushPendingSync();
  Settle();

  // A focus the user moves during a build stays where it was put.
  f.ScShellTree1->SetSelected(before);
  f.ScShellTree1->FlushPendingSync();
  Settle();
  ASSERT_EQ(f.ScShellList1->Folder().GetPath(), pictures.Path());
  f.ScShellTree1->SetFocus();
  ASSERT_TRUE(controltest::PumpUntil([&] { return f.ScShellTree1->Focused(); }));
  WhileBuilding(f, [&] { f.editSearchFor->SetFocus(); });
  f.LoadFolderThumbnails();
  EXPECT_TRUE(f.editSearchFor->Focused());
}

}  // namespace

// The first build starts after the folder change that asked for it has
// returned: the tree (still inside its selection then) and the grid paint
// while it runs instead of staying blank.
TEST_F(ThumbGridTest, TheTreeAndTheGridPaintWhileTheFirstBuildRuns) {
  for (const char* name : {"a.png", "b.png", "c.png"}) Picture(pictures, name, "-size 20x20 xc:red");
  WriteIni("Folders", "Last", pictures.Path());
  WriteIni("General", "LastViewType", "4");
  bool seen = false, treePaints = false;
  std::function<void()> watch = [&] {
    if (form && form->Building()) {
      seen = true;
      auto* view = form->ScShellTree1->Widget()->findChild<QAbstractItemView*>();
      treePaints = view && view->updatesEnabled();
    } else if (!seen) {
      QTimer::singleShot(0, watch);
    }
  };
  QTimer::singleShot(0, watch);
  Start();
  EXPECT_TRUE(seen);
  EXPECT_TRUE(treePaints);
}
