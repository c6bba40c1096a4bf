// The relay delivering straight to the recipients' mail hosts: a DNS responder
// and aiosmtpd on ports 53 and 25 inside a private network namespace.

#include "mail/smtprelay.h"

#include <gtest/gtest.h>

#include <map>

#include "mail/smtpclient.h"
#include "mail/tests/mailnamespace.h"
#include "mail/tests/mailpeers.h"
#include "platform/core/paths.h"
#include "platform/net/tests/nettestutil.h"

namespace {

struct List : TStringList {
  explicit List(const std::vector<std::string>& Lines) {
    for (const auto& l : Lines) Add(l);
  }
};

// A relay with its reports recorded.
struct TRelay {
  TRelay() {
    r.SetTimeOut(1);
    r.SetDns("127.0.0.1");
    r.SetFrom("ann@x.test");
    r.SetHeaderFrom("\"Ann\" <ann@x.test>");
    r.SetSignon("relay.test");
    r.SetSubject("Pictures");
    r.SetBody(List({"Hello,", "here they are."}));
    r.OnEMailProcessed = [this](TObject*, int index, int err) { results.emplace_back(index, err); };
    r.OnFinished = [this](TObject*, bool aborted) { finished.push_back(aborted); };
  }
  // Sends to the recipients and waits for the end.
  void Run(const std::vector<std::string>& To) {
    r.SetRecipients(List(To));
    EXPECT_EQ(r.Send(), 0);
    EXPECT_TRUE(PumpUntil([&] { return !finished.empty(); }, 30000));
    PumpFor(200);  // nothing more may come
  }
  // The same; the one result of each recipient, by index.
  std::map<int, int> Send(const std::vector<std::string>& To) {
    Run(To);
    std::map<int, int> byIndex;
    for (auto [index, err] : results) EXPECT_TRUE(byIndex.emplace(index, err).second) << "twice: " << index;
    return byIndex;
  }

