// The MX query against a dnslib responder and against hand-made datagrams
// (dnspeers.py) on loopback.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "mail/dnsquery.h"
#include "platform/net/tests/nettestutil.h"

namespace {

class TDnsPeer : public TPeerProcess {
public:
  explicit TDnsPeer(const std::vector<std::string>& ModeAndArgs) : TPeerProcess(Command(ModeAndArgs)) {
    port_ = ReadLine(10000);
  }
  const std::string& Port() const { return port_; }

  static std::vector<std::string> Command(const std::vector<std::string>& ModeAndArgs) {
    std::vector<std::string> args{"/usr/bin/python3", testsupport::SourceDir() + "/mail/tests/dnspeers.py"};
    args.insert(args.end(), ModeAndArgs.begin(), ModeAndArgs.end());
    return args;
  }

private:
  std::string port_;
};

// A query object pointed at the peer, counting its completions.
struct TAsked {
  explicit TAsked(const TDnsPeer& Peer) {
    query.SetAddr("127.0.0.1");
    query.SetPort(Peer.Port());
    query.OnRequestDone = [this](TObject* Sender, uint16_t Error) {
      EXPECT_EQ(Sender, &query);
      ++events;
      error = Error;
    };
  }
  // Asks and waits for the first completion; false when none came.
  bool Ask(const std::string& Domain) {
    const int before = events;
    id = query.QueryMX(Domain);
    return PumpUntil([&] { return events > before; });
  }
  _TDnsQuery query{nullptr};
  int events = 0;
  uint16_t error = 0xFFFF;
  uint16_t id = 0;
};

TEST(DnsQuery, AsksTheResponderAndDecodesTheCompressedExchange) {
  TDnsPeer peer({"zone", "example.com. 300 IN MX 10 mx.example.com."});
  TAsked asked(peer);
  ASSERT_TRUE(asked.Ask("example.com"));
  EXPECT_EQ(asked.error, 0);
  EXPECT_EQ(asked.query.ResponseANCount(), 1);
  EXPECT_EQ(asked.query.GetAnswerType(0), 15);
  EXPECT_EQ(asked.query.GetAnswerListIndex(0), 0);
  EXPECT_EQ(asked.query.GetMXHostName(0), "mx.example.com");
  EXPECT_EQ(asked.query.Answer().MXPreference[0], 10);
  EXPECT_EQ(peer.ReadLine(), "query 29 " + std::to_string(asked.id));

  // A trailing dot is dropped: the same 29 bytes.
  ASSERT_TRUE(asked.Ask("example.com."));
  EXPECT_EQ(asked.query.GetMXHostName(0), "mx.example.com");
  EXPECT_EQ(peer.ReadLine(), "query 29 " + std::to_string(asked.id));
  EXPECT_EQ(asked.events, 2);
}

// Each query an id of its own drawn at random (RFC 5452), never a count.
TEST(DnsQuery, IdsAreDrawnAtRandom) {
  TDnsPeer peer({"zone", "example.com. 300 IN MX 10 mx.example.com."});
  TAsked asked(peer);
  std::vector<int> ids;
  for (int i = 0; i < 8; ++i) {
    ASSERT_TRUE(asked.Ask("example.com"));
    EXPECT_EQ(peer.ReadLine(), "query 29 " + std::to_string(asked.id));
    ids.push_back(asked.id);
  }
  std::vector<int> steps;
  for (size_t i = 1; i < ids.size(); ++i) steps.push_back((ids[i] - ids[i - 1] + 65536) % 65536);
  // Seven equal steps (a counter, or one id again and again) come by chance once in 2^112.
  EXPECT_NE(std::count(steps.begin(), steps.end(), steps[0]), 7) << testing::PrintToString(ids);
}

// A truncated answer is asked again over TCP, where it comes whole, however long.
TEST(DnsQuery, TruncatedAnswerIsAskedAgainOverTcp) {
  TDnsPeer cut({"raw", "tc"});
  TAsked asked(cut);
  ASSERT_TRUE(asked.Ask("example.com"));
  EXPECT_EQ(asked.error, 0);
  EXPECT_EQ(asked.query.GetMXHostName(0), "tcp.example.com");
  EXPECT_EQ(cut.ReadLine(), "query 29 " + std::to_string(asked.id));
  EXPECT_EQ(cut.ReadLine(), "tcp query 29 " + std::to_string(asked.id));
  EXPECT_EQ(asked.events, 1);

  std::string zone;
  for (int i = 0; i < 30; ++i)
    zone += "example.com. MX " + std::to_string(i) + " exchanger-with-a-long-name-" + std::to_string(i) +
            ".example.net.\n";
  TDnsPeer big({"zone", zone});
  TAsked whole(big);
  ASSERT_TRUE(whole.Ask("example.com"));
  EXPECT_EQ(whole.error, 0);
  EXPECT_EQ(whole.query.Answer().MXCount, 30);
  EXPECT_EQ(whole.query.GetMXHostName(29), "exchanger-with-a-long-name-29.example.net");
  EXPECT_EQ(big.ReadLine(), "query 29 " + std::to_string(whole.id));
  EXPECT_EQ(big.ReadLine(), "tcp query 29 " + std::to_string(whole.id));
}

TEST(DnsQuery, ListsOtherRecordsWithoutStoringThem) {
  TDnsPeer peer({"zone", "example.com. CNAME alias.example.com.\nexample.com. MX 10 mx.example.com.\n"
                         "example.com. A 192.0.2.7"});
  TAsked asked(peer);
  ASSERT_TRUE(asked.Ask("example.com"));
  EXPECT_EQ(asked.error, 0);
  EXPECT_EQ(asked.query.ResponseANCount(), 3);
  EXPECT_EQ(asked.query.GetAnswerType(0), 5);
  EXPECT_EQ(asked.query.GetAnswerListIndex(0), -1);
  EXPECT_EQ(asked.query.GetAnswerType(1), 15);
  EXPECT_EQ(asked.query.GetAnswerListIndex(1), 0);
  EXPECT_EQ(asked.query.GetAnswerType(2), 1);
  EXPECT_EQ(asked.query.GetAnswerListIndex(2), 0);
  const uint8_t* address = reinterpret_cast<const uint8_t*>(&asked.query.Answer().Address[0]);
  EXPECT_EQ(std::string(address, address + 4), std::string("\xc0\x00\x02\x07", 4)) << "kept in network order";
}

TEST(DnsQuery, NameErrorIsAnAnswerWithoutRecords) {
  TDnsPeer peer({"zone", "other.test. MX 10 mx.other.test."});
  TAsked asked(peer);
  ASSERT_TRUE(asked.Ask("example.com"));
  EXPECT_EQ(asked.error, 0);
  EXPECT_EQ(asked.query.ResponseANCount(), 0);
  EXPECT_EQ(asked.query.Answer().ResponseCode, 3);
  EXPECT_EQ(asked.query.GetMXHostName(0), "");
}

// Each peer sends one datagram, then the real answer. What is not the
// answer to the query is dropped and the real answer taken; a name whose
// pointers loop or point forward ends the answer with an error, and the
// answer is taken then: what follows it is not.
TEST(DnsQuery, TakesOnlyTheAnswerAndEndsMalformedOnesWithAnError) {
  struct {
    const char* first;
    uint16_t error;
    const char* host;
  } cases[] = {
      {"spoof", 0, "mx.example.com"},       {"wrongid", 0, "mx.example.com"},
      {"question", 0, "mx.example.com"},    {"noresponse", 0, "mx.example.com"},
      {"short", 0, "mx.example.com"},       {"selfpointer", kDnsMalformedAnswer, ""},
      {"pastend", kDnsMalformedAnswer, ""}, {"loop", kDnsMalformedAnswer, ""},
      {"label200", kDnsMalformedAnswer, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    TDnsPeer peer({"raw", c.first, "good"});
    TAsked asked(peer);
    ASSERT_TRUE(asked.Ask("example.com"));
    EXPECT_EQ(asked.error, c.error);
    EXPECT_EQ(asked.query.GetMXHostName(0), c.host);
    EXPECT_EQ(asked.events, 1);
  }
}

TEST(DnsQuery, AnAnswerCountBeyondTheRecordsKeepsWhatCame) {
  TDnsPeer peer({"raw", "count65535"});
  TAsked asked(peer);
  ASSERT_TRUE(asked.Ask("example.com"));
  EXPECT_EQ(asked.error, 0);
  EXPECT_EQ(asked.query.ResponseANCount(), 65535);
  EXPECT_EQ(asked.query.Answer().MXCount, 3);
  EXPECT_EQ(asked.query.GetMXHostName(0), "mx1.example.com");
  EXPECT_EQ(asked.query.GetMXHostName(2), "mx3.example.com");
  EXPECT_EQ(asked.query.GetAnswerType(3), 0);
}

TEST(DnsQuery, RefusesNamesThatMakeNoQuery) {
  std::vector<std::string> names{"", ".", "a..b", "a.b.."};
  names.push_back(std::string(64, 'a').append(".com"));
  names.emplace_back();  // four labels of 63 bytes and "com": 259 bytes
  for (int i = 0; i < 4; ++i) names.back().append(63, 'a').append(".");
  names.back().append("com");
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    _TDnsQuery query(nullptr);
    query.SetAddr("127.0.0.1");
    EXPECT_THROW(query.QueryMX(name), Exception);
  }
}

TEST(DnsQuery, ReadsOutsideTheTablesGiveTheirDefaults) {
  _TDnsQuery query(nullptr);
  for (int i : {-1, 50}) {
    EXPECT_EQ(query.GetAnswerType(i), 0);
    EXPECT_EQ(query.GetAnswerListIndex(i), 0);
    EXPECT_EQ(query.GetMXHostName(i), "");
  }
}

}  // namespace
