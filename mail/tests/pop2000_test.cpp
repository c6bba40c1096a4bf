// The POP3 log-in check against twisted.mail's server and scripted peers
// (pop3peers.py) on loopback.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mail/pop2000.h"
#include "mail/tests/pop3peer.h"
#include "platform/core/sysutils.h"
#include "platform/net/tests/nettestutil.h"

namespace {

// Drives the POP3 check through Connect, Login and Quit and looks at the message count, the sizes
// and the last response after each step. TChecker sets up a client for one peer process, whose log
// shows what was really sent. A test builds its own peer and client, so no state passes between
// tests. Login needs a connection that Connect has accepted, and the count is -1 while no listing
// has been taken.
struct TChecker {
  TChecker(const TPop3Peer& Peer, const std::string& Password = "secret") {
    pop.SetHost("127.0.0.1");
    pop.SetPort(Peer.Port());
    pop.SetUserName("ann");
    pop.SetPassword(Password);
  }
  TPOP2000 pop{nullptr};
};

// The sizes of messages 1 to Count.
std::vector<int> Sizes(const TPOP2000& Pop, int Count) {
  std::vector<int> sizes;
  for (int n = 1; n <= Count; ++n) sizes.push_back(Pop.MessageSize(n));
  return sizes;
}

TEST(Pop2000, RealServerAcceptsGoodAndRefusesBadCredentials) {
  TPop3Peer server("twisted");
  TChecker good(server);
  ASSERT_TRUE(good.pop.Connect());
  ASSERT_TRUE(good.pop.Login()) << good.pop.GetLastResponse();
  EXPECT_EQ(good.pop.MessageCount(), 3);
  EXPECT_EQ(Sizes(good.pop, 3), (std::vector<int>{23, 518, 25}));
  EXPECT_TRUE(good.pop.Quit());
  // The count lasts as long as the session: after Quit it is back to -1, the same as before a
  // log-in.
  EXPECT_EQ(good.pop.MessageCount(), -1);

  TChecker bad(server, "wrong");
  ASSERT_TRUE(bad.pop.Connect());
  EXPECT_FALSE(bad.pop.Login());
  EXPECT_EQ(bad.pop.GetLastResponse().rfind("-ERR", 0), 0u) << bad.pop.GetLastResponse();
  EXPECT_EQ(bad.pop.MessageCount(), -1);
  // A refused password leaves the connection open, so Quit is still answered.
  EXPECT_TRUE(bad.pop.Quit());
}

TEST(Pop2000, CountIsTheLastListedMessage) {
  TPop3Peer server("good");
  TChecker c(server);
  ASSERT_TRUE(c.pop.Connect());
  ASSERT_TRUE(c.pop.Login());
  // The peer lists messages 1, 9 and 7 in that order, and the last line decides: the count is 7,
  // not the highest number or the number of lines.
  EXPECT_EQ(c.pop.MessageCount(), 7);
  // Numbers the listing left out have size 0. Message 9 was listed with 55, but past the count it
  // reads as 0 too.
  EXPECT_EQ(Sizes(c.pop, 9), (std::vector<int>{120, 0, 0, 0, 0, 0, 3120, 0, 0})) << "message 9 is past the count";
  EXPECT_TRUE(c.pop.Quit());
  EXPECT_FALSE(c.pop.Quit()) << "no longer connected";
  // The peer logs Python byte strings, so the CR and LF are compared as the written-out characters
  // \r\n.
  for (const char* line : {"'USER ann\\r\\n'", "'PASS secret\\r\\n'", "'LIST\\r\\n'", "'QUIT\\r\\n'"})
    EXPECT_EQ(server.ReadLine(), std::string("< b") + line);
}

TEST(Pop2000, GreetingMustBeginWithOkAndABlank) {
  TPop3Peer server("bare");
  TChecker c(server);
  EXPECT_FALSE(c.pop.Connect());
  // The refused greeting is kept as the last response, so a caller can show what the server said.
  EXPECT_EQ(c.pop.GetLastResponse(), "+OK\r\n");
  EXPECT_FALSE(c.pop.Login()) << "not connected";
}

// A server that closes while a reply is awaited ends the wait at once,
// unaccepted; the time-out (60 s) is not what ends it.
TEST(Pop2000, ServerClosingMidReplyFailsTheLogIn) {
  for (const char* mode : {"closeafteruser", "closemidlist"}) {
    SCOPED_TRACE(mode);
    TPop3Peer server(mode);
    TChecker c(server);
    ASSERT_TRUE(c.pop.Connect());
    const uint32_t start = GetTickCount();
    EXPECT_FALSE(c.pop.Login());
    // The bound is half the time-out, so a wait that ran its full length would fail here.
    EXPECT_LT(GetTickCount() - start, 30000u);
    EXPECT_EQ(c.pop.MessageCount(), -1);
    EXPECT_FALSE(c.pop.Quit());
  }
}

TEST(Pop2000, ProxyIsToldWhereToConnect) {
  TPop3Peer proxy("proxy");
  TPOP2000 pop(nullptr);
  pop.SetHost("mail.host");
  pop.SetProxyUsage(true);
  pop.SetProxyHost("127.0.0.1");
  pop.SetProxyPort(proxy.Port());
  pop.SetUserName("ann");
  pop.SetPassword("secret");
  ASSERT_TRUE(pop.Connect());
  // No port was set, so 110 is the default. The proxy gets this line first, and the log-in then
  // runs over the same connection.
  EXPECT_EQ(proxy.ReadLine(), "< b'mail.host 110\\r\\n'");
  EXPECT_TRUE(pop.Login());
}

TEST(Pop2000, SilenceAndRefusalEndTheConnectUnaccepted) {
  TPop3Peer silent("silent");
  TChecker quiet(silent);
  // One second, so that the silent peer does not hold the test for the default time-out.
  quiet.pop.SetTimeOut(1);
  EXPECT_FALSE(quiet.pop.Connect());

  TRefusingPort refusing;
  ASSERT_NE(refusing.Port(), 0);
  TPOP2000 pop(nullptr);
  pop.SetHost("127.0.0.1");
  pop.SetPort(refusing.Port());
  EXPECT_FALSE(pop.Connect());

  TPOP2000 nameless(nullptr);
  EXPECT_FALSE(nameless.Connect()) << "no host";
}

TEST(Pop2000, LineBreaksInTheCredentialsAreNeverSent) {
  TPop3Peer server("good");
  TChecker c(server);
  c.pop.SetUserName("ann\r\nDELE 1");
  ASSERT_TRUE(c.pop.Connect());
  EXPECT_FALSE(c.pop.Login());
  EXPECT_TRUE(c.pop.Quit());
  // QUIT is the first line the peer sees: the name was refused before any of USER was sent, and
  // the session stayed usable.
  EXPECT_EQ(server.ReadLine(), "< b'QUIT\\r\\n'");
}

TEST(Pop2000, DottedAddressLooksOnlyBeforeTheLastDot) {
  // The part after the last dot is not looked at, so "10.1.2.host" passes. Before it there must be
  // numbers with none empty, which rules out ".1" and "1..2".
  for (const char* dotted : {"127.0.0.1", "10.1.2.host", "1.2"}) EXPECT_TRUE(Mail2000::IsDottedAddress(dotted)) << dotted;
  for (const char* name : {"mail.host", "localhost", "1.mail.host", "", ".1", "1..2"})
    EXPECT_FALSE(Mail2000::IsDottedAddress(name)) << name;
}

}  // namespace
