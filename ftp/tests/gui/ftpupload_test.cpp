// The upload dialog driven as a user would, against pyftpdlib on loopback:
// a profile made in the profile dialog, the pictures uploaded with progress,
// the host folder chosen in the folder dialog (clicked the way the platform
// delivers clicks, where a modal window shuts out the windows not its own),
// a cancelled session, a cancel asked while the upload ended.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "ftp/ftpdirform.h"
#include "ftp/ftpuploadform.h"
#include "ftp/profile.h"
#include "ftp/serverform.h"
#include "ftp/tests/ftptestserver.h"
#include "ftp/vqftpupload.h"
#include "platform/core/stringlist.h"
#include "platform/gui/controls/comctrls.h"
#include "platform/gui/controls/listview.h"
#include "platform/gui/controls/stdctrls.h"
#include "platform/gui/dialogs/msgbox.h"
#include "platform/gui/tests/formtestutil.h"
#include "testsupport/gui/userscript.h"
#include "widgets/enhcombo.h"
#include "widgets/listboxhrz.h"

namespace {

using controltest::PumpUntil;
using formtest::Click;
using testsupport::ReadFile;
using testsupport::ScopedEnv;
using testsupport::TempDir;
using testsupport::TScript;
using testsupport::WriteFile;

// Runs the modal upload dialog against a loopback server whose directory is a temporary one, and
// then checks the files that arrived there, the stored profile and the message boxes. A dialog
// test fills a TVQFTPUpload with files and queues steps in a TScript, each a condition to wait for
// and an action to take once it holds. Start must come before Execute, because Execute holds the
// test until the dialog closes and the steps run inside it. The fixture gives the tests their
// directories, environment, server and recorded boxes. The last test needs none of this and parses
// a listing held in a string.
class UploadDialog : public ::testing::Test {
protected:
  // The members are built before this body runs, so the directories exist and the server is
  // already made. Any message box is answered Yes at once and its text kept in boxes, so no box
  // waits for a user.
  UploadDialog() {
    ::mkdir(root.File("sub").c_str(), 0755);
    WriteFile(pictures.File("one.png"), std::string(70001, 'p'));
    WriteFile(pictures.File("two photo.jpg"), std::string(4000037, 'j'));
    SetMessageBoxHook([this](const TMessageBoxCall& c) {
      boxes.push_back(c.Text);
      return IDYES;
    });
  }
  // The hook captures this and must be gone before boxes is destroyed. The current profile is
  // dropped too, so the next test does not start with this one's.
  ~UploadDialog() override {
    SetMessageBoxHook(nullptr);
    CurrentProfile(1);
  }
  // Running() is null while no dialog is up, so a step may call this only after a condition has
  // seen the dialog.
  static TfrmFTPUpload& Dialog() { return *TVQFTPUpload::Running(); }
  void SaveProfile(const std::string& Folder) { SaveLoopbackProfile(server, Folder); }
  // The folder dialog once it shows the folder, its window on screen.
  static bool FoldersShown(const std::string& Path) {
    TFTPDirFrm* folders = TVQFTPUpload::Running() ? Dialog().FolderDialog() : nullptr;
    // The path alone is not enough: the native window may not exist yet or not be exposed, and a
    // click on it needs both.
    return folders && folders->HostPath() == Path && folders->Window()->windowHandle() &&
           folders->Window()->windowHandle()->isExposed();
  }
  // Sends a mouse click to the widget, eight pixels below its top edge, where btn->Click() would
  // call the button directly and pass by any modal blocking.
  static void ClickButton(TButton* Button) { Click(*Button->Widget(), QPoint(Button->Width() / 2, 8)); }
  static bool Status(const std::string& Text) {
    return TVQFTPUpload::Running() && Dialog().lblProgress->Caption() == Text;
  }

