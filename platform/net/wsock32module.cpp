/*
 * Publishes the ws socket functions as a built-in module, so that code which looks up exports by
 * name reaches them. The first LoadLibraryA call registers the export table, and each call then
 * goes on to the global loader.
 */
#include "platform/net/wsock32module.h"

#include <arpa/inet.h>

#include <mutex>

#include "platform/net/winsock.h"

namespace ws {
namespace {

// The system's byte-order names may be macros, which have no address for the table, so these
// wrappers supply one. On a little-endian machine port 80, 0x0050, becomes 0x5000.
uint16_t HostToNet16(uint16_t v) { return htons(v); }
uint16_t NetToHost16(uint16_t v) { return ntohs(v); }
uint32_t HostToNet32(uint32_t v) { return htonl(v); }

void RegisterWsock32() {
  // Within ws an unqualified name such as socket finds a ws declaration before the global one, so
  // moving this table out of the namespace could export other functions.
  RegisterBuiltinModule(
      "wsock32.dll",
      {
          {"WSAStartup", ModuleProc(&WSAStartup)}, {"WSACleanup", ModuleProc(&WSACleanup)},
          {"WSASetLastError", ModuleProc(&WSASetLastError)}, {"WSAGetLastError", ModuleProc(&WSAGetLastError)},
          {"WSACancelAsyncRequest", ModuleProc(&WSACancelAsyncRequest)},
          {"WSAAsyncGetHostByName", ModuleProc(&WSAAsyncGetHostByName)},
          {"WSAAsyncGetHostByAddr", ModuleProc(&WSAAsyncGetHostByAddr)},
          {"WSAAsyncSelect", ModuleProc(&WSAAsyncSelect)}, {"getservbyname", ModuleProc(&getservbyname)},
          {"getprotobyname", ModuleProc(&getprotobyname)}, {"gethostbyname", ModuleProc(&gethostbyname)},
          {"gethostname", ModuleProc(&gethostname)}, {"socket", ModuleProc(&socket)},
          {"shutdown", ModuleProc(&shutdown)}, {"setsockopt", ModuleProc(&setsockopt)},
          {"getsockopt", ModuleProc(&getsockopt)}, {"sendto", ModuleProc(&sendto)}, {"send", ModuleProc(&send)},
          {"recv", ModuleProc(&recv)}, {"recvfrom", ModuleProc(&recvfrom)}, {"ntohs", ModuleProc(&NetToHost16)},
          {"listen", ModuleProc(&listen)}, {"ioctlsocket", ModuleProc(&ioctlsocket)},
          {"inet_ntoa", ModuleProc(&inet_ntoa)}, {"inet_addr", ModuleProc(&inet_addr)},
          {"htons", ModuleProc(&HostToNet16)}, {"htonl", ModuleProc(&HostToNet32)},
          {"getsockname", ModuleProc(&getsockname)}, {"getpeername", ModuleProc(&getpeername)},
          {"connect", ModuleProc(&connect)}, {"closesocket", ModuleProc(&closesocket)}, {"bind", ModuleProc(&bind)},
          {"accept", ModuleProc(&accept)},
      });
}

}  // namespace

HMODULE LoadLibraryA(const char* lpLibFileName) {
  static std::once_flag registered;
  // Registration has to finish before the lookup below; threads that arrive during the first call
  // wait here for it.
  std::call_once(registered, RegisterWsock32);
  return ::LoadLibrary(lpLibFileName ? lpLibFileName : "");
}

}  // namespace ws
