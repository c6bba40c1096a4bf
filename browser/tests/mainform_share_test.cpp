// The selection leaving the browser for real: the FTP command uploads the
// selected pictures to pyftpdlib on loopback through a saved profile, the
// zip command's FTP follow-up uploads the archive instead of the pictures,
// and the e-mail command delivers them to aiosmtpd (in a private network
// namespace, for ports 25 and 53).

#include <sys/stat.h>

#include "browser/tests/mainformtestutil.h"
#include "ftp/ftpuploadform.h"
#include "ftp/profile.h"
#include "ftp/tests/ftptestserver.h"
#include "ftp/vqftpupload.h"
#include "mail/emailsettings.h"
#include "mail/smtpemailform.h"
#include "mail/tests/mailnamespace.h"
#include "mail/tests/mailpeers.h"
#include "mail/vqsmtpemail.h"
#include "platform/gui/controls/stdctrls.h"
#include "testsupport/gui/userscript.h"
#include "widgets/enhcombo.h"
#include "widgets/listboxhrz.h"
#include "zip/tests/zipcommandtest.h"

namespace {

using namespace mainformtest;
using testsupport::ReadFile;
using testsupport::TScript;

// Runs each sharing command against a server on loopback and compares what arrived with the files
// on disk. The constructor saves a profile that publishes into the folder "site" under the
// server's root, so an upload can be read back from there directly.
class ShareTest : public MainFormTest {
protected:
  ShareTest() {
    ::mkdir(root.File("site").c_str(), 0755);
    SaveLoopbackProfile(server, "site");
  }
  ~ShareTest() override { CurrentProfile(1); }

  // The file names fix the grid's order, so the tests can select by index: 0 is "a b.png", 1 is
  // "c.jpg" and 2 is "d.bmp". The space in the first name has to survive each way of sending. The
  // captions are checked with EXPECT because ASSERT cannot be used in a function that returns a
  // value.
  TfrmMain& StartWithPictures() {
    // Sizes that are no multiple of a transfer block.
    Picture("a b.png", "-size 61x47 plasma:");
    Picture("c.jpg", "-size 203x67 gradient:red-blue");
    Picture("d.bmp", "-size 20x20 xc:green");
    TfrmMain& f = StartInThumbnails(pictures);
    EXPECT_EQ(ThumbCaptions(), (std::vector<std::string>{"a b.png", "c.jpg", "d.bmp"}));
    return f;
  }

  // Publishes whatever the upload dialog holds with the saved profile once it
  // shows, then closes it; Listed gets the files the dialog listed.
  static void PublishWhenShown(TScript& User, std::vector<std::string>& Listed) {
    // Only queues the steps; the caller starts the script before it clicks the command. The dialog
    // does not exist at first, so the condition tests the pointer before asking whether it is
    // visible. Listed is held by reference and must outlive the script.
    User.Then([] { return TVQFTPUpload::Running() && TVQFTPUpload::Running()->Visible(); },
              [&Listed] {
                TfrmFTPUpload& d = *TVQFTPUpload::Running();
                for (int i = 0; i < d.lbPublish->Items().Count(); ++i) Listed.push_back(d.lbPublish->Items()[i]);
                // The profile saved by the constructor must be the only one, which makes index 0
                // the right choice. A failed ASSERT leaves just this lambda, before anything is
                // published.
                ASSERT_EQ(d.cbProfiles->Items().Count(), 1);
                d.cbProfiles->SetItemIndex(0);
                d.btnPublishNow->Click();
              });
    // Waiting for the success text keeps the dialog from being closed in the middle of the upload.
    User.Then([] { return TVQFTPUpload::Running()->lblProgress->Caption() == "Publish to 127.0.0.1 successful!"; },
              [] { TVQFTPUpload::Running()->btnClose->Click(); });
  }

