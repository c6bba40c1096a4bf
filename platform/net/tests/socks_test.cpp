// Connecting through SOCKS proxies: microsocks for SOCKS 5, a scripted peer for SOCKS 4 and 4A.

#include <gtest/gtest.h>

#include "platform/net/netsocket.h"
#include "platform/net/tests/nettestutil.h"

namespace {

using NetSocket::TNetSocket;

// Records the proxy events next to the ordinary ones. Each proxy error is kept as number and
// message in one string, such as "20015 socks authentication failed", so one comparison covers
// both. The handlers hold the recorder's address, so it must stay in place while the socket runs.
struct TSocksRecorder {
  explicit TSocksRecorder(TNetSocket& s) {
    s.OnSessionConnected = [this](TObject*, uint16_t e) { connected.push_back(e); };
    s.OnSocksAuthState = [this](TObject*, TSocksAuthState a) { authStates.push_back(a); };
    s.OnSocksError = [this](TObject*, int e, const std::string& m) { errors.push_back(std::to_string(e) + " " + m); };
    s.OnDataAvailable = [this, &s](TObject*, uint16_t) { received += s.ReceiveStr(); };
    s.OnSessionClosed = [this](TObject*, uint16_t e) { closed.push_back(e); };
  }
  std::vector<uint16_t> connected, closed;
  std::vector<TSocksAuthState> authStates;
  std::vector<std::string> errors;
  std::string received;
};

// Runs microsocks as a child process on a given loopback port. The base class is constructed
// before port_, so the command line comes from a static function that touches no member. Tests
// call WaitListening before connecting, as the process needs time to open its port.
class TMicrosocks : public TPeerProcess {
public:
  TMicrosocks(int port, const std::vector<std::string>& extra) : TPeerProcess(Command(port, extra)), port_(port) {}
  int Port() const { return port_; }

private:
  static std::vector<std::string> Command(int port, const std::vector<std::string>& extra) {
    std::vector<std::string> args{"/usr/bin/microsocks", "-i", "127.0.0.1", "-p", std::to_string(port)};
    // The extra arguments follow the fixed ones: "-u" and "-P" with their values make the proxy
    // demand that login, and an empty list leaves it open to all.
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
  }
  int port_;
};

// Must come before ConnectThrough, which starts the connection with whatever is set by then.
void LogInAs(TNetSocket& s, const std::string& user, const std::string& password) {
  s.SetSocksAuthentication(socksAuthenticateUsercode);
  s.SetSocksUsercode(user);
  s.SetSocksPassword(password);
}

void ConnectThrough(TNetSocket& s, int proxyPort, const std::string& level, int targetPort) {
  s.SetSocksServer("127.0.0.1");
  s.SetSocksPort(std::to_string(proxyPort));
  s.SetSocksLevel(level);
  // A SOCKS 4 request has room for an IPv4 address only, so level 4 gets the address. Levels 4A
  // and 5 can carry a name, which leaves the lookup to the proxy.
  s.SetAddr(level == "4" ? "127.0.0.1" : "localhost");
  s.SetPort(std::to_string(targetPort));
  s.Connect();
}

TEST(NetSocketSocks, Socks5WithAPasswordConnectsAndEchoes) {
  TScriptedPeer echo({"echo"});
  TMicrosocks proxy(FreePort(), {"-u", "user", "-P", "secret"});
  ASSERT_TRUE(WaitListening(proxy.Port()));
  TNetSocket s(nullptr);
  TSocksRecorder r(s);
  LogInAs(s, "user", "secret");
  ConnectThrough(s, proxy.Port(), "5", echo.Port());
  ASSERT_TRUE(PumpUntil([&] { return !r.connected.empty(); }));
  EXPECT_EQ(r.connected, std::vector<uint16_t>{0});
  // The authentication events frame the login exchange, and the connect event with 0 follows only
  // when the proxy has also granted the request.
  EXPECT_EQ(r.authStates, (std::vector<TSocksAuthState>{socksAuthStart, socksAuthSuccess}));
  EXPECT_TRUE(r.errors.empty());
  s.SendStr("through the proxy");
  ASSERT_TRUE(PumpUntil([&] { return r.received == "through the proxy"; }));
}

TEST(NetSocketSocks, Socks5WrongPasswordFailsAndCloses) {
  TScriptedPeer echo({"echo"});
  TMicrosocks proxy(FreePort(), {"-u", "user", "-P", "secret"});
  ASSERT_TRUE(WaitListening(proxy.Port()));
  TNetSocket s(nullptr);
  TSocksRecorder r(s);
  LogInAs(s, "user", "wrong");
  ConnectThrough(s, proxy.Port(), "5", echo.Port());
  ASSERT_TRUE(PumpUntil([&] { return s.State() == wsClosed; }));
  EXPECT_EQ(r.errors, std::vector<std::string>{"20015 socks authentication failed"});
  // The failure is reported twice: with its text through OnSocksError, and as the code of
  // OnSessionConnected. No 0 comes before it, so a handler never takes the link to the proxy for a
  // connection to the target.
  EXPECT_EQ(r.connected, std::vector<uint16_t>{20015});
}

// Without authentication; with a user set, the greeting offers both methods,
// so a proxy that needs none still lets the connection through.
TEST(NetSocketSocks, Socks5WithoutAuthentication) {
  TScriptedPeer echo({"echo"});
  TMicrosocks proxy(FreePort(), {});
  ASSERT_TRUE(WaitListening(proxy.Port()));
  for (bool user : {false, true}) {
    SCOPED_TRACE(user ? "with a user" : "without a user");
    TNetSocket s(nullptr);
    TSocksRecorder r(s);
    if (user) LogInAs(s, "user", "secret");
    ConnectThrough(s, proxy.Port(), "5", echo.Port());
    ASSERT_TRUE(PumpUntil([&] { return !r.connected.empty(); }));
    EXPECT_EQ(r.connected, std::vector<uint16_t>{0});
    // With a user set, the proxy's choice of no login is reported as socksAuthNotRequired. Without
    // one, authentication never comes up and no event fires.
    EXPECT_EQ(r.authStates, user ? std::vector<TSocksAuthState>{socksAuthNotRequired} : std::vector<TSocksAuthState>{});
    s.SendStr("plain");
    ASSERT_TRUE(PumpUntil([&] { return r.received == "plain"; }));
  }
}

// The greeting's methods, and replies whose bound address is a name (up to
// 255 bytes), IPv4 or IPv6, each with application data right behind it.
TEST(NetSocketSocks, Socks5GreetingAndEveryKindOfBoundAddress) {
  // The greetings are in hex: 05 is the version, then comes the number of methods, then the
  // methods. So 05020002 offers two, 00 for none and 02 for user name and password, and 050100
  // offers none alone.
  const struct {
    const char* bound;
    bool user;
    const char* greeting;
  } cases[] = {{"name10", true, "05020002"}, {"name255", true, "05020002"}, {"ipv4", false, "050100"}, {"ipv6", false, "050100"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bound);
    TScriptedPeer proxy({"socks5open", c.bound});
    TNetSocket s(nullptr);
    TSocksRecorder r(s);
    // Setting the mode is enough to offer the password method. No name or password is given,
    // because this proxy picks the method without a login.
    if (c.user) s.SetSocksAuthentication(socksAuthenticateUsercode);
    ConnectThrough(s, proxy.Port(), "5", 21);
    // Waits for both events, since the early bytes can arrive together with the reply or shortly
    // after it. A wrong length for the bound address would leave address bytes in the data or
    // swallow part of "early".
    ASSERT_TRUE(PumpUntil([&] { return !r.connected.empty() && !r.received.empty(); }));
    EXPECT_EQ(proxy.ReadLine(), c.greeting);
    EXPECT_EQ(r.connected, std::vector<uint16_t>{0});
    EXPECT_TRUE(r.errors.empty());
    EXPECT_EQ(r.authStates, c.user ? std::vector<TSocksAuthState>{socksAuthNotRequired} : std::vector<TSocksAuthState>{});
    EXPECT_EQ(r.received, "early") << "bytes behind the reply are the first data";
    s.SendStr(" and after");
    // The received text accumulates, so the comparison also proves that the early bytes were
    // delivered only once.
    ASSERT_TRUE(PumpUntil([&] { return r.received == "early and after"; }));
  }
}

// A proxy that closes before granting the connection fails the connect with an
// error, whatever stage it had reached; it is no clean close.
TEST(NetSocketSocks, Socks5ProxyClosingBeforeTheGrantIsAnError) {
  for (const char* stage : {"greeting", "auth", "request"}) {
    SCOPED_TRACE(stage);
    TScriptedPeer proxy({"socks5close", stage});
    TNetSocket s(nullptr);
    TSocksRecorder r(s);
    LogInAs(s, "user", "secret");
    ConnectThrough(s, proxy.Port(), "5", 21);
    ASSERT_TRUE(PumpUntil([&] { return !r.closed.empty(); }));
    // Pumps on after the close, so that a repeated error or close would show up in the exact
    // comparisons below.
    PumpFor(50);
    EXPECT_EQ(r.errors, std::vector<std::string>{"20014 socks server closed the connection"});
    EXPECT_EQ(r.connected, std::vector<uint16_t>{SOCKS_CLOSED_ERROR});
    // Both events carry the error: the connect event because the target was never reached, and the
    // close event because the link to the proxy ended without a grant.
    EXPECT_EQ(r.closed, std::vector<uint16_t>{SOCKS_CLOSED_ERROR});
    EXPECT_EQ(s.State(), wsClosed);
    // Only at this stage is the login under way when the proxy goes, so the start must be followed
    // by a failure and not be left open.
    if (std::string(stage) == "auth") {
      EXPECT_EQ(r.authStates, (std::vector<TSocksAuthState>{socksAuthStart, socksAuthFailure}));
    }
  }
}

TEST(NetSocketSocks, Socks4AndSocks4ARequestsAndReplies) {
  // The reply is the proxy's result code in hex: 5a grants the request, and the other codes refuse
  // it. Each refusal has its own error, 5b giving 20016 and 5c giving 20008.
  struct Case {
    const char* level;
    const char* reply;
    uint16_t connected;
  } cases[] = {{"4A", "5a", 0}, {"4A", "5b", 20016}, {"4", "5a", 0}, {"4", "5c", 20008}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.level) + " " + c.reply);
    TScriptedPeer proxy({"socks4", c.reply});
    TNetSocket s(nullptr);
    TSocksRecorder r(s);
    s.SetSocksUsercode("u");
    // The port 0x1234 has two different bytes, so a swapped byte order would be visible in the
    // request.
    ConnectThrough(s, proxy.Port(), c.level, 0x1234);
    ASSERT_TRUE(PumpUntil([&] { return !r.connected.empty(); }));
    EXPECT_EQ(r.connected, std::vector<uint16_t>{c.connected});
    const std::string hexHost = "6c6f63616c686f7374";  // "localhost"
    // The request in hex is 04 for the version, 01 for connect, 1234 for the port, four address
    // bytes, then 75 for "u" and a closing 00. Level 4 sends 7f000001, which is 127.0.0.1. Level
    // 4A sends 00000001, an address that cannot be real, to announce the host name that follows
    // with its own 00.
    EXPECT_EQ(proxy.ReadLine(), std::string(c.level) == "4A" ? "04011234000000017500" + hexHost + "00" : "040112347f0000017500");
    if (c.connected == 0) {
      s.SendStr("after the grant");
      ASSERT_TRUE(PumpUntil([&] { return r.received == "after the grant"; }));
    } else {
      EXPECT_TRUE(PumpUntil([&] { return s.State() == wsClosed; }));
    }
  }
}

