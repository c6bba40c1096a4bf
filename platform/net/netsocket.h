/*
 * Gives the socket templates short names for one generation, TNetSocketGeneration, and declares
 * the resolver and the Winsock calls that go with it. The wrappers keep the Winsock signatures and
 * report failure by return value, with the reason in WSocket_WSAGetLastError, whereas the resolver
 * functions raise.
 */
#pragma once
// The socket unit of the FTP code: TNetSocket, Winsock bound by name at its
// first call ("wsock32.dll" of the stand-in), name resolution and error texts.

#include <string>

#include "platform/net/linenetsocket.h"
#include "platform/net/socketgeneration.h"
#include "platform/net/socketresolve.h"
#include "platform/net/wsock32module.h"

namespace NetSocket {

using TCustomNetSocket = TCustomNetSocketT<TNetSocketGeneration>;
using TCustomSocksNetSocket = TCustomSocksNetSocketT<TNetSocketGeneration>;
using TCustomLineNetSocket = TCustomLineNetSocketT<TNetSocketGeneration>;
using TCustomSyncNetSocket = TCustomSyncNetSocketT<TNetSocketGeneration>;

using TNetSocket = TCustomSyncNetSocket;

// Resolution; failures raise NetSocket::ESocketException, never through OnError.
uint32_t NetSocketResolveHost(const std::string& InAddr);
uint16_t NetSocketResolvePort(const std::string& Port, const std::string& Proto);
int NetSocketResolveProto(const std::string& Proto);
using ::WinsockErrorText;

// Binds one exported function, loading the module and starting Winsock 1.1 first.
ws::FARPROC BindWinsockProc(const std::string& ProcName);
// Cleans up, frees the module and forgets every bound function.
void UnloadWinsock();
bool WinsockLoaded();

// The bound functions.
int WSocket_WSAStartup(uint16_t wVersionRequired, ws::WSADATA* lpWSAData);
// Winsock counts startups, so each successful WSAStartup needs its own cleanup.
int WSocket_WSACleanup();
void WSocket_WSASetLastError(int iError);
// Read it straight after the failing call, since a later call may replace the value.
int WSocket_WSAGetLastError();
int WSocket_WSACancelAsyncRequest(ws::HANDLE hAsyncTaskHandle);
// The caller's buf must stay alive until the completion message arrives or the request is
// cancelled.
ws::HANDLE WSocket_WSAAsyncGetHostByName(HWND hWnd, UINT wMsg, const char* name, char* buf, int buflen);
ws::HANDLE WSocket_WSAAsyncGetHostByAddr(HWND hWnd, UINT wMsg, const char* addr, int len, int type, char* buf, int buflen);
// A new call for the same socket replaces the earlier event mask, so lEvent must name all the
// events wanted.
int WSocket_WSAAsyncSelect(ws::SOCKET s, HWND hWnd, UINT wMsg, long lEvent);
// The result belongs to Winsock and may be overwritten by a later lookup: copy what is needed and
// do not free it. Its port is in network byte order.
ws::servent* WSocket_getservbyname(const char* name, const char* proto);
ws::protoent* WSocket_getprotobyname(const char* name);
ws::hostent* WSocket_gethostbyname(const char* name);
ws::SOCKET WSocket_socket(int af, int type, int protocol);
int WSocket_shutdown(ws::SOCKET s, int how);
int WSocket_setsockopt(ws::SOCKET s, int level, int optname, const char* optval, int optlen);
int WSocket_getsockopt(ws::SOCKET s, int level, int optname, char* optval, int* optlen);
int WSocket_sendto(ws::SOCKET s, const char* buf, int len, int flags, const sockaddr* to, int tolen);
// May accept fewer than len bytes; the caller has to send the remainder.
int WSocket_send(ws::SOCKET s, const char* buf, int len, int flags);
// 0 means the peer has closed in an orderly way, while a negative result may just mean that no
// data is waiting.
int WSocket_recv(ws::SOCKET s, char* buf, int len, int flags);
int WSocket_recvfrom(ws::SOCKET s, char* buf, int len, int flags, sockaddr* from, int* fromlen);
uint16_t WSocket_ntohs(uint16_t netshort);
int WSocket_listen(ws::SOCKET s, int backlog);
int WSocket_ioctlsocket(ws::SOCKET s, long cmd, uint32_t* argp);
char* WSocket_inet_ntoa(in_addr in);
uint32_t WSocket_inet_addr(const char* cp);
uint16_t WSocket_htons(uint16_t hostshort);
uint32_t WSocket_htonl(uint32_t hostlong);
// namelen goes in as the size of the buffer and comes back as the size of the address.
int WSocket_getsockname(ws::SOCKET s, sockaddr* name, int* namelen);
int WSocket_getpeername(ws::SOCKET s, sockaddr* name, int* namelen);
int WSocket_connect(ws::SOCKET s, const sockaddr* name, int namelen);
int WSocket_closesocket(ws::SOCKET s);
int WSocket_bind(ws::SOCKET s, const sockaddr* name, int namelen);
ws::SOCKET WSocket_accept(ws::SOCKET s, sockaddr* addr, int* addrlen);

}  // namespace NetSocket
