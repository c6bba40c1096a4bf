// The relay delivering straight to the recipients' mail hosts: a DNS responder
// and aiosmtpd on ports 53 and 25 inside a private network namespace.

#include "mail/smtprelay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "mail/smtpclient.h"
#include "mail/tests/mailnamespace.h"
#include "mail/tests/mailpeers.h"
#include "platform/core/paths.h"
#include "platform/net/tests/nettestutil.h"

namespace {

// Lets a test pass a braced list to a setter. The temporary is gone when the statement ends while
// Send comes later, so the tests depend on the relay holding the lines itself.
struct List : TStringList {
  explicit List(const std::vector<std::string>& Lines) {
    for (const auto& l : Lines) Add(l);
  }
};

// A relay with its reports recorded.
struct TRelay {
  TRelay() {
    // A short time-out keeps tests with silent hosts quick. Tests in which something else must end
    // the delivery raise it.
    r.SetTimeOut(1);
    r.SetDns("127.0.0.1");
    r.SetFrom("ann@x.test");
    r.SetHeaderFrom("\"Ann\" <ann@x.test>");
    r.SetSignon("relay.test");
    r.SetSubject("Pictures");
    r.SetBody(List({"Hello,", "here they are."}));
    r.OnEMailProcessed = [this](TObject*, int index, int err) { results.emplace_back(index, err); };
    // The flag is false when the relay came to its own end and true after Abort. The vector also
    // shows how often the event came.
    r.OnFinished = [this](TObject*, bool aborted) { finished.push_back(aborted); };
  }
  // Sends to the recipients and waits for the end.
  void Run(const std::vector<std::string>& To) {
    r.SetRecipients(List(To));
    // Send only starts the work; the outcomes arrive through the events while the loop below
    // pumps.
    EXPECT_EQ(r.Send(), 0);
    EXPECT_TRUE(PumpUntil([&] { return !finished.empty(); }, 30000));
    PumpFor(200);  // nothing more may come
  }
  // The same; the one result of each recipient, by index.
  std::map<int, int> Send(const std::vector<std::string>& To) {
    Run(To);
    std::map<int, int> byIndex;
    // emplace refuses an index that is already there, so a second outcome for the same recipient
    // fails the test instead of replacing the first.
    for (auto [index, err] : results) EXPECT_TRUE(byIndex.emplace(index, err).second) << "twice: " << index;
    return byIndex;
  }