  // The order of these members matters: the directories come before the variables that hold their
  // paths, and root before the server that serves it. Destruction runs the other way, so the
  // server goes before its directory.
  TempDir home, pictures, root, program;
  ScopedEnv homeDir{"HOME", home.Path().c_str()};
  ScopedEnv config{"XDG_CONFIG_HOME", home.File("config").c_str()};
  ScopedEnv data{"XDG_DATA_HOME", home.File("data").c_str()};
  ScopedEnv programDir{"LUMORA_PROGRAM_DIR", program.Path().c_str()};
  TFtpServer server{{"pyftpd", root.Path()}};
  std::vector<std::string> boxes;
};

TEST_F(UploadDialog, AProfileMadeInTheDialogUploadsThePictures) {
  TVQFTPUpload upload(nullptr);
  upload.Files.Add(pictures.File("one.png"));
  upload.Files.Add(pictures.File("two photo.jpg"));
  upload.ImageExtensions = {".png", ".jpg"};
  TScript user;
  std::vector<int> positions;  // position * 10 + maximum
  user.Then([] { return TVQFTPUpload::Running() != nullptr; },
            [] {
              EXPECT_EQ(Dialog().lbPublish->Items().Count(), 2);
              EXPECT_EQ(Dialog().cbProfiles->Items().Count(), 0);
              Dialog().btnProfileAdd->Click();  // modal: the next step runs inside it
            });
  // The profile dialog is found as the component the upload dialog owns last, recognised by its
  // name before the cast in the action.
  user.Then([] { return TVQFTPUpload::Running() && Dialog().Components(Dialog().ComponentCount() - 1)->Name() == "ServerFrm"; },
            [this] {
              auto* form = static_cast<TServerFrm*>(Dialog().Components(Dialog().ComponentCount() - 1));
              form->txtProfileName->SetText("Loopback");
              form->txtUserName->SetText("u");
              form->txtPassword->SetText("p");
              form->txtHostName->SetText("127.0.0.1");
              form->txtPort->SetText(server.Port());
              form->txtHostDirName->SetText("sub");
              form->btnOK->Click();
            });
  // The list was empty at first, so index 0 means the new profile has been added and selected.
  user.Then([] { return Dialog().cbProfiles->ItemIndex() == 0; },
            [&] {
              // The bar as each file starts.
              auto shown = Dialog().Session->OnFileProgress;
              // The dialog's own handler is kept by value, since the local shown is gone when this
              // step returns. It runs first, so the bar is read after it has been updated.
              Dialog().Session->OnFileProgress = [&, shown](int Position, int Max) {
                shown(Position, Max);
                positions.push_back(Dialog().ProgressBar->Position() * 10 + Dialog().ProgressBar->Max());
              };
              Dialog().btnPublishNow->Click();
            });
  user.Then([] { return Status("Publish to 127.0.0.1 successful!"); }, [] { Dialog().btnClose->Click(); });
  user.Start();
  upload.Execute();
  ASSERT_TRUE(user.Done());
  // With two files the maximum is 2: position 0 gives 0 * 10 + 2 = 2, then 12 and 22 follow, and
  // the last 2 is the bar set back to 0.
  EXPECT_EQ(positions, (std::vector<int>{2, 12, 22, 2}));
  EXPECT_EQ(ReadFile(root.File("sub/one.png")), ReadFile(pictures.File("one.png")));
  EXPECT_EQ(ReadFile(root.File("sub/two photo.jpg")), ReadFile(pictures.File("two photo.jpg")));
  TStringList names;
  // The result is the index of the current server in the list, so 0 says that the profile just
  // made is both stored and current.
  EXPECT_EQ(ListProfiles(names), 0);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(UploadDialog, AMissingFolderOpensTheFolderDialogToChooseOne) {
  // The server has no such folder, which is what brings up the folder dialog, showing the root.
  SaveProfile("/gone");
  TVQFTPUpload upload(nullptr);
  upload.Files.Add(pictures.File("one.png"));
  TScript user;
  user.Then([] { return TVQFTPUpload::Running() != nullptr; }, [] { Dialog().btnPublishNow->Click(); });
  user.Then([] { return FoldersShown("/"); },
            [] {
              TFTPDirFrm& folders = *Dialog().FolderDialog();
              // It belongs to the modal upload dialog, so it is in front of it and takes input.
              EXPECT_EQ(folders.Window()->windowHandle()->transientParent(), Dialog().Window()->windowHandle());
              TListItem* sub = nullptr;
              for (int i = 0; i < folders.lvFolders->Items().Count(); ++i)
                if (folders.lvFolders->Items()[i]->Caption() == "sub") sub = folders.lvFolders->Items()[i];
              // A failed ASSERT leaves only this step's lambda, not the test.
              ASSERT_NE(sub, nullptr);
              // The double click is made by calling its handler, so the row is selected by hand
              // first.
              sub->SetSelected(true);
              folders.lvFoldersDblClick(folders.lvFolders);
            });
  user.Then([] { return FoldersShown("/sub/"); }, [] { ClickButton(Dialog().FolderDialog()->btnOpen); });
  user.Then([] { return Status("Publish to 127.0.0.1 successful!"); }, [] { Dialog().btnClose->Click(); });
  user.Start();
  upload.Execute();
  ASSERT_TRUE(user.Done());
  EXPECT_EQ(ReadFile(root.File("sub/one.png")), ReadFile(pictures.File("one.png")));
  // Read afresh from the registry: the folder chosen in the dialog has replaced "/gone" in the
  // stored profile.
  TProfile stored;
  stored.Load("Loopback");
  EXPECT_EQ(stored.HostDirName, "/sub/");
}

TEST_F(UploadDialog, CancelInTheFolderDialogEndsTheSession) {
  SaveProfile("/gone");
  TVQFTPUpload upload(nullptr);
  upload.Files.Add(pictures.File("one.png"));
  TScript user;
  user.Then([] { return TVQFTPUpload::Running() != nullptr; }, [] { Dialog().btnPublishNow->Click(); });
  user.Then([] { return FoldersShown("/"); }, [] { ClickButton(Dialog().FolderDialog()->btnCancel); });
  user.Then([] { return Status("Upload cancelled by the user."); }, [] { Dialog().btnClose->Click(); });
  user.Start();
  upload.Execute();
  ASSERT_TRUE(user.Done());
  // The session ended before any file was offered to the server.
  EXPECT_FALSE(server.Logged("CMD STOR"));
}

// The question is up while the upload ends (here the user, in the folder
// dialog, had already chosen the folder): answering Yes then changes nothing.
TEST_F(UploadDialog, ACancelAnsweredAfterTheUploadEndedLeavesItsSuccess) {
  SaveProfile("/gone");
  TVQFTPUpload upload(nullptr);
  upload.Files.Add(pictures.File("one.png"));
  bool runningWhenAsked = false;
  // Takes the place of the fixture's hook. The upload is finished inside the question: the folder
  // is accepted, events are pumped until the success text shows, and only then does Yes go back to
  // the cancel that asked.
  SetMessageBoxHook([&](const TMessageBoxCall& c) {
    boxes.push_back(c.Text);
    runningWhenAsked = Dialog().Session->Running();
    Dialog().FolderDialog()->btnOpen->Click();
    EXPECT_TRUE(PumpUntil([] { return Status("Publish to 127.0.0.1 successful!"); }, 30000));
    return IDYES;
  });
  // Events pumped inside the hook could let the script go on too early. This flag is set only
  // after the click has come back, so the last step sees the state after the answer.
  bool answered = false;
  TScript user;
  user.Then([] { return TVQFTPUpload::Running() != nullptr; }, [] { Dialog().btnPublishNow->Click(); });
  user.Then([] { return FoldersShown("/"); },
            [&] {
              // The folder dialog is open at this moment, so the click also shows that it does not
              // shut out the upload dialog.
              ClickButton(Dialog().btnCancel);
              answered = true;
            });
  user.Then([&] { return answered; },
            [] {
              EXPECT_TRUE(Status("Publish to 127.0.0.1 successful!")) << Dialog().lblProgress->Caption();
              EXPECT_EQ(Dialog().Session->Outcome(), uoSucceeded);
              Dialog().btnClose->Click();
            });
  user.Start();
  upload.Execute();
  ASSERT_TRUE(user.Done());
  EXPECT_TRUE(runningWhenAsked);
  EXPECT_EQ(boxes, std::vector<std::string>{"Do you really want to terminate the current upload session?"});
  // The folder dialog was still at "/" when Open was pressed, so the picture lies in the root and
  // not in sub.
  EXPECT_EQ(ReadFile(root.File("one.png")), ReadFile(pictures.File("one.png")));
}

TEST_F(UploadDialog, ACancelledSessionReportsNothingAsSent) {
  SaveProfile("");
  TVQFTPUpload upload(nullptr);
  upload.Files.Add(pictures.File("two photo.jpg"));
  TScript user;
  user.Then([] { return TVQFTPUpload::Running() != nullptr; }, [] { Dialog().btnPublishNow->Click(); });
  // Waits until the large picture is the file in hand, so that the cancel falls into a running
  // session.
  user.Then([] { return Dialog().btnCancel->Enabled() && Dialog().Session->FtpClient->HostFileName == "two photo.jpg"; },
            [] { Dialog().btnCancel->Click(); });
  user.Then([] { return Status("Upload cancelled by the user."); }, [] { Dialog().btnClose->Click(); });
  user.Start();
  upload.Execute();
  ASSERT_TRUE(user.Done());
  // The question is the only box: no other message followed the cancel.
  EXPECT_EQ(boxes, std::vector<std::string>{"Do you really want to terminate the current upload session?"});
}

TEST(FolderListing, FoldersAreTheUnixDirectoryLinesWithTheirWholeNames) {
  const std::string listing =
      "drwxr-xr-x   2 owner    group        4096 Dec 13 13:00 html\r\n"
      "drwxr-xr-x   3 owner    group        4096 Dec 13 13:00 my pictures\r\n"
      "-rw-r--r--   1 owner    group       70001 Dec 13 13:00 a file name that is long.png\r\n"
      "lrwxrwxrwx   1 owner    group          10 Dec 13 13:00 link -> html\r\n"
      "drwxr-xr-x   2 owner    group        4096 Dec 13 13:00 .\r\n"
      "short 2 x\r\n"
      "entry 3 from a server of another kind, long enough xyz\r\n";
  // The plain file, the link, the "." entry and the short line give nothing. "my pictures" keeps
  // its space, and the long line of another form gives its last word, "xyz".
  EXPECT_EQ(FolderNamesOfListing(listing), (std::vector<std::string>{"html", "my pictures", "xyz"}));
}

}  // namespace
