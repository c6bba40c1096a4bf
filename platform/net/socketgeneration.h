#pragma once
// What tells the two socket generations apart, for the one implementation
// they share: the exception class, how Winsock is reached and started, and
// the resolution rules.

#include <cstdint>
#include <string>

#include "platform/core/exceptions.h"
#include "platform/net/socketresolve.h"
#include "platform/net/winsockcalls.h"

namespace NetSocket {
class ESocketException : public Exception {
public:
  using Exception::Exception;
};
}  // namespace NetSocket

namespace UNetSocket {
class ESocketException : public Exception {
public:
  using Exception::Exception;
};
}  // namespace UNetSocket

// What a generation's unit supplies; constant data, so it is ready before
// any static initialiser runs.
struct TSocketUnit {
  const TWinsockCalls* calls;
  void (*socketCreated)();
  void (*socketDestroyed)();
  TResolveRules (*resolveRules)();
};

namespace NetSocket {
extern const TSocketUnit kUnit;
}
namespace UNetSocket {
extern const TSocketUnit kUnit;
}

template <class E, bool Older, const TSocketUnit& Unit>
struct TSocketGeneration {
  using ESocketException = E;
  static constexpr bool kOlder = Older;
  static const TWinsockCalls& Calls() { return *Unit.calls; }
  static void SocketCreated() { Unit.socketCreated(); }
  static void SocketDestroyed() { Unit.socketDestroyed(); }
  static uint32_t ResolveHost(const std::string& Host) { return ResolveHostText(Host, Unit.resolveRules()); }
  static uint16_t ResolvePort(const std::string& Port, const std::string& Proto) {
    return ResolvePortText(Port, Proto, Unit.resolveRules());
  }
  static int ResolveProto(const std::string& Proto) { return ResolveProtoText(Proto, Unit.resolveRules()); }
};

// The newer generation: Winsock bound by name at its first call and unloaded
// when the last socket goes.
using TNetSocketGeneration = TSocketGeneration<NetSocket::ESocketException, false, NetSocket::kUnit>;
// The older generation of the e-mail code: Winsock linked directly, started by
// its first socket and cleaned up after its last.
using TUNetSocketGeneration = TSocketGeneration<UNetSocket::ESocketException, true, UNetSocket::kUnit>;
