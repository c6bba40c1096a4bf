// The search row: pictures found by the start of their name, in one folder
// or below it, shown as thumbnails under "Search Results:"; the messages for
// a missing folder, a bad name and no match; the folder button; each folder
// searched once however many links lead to it; the window alive while it
// searches, and the search stopped by its button, Esc or closing.

#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "browser/tests/mainformtestutil.h"
#include "testsupport/sharedcorpus.h"
#include "platform/shell/browseforfolder.h"
#include "widgets/findfile.h"
#include "widgets/flatbutton.h"

namespace {

using namespace mainformtest;

// Runs Action the first time the search pumps messages (at the first folder
// it enters); a posted call, as WhileBuilding's.
void WhileSearching(TfrmMain& Form, std::function<void()> Action) {
  QMetaObject::invokeMethod(Form.Window(), [&Form, Action = std::move(Action)]() mutable {
    if (Form.Searching() && !Form.Building())
      Action();
    else
      WhileSearching(Form, std::move(Action));
  }, Qt::QueuedConnection);
}

// A small picture of each kind the tests search for, made by one run of
// ImageMagick once per build tree; the tests take copies.
std::string Samples() {
  // In this order each file is what a run of its own would write.
  const std::string command = "/usr/bin/convert -size 24x16 xc:blue -write s.bmp -write s.jpg -write s.gif s.png";
  return testsupport::SharedCorpus("searchpictures", command, [&](const std::string& Dir) {
    testsupport::MustRun("cd " + Quote(Dir) + " && " + command);
  });
}

class SearchTest : public MainFormTest {
protected:
  SearchTest() {
    std::filesystem::create_directory(pictures.File("sub"));
    const std::string samples = Samples();
    for (const char* name : {"cat1.gif", "Catalog.jpg", "mycat.gif", "cat.png", "dog.bmp", "sub/cat2.jpg",
                             "sub/Cat3.bmp", "sub/other.gif"})
      std::filesystem::copy_file(samples + "/s" + std::filesystem::path(name).extension().string(),
                                 pictures.File(name));
    WriteIni("Folders", "Last", pictures.Path());
    WriteIni("General", "LastViewType", "2");
  }
  // The stored paths of the grid, sorted.
  std::vector<std::string> Found() const {
    std::vector<std::string> out;
    for (int i = 0; i < form->lvThumbs->Items().Count(); ++i)
      out.push_back(form->lvThumbs->Items()[i]->SubItems()[0]);
    std::sort(out.begin(), out.end());
    return out;
  }
  void Search(const std::string& For, const std::string& In, bool Subfolders) {
    form->editSearchFor->SetText(For);
    form->editSearchIn->SetText(In);
    form->chkSearchSubFolders->SetChecked(Subfolders);
    boxes.clear();
    form->btnSearch->Click();
    Settle();
  }
};

TEST_F(SearchTest, FindsGifJpegAndBmpByTheStartOfTheirNameInTheFolderOrBelow) {
  TfrmMain& f = Start();
  ASSERT_EQ(f.ViewType(), vtList);
  Search("cat", pictures.Path(), false);
  EXPECT_EQ(Found(), (std::vector<std::string>{pictures.File("Catalog.jpg"), pictures.File("cat1.gif")}));
  EXPECT_EQ(f.FoundCount(), 2);
  EXPECT_EQ(f.ViewType(), vtThumbnail);
  EXPECT_TRUE(f.lvThumbs->Visible());
  EXPECT_EQ(f.kzhContents->Caption(), "Search Results:");
  EXPECT_TRUE(boxes.empty()) << LastBox();
  EXPECT_FALSE(f.Searching());
  EXPECT_EQ(f.lblFileName->Caption(), "");

  Search("CAT", pictures.Path() + "/", true);
  EXPECT_EQ(Found(), (std::vector<std::string>{pictures.File("Catalog.jpg"), pictures.File("cat1.gif"),
                                               pictures.File("sub/Cat3.bmp"), pictures.File("sub/cat2.jpg")}));
  EXPECT_EQ(f.kzhContents->Caption(), "Search Results:") << "the build keeps the heading";
}

TEST_F(SearchTest, MissingFolderBadNameAndNoMatchAreSaid) {
  TfrmMain& f = Start();
  const std::string heading = f.kzhContents->Caption();
  Search("cat", pictures.File("gone"), true);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].Text, "The directory \"" + pictures.File("gone") + "\" could not be found.");
  EXPECT_EQ(boxes[0].Caption, kBrowserTitle);
  EXPECT_EQ(f.kzhContents->Caption(), heading) << "nothing changes";
  EXPECT_EQ(f.ViewType(), vtList);

  // A folder part in the name is refused by the search, as a user's Enter
  // meets it: a box, and the window as it was.
  f.editSearchFor->SetText("sub/cat");
  f.editSearchIn->SetText(pictures.Path());
  boxes.clear();
  f.editSearchFor->SetFocus();
  formtest::PressKey(*f.Window(), Qt::Key_Return, Qt::NoModifier, "\r");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].Text.find("Invalid filename specified"), std::string::npos) << boxes[0].Text;
  EXPECT_EQ(boxes[0].Caption, kBrowserTitle);
  EXPECT_FALSE(f.Searching());
  EXPECT_EQ(f.ViewType(), vtList);

  // A search that finds nothing empties the grid under its heading.
  Search("cat", pictures.Path(), false);
  ASSERT_EQ(f.lvThumbs->Items().Count(), 2);
  Search("zebra", pictures.Path(), true);
  EXPECT_EQ(LastBox(), "No files found.");
  EXPECT_EQ(f.lvThumbs->Items().Count(), 0);
  EXPECT_EQ(f.kzhContents->Caption(), "Search Results:");
}

