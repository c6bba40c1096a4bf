// The zip dialogs driven as a user would: the archive written through the
// progress dialog, saved where the save dialog says, the follow-up prompt's
// choices, a cancel during the zipping, and a run that zipped nothing.

#include <gtest/gtest.h>

#include <QTimer>

#include "platform/gui/controls/comctrls.h"
#include "platform/gui/controls/stdctrls.h"
#include "platform/gui/dialogs/dialogs.h"
#include "platform/gui/dialogs/msgbox.h"
#include "platform/gui/window/keys.h"
#include "platform/gui/window/messageloop.h"
#include "testsupport/testsupport.h"
#include "widgets/flatbutton.h"
#include "zip/vqzipfiles.h"
#include "zip/zipfilesform.h"
#include "zip/zippromptform.h"

namespace {

using testsupport::ReadFile;
using testsupport::ScopedEnv;
using testsupport::TempDir;
using testsupport::WriteFile;

// Each test gets its own home, configuration and temporary folders, with hooks in place of the
// save dialog and message boxes so that no test waits for a person.
class ZipDialogs : public ::testing::Test {
protected:
  ZipDialogs() {
    WriteFile(dir.File("home/.keep"), "");
    // The sizes 40000, 40001 and 40002 and the letters a, b and c differ so that entries can be
    // told apart.
    for (int i = 0; i < 3; ++i) WriteFile(dir.File("f" + std::to_string(i) + ".txt"), std::string(40000 + i, 'a' + i));
    TOpenDialog::SetExecuteHook([this](TOpenDialog& d) {
      ++saveAsked;
      initialDir = d.InitialDir();
      // The caption is taken here, while the progress form still runs; once Execute returns it can
      // no longer be read this way.
      if (TfrmZipFiles* f = TVQZipFiles::RunningProgress()) messageAtSave = f->lblMsg->Caption();
      // An empty saveTo plays the user cancelling the save dialog.
      if (saveTo.empty()) return false;
      d.SetFileName(saveTo);
      return true;
    });
    SetMessageBoxHook([this](const TMessageBoxCall& c) {
      boxes.push_back(c.Text);
      return IDOK;
    });
  }
  // The hooks point at this fixture, so they must be gone before it is.
  ~ZipDialogs() override {
    TOpenDialog::SetExecuteHook(nullptr);
    SetMessageBoxHook(nullptr);
  }

  // Runs Action once Ready holds, checked from the event loop of whichever
  // modal form runs then, as a user's click would come.
  static void WhenShown(std::function<bool()> Ready, std::function<void()> Action) {
    // The timer fires inside the modal loop, so WhenShown must be called before the call that
    // blocks. It stops before Action, which may run an event loop of its own and would otherwise
    // be started again.
    auto* poll = new QTimer;
    poll->setInterval(20);
    QObject::connect(poll, &QTimer::timeout, [poll, Ready, Action] {
      if (!Ready()) return;
      poll->stop();
      poll->deleteLater();
      Action();
    });
    poll->start();
  }

