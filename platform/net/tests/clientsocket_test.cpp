// The class library's client socket over the socket layer: what a refused
// connect, a peer's data and a peer's close look like to its events.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/net/clientsocket.h"
#include "platform/net/tests/nettestutil.h"

namespace {

// Records what the socket reports, in order, so a test can compare the whole list and notice an
// event too many. The handlers capture this, so the object must stay where it was built.
struct TWatched {
  TWatched() {
    socket.SetAddress("127.0.0.1");
    socket.OnConnect = [this](TObject*) { events.push_back("connect"); };
    socket.OnRead = [this](TObject*) { received += socket.ReceiveText(); };
    socket.OnDisconnect = [this](TObject*) { events.push_back("disconnect"); };
    socket.OnError = [this](TObject*, TErrorEvent Event, int& Code) {
      events.push_back("error " + std::to_string(Event) + " " + std::to_string(Code));
      // Zero marks the error as handled; with any other code left in place the socket would raise
      // it.
      Code = 0;
    };
  }
  bool Has(const std::string& Event) const { return std::find(events.begin(), events.end(), Event) != events.end(); }
  TClientSocket socket{nullptr};
  std::vector<std::string> events;
  std::string received;
};

TEST(ClientSocket, RefusedConnectIsAnErrorWithoutDisconnect) {
  TRefusingPort refusing;
  ASSERT_NE(refusing.Port(), 0);
  TWatched w;
  w.socket.SetPort(refusing.Port());
  w.socket.Open();
  // Waits for the socket to become inactive as well as for the error, so a disconnect reported on
  // the way would show in the list below.
  EXPECT_TRUE(PumpUntil([&] { return !w.events.empty() && !w.socket.Active(); }));
  EXPECT_EQ(w.events, std::vector<std::string>{"error " + std::to_string(eeConnect) + " 10061"});
}

TEST(ClientSocket, ReadsThenSeesThePeersClose) {
  TScriptedPeer peer({"lines", "+OK hello\\r\\n"});
  TWatched w;
  w.socket.SetPort(peer.Port());
  w.socket.Open();
  // Checked before the loop has run: the socket counts as active from Open on, not only once
  // connected.
  EXPECT_TRUE(w.socket.Active());
  ASSERT_TRUE(PumpUntil([&] { return w.Has("disconnect"); }));
  EXPECT_EQ(w.events, (std::vector<std::string>{"connect", "disconnect"}));
  EXPECT_EQ(w.received, "+OK hello\r\n");
  EXPECT_FALSE(w.socket.Active());
}

TEST(ClientSocket, OwnCloseEndsTheConnectionOnce) {
  TScriptedPeer peer({"echo"});
  TWatched w;
  w.socket.SetPort(peer.Port());
  w.socket.Open();
  ASSERT_TRUE(PumpUntil([&] { return w.Has("connect"); }));
  EXPECT_EQ(w.socket.SendText("ping"), 4);
  ASSERT_TRUE(PumpUntil([&] { return w.received == "ping"; }));
  w.socket.Close();
  // No pumping in between: Close itself must report the disconnect, and only once.
  EXPECT_EQ(w.events, (std::vector<std::string>{"connect", "disconnect"}));
  EXPECT_EQ(w.socket.SendText("late"), -1);
}

TEST(ClientSocket, AnErrorLeftUnhandledRaises) {
  TClientSocket socket(nullptr);
  socket.SetAddress("1.2.3.x");  // refused before any lookup
  socket.SetPort(110);
  // No OnError is set here, so nothing can clear the code and the exception comes out of Open
  // itself.
  EXPECT_THROW(socket.Open(), ESocketError);
  EXPECT_FALSE(socket.Active());
}

}  // namespace
