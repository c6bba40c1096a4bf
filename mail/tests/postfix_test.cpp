// Delivery to Postfix, a mail server nobody here wrote, in a private network
// namespace: its first-preference exchanger dead, the sender given with a
// display name, an attachment whose name would end the message and smuggle
// a second one, and a long line of UTF-8.

#include <gtest/gtest.h>
#include <unistd.h>

#include "mail/smtprelay.h"
#include "mail/tests/mailnamespace.h"
#include "mail/tests/mailpeers.h"
#include "platform/core/paths.h"
#include "platform/net/tests/nettestutil.h"

namespace {

TEST(Postfix, TakesOneWholeMessageFromADisplayNameSenderAtTheSecondExchanger) {
  ASSERT_EQ(access("/usr/lib/postfix/sbin/master", X_OK), 0) << "Postfix is missing: run tools/install-deps.sh";
  MAIL_NAMESPACE_TEST();
  // Nothing listens on 127.0.0.9, the first preference.
  TMailHosts hosts({"--mx", "pf.test=127.0.0.9:10", "--mx", "pf.test=127.0.0.2:20", "--postfix", "127.0.0.2"});
  ASSERT_TRUE(hosts.Ready());
  testsupport::TempDir dir;
  const std::string smuggler = dir.File("x\r\n.\r\nMAIL FROM:<inj@evil.test>\r\nRCPT TO:<victim2@pf.test>\r\nDATA\r\n"
                                        "Subject: smuggled\r\n\r\nsmuggled body\r\n.\r\nQUIT\r\nx.txt");
  testsupport::WriteFile(smuggler, "payload\n");
  std::string utf8Line;
  while (utf8Line.size() < 2000) utf8Line += "\xc3\xbc\xe2\x82\xac" "a\xf0\x9f\x98\x80";

  TSmtpRelayServer relay(nullptr);
  const std::string sender = "J\xc3\xbcrgen M\xc3\xbcller <sender@client.test>";
  relay.SetFrom(sender);
  relay.SetHeaderFrom(sender);
  relay.SetDns("127.0.0.1");
  relay.SetSubject("Gr\xc3\xbc\xc3\x9f" "e aus K\xc3\xb6ln");
  TStringList body, to, files;
  body.Add("first");
  body.Add(utf8Line);
  body.Add("last");
  to.Add("bob@pf.test");
  files.Add(smuggler);
  relay.SetBody(body);
  relay.SetRecipients(to);
  relay.SetAttachments(files);
  std::vector<int> results;
  bool finished = false;
  relay.OnEMailProcessed = [&](TObject*, int, int err) { results.push_back(err); };
  relay.OnFinished = [&](TObject*, bool) { finished = true; };
  relay.Send();
  ASSERT_TRUE(PumpUntil([&] { return finished; }, 60000));
  EXPECT_EQ(results, std::vector<int>{0});

  // Postfix tells how its session went: one transaction.
  std::string delivered, session;
  for (std::string line; (delivered.empty() || session.empty()) && !(line = hosts.NextLog(30000)).empty();)
    (line.rfind("message ", 0) == 0 ? delivered : session) = line;
  EXPECT_EQ(delivered, "message 127.0.0.2 1 sender@client.test bob@pf.test");
  EXPECT_NE(session.find(" mail=1 rcpt=1 data=1 "), std::string::npos) << session;
  ASSERT_EQ(hosts.Messages("127.0.0.2").size(), 1u);
  TDecodedMail m(hosts.Messages("127.0.0.2")[0]);
  EXPECT_EQ(m.fields["from"], sender);
  EXPECT_EQ(m.fields["subject"], "Gr\xc3\xbc\xc3\x9f" "e aus K\xc3\xb6ln");
  ASSERT_GE(m.body.size(), 3u);
  EXPECT_EQ(m.body[0], "first");
  EXPECT_EQ(m.body[1], utf8Line);
  EXPECT_EQ(m.body[2], "last");
  ASSERT_EQ(m.files.size(), 1u);
  EXPECT_EQ(m.files[0].name, ExtractFileName(smuggler));
  EXPECT_EQ(m.files[0].sha256, FileSha256(smuggler));
  EXPECT_TRUE(m.defects.empty()) << m.defects.front();
}

}  // namespace