  // Must stay declared before the server, whose initialiser uses its path; members are destroyed
  // in reverse, so the server also goes before its folder.
  TempDir root;
  TFtpServer server{{"pyftpd", root.Path()}};
};

TEST_F(ShareTest, TheFtpCommandUploadsTheSelectedPictures) {
  TfrmMain& f = StartWithPictures();
  f.lvThumbs->Items()[0]->SetSelected(true);
  f.lvThumbs->Items()[1]->SetSelected(true);
  std::vector<std::string> listed;
  TScript user;
  PublishWhenShown(user, listed);
  // Started before the click, since the script is expected to be done as soon as the click
  // returns.
  user.Start();
  f.miFTP->Click();
  ASSERT_TRUE(user.Done());
  EXPECT_EQ(listed, (std::vector<std::string>{pictures.File("a b.png"), pictures.File("c.jpg")}));
  EXPECT_EQ(ReadFile(root.File("site/a b.png")), ReadFile(pictures.File("a b.png")));
  EXPECT_EQ(ReadFile(root.File("site/c.jpg")), ReadFile(pictures.File("c.jpg")));
  // A failing stat is the proof here: the third picture was never selected, so it must not exist
  // on the server.
  struct stat st {};
  EXPECT_NE(::stat(root.File("site/d.bmp").c_str(), &st), 0) << "an unselected picture was sent";
}

TEST_F(ShareTest, ZippingThenChoosingFtpUploadsTheArchiveOnly) {
  TfrmMain& f = StartWithPictures();
  f.lvThumbs->Items()[0]->SetSelected(true);
  f.lvThumbs->Items()[2]->SetSelected(true);
  std::vector<std::string> listed;
  TScript user;
  PublishWhenShown(user, listed);
  user.Start();
  std::vector<std::string> names;
  // The member pointer names the button to press in the zip prompt, here the one for FTP. That
  // leads to the upload dialog within the same command, so the script has to be running already.
  for (const ZipDirEntry& e :
       RunZipCommand(program.Path(), home.File("pictures.zip"), &TfrmZipPrompt::btnFTP, [&] { f.tbZip->Click(); }))
    names.push_back(e.EntryName);
  ASSERT_TRUE(user.Done());
  EXPECT_EQ(names, (std::vector<std::string>{"a b.png", "d.bmp"}));
  // One path, the archive's, shows that the pictures themselves were not handed to the upload.
  EXPECT_EQ(listed, std::vector<std::string>{home.File("pictures.zip")});
  EXPECT_EQ(ReadFile(root.File("site/pictures.zip")), ReadFile(home.File("pictures.zip")));
}

TEST_F(ShareTest, TheEmailCommandDeliversTheSelectedPictures) {
  // Comes first, because the mail hosts below need ports 25 and 53 inside the private namespace.
  MAIL_NAMESPACE_TEST();
  TMailHosts hosts({"--mx", "one.test=127.0.0.1", "--smtp", "127.0.0.1"});
  ASSERT_TRUE(hosts.Ready());
  TEmailSettings settings;
  settings.SenderName = "Ann";
  settings.SenderEmail = "ann@x.test";
  settings.DNS1 = settings.DNS2 = "127.0.0.1";
  SaveEmailSettings(settings, true, true);
  TfrmMain& f = StartWithPictures();
  f.lvThumbs->Items()[0]->SetSelected(true);
  f.lvThumbs->Items()[1]->SetSelected(true);
  // Success is announced in a message box, which the fixture records in boxes. The test for empty
  // comes first because back() on an empty vector is undefined.
  const auto sent = [this] { return !boxes.empty() && boxes.back().Text == "Your e-mail was successfully sent!"; };
  TScript user;
  user.Then([] { return TVQSMTPEmail::Running() && TVQSMTPEmail::Running()->Visible(); },
            [] {
              TfrmSMTPEmail& d = *TVQSMTPEmail::Running();
              d.cboTo->SetText("u@one.test");
              d.edSubject->SetText("Pictures");
              d.btnSend->Click();
            });
  user.Then(sent, [] { TVQSMTPEmail::Running()->btnClose->Click(); });
  user.Start();
  f.tbEmail->Click();
  ASSERT_TRUE(user.Done());
  // Two pictures must travel as attachments of one message, not as two mails.
  ASSERT_EQ(hosts.Messages("127.0.0.1").size(), 1u);
  const TDecodedMail mail(hosts.Messages("127.0.0.1")[0]);
  EXPECT_EQ(mail.fields.at("subject"), "Pictures");
  ASSERT_EQ(mail.files.size(), 2u);
  EXPECT_EQ(mail.files[0].name, "a b.png");
  // The hash is taken from the decoded attachment, so it matches the file on disk whatever
  // encoding the mail used.
  EXPECT_EQ(mail.files[0].sha256, FileSha256(pictures.File("a b.png")));
  EXPECT_EQ(mail.files[1].name, "c.jpg");
  EXPECT_EQ(mail.files[1].sha256, FileSha256(pictures.File("c.jpg")));
}

}  // namespace
