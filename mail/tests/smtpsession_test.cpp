// The SMTP client against peers that flood, trickle, stall or end lines with
// LF alone (smtphostile.py), and what an aborted request reports.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "mail/smtpclient.h"
#include "mail/smtprelay.h"
#include "mail/tests/mailnamespace.h"
#include "mail/tests/mailpeers.h"
#include "platform/core/sysutils.h"
#include "platform/net/tests/nettestutil.h"

namespace {

class THostileSmtp : public TPeerProcess {
public:
  explicit THostileSmtp(const std::vector<std::string>& ModeAndArgs) : TPeerProcess(Command(ModeAndArgs)) {
    port_ = std::atoi(ReadLine(15000).c_str());
  }
  int Port() const { return port_; }

private:
  static std::vector<std::string> Command(const std::vector<std::string>& ModeAndArgs) {
    std::vector<std::string> args{"/usr/bin/python3", testsupport::SourceDir() + "/mail/tests/smtphostile.py"};
    args.insert(args.end(), ModeAndArgs.begin(), ModeAndArgs.end());
    return args;
  }
  int port_ = 0;
};

struct TDone {
  int request, error;
  bool current;  // of the client's present generation
  bool operator==(const TDone&) const = default;
};

// A client with its completions recorded.
struct TClient {
  explicit TClient(int Port) {
    c.Host = "127.0.0.1";
    c.Port = std::to_string(Port);
    c.SignOn = "client.test";
    c.FromName = "ann@x.test";
    c.HdrFrom = "ann@x.test";
    c.HdrTo = "bob@y.test";
    c.HdrSubject = "Hi";
    TStringList to;
    to.Add("bob@y.test");
    c.SetRcptName(to);
    c.OnRequestDone = [this](TObject*, TSmtpRequest Rq, uint16_t Error) {
      done.push_back({Rq, Error, c.CompletedGeneration() == c.Generation()});
    };
    c.OnGetData = [this](TObject*, int n, std::string& line, int, bool& more) {
      more = n <= static_cast<int>(body.size());
      if (more) line = body[static_cast<size_t>(n - 1)];
    };
  }
  // Starts Request and waits for a completion; the last one.
  TDone Run(void (_TCustomSmtpClient::*Request)()) {
    done.clear();
    (c.*Request)();
    EXPECT_TRUE(PumpUntil([&] { return !done.empty(); }, 60000));
    return done.empty() ? TDone{-1, -1, false} : done.back();
  }

  _TCustomSmtpClient c{nullptr};
  std::vector<std::string> body{"first", ".dot", "last"};
  std::vector<TDone> done;
};

// A greeting that never ends fails the open by its bounds when it floods,
// by its time-out when it trickles: the lines coming do not move the time on.
TEST(SmtpSession, EndlessGreetingEndsTheOpen) {
  {
    THostileSmtp flood({"flood"});
    TClient t(flood.Port());
    t.c.SetTimeOut(600);
    const uint32_t start = GetTickCount();
    EXPECT_EQ(t.Run(&_TCustomSmtpClient::Open), (TDone{smtpConnect, 500, true}));
    EXPECT_EQ(t.c.ErrorMessage(), "500 Reply too long");
    EXPECT_LT(GetTickCount() - start, 60000u);
  }
  THostileSmtp trickle({"trickle"});
  TClient t(trickle.Port());
  t.c.SetTimeOut(1);
  const uint32_t start = GetTickCount();
  EXPECT_EQ(t.Run(&_TCustomSmtpClient::Open), (TDone{smtpConnect, 10060, true}));
  const uint32_t took = GetTickCount() - start;
  EXPECT_GE(took, 1000u);
  EXPECT_LT(took, 30000u);
  EXPECT_EQ(t.c.ErrorMessage(), "500 Timed out waiting for the reply");
  EXPECT_FALSE(t.c.Connected());
}

TEST(SmtpSession, RepliesEndedByLfAloneAreRead) {
  THostileSmtp peer({"lfonly"});
  TClient t(peer.Port());
  EXPECT_EQ(t.Run(&_TCustomSmtpClient::Open), (TDone{smtpConnect, 0, true}));
  EXPECT_EQ(t.Run(&_TCustomSmtpClient::Mail), (TDone{smtpMail, 0, true}));
  EXPECT_EQ(t.Run(&_TCustomSmtpClient::Quit), (TDone{smtpQuit, 0, true}));
  for (const char* line : {"> HELO client.test", "> MAIL FROM:<ann@x.test>", "> RCPT TO:<bob@y.test>", "> DATA"})
    EXPECT_EQ(peer.ReadLine(), line);
  const std::string stored = peer.ReadLine();
  ASSERT_EQ(stored.rfind("message ", 0), 0u) << stored;
  EXPECT_GT(std::atoi(stored.c_str() + 8), 3) << "headers and the three body lines";
  EXPECT_EQ(peer.ReadLine(), "> QUIT");
}

// An aborted request still completes, through the close: a single command
// with 10004, open and mail with 426 "Operation aborted."; and the owner can
// tell that completion from those of what it starts after the abort.
TEST(SmtpSession, AbortedRequestCompletesAsStale) {
  THostileSmtp peer({"stall"});
  TClient t(peer.Port());
  t.c.SetTimeOut(600);
  ASSERT_EQ(t.Run(&_TCustomSmtpClient::Open), (TDone{smtpConnect, 0, true}));
  t.done.clear();
  t.c.MailFrom();
  t.c.Abort();
  EXPECT_TRUE(PumpUntil([&] { return !t.done.empty(); }));
  EXPECT_EQ(t.done, (std::vector<TDone>{{smtpMailFrom, 10004, false}}));

  ASSERT_EQ(t.Run(&_TCustomSmtpClient::Open), (TDone{smtpConnect, 0, true}));
  t.done.clear();
  t.c.Mail();
  t.c.Abort();
  t.c.Open();  // started after the abort: its completion is current
  EXPECT_TRUE(PumpUntil([&] { return t.done.size() == 2; }));
  EXPECT_EQ(t.done, (std::vector<TDone>{{smtpMail, 426, false}, {smtpConnect, 0, true}}));
  EXPECT_EQ(t.c.ErrorMessage(), "");
}

// The relay times out a recipient whose host stalls and goes on to the next,
// which starts no lookup: what the aborted request still reports is not the
// next recipient's outcome.
TEST(SmtpSession, RelayLeavesTheLateCompletionOfARecipientItLeft) {
  MAIL_NAMESPACE_TEST();
  TMailHosts hosts({"--mx", "stall.test=127.0.0.3"});
  ASSERT_TRUE(hosts.Ready());
  THostileSmtp stall({"stall", "--bind", "127.0.0.3", "--port", "25"});
  ASSERT_EQ(stall.Port(), 25);
  TSmtpRelayServer relay(nullptr);
  relay.SetTimeOut(1);
  relay.SetDns("127.0.0.1");
  relay.SetFrom("ann@x.test");
  TStringList to, body;
  to.Add("a@stall.test");
  to.Add("b@");
  body.Add("Hello");
  relay.SetRecipients(to);
  relay.SetBody(body);
  std::vector<std::pair<int, int>> results;
  bool finished = false;
  relay.OnEMailProcessed = [&](TObject*, int Index, int Err) { results.emplace_back(Index, Err); };
  relay.OnFinished = [&](TObject*, bool) { finished = true; };
  relay.Send();
  EXPECT_TRUE(PumpUntil([&] { return finished; }, 30000));
  EXPECT_EQ(results, (std::vector<std::pair<int, int>>{{0, -2}, {1, -2}}));
}

}  // namespace