  // Declared first because the settings below take their paths from it; they are also undone
  // before the folder goes.
  TempDir dir;
  ScopedEnv home{"HOME", dir.File("home").c_str()};
  ScopedEnv config{"XDG_CONFIG_HOME", dir.File("home/.config").c_str()};
  ScopedEnv tmp{"TMPDIR", dir.Path().c_str()};
  std::string saveTo;
  int saveAsked = 0;
  std::string initialDir, messageAtSave;
  std::vector<std::string> boxes;
};

// Saves over an existing file, then reopens the result to check that the archive has really
// replaced it.
TEST_F(ZipDialogs, ZipsSavesAndOffersTheFollowUp) {
  WriteFile(dir.File("old.zip"), "an older file of that name");
  saveTo = dir.File("old.zip");
  TVQZipFiles zip(nullptr);
  for (int i = 0; i < 3; ++i) zip.Files.Add(dir.File("f" + std::to_string(i) + ".txt"));
  zip.PromptForSecondaryAction = true;
  zip.PromptQuestion = "Send it?";
  WhenShown([] { return TVQZipFiles::RunningPrompt() != nullptr; },
            [] {
              TfrmZipPrompt* prompt = TVQZipFiles::RunningPrompt();
              EXPECT_EQ(prompt->Caption(), "Select An Action");
              EXPECT_EQ(prompt->lblQuestion->Caption(), "Send it?");
              prompt->btnFTP->Click();
            });
  zip.Execute();
  EXPECT_EQ(saveAsked, 1);
  EXPECT_EQ(messageAtSave, "Files Zipped!");
  EXPECT_EQ(initialDir, dir.File("home"));  // no desktop folder there
  EXPECT_EQ(zip.SavedZipFile(), dir.File("old.zip"));
  EXPECT_TRUE(zip.DoFTP());
  EXPECT_FALSE(zip.DoEmail());

  TZipArchiver check(nullptr);
  check.Unattended = true;
  check.SetZipFilename(zip.SavedZipFile());
  ASSERT_EQ(check.Entries().size(), 3u);
  EXPECT_EQ(check.Entries()[2].EntryName, "f2.txt");
  EXPECT_EQ(check.Entries()[2].UncompressedSize, 40002u);
  // The working archive in the temporary folder must be gone after the save; test -e returns 0
  // only if it still exists.
  EXPECT_FALSE(testsupport::Run("test -e " + testsupport::Quote(dir.File("lumora-" + std::to_string(geteuid()) + "/~vqtemp.zip"))) == 0);
}

// saveTo stays empty, so the save hook declines. No follow-up may be offered even though it was
// asked for.
TEST_F(ZipDialogs, CancellingSaveAsKeepsTheDialogAndOffersNoPrompt) {
  TVQZipFiles zip(nullptr);
  zip.Files.Add(dir.File("f0.txt"));
  zip.PromptForSecondaryAction = true;
  // After Save As was cancelled the dialog stays until closed.
  WhenShown([this] { return saveAsked == 1; },
            [] {
              TfrmZipFiles* f = TVQZipFiles::RunningProgress();
              EXPECT_EQ(f->btnClose->Caption(), "Close");
              f->btnClose->Click();
            });
  zip.Execute();
  EXPECT_EQ(messageAtSave, "File Zipped!");
  EXPECT_TRUE(zip.SavedZipFile().empty());
  EXPECT_FALSE(zip.DoEmail() || zip.DoFTP());
}

TEST_F(ZipDialogs, CancelDuringTheZippingAbortsAndOffersNoSave) {
  // Large enough for at least three progress steps, which the cancel below relies on.
  WriteFile(dir.File("big.bin"), std::string(3000017, 'z'));
  TOwnedPtr<TfrmZipFiles> f(new TfrmZipFiles(nullptr));
  f->ZipArchiver1->FSpecArgs().Add(dir.File("big.bin"));
  // The user presses Cancel while the third block is zipped.
  int steps = 0;
  // The form's own handler is kept and called first, so the form is up to date when the click
  // comes.
  auto progress = f->ZipArchiver1->OnProgress;
  f->ZipArchiver1->OnProgress = [&](TObject* S, ProgressType T, const std::string& N, int64_t Z) {
    progress(S, T, N, Z);
    if (T == ptProgressStep && ++steps == 3) {
      EXPECT_EQ(f->btnClose->Caption(), "Cancel");
      f->btnClose->Click();
    }
  };
  std::string message, file;
  // The same button cancels during the run and closes afterwards, so the second click waits for
  // both the abort and the new caption.
  WhenShown([&] { return f->Aborted() && f->btnClose->Caption() == "Close"; },
            [&] {
              message = f->lblMsg->Caption();
              file = f->lblZippedFilename->Caption();
              f->btnClose->Click();
            });
  f->ShowModal();
  // Still 3 at the end: no further step was reported after the cancel.
  EXPECT_EQ(steps, 3);
  EXPECT_EQ(message, "Operation Aborted!");
  EXPECT_EQ(file, "Zip Incomplete");
  EXPECT_EQ(saveAsked, 0);
  EXPECT_TRUE(f->SavedPath().empty());
}

TEST_F(ZipDialogs, ARunThatZippedNothingSaysSo) {
  TVQZipFiles zip(nullptr);
  zip.Files.Add(dir.File("no-such-file.png"));
  std::string message;
  // The form may not exist yet at the first polls, hence the null check before the caption.
  WhenShown([] { TfrmZipFiles* f = TVQZipFiles::RunningProgress();
                 return f && f->lblMsg->Caption() == "Nothing Zipped!"; },
            [&] { TVQZipFiles::RunningProgress()->btnClose->Click(); });
  zip.Execute();
  EXPECT_EQ(saveAsked, 0);
  EXPECT_TRUE(zip.SavedZipFile().empty());
}

// The form is never shown; its key handler is called directly. A key other than Escape puts its
// code in the caption, 65 for 'A', and Escape ends with neither choice made.
TEST_F(ZipDialogs, ThePromptClosesWithEscapeAndShowsOtherKeys) {
  TfrmZipPrompt prompt(nullptr);
  uint16_t key = 'A';
  prompt.FormKeyDown(&prompt, key, {});
  EXPECT_EQ(prompt.Caption(), "65");
  key = VK_ESCAPE;
  prompt.FormKeyDown(&prompt, key, {});
  EXPECT_EQ(prompt.ModalResult(), mrCancel);
  EXPECT_FALSE(prompt.Email() || prompt.FTP());
}

}  // namespace
