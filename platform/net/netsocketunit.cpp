// The newer socket unit's binding of Winsock, its live-socket count and its
// resolution rules.

#include <arpa/inet.h>

#include "platform/core/sysutils.h"
#include "platform/net/netsocket.h"

namespace NetSocket {
namespace {

// Named once because the load and the error texts of BindWinsockProc all use it.
const char kModuleName[] = "wsock32.dll";

// Everything one load of the library yields: its handle, its startup data and the procedure
// pointers found so far. Both start-up calls and the three byte-order calls have slots of their
// own because kCalls has no entries for them. A null slot means the procedure has not been looked
// up since the last load.
struct Binding {
  ws::HMODULE module = 0;
  ws::WSADATA startupData{};
  TWinsockCalls calls{};
  decltype(&ws::WSAStartup) startup = nullptr;
  decltype(&ws::WSACleanup) cleanup = nullptr;
  uint16_t (*ntohs)(uint16_t) = nullptr;
  uint16_t (*htons)(uint16_t) = nullptr;
  uint32_t (*htonl)(uint32_t) = nullptr;
};
Binding binding;
// Raised by SocketCreated and lowered by SocketDestroyed. Name resolution does not count, so it
// can load the library while this is 0.
int liveSockets = 0;

// Looks the procedure up at its first use and keeps it in slot. If BindWinsockProc throws, slot
// stays null and the next call tries again. F must be the procedure's exact type, since the cast
// checks nothing.
template <class F>
F Bound(F& slot, const char* name) {
  if (!slot) slot = reinterpret_cast<F>(BindWinsockProc(name));
  return slot;
}

[[noreturn]] void Raise(const std::string& Msg) { throw ESocketException(Msg); }

}  // namespace

// Loads and starts Winsock when it is not loaded yet, then looks ProcName up. An empty name does
// the first part only and gives null; any failure throws ESocketException.
ws::FARPROC BindWinsockProc(const std::string& ProcName) {
  if (binding.module == 0) {
    binding.module = ws::LoadLibraryA(kModuleName);
    if (binding.module == 0) Raise(std::string("Unable to load ") + kModuleName + " Error #" + IntToStr(ws::GetLastError()));
    // Looked up directly instead of through Bound, so that a missing export turns into a start-up
    // error below and takes the same path as a refused start.
    auto startup = reinterpret_cast<decltype(&ws::WSAStartup)>(ws::GetProcAddress(binding.module, "WSAStartup"));
    const int result = startup ? startup(0x0101, &binding.startupData) : ws::WSAVERNOTSUPPORTED;
    if (result != 0) {
      // A module left set would make later calls skip the start and WinsockLoaded report true;
      // cleared, the next call begins again.
      binding.module = 0;
      Raise(Format("%s: WSAStartup error #%d", kModuleName, result));
    }
  }
  if (ProcName.empty()) return nullptr;
  ws::FARPROC proc = ws::GetProcAddress(binding.module, ProcName.c_str());
  if (!proc) Raise("Procedure " + ProcName + " not found in " + kModuleName + " Error #" + IntToStr(ws::GetLastError()));
  return proc;
}

// The order matters: WSACleanup lives in the library, so it has to run before FreeLibrary. It
// balances the start made in BindWinsockProc.
void UnloadWinsock() {
  if (binding.module == 0) return;
  Bound(binding.cleanup, "WSACleanup")();
  ws::FreeLibrary(binding.module);
  // Bound tests only for null, so a pointer that outlived the library would be called into
  // unmapped code. Resetting the whole struct makes each wrapper look its procedure up again after
  // a reload.
  binding = Binding{};
}

bool WinsockLoaded() { return binding.module != 0; }

// Binding the slot has already started Winsock once, so this is a further start, and Winsock wants
// a WSACleanup of its own for it.
int WSocket_WSAStartup(uint16_t v, ws::WSADATA* d) { return Bound(binding.startup, "WSAStartup")(v, d); }
int WSocket_WSACleanup() { return Bound(binding.cleanup, "WSACleanup")(); }
void WSocket_WSASetLastError(int e) { Bound(binding.calls.WSASetLastError, "WSASetLastError")(e); }
int WSocket_WSAGetLastError() { return Bound(binding.calls.WSAGetLastError, "WSAGetLastError")(); }
int WSocket_WSACancelAsyncRequest(ws::HANDLE h) { return Bound(binding.calls.WSACancelAsyncRequest, "WSACancelAsyncRequest")(h); }
ws::HANDLE WSocket_WSAAsyncGetHostByName(HWND w, UINT m, const char* n, char* b, int l) {
  return Bound(binding.calls.WSAAsyncGetHostByName, "WSAAsyncGetHostByName")(w, m, n, b, l);
}
ws::HANDLE WSocket_WSAAsyncGetHostByAddr(HWND w, UINT m, const char* a, int len, int t, char* b, int l) {
  return Bound(binding.calls.WSAAsyncGetHostByAddr, "WSAAsyncGetHostByAddr")(w, m, a, len, t, b, l);
}
int WSocket_WSAAsyncSelect(ws::SOCKET s, HWND w, UINT m, long e) { return Bound(binding.calls.WSAAsyncSelect, "WSAAsyncSelect")(s, w, m, e); }
ws::servent* WSocket_getservbyname(const char* n, const char* p) { return Bound(binding.calls.getservbyname, "getservbyname")(n, p); }
ws::protoent* WSocket_getprotobyname(const char* n) { return Bound(binding.calls.getprotobyname, "getprotobyname")(n); }
ws::hostent* WSocket_gethostbyname(const char* n) { return Bound(binding.calls.gethostbyname, "gethostbyname")(n); }
ws::SOCKET WSocket_socket(int a, int t, int p) { return Bound(binding.calls.socket, "socket")(a, t, p); }
int WSocket_shutdown(ws::SOCKET s, int h) { return Bound(binding.calls.shutdown, "shutdown")(s, h); }
int WSocket_setsockopt(ws::SOCKET s, int l, int o, const char* v, int n) { return Bound(binding.calls.setsockopt, "setsockopt")(s, l, o, v, n); }
int WSocket_getsockopt(ws::SOCKET s, int l, int o, char* v, int* n) { return Bound(binding.calls.getsockopt, "getsockopt")(s, l, o, v, n); }
int WSocket_sendto(ws::SOCKET s, const char* b, int l, int f, const sockaddr* t, int tl) {
  return Bound(binding.calls.sendto, "sendto")(s, b, l, f, t, tl);
}
int WSocket_send(ws::SOCKET s, const char* b, int l, int f) { return Bound(binding.calls.send, "send")(s, b, l, f); }
int WSocket_recv(ws::SOCKET s, char* b, int l, int f) { return Bound(binding.calls.recv, "recv")(s, b, l, f); }
int WSocket_recvfrom(ws::SOCKET s, char* b, int l, int f, sockaddr* a, int* al) {
  return Bound(binding.calls.recvfrom, "recvfrom")(s, b, l, f, a, al);
}
uint16_t WSocket_ntohs(uint16_t v) { return Bound(binding.ntohs, "ntohs")(v); }
int WSocket_listen(ws::SOCKET s, int b) { return Bound(binding.calls.listen, "listen")(s, b); }
int WSocket_ioctlsocket(ws::SOCKET s, long c, uint32_t* a) { return Bound(binding.calls.ioctlsocket, "ioctlsocket")(s, c, a); }
// The text lies in a buffer that belongs to Winsock and a later call may overwrite it, so copy it
// at once.
char* WSocket_inet_ntoa(in_addr a) { return Bound(binding.calls.inet_ntoa, "inet_ntoa")(a); }
uint32_t WSocket_inet_addr(const char* c) { return Bound(binding.calls.inet_addr, "inet_addr")(c); }
uint16_t WSocket_htons(uint16_t v) { return Bound(binding.htons, "htons")(v); }
uint32_t WSocket_htonl(uint32_t v) { return Bound(binding.htonl, "htonl")(v); }
int WSocket_getsockname(ws::SOCKET s, sockaddr* n, int* l) { return Bound(binding.calls.getsockname, "getsockname")(s, n, l); }
int WSocket_getpeername(ws::SOCKET s, sockaddr* n, int* l) { return Bound(binding.calls.getpeername, "getpeername")(s, n, l); }
int WSocket_connect(ws::SOCKET s, const sockaddr* n, int l) { return Bound(binding.calls.connect, "connect")(s, n, l); }
int WSocket_closesocket(ws::SOCKET s) { return Bound(binding.calls.closesocket, "closesocket")(s); }
int WSocket_bind(ws::SOCKET s, const sockaddr* n, int l) { return Bound(binding.calls.bind, "bind")(s, n, l); }
ws::SOCKET WSocket_accept(ws::SOCKET s, sockaddr* a, int* l) { return Bound(binding.calls.accept, "accept")(s, a, l); }

namespace {

// Filled by position, so the order must be that of the members of TWinsockCalls; swapping two of
// the same type, such as getsockname and getpeername, would still compile. The entries are the
// wrappers and not the library's procedures, so the table stays valid across unloading and
// reloading.
constexpr TWinsockCalls kCalls{
    WSocket_WSAGetLastError, WSocket_WSASetLastError, WSocket_WSACancelAsyncRequest, WSocket_WSAAsyncGetHostByName,
    WSocket_WSAAsyncGetHostByAddr, WSocket_WSAAsyncSelect, WSocket_getservbyname, WSocket_getprotobyname,
    WSocket_gethostbyname, WSocket_socket, WSocket_shutdown, WSocket_setsockopt, WSocket_getsockopt,
    WSocket_sendto, WSocket_send, WSocket_recv, WSocket_recvfrom, WSocket_listen, WSocket_ioctlsocket,
    WSocket_inet_ntoa, WSocket_inet_addr, WSocket_getsockname, WSocket_getpeername, WSocket_connect,
    WSocket_closesocket, WSocket_bind, WSocket_accept,
};

// The false selects the newer rules: only a full dotted address counts as numeric, and error texts
// carry the Winsock error number.
TResolveRules Rules() { return TResolveRules{&kCalls, false, &Raise}; }

void SocketCreated() { ++liveSockets; }

// With two sockets the first call goes from 2 to 1 and keeps the library, the second reaches 0 and
// unloads it. Setting the count back to 0 keeps a surplus call from leaving it at -1, where the
// next socket would count as none.
void SocketDestroyed() {
  if (--liveSockets < 1) {
    UnloadWinsock();
    liveSockets = 0;
  }
}

}  // namespace

uint32_t NetSocketResolveHost(const std::string& InAddr) { return ResolveHostText(InAddr, Rules()); }
uint16_t NetSocketResolvePort(const std::string& Port, const std::string& Proto) { return ResolvePortText(Port, Proto, Rules()); }
int NetSocketResolveProto(const std::string& Proto) { return ResolveProtoText(Proto, Rules()); }

// constinit makes the compiler reject any initialiser that would need code at run time.
constinit const TSocketUnit kUnit{&kCalls, &SocketCreated, &SocketDestroyed, &Rules};

}  // namespace NetSocket