TEST_F(SearchTest, EnterInTheFolderEditSearches) {
  TfrmMain& f = Start();
  f.editSearchFor->SetText("other");
  f.editSearchIn->SetText(pictures.File("sub"));
  f.editSearchIn->SetFocus();
  formtest::PressKey(*f.Window(), Qt::Key_Return, Qt::NoModifier, "\r");
  Settle();
  EXPECT_EQ(Found(), (std::vector<std::string>{pictures.File("sub/other.gif")}));
}

// Asked for while the folder's thumbnails are built, the search waits for
// that build to stop and then fills the grid with what it found.
TEST_F(SearchTest, ASearchDuringABuildRunsWhenTheBuildHasStopped) {
  WriteIni("General", "LastViewType", "4");
  TfrmMain& f = Start();
  f.editSearchFor->SetText("dog");
  f.editSearchIn->SetText(pictures.Path());
  bool asked = false;
  WhileBuilding(f, [&] {
    asked = true;
    f.btnSearch->Click();
  });
  f.RefreshContents();
  Settle();
  ASSERT_TRUE(asked);
  EXPECT_EQ(Found(), (std::vector<std::string>{pictures.File("dog.bmp")}));
  EXPECT_EQ(f.kzhContents->Caption(), "Search Results:");
}

// A folder made where the results came from refreshes the tree, which
// selects its folder again: the results keep their heading.
TEST_F(SearchTest, TheResultsKeepTheirHeadingWhenTheTreeRefreshes) {
  TfrmMain& f = Start();
  Search("cat", pictures.Path(), false);
  ASSERT_EQ(f.kzhContents->Caption(), "Search Results:");
  const int folders = f.ScShellTree1->Selected()->Count();
  std::filesystem::create_directory(pictures.File("new"));
  ASSERT_TRUE(controltest::PumpUntil([&] { return f.ScShellTree1->Selected()->Count() == folders + 1; }));
  EXPECT_EQ(f.kzhContents->Caption(), "Search Results:");
  EXPECT_EQ(f.lvThumbs->Items().Count(), 2);
}

