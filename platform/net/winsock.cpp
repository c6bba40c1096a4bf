/*
 * Carries Winsock calls out on non-blocking Linux sockets and turns kernel readiness into window
 * messages. A table maps each handle to a record of descriptor, state and Qt notifiers; calls look
 * it up, act on the descriptor and store a translated error on failure. WSAAsyncSelect sets the
 * event mask, Watch switches the notifiers to match, their callbacks post messages, and receiving,
 * sending or accepting arms the next one. WSAStartup must come first. The table has no lock, so
 * its users must share one thread.
 */
#include "platform/net/winsock.h"

#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <map>
#include <memory>

#include "platform/gui/window/messageloop.h"
#include "platform/net/winsockerrors.h"
#include "platform/net/winsockrelay.h"

namespace ws {
namespace {

thread_local int lastError = 0;
int startups = 0;

// One open socket and where its notifications go. A notification is posted
// once; its "armed" flag is set again by the call that consumes it.
struct Socket {
  int fd = -1;
  int type = SOCK_STREAM;
  bool listening = false;
  bool connecting = false;
  bool connected = false;
  HWND wnd = 0;
  UINT msg = 0;
  long mask = 0;
  bool readArmed = true;
  bool writeArmed = false;
  // Keeps Watch from enabling the reader again. A stream whose peer has closed stays readable, so
  // each later recv would otherwise bring another FD_CLOSE.
  bool closeReported = false;
  std::unique_ptr<QSocketNotifier> reader;
  std::unique_ptr<QSocketNotifier> writer;
};

std::map<SOCKET, std::unique_ptr<Socket>>& Sockets() {
  static std::map<SOCKET, std::unique_ptr<Socket>> sockets;
  return sockets;
}
SOCKET nextSocket = 1;

// Sets no error and ignores the start-up count, which suits callbacks and queued messages that may
// find their socket gone.
Socket* Find(SOCKET s) {
  auto it = Sockets().find(s);
  return it == Sockets().end() ? nullptr : it->second.get();
}

bool Started() {
  if (startups > 0) return true;
  Fail(WSANOTINITIALISED);
  return false;
}

// The socket, or nullptr with WSAENOTSOCK as the last error.
Socket* Open(SOCKET s) {
  if (!Started()) return nullptr;
  Socket* sock = Find(s);
  if (!sock) Fail(WSAENOTSOCK);
  return sock;
}

// Packs the event into the low word and the error into the high word: FD_CLOSE (32) with
// WSAECONNRESET (10054, 0x2746) gives 0x27460020. Window and message are taken now, so a later
// WSAAsyncSelect does not redirect what is already queued.
void Notify(SOCKET s, Socket& sock, long event, int error) {
  if (!(sock.mask & event)) return;
  const HWND wnd = sock.wnd;
  const UINT msg = sock.msg;
  const LPARAM lparam = static_cast<LPARAM>(MakeWParam(static_cast<uint16_t>(event), static_cast<uint16_t>(error)));
  // A socket closed while this waited in the queue gets nothing.
  PostToGuiThread([s, wnd, msg, lparam] {
    if (Find(s)) SendMessage(wnd, msg, s, lparam);
  });
}

void Watch(SOCKET s, Socket& sock);

// A successful connect is followed by one FD_WRITE. A refused one is also
// readable and in error: it reports FD_CONNECT and nothing else.
void ConnectDone(SOCKET s, Socket& sock, int error) {
  sock.connecting = false;
  sock.connected = error == 0;
  if (!sock.connected) sock.closeReported = true;
  Notify(s, sock, FD_CONNECT, ErrorFromErrno(error));
  if (sock.connected) Notify(s, sock, FD_WRITE, 0);
}

// The notifier keeps firing while the descriptor is readable, so a branch that reports clears
// readArmed and the final Watch turns the reader off until a consuming call arms it again.
void OnReadable(SOCKET s) {
  Socket* sock = Find(s);
  if (!sock) return;
  if (sock->listening) {
    sock->readArmed = false;
    Notify(s, *sock, FD_ACCEPT, 0);
  } else if (sock->type != SOCK_STREAM) {
    // FIONREAD cannot decide here: an empty datagram is readable with 0 bytes waiting.
    sock->readArmed = false;
    Notify(s, *sock, FD_READ, 0);
  } else {
    int waiting = 0;
    // Waiting bytes come before the end of the stream. If the peer sends 10 bytes and closes,
    // waiting is 10 and FD_READ goes out; once they are read, waiting is 0, the probe returns 0
    // and FD_CLOSE follows.
    if (::ioctl(sock->fd, FIONREAD, &waiting) == 0 && waiting > 0) {
      sock->readArmed = false;
      Notify(s, *sock, FD_READ, 0);
    } else {
      // Nothing waits: the peer has closed (0) or reset, or it was a wake-up for nothing.
      char probe;
      ssize_t n = ::recv(sock->fd, &probe, 1, MSG_PEEK);
      if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
      sock->readArmed = false;
      sock->closeReported = true;
      Notify(s, *sock, FD_CLOSE, n == 0 ? 0 : ErrorFromErrno(errno));
    }
  }
  Watch(s, *sock);
}

void OnWritable(SOCKET s) {
  Socket* sock = Find(s);
  if (!sock) return;
  // A connecting socket turns writable when the attempt ends, well or badly; SO_ERROR then holds 0
  // or the errno of the failure.
  if (sock->connecting) {
    int error = 0;
    socklen_t len = sizeof error;
    ::getsockopt(sock->fd, SOL_SOCKET, SO_ERROR, &error, &len);
    ConnectDone(s, *sock, error);
  } else {
    sock->writeArmed = false;
    Notify(s, *sock, FD_WRITE, 0);
  }
  Watch(s, *sock);
}

// Turns the readiness watchers on exactly while a notification may be due.
void Watch(SOCKET s, Socket& sock) {
  const bool watching = sock.mask != 0 && QCoreApplication::instance();
  // FD_CLOSE is found by the reader too, so a mask with only FD_CLOSE still needs it. A listening
  // socket looks at FD_ACCEPT alone.
  const bool wantRead = watching && !sock.connecting && sock.readArmed && !sock.closeReported &&
                        (sock.mask & (sock.listening ? FD_ACCEPT : FD_READ | FD_CLOSE));
  // A connect needs the writer whichever events the mask holds, since writability is how its end
  // is noticed.
  const bool wantWrite = watching && (sock.connecting || (sock.writeArmed && (sock.mask & FD_WRITE)));
  // Made on first need, then kept and switched below. The callback captures the handle, not the
  // record, and looks it up again when it fires.
  if (wantRead && !sock.reader) {
    sock.reader = std::make_unique<QSocketNotifier>(sock.fd, QSocketNotifier::Read);
    QObject::connect(sock.reader.get(), &QSocketNotifier::activated, [s] { OnReadable(s); });
  }
  if (wantWrite && !sock.writer) {
    sock.writer = std::make_unique<QSocketNotifier>(sock.fd, QSocketNotifier::Write);
    QObject::connect(sock.writer.get(), &QSocketNotifier::activated, [s] { OnWritable(s); });
  }
  if (sock.reader) sock.reader->setEnabled(wantRead);
  if (sock.writer) sock.writer->setEnabled(wantWrite);
}

void Rearm(SOCKET s, Socket& sock, bool read, bool write) {
  sock.readArmed = sock.readArmed || read;
  sock.writeArmed = sock.writeArmed || write;
  Watch(s, sock);
}

// Closing may block for the linger time: that is what the caller asked for.
void CloseEntry(std::map<SOCKET, std::unique_ptr<Socket>>::iterator it) {
  std::unique_ptr<Socket> sock = std::move(it->second);
  Sockets().erase(it);
  // Notifiers go before the descriptor: once closed, its number can be given to a new file, which
  // they would then be watching.
  sock->reader.reset();
  sock->writer.reset();
  ::close(sock->fd);
}

SOCKET Adopt(int fd, int type) {
  SOCKET id = nextSocket++;
  auto sock = std::make_unique<Socket>();
  sock->fd = fd;
  sock->type = type;
  sock->connected = type != SOCK_STREAM;  // a datagram socket may always send
  Sockets().emplace(id, std::move(sock));
  return id;
}

// The length is tested before sa_family is read. A null name gives WSAEFAULT, a short or non-IPv4
// one WSAEAFNOSUPPORT. Callers then give the kernel the size of sockaddr_in, even if namelen was
// larger.
bool ValidAddress(const sockaddr* name, int namelen) {
  if (name && namelen >= static_cast<int>(sizeof(sockaddr_in)) && name->sa_family == AF_INET) return true;
  Fail(name ? WSAEAFNOSUPPORT : WSAEFAULT);
  return false;
}

}  // namespace

// Failures are returned directly, not through the last error. The low byte is the major version:
// 0x0101 and 0x0002 pass and are both answered with 1.1, while 0x0100 has 0 there and is refused.
int WSAStartup(uint16_t wVersionRequired, WSADATA* lpWSAData) {
  if ((wVersionRequired & 0xFF) < 1) return WSAVERNOTSUPPORTED;
  if (!lpWSAData) return WSAEFAULT;
  *lpWSAData = WSADATA{};
  lpWSAData->wVersion = 0x0101;
  lpWSAData->wHighVersion = 0x0101;
  std::strcpy(lpWSAData->szDescription, "Sockets over POSIX");
  std::strcpy(lpWSAData->szSystemStatus, "Running");
  lpWSAData->iMaxSockets = 0xFFFF;
  lpWSAData->iMaxUdpDg = 65467;
  if (IsGuiThread()) MakeRelayWindow();
  ++startups;
  return 0;
}

int WSACleanup() {
  if (!Started()) return SOCKET_ERROR;
  // After two starts the first cleanup only lowers the count to 1. The loop asks for begin()
  // afresh each time because CloseEntry erases the entry it is given.
  if (--startups == 0)
    while (!Sockets().empty()) CloseEntry(Sockets().begin());
  return 0;
}

int WSAGetLastError() { return lastError; }
void WSASetLastError(int iError) { lastError = iError; }

SOCKET socket(int af, int type, int protocol) {
  if (!Started()) return INVALID_SOCKET;
  if (af != AF_INET) {
    Fail(WSAEAFNOSUPPORT);
    return INVALID_SOCKET;
  }
  // The two extra flags go to the kernel only. The record stores the bare type, so later
  // comparisons with SOCK_STREAM hold. Close-on-exec keeps the descriptor out of programs started
  // later.
  int fd = ::socket(af, type | SOCK_NONBLOCK | SOCK_CLOEXEC, protocol);
  if (fd < 0) {
    FailWithErrno();
    return INVALID_SOCKET;
  }
  return Adopt(fd, type);
}

int closesocket(SOCKET s) {
  if (!Started()) return SOCKET_ERROR;
  auto it = Sockets().find(s);
  if (it == Sockets().end()) return Fail(WSAENOTSOCK);
  CloseEntry(it);
  return 0;
}

int bind(SOCKET s, const sockaddr* name, int namelen) {
  Socket* sock = Open(s);
  if (!sock || !ValidAddress(name, namelen)) return SOCKET_ERROR;
  return ::bind(sock->fd, name, sizeof(sockaddr_in)) == 0 ? 0 : FailWithErrno();
}

int listen(SOCKET s, int backlog) {
  Socket* sock = Open(s);
  if (!sock) return SOCKET_ERROR;
  if (::listen(sock->fd, backlog) != 0) return FailWithErrno();
  sock->listening = true;
  Watch(s, *sock);
  return 0;
}

SOCKET accept(SOCKET s, sockaddr* addr, int* addrlen) {
  Socket* sock = Open(s);
  if (!sock) return INVALID_SOCKET;
  sockaddr_in peer{};
  socklen_t len = sizeof peer;
  int fd = ::accept4(sock->fd, reinterpret_cast<sockaddr*>(&peer), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
  // With two clients waiting, one FD_ACCEPT is posted; accepting the first arms the reader again,
  // which then fires for the second.
  Rearm(s, *sock, true, false);
  if (fd < 0) {
    FailWithErrno();
    return INVALID_SOCKET;
  }
  if (addr && addrlen && *addrlen >= static_cast<int>(sizeof peer)) {
    std::memcpy(addr, &peer, sizeof peer);
    *addrlen = sizeof peer;
  }
  SOCKET id = Adopt(fd, SOCK_STREAM);
  // Adopt leaves a stream marked unconnected; without this WSAAsyncSelect would not arm FD_WRITE
  // for it.
  Find(id)->connected = true;
  return id;
}

int connect(SOCKET s, const sockaddr* name, int namelen) {
  Socket* sock = Open(s);
  if (!sock || !ValidAddress(name, namelen)) return SOCKET_ERROR;
  const int error = ::connect(sock->fd, name, sizeof(sockaddr_in)) == 0 ? 0 : errno;
  if (sock->type != SOCK_STREAM) return error == 0 ? 0 : Fail(ErrorFromErrno(error));
  if (error == EINPROGRESS) {
    sock->connecting = true;
    Watch(s, *sock);
    return Fail(WSAEWOULDBLOCK);
  }
  // Winsock answers every asynchronous connect with would-block and reports
  // the outcome by FD_CONNECT, also one that Linux knows at once (loopback).
  if (error == 0 || error == ECONNREFUSED || error == ENETUNREACH || error == EHOSTUNREACH || error == ETIMEDOUT) {
    ConnectDone(s, *sock, error);
    Watch(s, *sock);
    return Fail(WSAEWOULDBLOCK);
  }
  // Errors about the call rather than the attempt, such as EISCONN, are answered directly and
  // bring no FD_CONNECT.
  return Fail(ErrorFromErrno(error));
}

int send(SOCKET s, const char* buf, int len, int flags) { return sendto(s, buf, len, flags, nullptr, 0); }

int sendto(SOCKET s, const char* buf, int len, int flags, const sockaddr* to, int tolen) {
  Socket* sock = Open(s);
  if (!sock) return SOCKET_ERROR;
  if (len < 0) return Fail(WSAEINVAL);
  if (to && !ValidAddress(to, tolen)) return SOCKET_ERROR;
  // Without MSG_NOSIGNAL, writing to a stream whose peer has gone would raise SIGPIPE, which ends
  // the process by default. With it the call fails with EPIPE instead.
  ssize_t n = ::sendto(sock->fd, buf, static_cast<size_t>(len), flags | MSG_NOSIGNAL, to, to ? sizeof(sockaddr_in) : 0);
  // A full send buffer (would block, or only part taken) is what re-arms FD_WRITE.
  if ((n >= 0 && n < len && sock->type == SOCK_STREAM) || (n < 0 && errno == EAGAIN)) Rearm(s, *sock, false, true);
  // A short count is a success: if 1000 of 4000 bytes are taken, the caller gets 1000 and sends
  // the rest after FD_WRITE.
  if (n >= 0) return static_cast<int>(n);
  return FailWithErrno();
}

int recv(SOCKET s, char* buf, int len, int flags) { return recvfrom(s, buf, len, flags, nullptr, nullptr); }

int recvfrom(SOCKET s, char* buf, int len, int flags, sockaddr* from, int* fromlen) {
  Socket* sock = Open(s);
  if (!sock) return SOCKET_ERROR;
  if (len < 0) return Fail(WSAEINVAL);
  sockaddr_in peer{};
  socklen_t peerLen = sizeof peer;
  if (len == 0 && sock->type == SOCK_STREAM) {
    // Linux answers 0 at once; Winsock tells whether anything could be read.
    char probe;
    ssize_t waiting = ::recv(sock->fd, &probe, 1, MSG_PEEK);
    Rearm(s, *sock, true, false);
    return waiting >= 0 ? 0 : FailWithErrno();
  }
  ssize_t n = ::recvfrom(sock->fd, buf, static_cast<size_t>(len), flags, reinterpret_cast<sockaddr*>(&peer), &peerLen);
  int error = n < 0 ? errno : 0;
  // Armed after a partial read as well: with 100 bytes waiting and 40 taken, the remaining 60
  // bring a new FD_READ.
  Rearm(s, *sock, true, false);
  if (n < 0) return Fail(ErrorFromErrno(error));
  if (from && fromlen && *fromlen >= static_cast<int>(sizeof peer)) {
    std::memcpy(from, &peer, sizeof peer);
    *fromlen = sizeof peer;
  }
  return static_cast<int>(n);
}

int shutdown(SOCKET s, int how) {
  Socket* sock = Open(s);
  if (!sock) return SOCKET_ERROR;
  return ::shutdown(sock->fd, how) == 0 ? 0 : FailWithErrno();
}

int setsockopt(SOCKET s, int level, int optname, const char* optval, int optlen) {
  Socket* sock = Open(s);
  if (!sock) return SOCKET_ERROR;
  if (!optval || optlen < 0) return Fail(WSAEFAULT);
  if (level == SOL_SOCKET && optname == SO_LINGER) {
    // Winsock's linger is two 16-bit fields, 4 bytes; Linux's is two ints, 8 bytes. A value of {1,
    // 5} is widened field by field, because the kernel refuses the shorter form.
    if (optlen < static_cast<int>(sizeof(ws::linger))) return Fail(WSAEFAULT);
    ws::linger value;
    std::memcpy(&value, optval, sizeof value);
    ::linger native{value.l_onoff != 0, value.l_linger};
    return ::setsockopt(sock->fd, level, optname, &native, sizeof native) == 0 ? 0 : FailWithErrno();
  }
  return ::setsockopt(sock->fd, level, optname, optval, static_cast<socklen_t>(optlen)) == 0 ? 0 : FailWithErrno();
}

int getsockopt(SOCKET s, int level, int optname, char* optval, int* optlen) {
  Socket* sock = Open(s);
  if (!sock) return SOCKET_ERROR;
  if (!optval || !optlen || *optlen < 0) return Fail(WSAEFAULT);
  if (level == SOL_SOCKET && optname == SO_LINGER) {
    if (*optlen < static_cast<int>(sizeof(ws::linger))) return Fail(WSAEFAULT);
    ::linger native{};
    socklen_t len = sizeof native;
    if (::getsockopt(sock->fd, level, optname, &native, &len) != 0) return FailWithErrno();
    ws::linger value{static_cast<uint16_t>(native.l_onoff), static_cast<uint16_t>(native.l_linger)};
    std::memcpy(optval, &value, sizeof value);
    *optlen = sizeof value;
    return 0;
  }
  socklen_t len = static_cast<socklen_t>(*optlen);
  if (::getsockopt(sock->fd, level, optname, optval, &len) != 0) return FailWithErrno();
  // Linux stores an errno here, so ECONNREFUSED is replaced by WSAECONNREFUSED (10061) before the
  // caller sees it.
  if (level == SOL_SOCKET && optname == SO_ERROR && len == sizeof(int)) {
    int error;
    std::memcpy(&error, optval, sizeof error);
    error = ErrorFromErrno(error);
    std::memcpy(optval, &error, sizeof error);
  }
  *optlen = static_cast<int>(len);
  return 0;
}

namespace {
// Shared body of getsockname and getpeername. The address is fetched into a local first, so a
// failure leaves the caller's buffer and length unchanged.
template <class Call>
int AddressOf(SOCKET s, sockaddr* name, int* namelen, Call call) {
  Socket* sock = Open(s);
  if (!sock) return SOCKET_ERROR;
  if (!name || !namelen || *namelen < static_cast<int>(sizeof(sockaddr_in))) return Fail(WSAEFAULT);
  sockaddr_in address{};
  socklen_t len = sizeof address;
  if (call(sock->fd, reinterpret_cast<sockaddr*>(&address), &len) != 0) return FailWithErrno();
  std::memcpy(name, &address, sizeof address);
  *namelen = sizeof address;
  return 0;
}
}  // namespace

int getsockname(SOCKET s, sockaddr* name, int* namelen) { return AddressOf(s, name, namelen, ::getsockname); }
int getpeername(SOCKET s, sockaddr* name, int* namelen) { return AddressOf(s, name, namelen, ::getpeername); }

int ioctlsocket(SOCKET s, long cmd, uint32_t* argp) {
  Socket* sock = Open(s);
  if (!sock) return SOCKET_ERROR;
  if (cmd != FIONREAD || !argp) return Fail(WSAEINVAL);
  int waiting = 0;
  if (::ioctl(sock->fd, FIONREAD, &waiting) != 0) return FailWithErrno();
  *argp = static_cast<uint32_t>(waiting);
  return 0;
}

int WSAAsyncSelect(SOCKET s, HWND hWnd, UINT wMsg, long lEvent) {
  Socket* sock = Open(s);
  if (!sock) return SOCKET_ERROR;
  if (lEvent != 0 && !IsWindow(hWnd)) return Fail(WSAEINVAL);
  MakeRelayWindow();
  sock->wnd = hWnd;
  sock->msg = wMsg;
  // Replaces the earlier registration: asking for FD_READ and then for FD_WRITE alone leaves only
  // FD_WRITE.
  sock->mask = lEvent;
  // A connected socket reports at once that it may send, as Winsock does.
  sock->readArmed = true;
  // A connect under way is left unarmed because ConnectDone posts its FD_WRITE.
  sock->writeArmed = sock->connected && !sock->connecting;
  Watch(s, *sock);
  return 0;
}

int StartupCount() { return startups; }
int OpenSocketCount() { return static_cast<int>(Sockets().size()); }

}  // namespace ws
