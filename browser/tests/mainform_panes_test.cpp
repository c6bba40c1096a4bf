// The main window's start without an activation from a window manager, and
// its panes following their splitters.

#include "browser/tests/mainformtestutil.h"
#include "widgets/dfssplitter.h"

namespace {

using namespace mainformtest;

TEST_F(MainFormTest, AWindowNeverActivatedStillRestoresItsFolderAndView) {
  Picture(pictures, "a.png", "-size 20x20 xc:red");
  WriteIni("Folders", "Last", pictures.Path());
  WriteIni("General", "LastViewType", "4");
  form.reset(new TfrmMain(nullptr));
  form->OnActivate = nullptr;  // as under a window manager that never activates it
  form->Show();
  ASSERT_TRUE(controltest::PumpUntil([this] { return form->Activated(); }));
  Settle();
  EXPECT_FALSE(form->Starting());
  EXPECT_EQ(form->ViewType(), vtThumbnail);
  EXPECT_EQ(ThumbCaptions(), (std::vector<std::string>{"a.png"}));
  EXPECT_EQ(form->editSearchIn->Text(), pictures.Path());
}

TEST_F(MainFormTest, TheTreeTakesHalfTheLeftPanelAndTheSplittersCollapseAndRestoreThePanes) {
  TfrmMain& f = Start();
  // Half of the panel as it was at the first show; the menu bar settles after.
  EXPECT_NEAR(f.ScShellTree1->Height(), f.pnlBrowser->Height() / 2, 5);
  EXPECT_GT(f.pnlPreview->Height(), 100);

  f.splitBrowser->SetMinimized(true);
  EXPECT_LE(f.pnlBrowser->Width(), 1);
  for (TControl* c : std::initializer_list<TControl*>{f.kzhlblFolders, f.ScShellTree1, f.splitPreview, f.pnlPreview})
    EXPECT_FALSE(c->Visible()) << c->Name();
  f.splitBrowser->SetMinimized(false);
  EXPECT_GT(f.pnlBrowser->Width(), 1);
  for (TControl* c : std::initializer_list<TControl*>{f.kzhlblFolders, f.ScShellTree1, f.splitPreview, f.pnlPreview})
    EXPECT_TRUE(c->Visible()) << c->Name();

  f.splitPreview->SetMinimized(true);
  EXPECT_FALSE(f.pnlPreview->Visible());
  f.splitPreview->SetMinimized(false);
  EXPECT_TRUE(f.pnlPreview->Visible());
}

TEST_F(MainFormTest, TheStopButtonStaysLeftOfTheBarWhenTheWindowResizes) {
  TfrmMain& f = Start();
  f.prgBar->Show();
  f.SetBounds(f.Left(), f.Top(), 640, 480);
  EXPECT_EQ(f.btnCancelTNLoad->Left() + f.btnCancelTNLoad->Width(), f.prgBar->Left());
  EXPECT_EQ(f.prgBar->Left() + f.prgBar->Width(), f.pnlStatus->ClientWidth());
}

}  // namespace