  TSmtpRelayServer r{nullptr};
  std::vector<std::pair<int, int>> results;
  std::vector<bool> finished;
};

const std::vector<std::string> kHosts{"--mx", "one.test=localhost", "--mx", "two.test=127.0.0.2", "--smtp",
                                      "127.0.0.1", "--smtp", "127.0.0.2"};

std::vector<std::string> WithHosts(std::vector<std::string> More) {
  More.insert(More.begin(), kHosts.begin(), kHosts.end());
  return More;
}

TEST(SmtpRelay, PicturesToTwoDomainsArriveWhole) {
  MAIL_NAMESPACE_TEST();
  testsupport::TempDir dir;
  const std::string png = dir.File("gradient.png"), jpeg = dir.File("photo.jpg"),
                    text = dir.File("Notiz f\xc3\xbcr Bj\xc3\xb6rn.txt");
  testsupport::MustRun("/usr/bin/convert -size 97x61 gradient:red-blue " + png);
  testsupport::MustRun("/usr/bin/convert -size 203x151 plasma:fractal -seed 7 " + jpeg);
  testsupport::WriteFile(text, "Gr\xc3\xbc\xc3\x9f" "e\n");
  TMailHosts hosts(kHosts);
  ASSERT_TRUE(hosts.Ready());
  TRelay t;
  t.r.SetConnections(2);
  t.r.SetAttachments(List({png, jpeg, text}));
  EXPECT_EQ(t.Send({"a@one.test", "b@two.test"}), (std::map<int, int>{{0, 0}, {1, 0}}));
  EXPECT_EQ(t.finished, std::vector<bool>{false});
  for (const std::string host : {"127.0.0.1", "127.0.0.2"}) {
    ASSERT_EQ(hosts.Messages(host).size(), 1u) << host;
    TDecodedMail m(hosts.Messages(host)[0]);
    EXPECT_EQ(m.fields["subject"], "Pictures");
    EXPECT_EQ(m.fields["to"], host == "127.0.0.1" ? "a@one.test" : "b@two.test");
    ASSERT_GE(m.body.size(), 2u);
    EXPECT_EQ(m.body[0], "Hello,");
    EXPECT_EQ(m.body[1], "here they are.");
    ASSERT_EQ(m.files.size(), 3u);
    const std::string files[] = {png, jpeg, text};
    for (size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(m.files[i].name, ExtractFileName(files[i]));
      EXPECT_EQ(m.files[i].sha256, FileSha256(files[i]));
    }
  }
}

TEST(SmtpRelay, EachRecipientGetsItsOwnOutcome) {
  MAIL_NAMESPACE_TEST();
  TMailHosts hosts(WithHosts({"--refuse", "127.0.0.2=b@two.test"}));
  ASSERT_TRUE(hosts.Ready());
  TRelay t;
  t.r.SetConnections(2);
  // three.test has no records: its own name is the host, and that has no address.
  EXPECT_EQ(t.Send({"a@one.test", "b@two.test", "c@three.test"}),
            (std::map<int, int>{{0, 0}, {1, 550}, {2, 11001}}));
  EXPECT_EQ(t.finished, std::vector<bool>{false});
  ASSERT_EQ(hosts.Messages("127.0.0.1").size(), 1u);
  EXPECT_EQ(hosts.NextLog(), "message 127.0.0.1 1 ann@x.test a@one.test");
  EXPECT_EQ(hosts.Messages("127.0.0.2").size(), 0u);
}

TEST(SmtpRelay, StepThatCannotStartIsReportedThenTimedOut) {
  MAIL_NAMESPACE_TEST();
  TMailHosts hosts(kHosts);
  ASSERT_TRUE(hosts.Ready());
  TRelay t;
  // A subject too long for a header line: DATA cannot start.
  t.r.OnGetData = [](TObject*, int, std::string&, std::string& Subject, TStringList&) {
    Subject = std::string(1100, 's');
  };
  t.Run({"a@one.test"});
  EXPECT_EQ(t.results, (std::vector<std::pair<int, int>>{{0, -7}, {0, -2}}));
  EXPECT_EQ(t.finished, std::vector<bool>{false});
  EXPECT_EQ(hosts.Messages("127.0.0.1").size(), 0u);
}

TEST(SmtpRelay, SilentDnsServersAreRotated) {
  MAIL_NAMESPACE_TEST();
  TMailHosts hosts(WithHosts({"--silent", "127.0.0.3", "--silent", "127.0.0.4"}));
  ASSERT_TRUE(hosts.Ready());
  TRelay first;
  first.r.SetDns("  127.0.0.3 127.0.0.1 ");
  EXPECT_EQ(first.Send({"a@one.test"}), (std::map<int, int>{{0, 0}}));
  EXPECT_EQ(hosts.NextLog(), "query 127.0.0.3");
  TRelay none;
  none.r.SetDns("127.0.0.3 127.0.0.4");
  EXPECT_EQ(none.Send({"a@one.test"}), (std::map<int, int>{{0, -9}}));
  EXPECT_EQ(hosts.Messages("127.0.0.1").size(), 1u);
}

TEST(SmtpRelay, CancelDuringLookup) {
  MAIL_NAMESPACE_TEST();
  TMailHosts hosts(WithHosts({"--silent", "127.0.0.3"}));
  ASSERT_TRUE(hosts.Ready());
  TRelay t;
  t.r.SetDns("127.0.0.3");
  t.r.SetTimeOut(30);  // the cancel, not the time-out, ends the lookup
  t.r.SetRecipients(List({"a@one.test"}));
  t.r.Send();
  // The query is with the silent server: cancel now.
  ASSERT_EQ(hosts.NextLog(), "query 127.0.0.3");
  t.r.Abort();
  EXPECT_FALSE(t.r.Busy());
  ASSERT_TRUE(PumpUntil([&] { return !t.finished.empty(); }, 10000));
  EXPECT_EQ(t.results, (std::vector<std::pair<int, int>>{{0, -8}}));
  EXPECT_EQ(t.finished, std::vector<bool>{true});
  EXPECT_EQ(hosts.Messages("127.0.0.1").size(), 0u);
}

TEST(SmtpRelay, LongLineIsCarriedOnToTheNext) {
  MAIL_NAMESPACE_TEST();
  TMailHosts hosts(kHosts);
  ASSERT_TRUE(hosts.Ready());
  TRelay t;
  std::string longLine;
  for (int i = 0; i < 1500; ++i) longLine += static_cast<char>('a' + i % 26);
  t.r.SetBody(List({"." + longLine, "end"}));
  EXPECT_EQ(t.Send({"a@one.test"}), (std::map<int, int>{{0, 0}}));
  ASSERT_EQ(hosts.Messages("127.0.0.1").size(), 1u);
  TDecodedMail m(hosts.Messages("127.0.0.1")[0]);
  ASSERT_GE(m.body.size(), 2u);
  EXPECT_EQ(m.body[0].size(), 998u);
  EXPECT_EQ(m.body[0] + m.body[1], "." + longLine + "end");
}

TEST(SmtpRelay, ConfigurationErrorsLeaveTheRelayIdle) {
  testsupport::TempDir dir;
  TRelay t;
  t.r.SetRecipients(List({"a@one.test"}));
  t.r.SetAttachments(List({dir.File("missing.png")}));
  try {
    t.r.Send();
    FAIL() << "no exception";
  } catch (const SmtpException& e) {
    EXPECT_EQ(e.Message(), "File not found '" + dir.File("missing.png") + "'");
  }
  EXPECT_FALSE(t.r.Busy());
  t.r.SetSubject("accepted again");
  t.r.SetAttachments(List({}));
  t.r.SetFrom("");
  EXPECT_THROW(t.r.Send(), TSmtpRelayServerException);
  t.r.SetFrom("ann@x.test");
  t.r.SetDns("");
  testsupport::WriteFile(dir.File("resolv.conf"), "# none\n");
  testsupport::ScopedEnv resolv{"LUMORA_RESOLV_CONF", dir.File("resolv.conf").c_str()};
  try {
    t.r.Send();
    FAIL() << "no exception";
  } catch (const TSmtpRelayServerException& e) {
    EXPECT_EQ(e.Message(), "No DNS SERVER Available");
  }
  EXPECT_TRUE(t.finished.empty());
}

TEST(SmtpRelay, NoRecipientsFinishesAtOnce) {
  TRelay t;
  EXPECT_EQ(t.Send({}), (std::map<int, int>{}));
  EXPECT_EQ(t.finished, std::vector<bool>{false});
  EXPECT_FALSE(t.r.Busy());
}

TEST(SmtpRelay, SettersRefuseWhileBusy) {
  TRelay t;
  t.r.SetDns("127.0.0.1");
  t.r.SetRecipients(List({"x@"}));  // starts no lookup: stays busy until the time-out
  t.r.Send();
  EXPECT_TRUE(t.r.Busy());
  EXPECT_THROW(t.r.SetSubject("late"), TSmtpRelayServerException);
  EXPECT_THROW(t.r.SetTimeOut(5), TSmtpRelayServerException);
  ASSERT_TRUE(PumpUntil([&] { return !t.finished.empty(); }, 10000));
  EXPECT_EQ(t.results, (std::vector<std::pair<int, int>>{{0, -2}}));
}

}  // namespace
