#pragma once
// Windows Sockets 1.1 over non-blocking POSIX sockets, IPv4 only.
//
// The levels, options, flags, FIONREAD and the internet socket address are
// Linux's own (same layout as Winsock's); only what Linux lacks is defined
// here. Socket handles are the stand-in's own numbers, never reused, so a
// notification still queued for a closed socket cannot reach a new one; it is
// dropped. Notifications follow Winsock's rule: each is posted once and
// re-armed by the call that consumes it (recv, send, accept), as window
// messages through PostMessage. Sockets are used on the GUI thread; name
// lookups run on worker threads and post their completion there.

#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <cstdint>
#include <string>

#include "platform/gui/window/winapi.h"

namespace ws {

using SOCKET = uintptr_t;
inline constexpr SOCKET INVALID_SOCKET = ~static_cast<SOCKET>(0);
inline constexpr int SOCKET_ERROR = -1;
// An asynchronous lookup; 0 is never a valid one.
using HANDLE = uintptr_t;

enum : long { FD_READ = 1, FD_WRITE = 2, FD_OOB = 4, FD_ACCEPT = 8, FD_CONNECT = 16, FD_CLOSE = 32 };

// The buffer an asynchronous lookup needs at most.
inline constexpr int MAXGETHOSTSTRUCT = 1024;

enum : int {
  WSAEINTR = 10004, WSAEBADF = 10009, WSAEACCES = 10013, WSAEFAULT = 10014, WSAEINVAL = 10022,
  WSAEMFILE = 10024, WSAEWOULDBLOCK = 10035, WSAEINPROGRESS = 10036, WSAEALREADY = 10037,
  WSAENOTSOCK = 10038, WSAEDESTADDRREQ = 10039, WSAEMSGSIZE = 10040, WSAEPROTOTYPE = 10041,
  WSAENOPROTOOPT = 10042, WSAEPROTONOSUPPORT = 10043, WSAESOCKTNOSUPPORT = 10044, WSAEOPNOTSUPP = 10045,
  WSAEPFNOSUPPORT = 10046, WSAEAFNOSUPPORT = 10047, WSAEADDRINUSE = 10048, WSAEADDRNOTAVAIL = 10049,
  WSAENETDOWN = 10050, WSAENETUNREACH = 10051, WSAENETRESET = 10052, WSAECONNABORTED = 10053,
  WSAECONNRESET = 10054, WSAENOBUFS = 10055, WSAEISCONN = 10056, WSAENOTCONN = 10057, WSAESHUTDOWN = 10058,
  WSAETIMEDOUT = 10060, WSAECONNREFUSED = 10061, WSAEHOSTDOWN = 10064, WSAEHOSTUNREACH = 10065,
  WSAVERNOTSUPPORTED = 10092, WSANOTINITIALISED = 10093,
  WSAHOST_NOT_FOUND = 11001, WSATRY_AGAIN = 11002, WSANO_RECOVERY = 11003, WSANO_DATA = 11004,
};

struct WSADATA {
  uint16_t wVersion;
  uint16_t wHighVersion;
  char szDescription[257];
  char szSystemStatus[129];
  uint16_t iMaxSockets;
  uint16_t iMaxUdpDg;
};

// SO_LINGER's value as Winsock passes it.
struct linger {
  uint16_t l_onoff;
  uint16_t l_linger;
};

struct hostent {
  char* h_name;
  char** h_aliases;
  int16_t h_addrtype;
  int16_t h_length;
  char** h_addr_list;  // addresses in network order, null-terminated
};

struct servent {
  char* s_name;
  char** s_aliases;
  int16_t s_port;  // network order
  char* s_proto;
};

struct protoent {
  char* p_name;
  char** p_aliases;
  int16_t p_proto;
};

// Start-up is counted: every WSAStartup needs its WSACleanup, and the last
// cleanup closes what is still open. Calls before start-up fail with 10093.
int WSAStartup(uint16_t wVersionRequired, WSADATA* lpWSAData);
int WSACleanup();
// Per thread, as Winsock keeps it.
int WSAGetLastError();
void WSASetLastError(int iError);

SOCKET socket(int af, int type, int protocol);
int closesocket(SOCKET s);
int bind(SOCKET s, const sockaddr* name, int namelen);
int listen(SOCKET s, int backlog);
SOCKET accept(SOCKET s, sockaddr* addr, int* addrlen);
// A connect under way answers WSAEWOULDBLOCK, as it does on a socket in
// asynchronous mode; FD_CONNECT reports the outcome.
int connect(SOCKET s, const sockaddr* name, int namelen);
int send(SOCKET s, const char* buf, int len, int flags);
int sendto(SOCKET s, const char* buf, int len, int flags, const sockaddr* to, int tolen);
int recv(SOCKET s, char* buf, int len, int flags);
int recvfrom(SOCKET s, char* buf, int len, int flags, sockaddr* from, int* fromlen);
int shutdown(SOCKET s, int how);
int setsockopt(SOCKET s, int level, int optname, const char* optval, int optlen);
int getsockopt(SOCKET s, int level, int optname, char* optval, int* optlen);
int getsockname(SOCKET s, sockaddr* name, int* namelen);
int getpeername(SOCKET s, sockaddr* name, int* namelen);
// FIONREAD only: sockets are always non-blocking.
int ioctlsocket(SOCKET s, long cmd, uint32_t* argp);

// Notifications as message Msg to Wnd: WParam the socket, LParam the FD_ bit
// in the low word and the error in the high word. lEvent 0 stops them.
int WSAAsyncSelect(SOCKET s, HWND hWnd, UINT wMsg, long lEvent);

// Lookups on a worker thread. When done, the answer is copied into buf (a
// hostent followed by its data) and Msg is sent to Wnd with WParam the
// handle, LParam the length needed in the low word and the error in the high
// word. 0 when the request could not be started.
HANDLE WSAAsyncGetHostByName(HWND hWnd, UINT wMsg, const char* name, char* buf, int buflen);
HANDLE WSAAsyncGetHostByAddr(HWND hWnd, UINT wMsg, const char* addr, int len, int type, char* buf, int buflen);
// Succeeds while the answer has not been delivered; it never is afterwards.
int WSACancelAsyncRequest(HANDLE hAsyncTaskHandle);

// Blocking lookups; the results live until the next call on the same thread.
hostent* gethostbyname(const char* name);
servent* getservbyname(const char* name, const char* proto);
protoent* getprotobyname(const char* name);
int gethostname(char* name, int namelen);
// INADDR_NONE for text that is no address (and for "255.255.255.255").
uint32_t inet_addr(const char* cp);
char* inet_ntoa(in_addr in);

// How many WSAStartup calls are not yet matched by a WSACleanup.
int StartupCount();
// Sockets currently open.
int OpenSocketCount();

}  // namespace ws
