// The send dialog delivering for real: the DNS responder and aiosmtpd on
// port 25 in a private network namespace (root only), the settings made in
// the settings dialog, dropped files, text outside ASCII, the history, a
// cancelled send; and a file that went missing, which needs no network.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QObject>

#include "mail/advertisingfooter.h"
#include "mail/emailsettings.h"
#include "mail/emailsettingsform.h"
#include "mail/tests/gui/maildialogtest.h"
#include "mail/tests/mailnamespace.h"
#include "mail/tests/mailpeers.h"
#include "mail/tests/pop3peer.h"
#include "platform/gui/controls/stdctrls.h"
#include "testsupport/gui/userscript.h"

namespace {

using testsupport::TempDir;
using testsupport::TScript;
using testsupport::WriteFile;

// Plays whole sending sessions against test peers and checks both sides: what the dialog shows and
// what was stored or logged. A test queues pairs of condition and action in a TScript, starts it
// and then calls Execute, which keeps the dialog up until a later step presses Close; assertions
// on the outcome come after that. The message box hook of the base class fills boxes, and Boxed
// looks at the newest entry alone, so a second session in one test needs boxes cleared first.
// Settings a test does not type must be saved before its dialog opens.
class Delivery : public MailDialogTest {
protected:
  // The settings dialog while the send dialog shows it.
  static TfrmEmailSettings* Settings() {
    // The settings dialog is found among the components the send dialog owns. Null means it is not
    // there, so callers test the pointer before using it, and the script also uses null as the
    // sign that the dialog has gone.
    TfrmSMTPEmail& f = Dialog();
    for (int i = 0; i < f.ComponentCount(); ++i)
      if (auto* s = dynamic_cast<TfrmEmailSettings*>(f.Components(i))) return s;
    return nullptr;
  }

