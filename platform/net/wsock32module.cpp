#include "platform/net/wsock32module.h"

#include <arpa/inet.h>

#include <cstring>

#include "platform/core/sysutils.h"
#include "platform/net/winsock.h"

namespace ws {
namespace {

thread_local uint32_t lastError = 0;
constexpr HMODULE kWsock32 = 0x57530001;

uint16_t HostToNet16(uint16_t v) { return htons(v); }
uint16_t NetToHost16(uint16_t v) { return ntohs(v); }
uint32_t HostToNet32(uint32_t v) { return htonl(v); }

template <class F>
FARPROC Export(F* f) {
  return reinterpret_cast<FARPROC>(f);
}

struct ExportEntry {
  const char* name;
  FARPROC proc;
};

const ExportEntry kExports[] = {
    {"WSAStartup", Export(&WSAStartup)}, {"WSACleanup", Export(&WSACleanup)},
    {"WSASetLastError", Export(&WSASetLastError)}, {"WSAGetLastError", Export(&WSAGetLastError)},
    {"WSACancelAsyncRequest", Export(&WSACancelAsyncRequest)},
    {"WSAAsyncGetHostByName", Export(&WSAAsyncGetHostByName)},
    {"WSAAsyncGetHostByAddr", Export(&WSAAsyncGetHostByAddr)}, {"WSAAsyncSelect", Export(&WSAAsyncSelect)},
    {"getservbyname", Export(&getservbyname)}, {"getprotobyname", Export(&getprotobyname)},
    {"gethostbyname", Export(&gethostbyname)}, {"gethostname", Export(&gethostname)},
    {"socket", Export(&socket)}, {"shutdown", Export(&shutdown)}, {"setsockopt", Export(&setsockopt)},
    {"getsockopt", Export(&getsockopt)}, {"sendto", Export(&sendto)}, {"send", Export(&send)},
    {"recv", Export(&recv)}, {"recvfrom", Export(&recvfrom)}, {"ntohs", Export(&NetToHost16)},
    {"listen", Export(&listen)}, {"ioctlsocket", Export(&ioctlsocket)}, {"inet_ntoa", Export(&inet_ntoa)},
    {"inet_addr", Export(&inet_addr)}, {"htons", Export(&HostToNet16)}, {"htonl", Export(&HostToNet32)},
    {"getsockname", Export(&getsockname)}, {"getpeername", Export(&getpeername)},
    {"connect", Export(&connect)}, {"closesocket", Export(&closesocket)}, {"bind", Export(&bind)},
    {"accept", Export(&accept)},
};

}  // namespace

HMODULE LoadLibraryA(const char* lpLibFileName) {
  if (lpLibFileName && SameText(lpLibFileName, "wsock32.dll")) return kWsock32;
  lastError = ERROR_MOD_NOT_FOUND;
  return 0;
}

FARPROC GetProcAddress(HMODULE hModule, const char* lpProcName) {
  if (hModule != kWsock32) {
    lastError = ERROR_INVALID_HANDLE;
    return nullptr;
  }
  for (const ExportEntry& e : kExports)
    if (lpProcName && std::strcmp(e.name, lpProcName) == 0) return e.proc;
  lastError = ERROR_PROC_NOT_FOUND;
  return nullptr;
}

bool FreeLibrary(HMODULE hLibModule) {
  if (hLibModule == kWsock32) return true;
  lastError = ERROR_INVALID_HANDLE;
  return false;
}

uint32_t GetLastError() { return lastError; }

}  // namespace ws
