// netprobe mail: delivery through the relay from the command line.

#include <gtest/gtest.h>

#include "mail/tests/mailnamespace.h"
#include "mail/tests/mailpeers.h"

namespace {

// Runs netprobe mail once with two recipients on different mail hosts and once with an attachment
// that does not exist. The first run checks the mailbox over POP3, then delivers; the test
// compares the printed codes and decodes the message the first host received. The peers must be up
// before the probe starts, since their ports go into its command line or its name lookups.
TEST(NetprobeMail, PrintsEachRecipientsCode) {
  MAIL_NAMESPACE_TEST();
  TMailHosts hosts({"--mx", "one.test=localhost", "--mx", "two.test=127.0.0.2", "--smtp", "127.0.0.1", "--smtp",
                    "127.0.0.2", "--refuse", "127.0.0.2=b@two.test"});
  ASSERT_TRUE(hosts.Ready());
  testsupport::TempDir dir;
  // The line with a single dot would end the mail's data if sent as it is; it has to come back as
  // one dot.
  testsupport::WriteFile(dir.File("body.txt"), "first line\n.\nlast line\n");
  // 4097 is no multiple of 3, so the attachment's base64 ends with padding.
  testsupport::WriteFile(dir.File("a.bin"), std::string(4097, '\x01'));
  const std::string probe = testsupport::Quote(testsupport::BinDir() + "/netprobe");
  // The POP3 log-in check comes first.
  TMailPeer pop({"script", "+OK ready\r\n", "+OK user\r\n", "+OK pass\r\n", "+OK 2 messages\r\n1 10\r\n2 20\r\n.\r\n",
                 "+OK bye\r\n"});
  std::string out;
  const int status = testsupport::Run(probe + " mail --from ann@x.test --to a@one.test,b@two.test --subject Hi --body " +
                                          testsupport::Quote(dir.File("body.txt")) + " --attach " +
                                          testsupport::Quote(dir.File("a.bin")) + " --pop3 127.0.0.1:" +
                                          pop.PortText() + " u pw",
                                      &out);
  // The codes follow the order of --to: 0 for the delivered recipient, 550 for the one the second
  // host refuses.
  EXPECT_EQ(out, "pop3: 2 messages\n0\n550\n");
  for (const char* line : {"> USER u", "> PASS pw", "> LIST", "> QUIT"}) EXPECT_EQ(pop.NextLog(), line);
  // One refused recipient is enough for a failing exit status, although the other got the mail.
  EXPECT_NE(status, 0);
  ASSERT_EQ(hosts.Messages("127.0.0.1").size(), 1u);
  TDecodedMail m(hosts.Messages("127.0.0.1")[0]);
  EXPECT_EQ(m.fields["subject"], "Hi");
  EXPECT_EQ(std::vector<std::string>(m.body.begin(), m.body.begin() + 3),
            (std::vector<std::string>{"first line", ".", "last line"}));
  ASSERT_EQ(m.files.size(), 1u);
  EXPECT_EQ(m.files[0].size, 4097);

  // Nothing is sent for a message that cannot start.
  EXPECT_EQ(testsupport::Run(probe + " mail --from ann@x.test --to a@one.test --subject Hi --body " +
                                 testsupport::Quote(dir.File("body.txt")) + " --attach /nonexistent",
                             &out),
            2);
  // The output is the error alone: no recipient code is printed.
  EXPECT_EQ(out, "error: File not found '/nonexistent'\n");
}

}  // namespace