  TempDir files;
};

TEST_F(Delivery, TwoFilesAndTextOutsideAsciiArriveAsSentAndTheAddressIsRememberedOnce) {
  // In the outer process this line returns from the test after running it again in a child, or
  // skips it. It has to stay first, so that the peers below bind ports 25 and 53 inside the
  // private namespace.
  MAIL_NAMESPACE_TEST();
  TMailHosts hosts({"--mx", "one.test=127.0.0.1", "--smtp", "127.0.0.1"});
  ASSERT_TRUE(hosts.Ready());
  // Makes the whole path 230 characters long: with a folder path of 20, the name gets 230 - 20 - 1
  // = 209 letters, the 1 being the slash. The subtraction is unsigned, so the folder path must
  // stay below 229.
  const std::string longPath = files.File(std::string(230 - files.Path().size() - 1, 'p'));
  const std::string photo = files.File("Grüße.jpg");
  testsupport::MustRun("/usr/bin/convert -size 64x48 plasma: " + testsupport::Quote(photo));
  // One line of 100003 bytes with no break, far over what SMTP allows in a line, so it can arrive
  // whole only if it is encoded for the journey. The count is also one more than a multiple of 3,
  // an uneven end for base64.
  WriteFile(longPath, std::string(100003, 'x'));

  TVQSMTPEmail email(nullptr);
  email.SetSignature(AdvertisingFooter());
  TScript user;
  user.Then(Shown, [] { Dialog().btnSettings->Click(); });
  user.Then([] { return Settings() && Settings()->Visible(); },
            [] {
              controltest::Type(*Settings()->txtDNS1, "127.0.0.1");
              controltest::Press(*Settings()->btnOK);
            });
  // Shown alone would already hold while the settings dialog is still up, so the step also waits
  // for that dialog to be gone before it types.
  user.Then([] { return Shown() && !Settings(); },
            [] {
              TfrmSMTPEmail& f = Dialog();
              Fill(*f.cboTo, "u@one.test");
              Fill(*f.edFrom, "Ann");
              Fill(*f.edSenderMail, "ann@x.test");
              Fill(*f.edSubject, "Grüße aus Köln");
              Fill(*f.memoBody, "Hello");
            });
  user.Then([] { return true; }, [&] { DropFiles(Dialog(), {longPath, photo}); });
  // The drop is not taken as finished when DropFiles returns; Send is pressed after both files are
  // counted, or the message could leave with fewer.
  user.Then([] { return Dialog().Attachments().Count() == 2; },
            [] {
              EXPECT_EQ(Dialog().Caption(), "Send E-mail - Files Attached: 2");
              controltest::Press(*Dialog().btnSend);
            });
  user.Then([this] { return Boxed("Your e-mail was successfully sent!"); },
            [] {
              EXPECT_EQ(Dialog().statStatus->Caption(), "Delivered and available to the recipient!");
              EXPECT_TRUE(Dialog().btnSend->Enabled());
              EXPECT_FALSE(Dialog().btnCancel->Enabled());
              controltest::Press(*Dialog().btnClose);
            });
  user.Start();
  email.Execute();
  ASSERT_TRUE(user.Done());
  EXPECT_EQ(LoadEmailSettings().DNS1, "127.0.0.1");

  ASSERT_EQ(hosts.Messages("127.0.0.1").size(), 1u);
  const std::string raw = testsupport::ReadFile(hosts.Messages("127.0.0.1")[0]);
  // The added line break lets the search match a From field on the very first line too. The raw
  // text is searched because the quotes around the name are lost in the decoded form checked
  // below.
  EXPECT_NE(("\n" + raw).find("\nFrom: \"Ann\" <ann@x.test>\r\n"), std::string::npos) << raw.substr(0, 400);
  const TDecodedMail mail(hosts.Messages("127.0.0.1")[0]);
  EXPECT_EQ(mail.fields.at("from"), "Ann <ann@x.test>");
  EXPECT_EQ(mail.fields.at("to"), "u@one.test");
  EXPECT_EQ(mail.fields.at("subject"), "Grüße aus Köln");
  // Guards the fixed indexes that follow. The blank third line separates the attachment count from
  // the signature.
  ASSERT_GE(mail.body.size(), 5u);
  EXPECT_EQ(mail.body[0], "Hello");
  EXPECT_EQ(mail.body[1], "[ 2 Files Attached ]");
  EXPECT_EQ(mail.body[2], "");
  EXPECT_EQ(mail.body[3], "This Email was sent using Tavrin Lumora");
  ASSERT_EQ(mail.files.size(), 2u);
  // The hash shows that the bytes survived the encoding; for this file the name is not compared.
  // The files are expected in the order they were dropped.
  EXPECT_EQ(mail.files[0].sha256, FileSha256(longPath));
  EXPECT_EQ(mail.files[1].name, "Grüße.jpg");
  EXPECT_EQ(mail.files[1].sha256, FileSha256(photo));
  EXPECT_TRUE(mail.defects.empty());

  // Again to the address from the history, the sender as kept.
  boxes.clear();
  TVQSMTPEmail again(nullptr);
  TScript second;
  second.Then(Shown, [] {
    TfrmSMTPEmail& f = Dialog();
    // A failed ASSERT here leaves this step alone, not the test, so the steps after it and the
    // Done check still decide how the test ends.
    ASSERT_EQ(f.cboTo->Items().Count(), 1);
    EXPECT_EQ(f.edFrom->Text(), "Ann");
    controltest::ChooseItem(*f.cboTo, 0);
    Fill(*f.edSubject, "Grüße");
    Fill(*f.memoBody, "Grüße");
    controltest::Press(*f.btnSend);
  });
  // Without the clearing of boxes above, the first message's box would satisfy this at once and
  // the dialog would be closed too early.
  second.Then([this] { return Boxed("Your e-mail was successfully sent!"); },
              [] { controltest::Press(*Dialog().btnClose); });
  second.Start();
  again.Execute();
  ASSERT_TRUE(second.Done());
  ASSERT_EQ(hosts.Messages("127.0.0.1").size(), 2u);
  const TDecodedMail plain(hosts.Messages("127.0.0.1")[1]);
  EXPECT_EQ(plain.fields.at("subject"), "Grüße");
  ASSERT_FALSE(plain.body.empty());
  EXPECT_EQ(plain.body[0], "Grüße");
  // The address was used for two messages, yet the history holds a single entry.
  EXPECT_EQ(LoadAddressHistory(), std::vector<std::string>{"u@one.test"});
}

TEST_F(Delivery, CancelWhileTheMailHostIsLookedUpSendsNothing) {
  MAIL_NAMESPACE_TEST();
  TMailHosts hosts({"--silent", "127.0.0.3", "--smtp", "127.0.0.1"});
  ASSERT_TRUE(hosts.Ready());
  TEmailSettings s;
  s.SenderName = "Ann";
  s.SenderEmail = "ann@x.test";
  // Both name servers are the silent one, so no second server can answer and end the lookup before
  // Cancel is pressed.
  s.DNS1 = s.DNS2 = "127.0.0.3";
  SaveEmailSettings(s, true, true);
  TVQSMTPEmail email(nullptr);
  TScript user;
  user.Then(Shown, [] {
    Fill(*Dialog().cboTo, "u@one.test");
    Fill(*Dialog().edSubject, "Hi");
    controltest::Press(*Dialog().btnSend);
  });
  user.Then([] { return Dialog().Sending(); },
            [&] {
              // NextLog waits up to 5 seconds and gives an empty string if nothing comes, so a
              // match proves that the lookup had begun before Cancel is pressed.
              EXPECT_EQ(hosts.NextLog(), "query 127.0.0.3") << "the query is out";
              EXPECT_FALSE(Dialog().btnClose->Enabled());
              controltest::Press(*Dialog().btnCancel);
            });
  user.Then([this] { return Boxed("Finished!"); },
            [] {
              EXPECT_EQ(Dialog().statStatus->Caption(), "Failed: Aborted by user");
              EXPECT_EQ(Dialog().FailedCount(), 1);
              controltest::Press(*Dialog().btnClose);
            });
  user.Start();
  email.Execute();
  ASSERT_TRUE(user.Done());
  // The mail host was up and able to store a message, so an empty spool means that none was handed
  // over.
  EXPECT_TRUE(hosts.Messages("127.0.0.1").empty());
}

TEST_F(Delivery, AFileThatWentMissingIsReportedAndNothingIsSent) {
  const std::string gone = files.File("gone.txt");
  WriteFile(gone, "soon gone");
  TVQSMTPEmail email(nullptr);
  // The file still exists when it is attached and is removed in the first step, just before Send,
  // so the loss is met during sending.
  email.Attachments.Add(gone);
  TScript user;
  user.Then(Shown, [&] {
    Fill(*Dialog().cboTo, "u@one.test");
    Fill(*Dialog().edFrom, "Ann");
    Fill(*Dialog().edSenderMail, "ann@x.test");
    Fill(*Dialog().edSubject, "Hi");
    ::unlink(gone.c_str());
    controltest::Press(*Dialog().btnSend);
  });
  user.Then([this] { return Boxed("Finished!"); },
            [] {
              EXPECT_FALSE(Dialog().Sending());
              EXPECT_TRUE(Dialog().btnSend->Enabled());
              EXPECT_TRUE(Dialog().btnClose->Enabled());
              EXPECT_FALSE(Dialog().btnCancel->Enabled());
              controltest::Press(*Dialog().btnClose);
            });
  user.Start();
  email.Execute();
  ASSERT_TRUE(user.Done());
  // Boxed saw just the last box; the full list proves that the missing file was reported first,
  // and once.
  EXPECT_EQ(boxes, (std::vector<std::string>{"File not found '" + gone + "'", "Finished!"}));
}

// Records the status text each time it is painted.
class TStatusWatch : public QObject {
public:
  explicit TStatusWatch(TStaticText& Status) : status_(Status) { Status.Widget()->installEventFilter(this); }
  // Uses the status control's widget, so the watch must be destroyed while the dialog still
  // exists.
  ~TStatusWatch() override { status_.Widget()->removeEventFilter(this); }
  std::vector<std::string> Painted;

protected:
  bool eventFilter(QObject*, QEvent* Event) override {
    // Repaints of an unchanged text are dropped: paints of A, A, B leave A, B. A text replaced
    // before it was painted is not recorded.
    if (Event->type() == QEvent::Paint && (Painted.empty() || Painted.back() != status_.Caption()))
      Painted.push_back(status_.Caption());
    // False passes the event on; true would keep the widget from painting itself.
    return false;
  }

private:
  TStaticText& status_;
};

// The mail box is checked before sending; the status shows what the server
// said, whether it took the password or not, and the message goes on.
TEST_F(Delivery, TheMailBoxCheckShowsTheServersAnswers) {
  struct Case {
    const char* password;
    std::vector<std::string> shown;
  };
  // A refused password gives a count of -1 and no listing, but the session still ends with the
  // server's goodbye.
  const Case cases[] = {
      {"secret", {"7 messages on server...", "+OK 3 messages\r\n1 120\r\n9 55\r\n7 3120\r\n.\r\n", "+OK bye\r\n"}},
      {"wrong", {"-1 messages on server...", "-ERR invalid password\r\n", "+OK bye\r\n"}},
  };
  for (const Case& c : cases) {
    TPop3Peer server("good");
    TEmailSettings s;
    s.SenderName = "Ann";
    s.SenderEmail = "ann@x.test";
    s.UsePop = true;
    s.PopHost = "127.0.0.1";
    s.PopPort = server.Port();
    s.PopUserName = "ann";
    s.PopPassword = c.password;
    SaveEmailSettings(s, true, true);
    // This file is never created, so sending stops right after the mail box check and the test
    // needs no mail host or namespace.
    const std::string gone = files.File("gone.txt");
    TVQSMTPEmail email(nullptr);
    email.Attachments.Add(gone);
    std::unique_ptr<TStatusWatch> watch;
    std::vector<std::string> painted;
    boxes.clear();
    TScript user;
    user.Then(Shown, [&] {
      watch = std::make_unique<TStatusWatch>(*Dialog().statStatus);
      Fill(*Dialog().cboTo, "u@one.test");
      Fill(*Dialog().edSubject, "Hi");
      controltest::Press(*Dialog().btnSend);
    });
    user.Then([this] { return Boxed("Finished!"); }, [&] {
      // The texts are copied out and the watch is dropped before Close, while the status control
      // is still there.
      painted = watch->Painted;
      watch.reset();
      controltest::Press(*Dialog().btnClose);
    });
    user.Start();
    email.Execute();
    ASSERT_TRUE(user.Done()) << c.password;
    EXPECT_EQ(boxes, (std::vector<std::string>{"File not found '" + gone + "'", "Finished!"})) << c.password;
    EXPECT_EQ(server.ReadLine(), "< b'USER ann\\r\\n'");
    EXPECT_EQ(server.ReadLine(), std::string("< b'PASS ") + c.password + "\\r\\n'");
    // What came before the check ("Sending Mail...") may or may not have been painted.
    ASSERT_GE(painted.size(), c.shown.size());
    // Compares the tail: with four texts painted and three expected, the first is skipped. Nothing
    // may therefore be painted after the server's last answer. The size check above keeps the
    // start of the range inside the vector.
    EXPECT_EQ(std::vector<std::string>(painted.end() - c.shown.size(), painted.end()), c.shown) << c.password;
  }
}

}  // namespace
