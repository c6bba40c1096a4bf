// The newer socket against real peers on loopback.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <QCryptographicHash>

#include "platform/net/netsocket.h"
#include "platform/net/tests/nettestutil.h"

namespace {

using NetSocket::TNetSocket;

// A socket with every event recorded.
struct TRecorder {
  // The handlers keep this recorder's address, and the read handler keeps the socket's as well, so
  // neither object may move while events can still fire. A test that assigns a handler of its own
  // after this point replaces the recorded one.
  explicit TRecorder(TNetSocket& s) {
    s.OnSessionConnected = [this](TObject*, uint16_t e) { connected.push_back(e); };
    s.OnSessionClosed = [this](TObject*, uint16_t e) { closed.push_back(e); };
    s.OnDataSent = [this](TObject*, uint16_t e) { sent.push_back(e); };
    s.OnSendData = [this](TObject*, int n) { chunks.push_back(n); };
    // Each event does one read of at most 65536 bytes. Zero at the end of the data and a negative
    // result on error leave the received text as it is.
    s.OnDataAvailable = [this, &s](TObject*, uint16_t) {
      char buf[65536];
      int n = s.Receive(buf, sizeof buf);
      if (n > 0) received.append(buf, static_cast<size_t>(n));
    };
    s.OnDnsLookupDone = [this](TObject*, uint16_t e) { lookups.push_back(e); };
  }
  std::vector<uint16_t> connected, closed, sent, lookups;
  std::vector<int> chunks;
  std::string received;
};

// Only starts the connection. Over TCP the outcome arrives through OnSessionConnected once the
// caller pumps messages, so a test can still assign handlers after this returns.
void ConnectTo(TNetSocket& s, int port) {
  s.SetAddr("127.0.0.1");
  s.SetPort(std::to_string(port));
  s.Connect();
}

// A linear congruential generator with a fixed seed, so the same length gives the same bytes in
// every run. The unsigned product wraps modulo 2^32 by rule. The first step gives 3554416254, and
// its bits 16 to 23 make the first byte, 0xDC.
std::string Pattern(size_t n) {
  std::string data(n, '\0');
  uint32_t x = 12345;
  for (char& c : data) c = static_cast<char>((x = x * 1103515245 + 12345) >> 16);
  return data;
}

TEST(NetSocketPeers, EchoSendsInChunksAndGetsEveryByteBack) {
  TScriptedPeer echo({"echo"});
  TNetSocket s(nullptr);
  TRecorder r(s);
  ConnectTo(s, echo.Port());
  EXPECT_EQ(s.State(), wsConnecting);
  ASSERT_TRUE(PumpUntil([&] { return !r.connected.empty(); }));
  EXPECT_EQ(r.connected, std::vector<uint16_t>{0});
  EXPECT_EQ(s.State(), wsConnected);
  // Lets the notifications that follow the connect run out, so the lists cleared next hold only
  // what the 5000-byte send causes.
  PumpFor(20);
  r.chunks.clear();
  r.sent.clear();
  const std::string data = Pattern(5000);
  EXPECT_EQ(s.Send(data.data(), 5000), 5000);
  // OnSendData fires once per chunk: 3 * 1514 = 4542, and the remaining 458 bytes make the last
  // one.
  EXPECT_EQ(r.chunks, (std::vector<int>{1514, 1514, 1514, 458}));
  EXPECT_TRUE(r.sent.empty()) << "OnDataSent comes from the message loop, never from inside Send";
  ASSERT_TRUE(PumpUntil([&] { return r.received.size() >= data.size(); }));
  EXPECT_EQ(r.received, data);
  // Four chunks went out but there is a single report, because OnDataSent speaks for the emptied
  // queue and not for a chunk.
  EXPECT_EQ(r.sent, std::vector<uint16_t>{0});
  EXPECT_EQ(s.GetPeerAddr(), "127.0.0.1");
  EXPECT_EQ(s.GetPeerPort(), echo.PortText());

  // An empty send still reports the queue sent once, later.
  r.sent.clear();
  EXPECT_EQ(s.Send(nullptr, 0), 0);
  EXPECT_TRUE(r.sent.empty());
  ASSERT_TRUE(PumpUntil([&] { return !r.sent.empty(); }));
  // Keeps pumping after the first report, so that a second one would have time to show up in the
  // count.
  PumpFor(20);
  EXPECT_EQ(r.sent.size(), 1u);

  // Settings are refused while connected.
  std::string error;
  // No OnError handler is assigned here, so the refusal comes out as an exception. If SetPort
  // simply returned, error would stay empty and the comparison below would fail.
  try {
    s.SetPort("21");
  } catch (const NetSocket::ESocketException& e) {
    error = e.Message();
  }
  EXPECT_EQ(error, "Cannot change Port if not closed");
  EXPECT_EQ(s.Port(), echo.PortText());

  s.Close();
  EXPECT_EQ(s.State(), wsClosed);
  // Nothing was pumped since Close, so the close event must have fired inside that call.
  EXPECT_EQ(r.closed, std::vector<uint16_t>{0});
  // After a close the same address and port must be assigned again, and that counts.
  ConnectTo(s, echo.Port());
  EXPECT_EQ(s.State(), wsConnecting);
}

TEST(NetSocketPeers, BackPressureWaitsForTheWriteNotificationWithoutSpinning) {
  // 20 << 20 is 20971520 bytes, more than the loopback buffers take while nobody reads, so a part
  // has to stay queued in the socket.
  const std::string data = Pattern(20 << 20);
  TScriptedPeer sink({"sink"});
  TNetSocket s(nullptr);
  TRecorder r(s);
  ConnectTo(s, sink.Port());
  ASSERT_TRUE(PumpUntil([&] { return !r.connected.empty(); }));
  PumpFor(20);
  r.sent.clear();
  s.Send(data.data(), static_cast<int>(data.size()));
  // This measures processor time, not elapsed time. A loop that kept retrying the blocked send
  // would use up much of the second pumped below, while one asleep until the socket is writable
  // uses almost none.
  const double before = ProcessCpuSeconds();
  PumpFor(1000);  // the sink reads nothing yet
  EXPECT_LT(ProcessCpuSeconds() - before, 0.5);
  EXPECT_TRUE(r.sent.empty());
  // A second connection tells the sink to read.
  const int go = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const sockaddr_in address = Loopback(sink.Port());
  ASSERT_EQ(connect(go, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  close(go);
  ASSERT_TRUE(PumpUntil([&] { return !r.sent.empty(); }, 30000));
  // Ends the sending direction only. The sink then sees the end of the data and can report, while
  // its own side stays open. It has to come after OnDataSent, since bytes still queued in the
  // socket could not be sent any more.
  s.Shutdown(SHUT_WR);
  // fromRawData wraps the bytes without copying them, so data must stay alive and unchanged until
  // the hash is done.
  const std::string digest = QCryptographicHash::hash(QByteArray::fromRawData(data.data(), static_cast<int>(data.size())),
                                                      QCryptographicHash::Sha256).toHex().toStdString();
  // The sink answers with the byte count, a space and the SHA-256 in lower-case hex, so lost,
  // repeated or reordered bytes all show up.
  EXPECT_EQ(sink.ReadLine(30000), std::to_string(data.size()) + " " + digest);
  EXPECT_EQ(r.sent, std::vector<uint16_t>{0});
}

TEST(NetSocketPeers, RefusedResetAndSilentPeersEndWithTheirErrors) {
  {
    TNetSocket s(nullptr);
    TRecorder r(s);
    // Nothing listens on the free port, so the kernel refuses the connection. The failure is
    // reported as the error code of OnSessionConnected, not as an exception, and the socket ends
    // up closed.
    ConnectTo(s, FreePort());
    ASSERT_TRUE(PumpUntil([&] { return s.State() == wsClosed; }));
    EXPECT_EQ(r.connected, std::vector<uint16_t>{ws::WSAECONNREFUSED});
  }
  {
    TScriptedPeer reset({"reset"});
    TNetSocket s(nullptr);
    TRecorder r(s);
    ConnectTo(s, reset.Port());
    ASSERT_TRUE(PumpUntil([&] { return !r.connected.empty(); }));
    s.SendStr("hello");
    ASSERT_TRUE(PumpUntil([&] { return s.State() == wsClosed; }));
    PumpFor(50);
    // The connection had been made, so the reset arrives as the code of OnSessionClosed. The extra
    // pumping before this check would expose a second report.
    EXPECT_EQ(r.closed, std::vector<uint16_t>{ws::WSAECONNRESET});
  }
  {
    TScriptedPeer silent({"silent"});
    TNetSocket s(nullptr);
    TRecorder r(s);
    ConnectTo(s, silent.Port());
    bool replied = false;
    s.SetTimeout(300);
    // Replaces the recorder's handler. That is early enough although Connect was already called,
    // because the events wait for the message loop.
    s.OnDataAvailable = [&](TObject*, uint16_t) { replied = true; };
    // The flag is watched while messages are dispatched. The peer never sends, so the timeout ends
    // the wait and 12001 comes back instead of 0. The connect still completes during the wait, as
    // the next check shows.
    EXPECT_EQ(s.WaitUntilReady(replied), 12001);
    EXPECT_EQ(r.connected, std::vector<uint16_t>{0});
  }
}

// The wait for a flag sleeps on the message loop while the peer holds its
// line: the process spends a fraction of the hold on the processor.
TEST(NetSocketPeers, WaitingForAReplyLeavesTheCoreIdle) {
  // The doubled backslashes hand the peer the escape sequences as text, and the peer turns them
  // into the real line ending itself.
  TScriptedPeer held({"held", "late\\r\\n"});
  TNetSocket s(nullptr);
  TRecorder r(s);
  ConnectTo(s, held.Port());
  ASSERT_TRUE(PumpUntil([&] { return !r.connected.empty(); }));
  bool replied = false;
  s.OnDataAvailable = [&](TObject*, uint16_t) { replied = true; };
  constexpr int kHoldMs = 2000;
  // The signal needs its own thread because the main thread is held inside WaitUntilReady. The
  // thread uses the peer's port by reference, so it is joined before the peer goes away.
  std::thread teller([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(kHoldMs));
    WaitListening(held.Port());  // the second connection tells the peer to send
  });
  s.SetTimeout(60000);
  const double before = ProcessCpuSeconds();
  EXPECT_EQ(s.WaitUntilReady(replied), 0);
  const double spent = ProcessCpuSeconds() - before;
  teller.join();
  // Waiting by polling would cost up to the full 2 seconds of the hold, so half a second separates
  // it clearly from sleeping, even on a slow machine.
  EXPECT_LT(spent, 0.5) << "seconds of processor time over a " << kHoldMs << " ms hold";
}

// Flush and WaitForClose sleep on the message loop while the peer holds off
// (the sink reads nothing, the held peer neither sends nor closes) until a
// second connection tells it to go on. WaitForClose ends at the end of the
// data; the close itself is a message still to come.
TEST(NetSocketPeers, FlushAndWaitForCloseLeaveTheCoreIdle) {
  constexpr int kHoldMs = 2000;
  // Port is captured by value because the thread outlives this call. Told is captured by
  // reference, so the caller must join the thread before the flag goes out of scope.
  const auto tellLater = [](int Port, std::atomic<bool>& Told) {
    return std::thread([Port, &Told] {
      // The braces make a temporary int from the constant. The milliseconds constructor takes its
      // argument by reference, and binding that to kHoldMs itself would require the lambda to
      // capture it.
      std::this_thread::sleep_for(std::chrono::milliseconds(int{kHoldMs}));
      // Set before the peer is told. The other way round, the peer could act and the main thread
      // could check the flag while it was still false.
      Told = true;
      WaitListening(Port);
    });
  };
  {
    // More than the loopback buffers hold, so the flush must wait for the reader.
    const std::string data = Pattern(20000037);
    TScriptedPeer sink({"sink"});
    TNetSocket s(nullptr);
    TRecorder r(s);
    ConnectTo(s, sink.Port());
    ASSERT_TRUE(PumpUntil([&] { return !r.connected.empty(); }));
    s.Send(data.data(), static_cast<int>(data.size()));
    std::atomic<bool> told{false};
    std::thread teller = tellLater(sink.Port(), told);
    const double before = ProcessCpuSeconds();
    // Dispatches messages until the queue is empty, so AllSent must hold as soon as it returns,
    // without further pumping.
    s.Flush();
    const double spent = ProcessCpuSeconds() - before;
    teller.join();
    EXPECT_TRUE(told) << "the flush ended before the peer read";
    EXPECT_TRUE(s.AllSent());
    EXPECT_LT(spent, 0.5) << "seconds of processor time in a flush over a " << kHoldMs << " ms hold";
    s.Shutdown(SHUT_WR);
    // Only the count is compared: eight digits and the space make the nine characters taken, and
    // the digest behind them is ignored.
    EXPECT_EQ(sink.ReadLine(30000).substr(0, 9), "20000037 ");
  }
  {
    TScriptedPeer held({"held", "bye\\r\\n"});
    TNetSocket s(nullptr);
    TRecorder r(s);
    ConnectTo(s, held.Port());
    ASSERT_TRUE(PumpUntil([&] { return !r.connected.empty(); }));
    std::atomic<bool> told{false};
    std::thread teller = tellLater(held.Port(), told);
    const double before = ProcessCpuSeconds();
    s.WaitForClose();
    const double spent = ProcessCpuSeconds() - before;
    teller.join();
    EXPECT_TRUE(told);
    // No pumping lies between WaitForClose and this check, so the read handler must have run
    // inside the wait.
    EXPECT_EQ(r.received, "bye\r\n");
    EXPECT_TRUE(PumpUntil([&] { return s.State() == wsClosed; })) << "the peer's close is still to come";
    EXPECT_LT(spent, 0.5) << "seconds of processor time waiting for a close over a " << kHoldMs << " ms hold";
  }
}

TEST(NetSocketPeers, LookupsAnswerFromTheMessageLoopAndCanBeCancelled) {
  TNetSocket s(nullptr);
  TRecorder r(s);
  // A dotted address needs no resolver: the event fires inside the call, before any pumping, and
  // the result list stays empty.
  s.DnsLookup("127.0.0.1");
  EXPECT_EQ(r.lookups, std::vector<uint16_t>{0}) << "a dotted address answers at once";
  EXPECT_EQ(s.DnsResult(), "127.0.0.1");
  EXPECT_EQ(s.DnsResultList().Count(), 0);

  r.lookups.clear();
  s.DnsLookup("localhost");
  EXPECT_TRUE(r.lookups.empty());
  ASSERT_TRUE(PumpUntil([&] { return !r.lookups.empty(); }));
  EXPECT_EQ(r.lookups, std::vector<uint16_t>{0});
  EXPECT_EQ(s.DnsResult(), "127.0.0.1");

  r.lookups.clear();
  // The top-level name "invalid" is reserved and never resolves. The long limit leaves time for a
  // slow resolver to say so.
  s.DnsLookup("x.invalid");
  ASSERT_TRUE(PumpUntil([&] { return !r.lookups.empty(); }, 20000));
  EXPECT_EQ(r.lookups, std::vector<uint16_t>{ws::WSAHOST_NOT_FOUND});

  r.lookups.clear();
  s.DnsLookup("localhost");
  // Cancelling reports WSAEINTR inside the call. The pumping that follows gives the abandoned
  // lookup time to finish, and its late answer must neither fire a second event nor fill in the
  // result.
  s.CancelDnsLookup();
  EXPECT_EQ(r.lookups, std::vector<uint16_t>{ws::WSAEINTR});
  PumpFor(300);
  EXPECT_EQ(r.lookups.size(), 1u);
  EXPECT_EQ(s.DnsResult(), "");

  r.lookups.clear();
  s.DnsLookupAddr("127.0.0.1");
  ASSERT_TRUE(PumpUntil([&] { return !r.lookups.empty(); }));
  EXPECT_EQ(r.lookups, std::vector<uint16_t>{0});
  // The name for the loopback address depends on the machine's configuration, so the test only
  // asks that there is one.
  EXPECT_FALSE(s.DnsResult().empty());
}

TEST(NetSocketPeers, ListenAcceptAndDup) {
  TNetSocket listener(nullptr), server(nullptr);
  bool available = false;
  listener.OnSessionAvailable = [&](TObject*, uint16_t) { available = true; };
  listener.SetAddr("127.0.0.1");
  // Port 0 lets the system pick a free port. The real number is known only after Listen, through
  // GetBoundPort, which answers "error" on failure; that is ruled out before std::stoi, which
  // would throw on it.
  listener.SetPort("0");
  listener.Listen();
  ASSERT_EQ(listener.State(), wsListening);
  const std::string port = listener.GetBoundPort();
  ASSERT_NE(port, "error");

  TNetSocket client(nullptr);
  TRecorder c(client);
  ConnectTo(client, std::stoi(port));
  ASSERT_TRUE(PumpUntil([&] { return available; }));
  // Accept returns a bare handle that does not depend on the listener, so the listener can be
  // closed before the handle is put to use.
  const ws::SOCKET accepted = listener.Accept();
  ASSERT_NE(accepted, ws::INVALID_SOCKET);
  listener.Close();
  // The recorder is attached before Dup, so no event of the adopted connection can slip past it.
  TRecorder sr(server);
  // The server socket takes over the accepted handle and is connected at once, without a connect
  // of its own.
  server.Dup(accepted);
  EXPECT_EQ(server.State(), wsConnected);
  // The listener may see the connection before the client has handled its own connect event, so
  // the client is waited for separately.
  ASSERT_TRUE(PumpUntil([&] { return !c.connected.empty(); }));
  server.SendStr("from the server");
  ASSERT_TRUE(PumpUntil([&] { return c.received == "from the server"; }));
  client.SendStr("and back");
  ASSERT_TRUE(PumpUntil([&] { return sr.received == "and back"; }));
}

TEST(NetSocketPeers, DatagramsGoToTheAddressWithoutConnecting) {
  TScriptedPeer echo({"udpecho"});
  TNetSocket s(nullptr);
  TRecorder r(s);
  // The protocol must be chosen before Connect. With udp there is no handshake to wait for, so the
  // state and the connect event are checked without pumping.
  s.SetProto("udp");
  ConnectTo(s, echo.Port());
  EXPECT_EQ(s.State(), wsConnected) << "a datagram socket is connected at once";
  EXPECT_EQ(r.connected, std::vector<uint16_t>{0});
  s.SendStr("one datagram");
  ASSERT_TRUE(PumpUntil([&] { return r.received == "one datagram"; }));
}

TEST(NetSocketPeers, AbortClosesOnceAndReportsTheCloseOnce) {
  TScriptedPeer echo({"echo"});
  TNetSocket s(nullptr);
  TRecorder r(s);
  ConnectTo(s, echo.Port());
  ASSERT_TRUE(PumpUntil([&] { return s.State() == wsConnected; }));
  s.Abort();
  EXPECT_EQ(s.State(), wsClosed);
  // Closing a socket that Abort has already closed must add no second event, neither now nor
  // during the pumping that follows.
  s.Close();
  PumpFor(100);
  EXPECT_EQ(r.closed, std::vector<uint16_t>{0});
}

TEST(NetSocketPeers, LineModeDeliversLineByLineAndThePartialLastOneAtTheClose) {
  // Two complete lines and a "c" without a line ending. Only the close can tell the socket that no
  // more of the last line will come.
  TScriptedPeer peer({"lines", "a\\r\\nb\\r\\nc"});
  TNetSocket s(nullptr);
  std::vector<std::string> lines;
  bool closed = false;
  s.SetLineMode(true);
  s.OnDataAvailable = [&](TObject*, uint16_t) {
    // In line mode one call returns one line including its ending. An empty result carries no line
    // and is skipped, so it cannot disturb the count.
    std::string line = s.ReceiveStr();
    if (!line.empty()) lines.push_back(line);
  };
  s.OnSessionClosed = [&](TObject*, uint16_t) {
    closed = true;
    // Checked inside the handler because the order matters: after the pump, a last line delivered
    // too late would look the same.
    EXPECT_EQ(lines.size(), 3u) << "the last line comes before the close";
  };
  ConnectTo(s, peer.Port());
  ASSERT_TRUE(PumpUntil([&] { return closed; }));
  EXPECT_EQ(lines, (std::vector<std::string>{"a\r\n", "b\r\n", "c"}));
}

// A handler that closes when it reads the end of the data (as the FTP
// client's control connection does) hears of the close once.
TEST(NetSocketPeers, AHandlerThatClosesAtTheEndOfTheDataHearsTheCloseOnce) {
  TScriptedPeer peer({"lines", "bye"});
  TNetSocket s(nullptr);
  TRecorder r(s);
  s.OnDataAvailable = [&](TObject*, uint16_t) {
    char buf[64];
    const int n = s.Receive(buf, sizeof buf);
    if (n > 0) r.received.append(buf, static_cast<size_t>(n));
    // Zero marks the end of the data, so Close runs inside the socket's own data event. The socket
    // must then not report the peer's close a second time.
    if (n == 0) s.Close();
  };
  ConnectTo(s, peer.Port());
  ASSERT_TRUE(PumpUntil([&] { return !r.closed.empty(); }));
  PumpFor(100);
  EXPECT_EQ(r.received, "bye");
  EXPECT_EQ(r.closed, std::vector<uint16_t>{0});
}

TEST(NetSocketPeers, AHandlerThatReadsNothingDoesNotSpin) {
  TScriptedPeer peer({"lines", "unread data"});
  TNetSocket s(nullptr);
  int offers = 0;
  // Counts the offers without calling Receive, so the data stays waiting in the socket.
  s.OnDataAvailable = [&](TObject*, uint16_t) { ++offers; };
  ConnectTo(s, peer.Port());
  PumpFor(300);
  EXPECT_GE(offers, 1);
  // The bound allows a few repeats, while a loop that offered the same unread bytes over and over
  // would go far beyond it in 300 ms.
  EXPECT_LE(offers, 3);
}

}  // namespace
