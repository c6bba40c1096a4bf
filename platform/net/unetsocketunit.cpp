// The older socket unit: Winsock linked directly, started by the first socket
// (or resolution) and cleaned up after the last socket.

#include "platform/core/sysutils.h"
#include "platform/net/unetsocket.h"

namespace UNetSocket {
namespace {

// Tells whether this unit holds a WSAStartup that still needs its WSACleanup. It is separate from
// the socket count, because a resolution can start Winsock while no socket exists.
bool started = false;
int liveSockets = 0;

// The entries are matched by position, so their order must follow the members of TWinsockCalls.
constexpr TWinsockCalls kCalls{
    ws::WSAGetLastError, ws::WSASetLastError, ws::WSACancelAsyncRequest, ws::WSAAsyncGetHostByName,
    ws::WSAAsyncGetHostByAddr, ws::WSAAsyncSelect, ws::getservbyname, ws::getprotobyname, ws::gethostbyname,
    ws::socket, ws::shutdown, ws::setsockopt, ws::getsockopt, ws::sendto, ws::send, ws::recv, ws::recvfrom,
    ws::listen, ws::ioctlsocket, ws::inet_ntoa, ws::inet_addr, ws::getsockname, ws::getpeername,
    ws::connect, ws::closesocket, ws::bind, ws::accept,
};

[[noreturn]] void Raise(const std::string& Msg) { throw ESocketException(Msg); }

void StartWinsock() {
  if (started) return;
  ws::WSADATA data;
  const int result = ws::WSAStartup(0x0101, &data);
  // A failure leaves started false, so the next call tries again.
  if (result != 0) Raise(Format("%s: WSAStartup error #%d", "wsock32.dll", result));
  started = true;
}

TResolveRules Rules() {
  // Lets a host, port or protocol be resolved before the first socket exists.
  StartWinsock();
  return TResolveRules{&kCalls, true, &Raise};
}

void SocketCreated() {
  // Comes before the count, so a start that throws leaves no socket counted.
  StartWinsock();
  ++liveSockets;
}

void SocketDestroyed() {
  // With two sockets the count drops to 1 and Winsock stays up; with one it drops to 0 and the
  // cleanup runs. The reset below keeps the count from going negative.
  if (--liveSockets >= 1) return;
  liveSockets = 0;
  if (started) {
    ws::WSACleanup();
    started = false;
  }
}

}  // namespace

uint32_t NetSocketResolveHost(const std::string& InAddr) { return ResolveHostText(InAddr, Rules()); }
uint16_t NetSocketResolvePort(const std::string& Port, const std::string& Proto) { return ResolvePortText(Port, Proto, Rules()); }
int NetSocketResolveProto(const std::string& Proto) { return ResolveProtoText(Proto, Rules()); }

std::string LocalHostName() {
  StartWinsock();
  char name[64] = {};
  if (ws::gethostname(name, sizeof name) != 0) Raise("Winsock.GetHostName failed");
  return name;
}

// Initialised at compile time, so constructors of static objects in other files can already use
// it.
constinit const TSocketUnit kUnit{&kCalls, &SocketCreated, &SocketDestroyed, &Rules};

}  // namespace UNetSocket
