// The gallery wizard headless: its steps and buttons, the gallery written on
// Finish with the buttons held off meanwhile, the first page handed to the
// desktop's opener, the output folder kept, and the browser's command.

#include <QTimer>

#include <filesystem>

#include "browser/gallerywizard.h"
#include "appcore/weblinks.h"
#include "browser/tests/mainformtestutil.h"
#include "platform/core/exceptions.h"
#include "platform/core/paths.h"
#include "platform/core/sysutils.h"
#include "platform/gui/controls/comctrls.h"
#include "platform/gui/controls/extctrls.h"
#include "platform/gui/controls/memo.h"
#include "shellctl/folderbrowsedlg.h"
#include "shellctl/shelltree.h"
#include "testsupport/gui/userscript.h"
#include "widgets/colorpickerbutton.h"
#include "widgets/flatbutton.h"
#include "widgets/updownedit.h"

namespace {

using namespace mainformtest;
namespace fs = std::filesystem;

// Fixture for the wizard alone, without the main window. The output folder is made in the
// constructor's body, when the member out already holds its path, so each test begins with an
// empty one.
class WizardTest : public testsupport::ProgramFormTest<TfrmHTMLThumbWizard> {
protected:
  WizardTest() : ProgramFormTest(kBrowserTitle, kWorkArea) { fs::create_directory(out); }

  // Makes Count small pictures and returns their paths in the order made. Each has its own shade,
  // the red part being 15 times its number: picture 12 gets 180. The numbers are padded, so p02
  // also sorts before p10.
  std::vector<std::string> Pictures(int Count) {
    std::vector<std::string> files;
    for (int i = 1; i <= Count; ++i)
      files.push_back(Picture(Format("p%02d.png", i), Format("-size 200x100 xc:'rgb(%d,90,40)'", i * 15)));
    return files;
  }
  // The folder and both lists are set between construction and Show, so that they are in place
  // when the form fills its controls. The reference returned holds until form is reset.
  TfrmHTMLThumbWizard& Open(const std::vector<std::string>& All, const std::vector<std::string>& Selected) {
    form.reset(new TfrmHTMLThumbWizard(Application));
    form->CurrentFolder = pictures.Path() + "/";
    form->AllFiles = All;
    form->SelectedFiles = Selected;
    form->Show();
    return *form;
  }
  // Goes forward only; a step already passed leaves the wizard where it is. Step 7 is the furthest
  // to ask for, because Next is Finish there and a further click would write the gallery.
  void NextTo(int Step) {
    while (form->Step() < Step) form->btnNext->Click();
  }
  std::string Ini() const { return program.File("settings.ini"); }

