// The older socket generation, alone and side by side with the newer one.

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/net/netsocket.h"
#include "platform/net/tests/nettestutil.h"
#include "platform/net/unetsocket.h"

namespace {

// Sends one message once connected and gathers what the echo returns; it works with either
// generation because both have the same events and setters. The handlers capture this, so the
// session must outlive any event its socket can still fire.
template <class S>
struct TEchoSession {
  TEchoSession(S& s, int port, std::string text) : socket(s), message(std::move(text)) {
    s.OnSessionConnected = [this](TObject*, uint16_t e) {
      // After a failed connect nothing is sent, so Done stays false and the waiting test runs into
      // its time-out.
      if (e == 0) socket.SendStr(message);
    };
    s.OnDataAvailable = [this](TObject*, uint16_t) { received += socket.ReceiveStr(); };
    s.OnDataSent = [this](TObject*, uint16_t) { ++dataSent; };
    s.SetAddr("127.0.0.1");
    s.SetPort(std::to_string(port));
  }
  bool Done() const { return received == message; }
  S& socket;
  std::string message, received;
  int dataSent = 0;
};

TEST(SocketGenerations, BothRunAtOnceWhicheverCreatesTheFirstSocket) {
  TScriptedPeer echo({"echo"});
  for (bool olderFirst : {true, false}) {
    SCOPED_TRACE(olderFirst ? "older first" : "newer first");
    std::unique_ptr<UNetSocket::_TNetSocket> older;
    std::unique_ptr<NetSocket::TNetSocket> newer;
    if (olderFirst) older = std::make_unique<UNetSocket::_TNetSocket>(nullptr);
    newer = std::make_unique<NetSocket::TNetSocket>(nullptr);
    if (!olderFirst) older = std::make_unique<UNetSocket::_TNetSocket>(nullptr);
    // Each session sends its own letter, so bytes that reached the wrong socket would make the
    // comparison fail.
    TEchoSession<UNetSocket::_TNetSocket> mail(*older, echo.Port(), std::string(100000, 'm'));
    TEchoSession<NetSocket::TNetSocket> ftp(*newer, echo.Port(), std::string(100000, 'f'));
    older->Connect();
    newer->Connect();
    ASSERT_TRUE(PumpUntil([&] { return mail.Done() && ftp.Done(); }));
    // The newer socket reports its queue sent from the loop; the older one only after Winsock asked it to wait.
    EXPECT_GE(ftp.dataSent, 2);
    // The sockets go while their sessions still exist, since closing may fire handlers that point
    // into them. With both gone, neither generation may leave a startup behind.
    older.reset();
    newer.reset();
    EXPECT_EQ(ws::StartupCount(), 0);
  }
}

TEST(SocketGenerations, OlderGenerationTakesAHostStartingWithADigitForAnAddress) {
  UNetSocket::_TNetSocket s(nullptr);
  s.SetAddr("1x.example");
  s.SetPort("25");
  std::string error;
  try {
    // Without an OnError handler the failure is thrown; once one is set below, the same call
    // reports it there and returns with the socket closed.
    s.Connect();
  } catch (const UNetSocket::ESocketException& e) {
    error = e.Message();
  }
  EXPECT_EQ(error, "connect: NetSocketResolveHost: '1x.example' Invalid IP address.");
  bool reported = false;
  s.OnError = [&](TObject*) { reported = true; };
  s.Connect();
  EXPECT_TRUE(reported);
  EXPECT_EQ(s.State(), wsClosed);
}

TEST(SocketGenerations, LocalHostNameIsTheSystemsHostName) {
  char name[256] = {};
  // The last byte is left out and stays zero, because a truncated name need not be terminated.
  gethostname(name, sizeof name - 1);
  EXPECT_EQ(UNetSocket::LocalHostName(), std::string(name).substr(0, 63));
}

}  // namespace