  TSmtpRelayServer r{nullptr};
  // Neither this list nor finished is cleared by Run. A second run on the same object would find
  // finished filled and stop waiting at once, so tests make a new TRelay for each run.
  std::vector<std::pair<int, int>> results;
  std::vector<bool> finished;
};

const std::vector<std::string> kHosts{"--mx", "one.test=localhost", "--mx", "two.test=127.0.0.2", "--smtp",
                                      "127.0.0.1", "--smtp", "127.0.0.2"};

// The list is taken by value and extended in front, which leaves the shared kHosts unchanged.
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
  // Two connections let both deliveries be under way together, each reading the same attachments.
  t.r.SetConnections(2);
  t.r.SetAttachments(List({png, jpeg, text}));
  // The index is the recipient's place in the list, and 0 means delivered.
  EXPECT_EQ(t.Send({"a@one.test", "b@two.test"}), (std::map<int, int>{{0, 0}, {1, 0}}));
  EXPECT_EQ(t.finished, std::vector<bool>{false});
  for (const std::string host : {"127.0.0.1", "127.0.0.2"}) {
    ASSERT_EQ(hosts.Messages(host).size(), 1u) << host;
    TDecodedMail m(hosts.Messages(host)[0]);
    EXPECT_EQ(m.fields["subject"], "Pictures");
    // Each recipient gets a message of its own, whose To field names nobody else.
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
  // The host refuses this one recipient, and the relay passes the server's 550 on as the outcome.
  TMailHosts hosts(WithHosts({"--refuse", "127.0.0.2=b@two.test"}));
  ASSERT_TRUE(hosts.Ready());
  TRelay t;
  t.r.SetConnections(2);
  // three.test has no records: its own name is the host, and that has no address.
  // A recipient may come with a display name: the envelope and the lookup take the address.
  EXPECT_EQ(t.Send({"Ann One <a@one.test>", "b@two.test", "c@three.test"}),
            (std::map<int, int>{{0, 0}, {1, 550}, {2, 11001}}));
  EXPECT_EQ(t.finished, std::vector<bool>{false});
  ASSERT_EQ(hosts.Messages("127.0.0.1").size(), 1u);
  EXPECT_EQ(hosts.NextLog(), "message 127.0.0.1 1 ann@x.test a@one.test");
  EXPECT_EQ(hosts.Messages("127.0.0.2").size(), 0u);
}

TEST(SmtpRelay, MessageThatCannotGoOutEndsItsRecipientAtOnce) {
  MAIL_NAMESPACE_TEST();
  TMailHosts hosts(kHosts);
  ASSERT_TRUE(hosts.Ready());
  TRelay t;
  t.r.SetTimeOut(60);  // an outcome before the time-out comes from the refusal
  // A sender that would end MAIL FROM's line: no command goes out with it.
  t.r.SetFrom("ann@x.test\rRSET");
  // Run is used instead of Send because the comparison below is on the raw list, where the order
  // of the outcomes counts as well.
  t.Run({"a@one.test", "b@two.test"});
  EXPECT_EQ(t.results, (std::vector<std::pair<int, int>>{{0, -5}, {1, -5}}));
  EXPECT_EQ(t.finished, std::vector<bool>{false});
  EXPECT_EQ(hosts.Messages("127.0.0.1").size(), 0u);
}

TEST(SmtpRelay, MailGoesToTheFirstHostByPreferenceThatTakesIt) {
  MAIL_NAMESPACE_TEST();
  TMailHosts hosts({"--smtp", "127.0.0.1", "--smtp", "127.0.0.2", "--dumb", "127.0.0.5",
                    // listed in another order than their preference
                    "--mx", "order.test=127.0.0.2:20", "--mx", "order.test=127.0.0.9:30",
                    "--mx", "order.test=127.0.0.1:10",
                    // nothing listens on 127.0.0.8 and 127.0.0.9
                    "--mx", "dead.test=127.0.0.9:10", "--mx", "dead.test=127.0.0.2:20",
                    "--mx", "alldead.test=127.0.0.9:10", "--mx", "alldead.test=127.0.0.8:20",
                    "--mx", "busy.test=127.0.0.1:10", "--mx", "busy.test=127.0.0.2:20",
                    "--tempfail", "127.0.0.1=x@busy.test",
                    "--mx", "perm.test=127.0.0.1:10", "--mx", "perm.test=127.0.0.2:20",
                    "--refuse", "127.0.0.1=x@perm.test",
                    "--mx", "quiet.test=127.0.0.5:10", "--mx", "quiet.test=127.0.0.2:20",
                    "--a", "plain.test=127.0.0.2", "--mx", "nomail.test=.:0"});
  ASSERT_TRUE(hosts.Ready());
  TRelay t;
  const std::vector<std::string> to{"x@order.test", "x@dead.test",  "x@alldead.test", "x@busy.test",
                                    "x@perm.test",  "x@quiet.test", "x@plain.test",   "x@nomail.test"};
  // One connection for each recipient, so that the wait for the quiet host does not hold up the
  // others.
  t.r.SetConnections(static_cast<int>(to.size()));
  // Lower preference numbers go first. Refused connections (dead), a temporary failure (busy) and
  // a silent host (quiet) move on to the next exchanger, while the permanent 550 (perm) ends the
  // attempt. With all exchangers dead the outcome is 10061. Without an MX record the domain's own
  // address is used (plain), and an MX of "." means the domain takes no mail, reported as -1.
  EXPECT_EQ(t.Send(to), (std::map<int, int>{{0, 0}, {1, 0}, {2, 10061}, {3, 0}, {4, 550}, {5, 0}, {6, 0}, {7, -1}}));
  std::map<std::string, std::vector<std::string>> arrived;
  for (const std::string host : {"127.0.0.1", "127.0.0.2"})
    for (const std::string& m : hosts.Messages(host)) arrived[host].push_back(TDecodedMail(m).fields["to"]);
  // The four deliveries to this host run side by side and may end in any order; the other host
  // gets only one.
  std::sort(arrived["127.0.0.2"].begin(), arrived["127.0.0.2"].end());
  EXPECT_EQ(arrived["127.0.0.1"], std::vector<std::string>{"x@order.test"});
  EXPECT_EQ(arrived["127.0.0.2"],
            (std::vector<std::string>{"x@busy.test", "x@dead.test", "x@plain.test", "x@quiet.test"}));
}

TEST(SmtpRelay, TruncatedAnswerIsAskedAgainOverTcp) {
  MAIL_NAMESPACE_TEST();
  // The domain has an address of its own: taking the cut answer for "no MX" would deliver there.
  TMailHosts hosts({"--smtp", "127.0.0.2", "--smtp", "127.0.0.3", "--tc", "tc.test", "--mx", "tc.test=127.0.0.2",
                    "--a", "tc.test=127.0.0.3", "--log-queries"});
  ASSERT_TRUE(hosts.Ready());
  TRelay t;
  EXPECT_EQ(t.Send({"x@tc.test"}), (std::map<int, int>{{0, 0}}));
  // Declarators are initialized from left to right, so udp gets the earlier log line.
  const std::string udp = hosts.NextLog(), tcp = hosts.NextLog();
  ASSERT_EQ(udp.rfind("mx udp ", 0), 0u) << udp;
  // The prefix "mx udp " is seven characters long. What follows it must be the same in both lines,
  // so the question over TCP repeats the one over UDP.
  EXPECT_EQ(tcp, "mx tcp " + udp.substr(7));
  EXPECT_EQ(hosts.Messages("127.0.0.2").size(), 1u);
  EXPECT_EQ(hosts.Messages("127.0.0.3").size(), 0u);
}

TEST(SmtpRelay, NextRecipientStartsWithoutTheHostBefore) {
  MAIL_NAMESPACE_TEST();
  TMailHosts hosts(WithHosts({"--mute", "silent.test"}));
  ASSERT_TRUE(hosts.Ready());
  TRelay t;
  t.r.SetConnections(1);
  EXPECT_EQ(t.Send({"a@one.test", "c@silent.test"}), (std::map<int, int>{{0, 0}, {1, -9}}));
  EXPECT_EQ(hosts.Messages("127.0.0.1").size(), 1u);
}

TEST(SmtpRelay, SilentDnsServersAreRotated) {
  MAIL_NAMESPACE_TEST();
  TMailHosts hosts(WithHosts({"--silent", "127.0.0.3", "--silent", "127.0.0.4"}));
  ASSERT_TRUE(hosts.Ready());
  TRelay first;
  // The blanks at both ends and between the addresses must not produce empty servers. The first
  // server stays silent, so only moving on to the second can give an outcome of 0.
  first.r.SetDns("  127.0.0.3 127.0.0.1 ");
  EXPECT_EQ(first.Send({"a@one.test"}), (std::map<int, int>{{0, 0}}));
  // Proves that the silent server was really asked first and not passed over.
  EXPECT_EQ(hosts.NextLog(), "query 127.0.0.3");
  TRelay none;
  none.r.SetDns("127.0.0.3 127.0.0.4");
  // With no server answering, the recipient ends with -9, the same outcome as for a single muted
  // domain.
  EXPECT_EQ(none.Send({"a@one.test"}), (std::map<int, int>{{0, -9}}));
  // Still the one message from the first relay; the second relay added none.
  EXPECT_EQ(hosts.Messages("127.0.0.1").size(), 1u);
}

TEST(SmtpRelay, CancelDuringLookup) {
  MAIL_NAMESPACE_TEST();
  TMailHosts hosts(WithHosts({"--silent", "127.0.0.3"}));
  ASSERT_TRUE(hosts.Ready());
  TRelay t;
  t.r.SetDns("127.0.0.3");
  t.r.SetTimeOut(30);  // the cancel, not the time-out, ends the lookup
  // Run is not used because it waits for the end, and the cancel has to come in between.
  t.r.SetRecipients(List({"a@one.test"}));
  t.r.Send();
  // The query is with the silent server: cancel now.
  ASSERT_EQ(hosts.NextLog(), "query 127.0.0.3");
  t.r.Abort();
  // Busy is false as soon as Abort returns, while the events may still need pumping, hence the
  // wait below.
  EXPECT_FALSE(t.r.Busy());
  ASSERT_TRUE(PumpUntil([&] { return !t.finished.empty(); }, 10000));
  // The cancelled recipient still gets its one outcome, -8, and OnFinished reports the run as
  // aborted.
  EXPECT_EQ(t.results, (std::vector<std::pair<int, int>>{{0, -8}}));
  EXPECT_EQ(t.finished, std::vector<bool>{true});
  EXPECT_EQ(hosts.Messages("127.0.0.1").size(), 0u);
}

TEST(SmtpRelay, TextArrivesByteForByteWhateverItsLinesAndLabelledAsWhatItIs) {
  MAIL_NAMESPACE_TEST();
  TMailHosts hosts(kHosts);
  ASSERT_TRUE(hosts.Ready());
  std::string longLine, utf8Line;
  // 1500 letters without a blank, well over the 998 bytes a line may have, so the line cannot go
  // out unchanged.
  for (int i = 0; i < 1500; ++i) longLine += static_cast<char>('a' + i % 26);
  // 2,000 bytes of letters of one to four bytes, one of them across byte 998.
  while (utf8Line.size() < 2000) utf8Line += "a\xc3\xbc\xe2\x82\xac\xf0\x9f\x98\x80";
  const std::vector<std::string> ascii{"Hello,", "here they are."};
  // Besides the long lines there are an empty line, a long line that begins with a dot, and one
  // ending in a blank, which must arrive as well.
  const std::vector<std::string> wide{"first", std::string(2000, 'L'), "next line", "", std::string(1100, 'M'),
                                      "." + longLine, utf8Line, "trailing blank ", "end"};
  std::string longSubject;
  for (int i = 0; i < 400; ++i) longSubject += "\xc3\xbc";
  struct TCase {
    std::vector<std::string> body;
    std::string subject, charset, encoding;
  };
  // The first subject has 1000 letters and no blank to fold at, yet its header lines must keep to
  // 78. The long subject does not change the label of the ASCII body.
  const TCase cases[] = {{ascii, std::string(1000, 's'), "iso-8859-1", "7bit"},
                         {wide, longSubject, "utf-8", "quoted-printable"}};
  for (const TCase& c : cases) {
    TRelay t;
    t.r.SetBody(List(c.body));
    t.r.SetSubject(c.subject);
    EXPECT_EQ(t.Send({"a@one.test"}), (std::map<int, int>{{0, 0}}));
  }
  ASSERT_EQ(hosts.Messages("127.0.0.1").size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    // Each Send waits for its end before the next begins, so the messages are expected in the
    // order of the cases.
    const std::string path = hosts.Messages("127.0.0.1")[i];
    TDecodedMail m(path);
    EXPECT_EQ(m.fields["subject"], cases[i].subject);
    EXPECT_EQ(m.fields["charset"], cases[i].charset);
    std::vector<std::string> body = cases[i].body;
    ASSERT_GE(m.body.size(), body.size());
    EXPECT_EQ(std::vector<std::string>(m.body.begin(), m.body.begin() + static_cast<long>(body.size())), body);
    const std::string raw = testsupport::ReadFile(path);
    EXPECT_NE(raw.find("\r\nContent-Transfer-Encoding: " + cases[i].encoding + "\r\n"), std::string::npos);
    // Every line within RFC 5322's limit, the header's within the preferred 78.
    size_t start = 0, headerEnd = raw.find("\r\n\r\n");
    // Lengths are counted without the CRLF. A line that begins before the blank line belongs to
    // the header and gets the limit of 78, and a later one that of 998.
    for (size_t end; (end = raw.find("\r\n", start)) != std::string::npos; start = end + 2)
      EXPECT_LE(end - start, start < headerEnd ? 78u : 998u) << raw.substr(start, 60);
  }
}

TEST(SmtpRelay, ConfigurationErrorsLeaveTheRelayIdle) {
  testsupport::TempDir dir;
  TRelay t;
  t.r.SetRecipients(List({"a@one.test"}));
  // The setter accepts the missing file; it is Send that checks and raises, before any delivery
  // starts.
  t.r.SetAttachments(List({dir.File("missing.png")}));
  try {
    t.r.Send();
    FAIL() << "no exception";
  } catch (const SmtpException& e) {
    EXPECT_EQ(e.Message(), "File not found '" + dir.File("missing.png") + "'");
  }
  EXPECT_FALSE(t.r.Busy());
  // Setters raise while the relay is busy, so this call going through confirms that the failed
  // Send left it idle.
  t.r.SetSubject("accepted again");
  t.r.SetAttachments(List({}));
  t.r.SetFrom("");
  EXPECT_THROW(t.r.Send(), TSmtpRelayServerException);
  t.r.SetFrom("ann@x.test");
  t.r.SetDns("");
  // With an empty DNS setting the servers come from this file. It holds nothing but a comment, so
  // the machine's own servers cannot let the Send succeed.
  testsupport::WriteFile(dir.File("resolv.conf"), "# none\n");
  testsupport::ScopedEnv resolv{"LUMORA_RESOLV_CONF", dir.File("resolv.conf").c_str()};
  try {
    t.r.Send();
    FAIL() << "no exception";
  } catch (const TSmtpRelayServerException& e) {
    EXPECT_EQ(e.Message(), "No DNS SERVER Available");
  }
  // A Send that raises reports no end through OnFinished: the exception is the only signal.
  EXPECT_TRUE(t.finished.empty());
}

TEST(SmtpRelay, NoRecipientsFinishesAtOnce) {
  TRelay t;
  EXPECT_EQ(t.Send({}), (std::map<int, int>{}));
  // An empty list still brings one OnFinished, not marked as aborted, so an owner waiting for the
  // event is not left hanging.
  EXPECT_EQ(t.finished, std::vector<bool>{false});
  EXPECT_FALSE(t.r.Busy());
}

TEST(SmtpRelay, SettersRefuseWhileBusy) {
  TRelay t;
  t.r.SetDns("127.0.0.1");
  t.r.SetRecipients(List({"x@"}));  // starts no lookup: stays busy until the time-out
  t.r.Send();
  EXPECT_TRUE(t.r.Busy());
  // The refusal is an exception, not a silently dropped value; it covers the time-out as well as
  // the message.
  EXPECT_THROW(t.r.SetSubject("late"), TSmtpRelayServerException);
  EXPECT_THROW(t.r.SetTimeOut(5), TSmtpRelayServerException);
  ASSERT_TRUE(PumpUntil([&] { return !t.finished.empty(); }, 10000));
  // A time-out with no lookup running gives -2, unlike the -9 of an unanswered lookup.
  EXPECT_EQ(t.results, (std::vector<std::pair<int, int>>{{0, -2}}));
}

}  // namespace