  const std::string out = home.File("Out Dir");
};

TEST_F(WizardTest, StepsShowOnePanelEachWithTheirButtons) {
  TfrmHTMLThumbWizard& w = Open(Pictures(2), {});
  EXPECT_EQ(w.lblCurrentFolder->Caption(), pictures.Path() + "/");
  EXPECT_TRUE(w.optFilesAll->Checked()) << "nothing selected";
  EXPECT_FALSE(w.optFilesSelected->Enabled());
  EXPECT_EQ(w.txtOutputFolder->Text(), pictures.Path() + "/") << "the current folder without a setting";
  struct Shown {
    std::string caption, next;
    bool back, nextEnabled;
    bool operator==(const Shown&) const = default;
  };
  // Besides returning the captions and button states, each call checks that of the eight panels
  // just the one of the current step is visible.
  const auto shown = [&] {
    for (int i = 1; i <= 8; ++i) {
      TPanel* panel = std::vector<TPanel*>{w.pnlStep1, w.pnlStep2, w.pnlStep3, w.pnlStep4,
                                           w.pnlStep5, w.pnlStep6, w.pnlStep7, w.pnlStep8}[i - 1];
      EXPECT_EQ(panel->Visible(), i == w.Step()) << "panel " << i << " on step " << w.Step();
    }
    return Shown{w.Caption(), w.btnNext->Caption(), w.btnBack->Enabled(), w.btnNext->Enabled()};
  };
  EXPECT_EQ(shown(), (Shown{"Create HTML Thumbnail Table - Step 1 of 8", "&Next >", false, true}));
  NextTo(6);
  EXPECT_EQ(shown(), (Shown{"Create HTML Thumbnail Table - Step 6 of 8", "&Next >", true, true}));
  NextTo(7);
  EXPECT_EQ(shown(), (Shown{"Create HTML Thumbnail Table - Step 7 of 8", "Finish", true, true}));
  // Changing the text is enough to have the button judged again; no step change or click comes in
  // between.
  w.txtOutputFolder->SetText(home.File("missing"));
  EXPECT_FALSE(w.btnNext->Enabled()) << "Finish waits for an existing folder";
  w.txtOutputFolder->SetText(out);
  EXPECT_TRUE(w.btnNext->Enabled());
  w.btnBack->Click();
  EXPECT_EQ(shown(), (Shown{"Create HTML Thumbnail Table - Step 6 of 8", "&Next >", true, true}));
  while (w.Step() > 1) w.btnBack->Click();
  EXPECT_FALSE(w.btnBack->Enabled());
  EXPECT_EQ(w.btnCancel->Caption(), "Cancel");
}

TEST_F(WizardTest, TheControlsStartAtTheGeneratorsDefaultsAndFollowTheirRules) {
  TfrmHTMLThumbWizard& w = Open(Pictures(1), {});
  // A default settings object with just the output folder filled in must equal what the untouched
  // controls yield, so a default changed on one side alone fails here.
  TGallerySettings expected;
  expected.OutputFolder = pictures.Path() + "/";
  EXPECT_TRUE(w.Settings() == expected);
  EXPECT_FALSE(w.chkFileExtension->Enabled());
  EXPECT_FALSE(w.chkLinkFileName->Enabled());
  // The extension and the link on the name make sense only with the name shown, so both wait for
  // this box.
  w.chkFileName->SetChecked(true);
  EXPECT_TRUE(w.chkFileExtension->Enabled());
  EXPECT_TRUE(w.chkLinkFileName->Enabled());
  // Without a link on the thumbnail there is no link border to leave out.
  w.chkLinkThumbnail->SetChecked(false);
  EXPECT_FALSE(w.chkNoBorder->Enabled());
  // The table colour: a chosen colour counts, the default item takes it back.
  w.cpbTableColor->SetSelectionColor(clRed);
  EXPECT_EQ(w.Settings().TableColor, std::optional<TColor>(clRed));
  // Calls the handler directly, as picking the default item would. No colour is then an empty
  // optional, which differs from every colour that could be chosen.
  w.cpbTableColor->OnDefaultSelect(w.cpbTableColor);
  EXPECT_EQ(w.cpbTableColor->Caption(), "None");
  EXPECT_EQ(w.Settings().TableColor, std::nullopt);
}

TEST_F(WizardTest, FinishWritesTheGalleryWithTheButtonsOffAndOpensTheFirstPage) {
  const std::string opener = home.File("opener"), record = home.File("opener.rec");
  // The opener is replaced by a script that writes down what it was asked to open, so no real web
  // browser starts and the page can be checked.
  WriteRecordingProgram(opener, record);
  ScopedEnv useOpener("LUMORA_OPENER", opener.c_str());
  const std::vector<std::string> files = Pictures(12);
  // Two selected files make the wizard start on the selected ones; the next lines switch to all
  // twelve, which the progress and the second page below depend on.
  TfrmHTMLThumbWizard& w = Open(files, {files[0], files[5]});
  EXPECT_TRUE(w.optFilesSelected->Checked());
  w.optFilesAll->SetChecked(true);
  // Two rows are few enough for twelve pictures to need a second page.
  w.spinRows->SetValue(2);
  w.cpbTableColor->SetSelectionColor(clRed);
  NextTo(7);
  w.txtOutputFolder->SetText(out);
  // Filled in by the queued call below while the click is still running. Were no messages handled
  // during generation, it would still be empty at the comparison and the test would fail.
  std::vector<std::string> during;
  // Runs while the wizard pumps messages after a picture.
  QMetaObject::invokeMethod(w.Window(), [&] {
    during = {w.Generating() ? "generating" : "idle", w.lblProcStatus->Caption(),
              w.btnBack->Enabled() || w.btnNext->Enabled() || w.btnCancel->Enabled() ? "a button on" : "buttons off"};
  }, Qt::QueuedConnection);
  w.btnNext->Click();

  // The call gets its turn while the first picture's name is still on show, and none of the three
  // buttons can be pressed then.
  EXPECT_EQ(during, (std::vector<std::string>{"generating", "Processing: " + files[0], "buttons off"}));
  EXPECT_EQ(w.Step(), 8);
  EXPECT_EQ(w.lblProcStatus->Caption(), "Processing Completed!");
  // Twelve pictures leave the bar at 11, one less than their number.
  EXPECT_EQ(w.pbStatus->Position(), 11);
  EXPECT_EQ(w.btnCancel->Caption(), "Close");
  EXPECT_TRUE(w.btnCancel->Enabled());
  EXPECT_TRUE(w.btnBack->Enabled());
  EXPECT_FALSE(w.btnNext->Enabled());
  // The opener is a process of its own and may write its record after the click has returned, so
  // the file is waited for before it is read.
  ASSERT_TRUE(testsupport::WaitForFile(record));
  // The folder was typed without a trailing slash, so the wizard has to put one before the page's
  // name. A single line shows that page 2 was not opened as well.
  EXPECT_EQ(testsupport::ReadFile(record), out + "/page1.html\n");
  EXPECT_TRUE(fs::exists(out + "/page2.html"));
  EXPECT_NE(testsupport::ReadFile(out + "/page1.html").find(" bgcolor=\"#FF0000\""), std::string::npos);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(WizardTest, AnUnreadablePictureStopsWithItsErrorAndTheButtonsComeBack) {
  std::vector<std::string> files = Pictures(2);
  files.push_back(pictures.File("zz broken.jpg"));
  testsupport::WriteFile(files.back(), "no picture");
  TfrmHTMLThumbWizard& w = Open(files, {});
  // One column and one row put each picture on its own page, so the broken third file belongs to
  // page 3 and the two good ones fill pages 1 and 2.
  w.spinCols->SetValue(1);
  w.spinRows->SetValue(1);
  w.chkLauchBrowser->SetChecked(false);
  NextTo(7);
  w.txtOutputFolder->SetText(out);
  // The error leaves the click itself, so the buttons have to be given back while it passes
  // through.
  EXPECT_THROW(w.btnNext->Click(), EInvalidGraphic);
  EXPECT_FALSE(w.Generating());
  // The status keeps the name of the file that failed, which tells the user which one to look at.
  EXPECT_EQ(w.lblProcStatus->Caption(), "Processing: " + files.back());
  EXPECT_TRUE(w.btnBack->Enabled() && w.btnCancel->Enabled());
  EXPECT_TRUE(fs::exists(out + "/page2.html")) << "the pages before stay";
  EXPECT_FALSE(fs::exists(out + "/page3.html"));
}

TEST_F(WizardTest, NoPicturesWriteNoPageAndOpenNothing) {
  const std::string opener = home.File("opener"), record = home.File("opener.rec");
  WriteRecordingProgram(opener, record);
  ScopedEnv useOpener("LUMORA_OPENER", opener.c_str());
  TfrmHTMLThumbWizard& w = Open({}, {});
  // With all pictures asked for on one page, an empty list still gives no page rather than one
  // with an empty table.
  w.chkOnePage->SetChecked(true);
  NextTo(7);
  w.txtOutputFolder->SetText(out);
  w.btnNext->Click();
  EXPECT_EQ(w.lblProcStatus->Caption(), "Processing Completed!");
  // The folder was empty before, so a single file of any kind written by the wizard would show
  // here.
  EXPECT_TRUE(fs::is_empty(out));
  // The opener would have been started by now; nothing asked for it.
  Application->ProcessMessages();
  EXPECT_FALSE(fs::exists(record));
  EXPECT_TRUE(boxes.empty());
}

// Modal, as the browser shows it: the output folder is read on showing and
// kept on closing, whichever way it closes.
TEST_F(WizardTest, TheOutputFolderIsKeptWhenTheWizardCloses) {
  // Has to be in the file before the wizard is shown, since that is when the folder is read.
  ASSERT_TRUE(IniWriteString(Ini(), "Folders", "Output", out));
  form.reset(new TfrmHTMLThumbWizard(Application));
  testsupport::TScript user;
  // ShowModal does not return until the form closes, so the user's steps are set up first. The
  // script waits for the form to be active and then acts from within the modal loop.
  user.Then([this] { return form->Active(); },
            [this] {
              EXPECT_EQ(form->txtOutputFolder->Text(), out);
              form->txtOutputFolder->SetText(pictures.Path());
              formtest::PressKey(*form->Window(), Qt::Key_Escape, Qt::NoModifier, "\x1b");
            });
  user.Start();
  // Escape cancels the wizard, and the folder is kept all the same.
  EXPECT_EQ(form->ShowModal(), mrCancel);
  ASSERT_TRUE(user.Done());
  // The text is stored as typed, here without a trailing slash.
  EXPECT_EQ(IniReadString(Ini(), "Folders", "Output", ""), pictures.Path());
}

TEST_F(WizardTest, TheBrowseButtonPutsTheChosenFolderIntoTheText) {
  TfrmHTMLThumbWizard& w = Open(Pictures(1), {});
  NextTo(7);
  // A folder that does not exist cannot be where the dialog starts, which brings out the fallback
  // checked below.
  w.txtOutputFolder->SetText(home.File("missing"));
  std::string startedAt, status;
  // Plays the user once the dialog is up: notes where it started, picks another folder and presses
  // OK. Without that last press the click on the browse button would not come back.
  w.dlgBrowseOutput->OnFormShow = [&](TObject*) {
    startedAt = w.dlgBrowseOutput->GetSelectionPath();
    status = w.dlgBrowseOutput->StatusText();
    w.dlgBrowseOutput->SetSelectionPath(out);
    w.dlgBrowseOutput->Form()->ScShellTree1->SetSelectedFolder(&w.dlgBrowseOutput->Selection());
    w.dlgBrowseOutput->Form()->OkBtn->Click();
  };
  w.btnBrowseOutput->Click();
  // The dialog falls back to the program's folder, given without its trailing slash.
  EXPECT_EQ(startedAt, ExcludeTrailingSlash(program.Path()));
  EXPECT_EQ(status, "Select an Output folder.");
  EXPECT_EQ(w.txtOutputFolder->Text(), out);
  // The chosen folder exists, so Finish is available again although the text was set by the dialog
  // and not typed.
  EXPECT_TRUE(w.btnNext->Enabled());
}

TEST_F(WizardTest, TheAdvertisingPictureOpensTheHostingPage) {
  const std::string opener = home.File("opener"), record = home.File("opener.rec");
  WriteRecordingProgram(opener, record);
  ScopedEnv useOpener("LUMORA_OPENER", opener.c_str());
  TfrmHTMLThumbWizard& w = Open({}, {});
  w.imgAdvertise->OnClick(w.imgAdvertise);
  ASSERT_TRUE(testsupport::WaitForFile(record));
  EXPECT_EQ(testsupport::ReadFile(record), std::string(kHostingUrl) + "\n");
}

// The browser's command hands the wizard the folder and its pictures.
class GalleryCommandTest : public MainFormTest {};

TEST_F(GalleryCommandTest, BuildHtmlTableOpensTheWizardOnTheListedPictures) {
  for (const char* name : {"a.png", "b.jpg", "c.bmp"}) Picture(pictures, name, "-size 20x20 xc:red");
  TfrmMain& f = StartInThumbnails(pictures);
  ClickItem(*f.lvThumbs, *f.lvThumbs->Items()[1]);
  f.UpdateCommandStates();
  ASSERT_TRUE(f.miHTMLTable->Enabled());
  TfrmHTMLThumbWizard* seen = nullptr;
  std::vector<std::string> all, selected;
  std::string folder;
  // The click further down does not return while the wizard is open. The timer is therefore set
  // first and fires inside the wizard's own modal loop.
  QTimer::singleShot(0, [&] {
    controltest::PumpUntil([&] {
      // The wizard is made by the command, so the test has no pointer to it and looks through the
      // application's components until one of its type is there and active.
      for (int i = 0; !seen && i < Application->ComponentCount(); ++i)
        seen = dynamic_cast<TfrmHTMLThumbWizard*>(Application->Components(i));
      return seen && seen->Active();
    });
    // Nothing to press in this case; the check on seen after the click reports it.
    if (!seen) return;
    // Copied while the wizard is open. After the click the pointer is compared with null but no
    // longer followed, as the form may be gone.
    all = seen->AllFiles;
    selected = seen->SelectedFiles;
    folder = seen->lblCurrentFolder->Caption();
    seen->btnCancel->Click();
  });
  f.miHTMLTable->Click();
  ASSERT_TRUE(seen);
  EXPECT_EQ(folder, pictures.Path() + "/");
  EXPECT_EQ(selected, std::vector<std::string>{pictures.File("b.jpg")});
  EXPECT_EQ(all, (std::vector<std::string>{pictures.File("a.png"), pictures.File("b.jpg"), pictures.File("c.bmp")}));
}

}  // namespace
