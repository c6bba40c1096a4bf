// The Windows Sockets stand-in itself: notifications, handles and descriptors.

#include <gtest/gtest.h>

#include <netdb.h>

#include <set>

#include "platform/gui/window/messageloop.h"
#include "platform/net/dnsservers.h"
#include "platform/net/netsocket.h"
#include "platform/net/tests/nettestutil.h"
#include "platform/net/winsockerrors.h"

namespace {

// Pairs one WSAStartup with one WSACleanup for the scope of a test, even when an ASSERT leaves it
// early. The number 0x0101 asks for version 1.1. Starts are counted for the whole process, so one
// left over would upset the test that expects a count of zero.
struct TStartup {
  TStartup() {
    ws::WSADATA data;
    ws::WSAStartup(0x0101, &data);
  }
  ~TStartup() { ws::WSACleanup(); }
};

TEST(WinsockStandIn, TwoThousandConnectionsLeakNothingAndClosedHandlesHearNothing) {
  TScriptedPeer peer({"acceptclose"});
  TStartup startup;
  std::set<ws::SOCKET> open;
  int delivered = 0, toClosed = 0;
  // WParam carries the handle that a notification is for. One whose handle is no longer in the
  // open set reached a closed socket and is counted in toClosed.
  HWND wnd = AllocateHWnd([&](TMessage& m) {
    if (m.Msg != WM_USER + 1) return;
    ++delivered;
    if (!open.count(m.WParam)) ++toClosed;
  });
  // Taken once the peer and the window exist, so whatever they hold is part of the baseline.
  const int descriptors = OpenDescriptorCount();
  const sockaddr_in to = Loopback(peer.Port());
  std::set<ws::SOCKET> seen;
  for (int i = 0; i < 2000; ++i) {
    ws::SOCKET s = ws::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    ASSERT_NE(s, ws::INVALID_SOCKET);
    // Handles must not repeat although the system reuses descriptor numbers, or a message still
    // queued for a closed socket could be taken for one of a new socket.
    EXPECT_TRUE(seen.insert(s).second) << "handle " << s << " given out twice";
    open.insert(s);
    ASSERT_EQ(ws::WSAAsyncSelect(s, wnd, WM_USER + 1, ws::FD_READ | ws::FD_WRITE | ws::FD_CONNECT | ws::FD_CLOSE), 0);
    // WSAAsyncSelect has made the socket non-blocking, so a connect that starts properly still
    // returns SOCKET_ERROR, with WSAEWOULDBLOCK as the sign that it is under way.
    EXPECT_EQ(ws::connect(s, reinterpret_cast<const sockaddr*>(&to), sizeof to), ws::SOCKET_ERROR);
    EXPECT_EQ(ws::WSAGetLastError(), ws::WSAEWOULDBLOCK);
    // True for 667 of the 2000 rounds, which covers both closing after events were handled and
    // closing with events still queued.
    if (i % 3 == 0) {  // some notifications arrive while open, others are left queued
      ProcessPendingMessages();
      ProcessPendingMessages();
    }
    // Removed before closesocket, so that anything delivered from the close onwards counts as
    // late.
    open.erase(s);
    ASSERT_EQ(ws::closesocket(s), 0);
  }
  PumpFor(100);
  // Without this, the check for late messages would also pass if no notification had ever arrived.
  EXPECT_GT(delivered, 0);
  EXPECT_EQ(toClosed, 0);
  EXPECT_EQ(OpenDescriptorCount(), descriptors);
  EXPECT_EQ(ws::OpenSocketCount(), 0);
  DeallocateHWnd(wnd);
}

TEST(WinsockStandIn, NotificationsFireOnceAndAreReArmedByTheirCall) {
  TScriptedPeer echo({"echo"});
  TStartup startup;
  std::vector<uint16_t> events;
  HWND wnd = AllocateHWnd([&](TMessage& m) {
    // The low word of LParam holds the event and the high word its error code, which this test
    // does not look at.
    if (m.Msg == WM_USER + 1) events.push_back(LoWord(static_cast<uintptr_t>(m.LParam)));
  });
  ws::SOCKET s = ws::socket(AF_INET, SOCK_STREAM, 0);
  ws::WSAAsyncSelect(s, wnd, WM_USER + 1, ws::FD_READ | ws::FD_WRITE | ws::FD_CONNECT | ws::FD_CLOSE);
  const sockaddr_in to = Loopback(echo.Port());
  ws::connect(s, reinterpret_cast<const sockaddr*>(&to), sizeof to);
  ASSERT_TRUE(PumpUntil([&] { return events.size() >= 2; }));
  PumpFor(50);
  EXPECT_EQ(events, (std::vector<uint16_t>{ws::FD_CONNECT, ws::FD_WRITE})) << "an idle writable socket stays quiet";
  events.clear();
  ASSERT_EQ(ws::send(s, "abc", 3, 0), 3);
  ASSERT_TRUE(PumpUntil([&] { return !events.empty(); }));
  PumpFor(50);
  EXPECT_EQ(events, std::vector<uint16_t>{ws::FD_READ}) << "no second FD_READ before recv";
  char buf[8];
  uint32_t waiting = 0;
  ASSERT_EQ(ws::ioctlsocket(s, FIONREAD, &waiting), 0);
  EXPECT_EQ(waiting, 3u);
  // Takes two of the three bytes. The one left behind makes recv post a new FD_READ without any
  // new data from the peer.
  EXPECT_EQ(ws::recv(s, buf, 2, 0), 2);
  ASSERT_TRUE(PumpUntil([&] { return events.size() == 2; }));
  EXPECT_EQ(events.back(), ws::FD_READ) << "recv re-arms while bytes still wait";
  // This read empties the socket, so no FD_READ may follow, and the later comparison with a lone
  // FD_CLOSE confirms it.
  EXPECT_EQ(ws::recv(s, buf, 8, 0), 1);
  events.clear();
  ws::shutdown(s, SHUT_WR);  // the echo peer closes in turn
  ASSERT_TRUE(PumpUntil([&] { return !events.empty(); }));
  PumpFor(50);
  EXPECT_EQ(events, std::vector<uint16_t>{ws::FD_CLOSE});
  ws::closesocket(s);
  // A closed handle stays invalid: closing it again fails with WSAENOTSOCK and cannot hit another
  // socket.
  EXPECT_EQ(ws::closesocket(s), ws::SOCKET_ERROR);
  EXPECT_EQ(ws::WSAGetLastError(), ws::WSAENOTSOCK);
  DeallocateHWnd(wnd);
}

TEST(WinsockStandIn, ErrnoMapsToTheWinsockNumbers) {
  // Several errno values share a number: EAGAIN and EINPROGRESS both give 10035, and ECONNRESET
  // and EPIPE both give 10054. The mapping therefore cannot be reversed.
  struct Case {
    int errnoValue, wsa;
  } cases[] = {{EAGAIN, 10035}, {EINPROGRESS, 10035}, {ECONNREFUSED, 10061}, {ETIMEDOUT, 10060},
               {ENETUNREACH, 10051}, {EHOSTUNREACH, 10065}, {ECONNRESET, 10054}, {EPIPE, 10054},
               {ENOTCONN, 10057}, {ECONNABORTED, 10053}, {EADDRINUSE, 10048}, {EADDRNOTAVAIL, 10049},
               {EBADF, 10038}, {EINVAL, 10022}, {EMSGSIZE, 10040}, {ENOBUFS, 10055}, {EACCES, 10013},
               {EINTR, 10004}, {EMFILE, 10024}, {EISCONN, 10056}, {EALREADY, 10037}};
  for (const Case& c : cases) EXPECT_EQ(ws::ErrorFromErrno(c.errnoValue), c.wsa) << c.errnoValue;
  EXPECT_EQ(ws::ErrorFromLookup(EAI_NONAME, 0), 11001);
  EXPECT_EQ(ws::ErrorFromLookup(EAI_AGAIN, 0), 11002);
  EXPECT_EQ(ws::ErrorFromLookup(EAI_FAIL, 0), 11003);
  EXPECT_EQ(ws::ErrorFromLookup(EAI_NODATA, 0), 11004);
}

TEST(WinsockStandIn, CallsBeforeStartUpFailAndDnsServersComeFromResolvConf) {
  // The count belongs to the process, so every earlier test must have undone its start. Otherwise
  // the socket call below would succeed and prove nothing.
  ASSERT_EQ(ws::StartupCount(), 0);
  EXPECT_EQ(ws::socket(AF_INET, SOCK_STREAM, 0), ws::INVALID_SOCKET);
  EXPECT_EQ(ws::WSAGetLastError(), ws::WSANOTINITIALISED);

  testsupport::TempDir dir;
  const std::string conf = dir.File("resolv.conf");
  // The comment, the search line and the IPv6 server are to be passed over, and the two IPv4
  // servers kept in file order.
  testsupport::WriteFile(conf, "# comment\nnameserver 10.1.2.3\nnameserver ::1\nsearch example\nnameserver 192.168.0.1\n");
  setenv("LUMORA_RESOLV_CONF", conf.c_str(), 1);
  EXPECT_EQ(SystemDnsServers(), (std::vector<std::string>{"10.1.2.3", "192.168.0.1"}));
  // The variable applies to the whole process, so it is removed before other tests can read the
  // temporary file's path from it.
  unsetenv("LUMORA_RESOLV_CONF");
}

TEST(NetSocketPeers, ASocketOpenedRightAfterAnotherClosedSeesOnlyItsOwnEvents) {
  TScriptedPeer first({"lines", "for A only"}), second({"silent"});
  NetSocket::TNetSocket a(nullptr), b(nullptr);
  std::string bReceived;
  int bConnected = 0, bClosed = 0;
  bool aConnected = false;
  // Seen through the event: on a busy machine A may be closed again by the time the loop looks.
  a.OnSessionConnected = [&](TObject*, uint16_t) { aConnected = true; };
  b.OnSessionConnected = [&](TObject*, uint16_t) { ++bConnected; };
  b.OnSessionClosed = [&](TObject*, uint16_t) { ++bClosed; };
  b.OnDataAvailable = [&](TObject*, uint16_t) { bReceived += b.ReceiveStr(); };
  a.SetAddr("127.0.0.1");
  a.SetPort(first.PortText());
  a.Connect();
  ASSERT_TRUE(PumpUntil([&] { return aConnected; }));
  // Sleeping without pumping lets A's data and close pile up unhandled, so that closing A leaves
  // events in flight.
  usleep(100000);  // A's data and close are waiting in the kernel, its notifications about to be queued
  ProcessPendingMessages();
  a.Close();
  b.SetAddr("127.0.0.1");
  b.SetPort(second.PortText());
  // B opens straight after A's close and may get the descriptor number that A has just given up. A
  // late event matched by that number would reach B as data or as a close.
  b.Connect();
  PumpFor(300);
  EXPECT_EQ(bConnected, 1);
  EXPECT_EQ(bClosed, 0);
  EXPECT_EQ(bReceived, "");
  EXPECT_EQ(b.State(), wsConnected);
}

}  // namespace
