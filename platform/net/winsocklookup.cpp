// Names to addresses, services and protocols: blocking, and asynchronous on
// worker threads that never touch a socket.

#include <arpa/inet.h>
#include <netdb.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/core/sysutils.h"
#include "platform/gui/window/messageloop.h"
#include "platform/net/winsock.h"
#include "platform/net/winsockerrors.h"
#include "platform/net/winsockrelay.h"

namespace ws {
namespace {

bool StartedForLookup() {
  if (StartupCount() > 0) return true;
  Fail(WSANOTINITIALISED);
  return false;
}

// Owns copies of everything, so it can pass from a worker to the GUI thread. A non-zero error is a
// Winsock number and leaves the rest empty.
struct HostAnswer {
  std::string name;
  std::vector<uint32_t> addresses;  // network order
  int error = 0;
};

HostAnswer ResolveName(const std::string& name) {
  HostAnswer answer;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  // Without a socket type getaddrinfo would list the same address once for each type.
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_CANONNAME;
  addrinfo* list = nullptr;
  int result = ::getaddrinfo(name.c_str(), nullptr, &hints, &list);
  answer.error = ErrorFromLookup(result, errno);
  if (result != 0) return answer;
  answer.name = list->ai_canonname ? list->ai_canonname : name;
  for (addrinfo* ai = list; ai; ai = ai->ai_next)
    answer.addresses.push_back(reinterpret_cast<const sockaddr_in*>(ai->ai_addr)->sin_addr.s_addr);
  ::freeaddrinfo(list);
  return answer;
}

HostAnswer ResolveAddress(uint32_t address) {
  HostAnswer answer;
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_addr.s_addr = address;
  char host[NI_MAXHOST];
  // NI_NAMEREQD makes an address without a name fail, here as WSAHOST_NOT_FOUND; otherwise the
  // dotted digits would come back as the name.
  int result = ::getnameinfo(reinterpret_cast<const sockaddr*>(&sa), sizeof sa, host, sizeof host, nullptr, 0, NI_NAMEREQD);
  answer.error = ErrorFromLookup(result, errno);
  if (result != 0) return answer;
  answer.name = host;
  answer.addresses.push_back(address);
  return answer;
}

// Lays out a hostent and its data in buf. The size needed, also when it does not fit.
int PackHostent(const HostAnswer& answer, char* buf, int buflen) {
  // Bytes up to the next aligned address. With an alignment of 8, an address that leaves 5 gives
  // 3, and one that leaves 0 gives (8 - 0) % 8 = 0.
  const size_t skip = (alignof(hostent) - reinterpret_cast<uintptr_t>(buf) % alignof(hostent)) % alignof(hostent);
  // The hostent, an empty alias list (one null), then the address pointers and their null. With
  // 8-byte pointers and two addresses that is 32 + 8 * 4 = 64; an 11-letter name makes needed 64 +
  // 8 + 12 = 84 when skip is 0.
  const size_t pointers = sizeof(hostent) + sizeof(char*) * (1 + answer.addresses.size() + 1);
  const size_t needed = skip + pointers + 4 * answer.addresses.size() + answer.name.size() + 1;
  // Nothing has been written yet, so a null buffer of length 0 can be passed just to measure.
  if (needed > static_cast<size_t>(buflen)) return static_cast<int>(needed);
  auto* h = reinterpret_cast<hostent*>(buf + skip);
  auto** aliases = reinterpret_cast<char**>(h + 1);
  char** list = aliases + 1;
  char* data = buf + skip + pointers;
  aliases[0] = nullptr;
  for (size_t i = 0; i < answer.addresses.size(); ++i) {
    std::memcpy(data, &answer.addresses[i], 4);
    list[i] = data;
    data += 4;
  }
  list[answer.addresses.size()] = nullptr;
  std::memcpy(data, answer.name.c_str(), answer.name.size() + 1);
  *h = hostent{data, aliases, AF_INET, 4, list};
  return static_cast<int>(needed);
}

// Shared by the pending table and the worker, so it outlives a cancel. The worker fills only
// answer; buf belongs to the caller and is written in Deliver alone.
struct Lookup {
  HWND wnd;
  UINT msg;
  char* buf;
  int buflen;
  HostAnswer answer;
};

struct Lookups {
  std::mutex mutex;
  std::map<HANDLE, std::shared_ptr<Lookup>> pending;
  // Raised before use, so the first handle is 1 and 0 can mean failure.
  HANDLE next = 0;
};

// Never destroyed: a resolver stuck at program exit may still finish.
Lookups& TheLookups() {
  static Lookups* lookups = new Lookups;
  return *lookups;
}

// On the GUI thread: the answer goes into the caller's buffer just before its
// message, unless the request was cancelled or its window has gone.
void Deliver(HANDLE handle) {
  std::shared_ptr<Lookup> lookup;
  {
    Lookups& all = TheLookups();
    // Held only while the entry is taken out. The window's handler may start or cancel a lookup,
    // which would deadlock if SendMessage ran under this lock.
    std::lock_guard lock(all.mutex);
    auto it = all.pending.find(handle);
    if (it == all.pending.end()) return;
    lookup = std::move(it->second);
    all.pending.erase(it);
  }
  if (!IsWindow(lookup->wnd)) return;
  int error = lookup->answer.error;
  int needed = 0;
  if (error == 0) {
    needed = PackHostent(lookup->answer, lookup->buf, lookup->buflen);
    // The buffer is untouched in this case, and the low word of the message still tells the size
    // needed.
    if (needed > lookup->buflen) error = WSAENOBUFS;
  }
  SendMessage(lookup->wnd, lookup->msg, handle,
              static_cast<LPARAM>(MakeWParam(static_cast<uint16_t>(needed), static_cast<uint16_t>(error))));
}

HANDLE StartLookup(HWND wnd, UINT msg, char* buf, int buflen, std::function<HostAnswer()> resolve) {
  if (!StartedForLookup()) return 0;
  if (!buf || buflen <= 0 || !IsWindow(wnd)) {
    Fail(WSAEINVAL);
    return 0;
  }
  MakeRelayWindow();
  auto lookup = std::make_shared<Lookup>(Lookup{wnd, msg, buf, buflen, {}});
  Lookups& all = TheLookups();
  HANDLE handle;
  {
    // The entry must exist before the thread starts, because Deliver takes a missing entry for a
    // cancelled request and drops the answer.
    std::lock_guard lock(all.mutex);
    handle = ++all.next;
    all.pending.emplace(handle, lookup);
  }
  try {
    // Detached, not joined: the resolver cannot be interrupted, and a join
    // would hold the socket's owner (and program exit) for as long as
    // resolv.conf's time-outs and attempts allow. Outliving its owner is safe:
    // the thread shares the lookup record, owns its resolver, and hands the
    // answer over through the relay, which is never destroyed and drops a
    // post once the message loop or the window has gone.
    std::thread([lookup, handle, resolve = std::move(resolve)] {
      // Written without the mutex: Deliver reads it only after the post below, and after a cancel
      // nobody reads it.
      lookup->answer = resolve();
      PostToGuiThread([handle] { Deliver(handle); });
    }).detach();
  } catch (const std::system_error&) {
    // No thread could be started, so the entry is withdrawn; otherwise it would stay pending with
    // nothing to deliver it.
    std::lock_guard lock(all.mutex);
    all.pending.erase(handle);
    Fail(WSAENOBUFS);
    return 0;
  }
  return handle;
}

// Per-thread results of the blocking calls, as Winsock keeps them.
struct ThreadResults {
  std::unique_ptr<char[]> host;
  servent service{};
  // The servent points into these strings, so they must stay unchanged for as long as the caller
  // may use it.
  std::string serviceName, serviceProto;
  protoent protocol{};
  std::string protocolName;
  char* noAliases[1] = {nullptr};
  char address[16];
};
thread_local ThreadResults results;

struct KnownName {
  const char* name;
  int number;
  const char* proto;  // for services; nullptr: both tcp and udp
};
// When /etc/services or /etc/protocols is missing (no netbase).
constexpr KnownName kServices[] = {{"ftp", 21, "tcp"}, {"smtp", 25, "tcp"}, {"domain", 53, nullptr}, {"pop3", 110, "tcp"}};
constexpr KnownName kProtocols[] = {{"tcp", 6, nullptr}, {"udp", 17, nullptr}};

}  // namespace

HANDLE WSAAsyncGetHostByName(HWND hWnd, UINT wMsg, const char* name, char* buf, int buflen) {
  if (!name) {
    Fail(WSAEFAULT);
    return 0;
  }
  // The name is copied because the caller's text may be gone before the worker runs.
  return StartLookup(hWnd, wMsg, buf, buflen, [host = std::string(name)] { return ResolveName(host); });
}

HANDLE WSAAsyncGetHostByAddr(HWND hWnd, UINT wMsg, const char* addr, int len, int type, char* buf, int buflen) {
  if (!addr || len != 4 || type != AF_INET) {
    Fail(addr ? WSAEAFNOSUPPORT : WSAEFAULT);
    return 0;
  }
  uint32_t address;
  std::memcpy(&address, addr, 4);
  return StartLookup(hWnd, wMsg, buf, buflen, [address] { return ResolveAddress(address); });
}

int WSACancelAsyncRequest(HANDLE hAsyncTaskHandle) {
  if (!StartedForLookup()) return SOCKET_ERROR;
  Lookups& all = TheLookups();
  std::lock_guard lock(all.mutex);
  // The worker is not stopped; its answer later finds no entry in Deliver and is dropped. An
  // unknown, finished or already cancelled handle gives WSAEINVAL.
  return all.pending.erase(hAsyncTaskHandle) ? 0 : Fail(WSAEINVAL);
}

hostent* gethostbyname(const char* name) {
  if (!StartedForLookup()) return nullptr;
  if (!name) {
    Fail(WSAEFAULT);
    return nullptr;
  }
  HostAnswer answer = ResolveName(name);
  if (answer.error != 0) {
    Fail(answer.error);
    return nullptr;
  }
  // The first pass measures, the second writes. Measuring from null gives no skip, and neither
  // does a fresh char array, whose start is aligned for a hostent, so the sizes agree and the
  // hostent sits at the front.
  int needed = PackHostent(answer, nullptr, 0);
  results.host = std::make_unique<char[]>(static_cast<size_t>(needed));
  PackHostent(answer, results.host.get(), needed);
  return reinterpret_cast<hostent*>(results.host.get());
}

servent* getservbyname(const char* name, const char* proto) {
  if (!StartedForLookup()) return nullptr;
  if (!name) {
    Fail(WSAEFAULT);
    return nullptr;
  }
  int port = -1;
  std::string found;
  ::servent entry{}, *match = nullptr;
  char storage[1024];
  if (::getservbyname_r(name, proto, &entry, storage, sizeof storage, &match) == 0 && match) {
    port = ntohs(static_cast<uint16_t>(match->s_port));
    found = match->s_proto;
  } else {
    for (const KnownName& k : kServices)
      if (SameText(k.name, name) && (!proto || !k.proto || SameText(proto, k.proto))) {
        port = k.number;
        // The caller's protocol wins, then the table's; "domain" asked without one answers tcp.
        found = proto ? proto : k.proto ? k.proto : "tcp";
      }
  }
  if (port < 0) {
    Fail(WSANO_DATA);
    return nullptr;
  }
  results.serviceName = name;
  results.serviceProto = found;
  // The port returns to network order: 21 is stored as bytes 0x00 0x15, which a little-endian
  // machine reads as 5376.
  results.service = servent{results.serviceName.data(), results.noAliases, static_cast<int16_t>(htons(static_cast<uint16_t>(port))),
                            results.serviceProto.data()};
  return &results.service;
}

protoent* getprotobyname(const char* name) {
  if (!StartedForLookup()) return nullptr;
  if (!name) {
    Fail(WSAEFAULT);
    return nullptr;
  }
  // Not 0, which is a real protocol number (ip).
  int number = -1;
  ::protoent entry{}, *match = nullptr;
  char storage[1024];
  if (::getprotobyname_r(name, &entry, storage, sizeof storage, &match) == 0 && match) {
    number = match->p_proto;
  } else {
    for (const KnownName& k : kProtocols)
      if (SameText(k.name, name)) number = k.number;
  }
  if (number < 0) {
    Fail(WSANO_DATA);
    return nullptr;
  }
  results.protocolName = name;
  results.protocol = protoent{results.protocolName.data(), results.noAliases, static_cast<int16_t>(number)};
  return &results.protocol;
}

int gethostname(char* name, int namelen) {
  if (!StartedForLookup()) return SOCKET_ERROR;
  if (!name || namelen <= 0) return Fail(WSAEFAULT);
  char host[256] = {};
  if (::gethostname(host, sizeof host - 1) != 0) return FailWithErrno();
  // The terminator must fit too: a name of 8 characters needs namelen 9.
  if (std::strlen(host) >= static_cast<size_t>(namelen)) return Fail(WSAEFAULT);
  std::strcpy(name, host);
  return 0;
}

uint32_t inet_addr(const char* cp) { return cp ? ::inet_addr(cp) : INADDR_NONE; }

char* inet_ntoa(in_addr in) {
  const auto* b = reinterpret_cast<const unsigned char*>(&in.s_addr);
  std::snprintf(results.address, sizeof results.address, "%u.%u.%u.%u", b[0], b[1], b[2], b[3]);
  return results.address;
}

}  // namespace ws
