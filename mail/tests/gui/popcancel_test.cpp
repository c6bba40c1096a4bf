// Cancel in the send dialog while the mail box is checked: a server that
// never answers does not hold the dialog until its time-out.

#include <gtest/gtest.h>

#include "mail/emailsettings.h"
#include "mail/tests/gui/maildialogtest.h"
#include "mail/tests/pop3peer.h"
#include "platform/core/sysutils.h"
#include "platform/gui/controls/stdctrls.h"
#include "testsupport/gui/userscript.h"

namespace {

using testsupport::TScript;

class PopCancel : public MailDialogTest {};

TEST_F(PopCancel, CancelEndsTheMailBoxCheckAtOnce) {
  TPop3Peer silent("silent");
  TEmailSettings s;
  s.SenderName = "Ann";
  s.SenderEmail = "ann@x.test";
  s.UsePop = true;
  s.PopHost = "127.0.0.1";
  s.PopPort = silent.Port();
  s.PopUserName = "ann";
  s.PopPassword = "secret";
  SaveEmailSettings(s, true, true);
  TVQSMTPEmail email(nullptr);
  uint32_t start = 0, took = 0;
  TScript user;
  user.Then(Shown, [&] {
    Fill(*Dialog().cboTo, "u@one.test");
    Fill(*Dialog().edSubject, "Hi");
    start = GetTickCount();
    controltest::Press(*Dialog().btnSend);
  });
  // The check under way: Send has given way to Cancel.
  user.Then([] { return Dialog().btnCancel->Enabled(); }, [] { controltest::Press(*Dialog().btnCancel); });
  user.Then([this] { return Boxed("Finished!"); }, [&] {
    took = GetTickCount() - start;
    controltest::Press(*Dialog().btnClose);
  });
  user.Start();
  email.Execute();
  ASSERT_TRUE(user.Done());
  EXPECT_EQ(boxes, std::vector<std::string>{"Finished!"}) << "cancelled before anything was sent";
  // The check waits 60 seconds for an answer; Cancel ends it long before.
  EXPECT_LT(took, 30000u);
}

}  // namespace
