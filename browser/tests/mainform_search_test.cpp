// The search row: pictures found by the start of their name, in one folder
// or below it, shown as thumbnails under "Search Results:"; the messages for
// a missing folder, a bad name and no match; the folder button.

#include <algorithm>
#include <filesystem>

#include "browser/tests/mainformtestutil.h"
#include "platform/shell/browseforfolder.h"
#include "widgets/flatbutton.h"

namespace {

using namespace mainformtest;

class SearchTest : public MainFormTest {
protected:
  SearchTest() {
    std::filesystem::create_directory(pictures.File("sub"));
    for (const char* name : {"cat1.gif", "Catalog.jpg", "mycat.gif", "cat.png", "dog.bmp", "sub/cat2.jpg",
                             "sub/Cat3.bmp", "sub/other.gif"})
      Picture(name, "-size 24x16 xc:blue");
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

}  // namespace