TEST(NetSocketSocks, SettingsAreCheckedAndForgottenAfterAClose) {
  TNetSocket s(nullptr);
  std::string error;
  // While a handler is assigned, a bad setting calls it and throws nothing, and the old value
  // stays: "4b" is refused and the level is still "4A".
  s.OnError = [&](TObject*) { error = "reported"; };
  s.SetSocksLevel("4a");
  EXPECT_EQ(s.SocksLevel(), "4A");
  s.SetSocksLevel("4b");
  EXPECT_EQ(error, "reported");
  EXPECT_EQ(s.SocksLevel(), "4A");
  // Without a handler the same kind of mistake raises ESocketException, whose message can then be
  // checked.
  s.OnError = nullptr;
  try {
    s.SetSocksLevel("6");
  } catch (const NetSocket::ESocketException& e) {
    error = e.Message();
  }
  EXPECT_EQ(error, "Invalid socks level. Must be 4, 4A or 5.");
  s.SetSocksServer(" 127.0.0.1 ");
  EXPECT_EQ(s.SocksServer(), "127.0.0.1");
  s.SetSocksPort(std::to_string(FreePort()));
  s.SetAddr("127.0.0.1");
  s.SetPort(std::to_string(FreePort()));
  // Nothing has to listen on either port, because the socket is closed before any answer is
  // handled. The close puts the proxy settings back: no server, and level 5.
  s.Connect();
  s.Close();
  EXPECT_EQ(s.SocksServer(), "");
  EXPECT_EQ(s.SocksLevel(), "5");
}

}  // namespace