TEST_F(SearchTest, TheFolderButtonOpensTheChooserOnTheFolderAndTakesTheChoice) {
  TfrmMain& f = Start();
  f.editSearchIn->SetText(pictures.Path());
  std::string openedOn;
  SetBrowseForFolderHook([&](TFolderChooser& Chooser) {
    openedOn = Chooser.SelectedPath();
    EXPECT_EQ(Chooser.Form().Caption(), "Search In");
    EXPECT_TRUE(Chooser.SelectPath(pictures.File("sub")));
    Chooser.PressOK();
  });
  f.btnSearchBrowseDir->Click();
  EXPECT_EQ(openedOn, pictures.Path());
  EXPECT_EQ(f.editSearchIn->Text(), pictures.File("sub"));

  SetBrowseForFolderHook([](TFolderChooser& Chooser) { Chooser.PressCancel(); });
  f.btnSearchBrowseDir->Click();
  SetBrowseForFolderHook(nullptr);
  EXPECT_EQ(f.editSearchIn->Text(), pictures.File("sub")) << "a cancelled choice changes nothing";
}

// Sixteen levels, each reached from the one above through two links.
TEST_F(SearchTest, EachFolderIsSearchedOnceHoweverManyLinksLeadToIt) {
  TempDir tree;
  for (int i = 1; i <= 16; ++i) std::filesystem::create_directory(tree.File("l" + std::to_string(i)));
  for (int i = 1; i < 16; ++i)
    for (const char* name : {"/a", "/b"})
      ASSERT_EQ(symlink(("../l" + std::to_string(i + 1)).c_str(), tree.File("l" + std::to_string(i) + name).c_str()), 0);
  Picture(tree, "l16/cat.jpg", "-size 24x16 xc:blue");
  TfrmMain& f = Start();
  Search("cat", tree.File("l1"), true);
  EXPECT_EQ(f.FoundCount(), 1);
  EXPECT_EQ(f.lvThumbs->Items().Count(), 1);
}

// While it runs the window takes input, the button reads Stop, and the tree
// cannot change the folder under the results; the button, Esc or closing
// the window stops it before the next folder.
TEST_F(SearchTest, TheSearchButtonEscOrClosingStopsARunningSearch) {
  TfrmMain& f = Start();
  f.editSearchFor->SetText("cat");
  f.editSearchIn->SetText(pictures.Path());
  f.chkSearchSubFolders->SetChecked(true);
  std::string caption, label;
  bool treeEnabled = true;
  WhileSearching(f, [&] {
    caption = f.btnSearch->Caption();
    label = f.lblFileName->Caption();
    treeEnabled = f.ScShellTree1->Enabled();
    f.btnSearch->Click();
  });
  boxes.clear();
  f.btnSearch->Click();
  Settle();
  EXPECT_EQ(caption, "Stop");
  EXPECT_EQ(label, "Searching: " + pictures.Path());
  EXPECT_FALSE(treeEnabled);
  EXPECT_TRUE(f.FindFile1->Aborted());
  EXPECT_EQ(f.FoundCount(), 0) << "stopped on entering the first folder";
  EXPECT_EQ(LastBox(), "No files found.");
  EXPECT_EQ(f.btnSearch->Caption(), "Search");
  EXPECT_TRUE(f.ScShellTree1->Enabled());
  EXPECT_FALSE(f.Searching());

  WhileSearching(f, [&] {
    f.editSearchFor->SetFocus();
    formtest::PressKey(*f.Window(), Qt::Key_Escape);
  });
  boxes.clear();
  f.btnSearch->Click();
  Settle();
  EXPECT_TRUE(f.FindFile1->Aborted());
  EXPECT_EQ(LastBox(), "No files found.");
  EXPECT_TRUE(f.Visible()) << "Esc stops the search, not the window";

  // Closing stops the search and then closes, the settings kept.
  WhileSearching(f, [&] { f.Close(); });
  boxes.clear();
  f.btnSearch->Click();
  Settle();
  EXPECT_TRUE(f.FindFile1->Aborted());
  EXPECT_TRUE(boxes.empty()) << LastBox();
  EXPECT_FALSE(f.Visible());
  EXPECT_EQ(IniReadString(Ini(), "Folders", "Last", ""), pictures.Path());
}

}  // namespace
