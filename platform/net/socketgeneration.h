#pragma once
// What tells the two socket generations apart, for the one implementation
// they share: the exception class, how Winsock is reached and started, and
// the resolution rules.

#include <cstdint>
#include <string>

#include "platform/core/exceptions.h"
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

// The newer generation: Winsock bound by name at its first call and unloaded
// when the last socket goes.
struct TNetSocketGeneration {
  using ESocketException = NetSocket::ESocketException;
  static constexpr bool kOlder = false;
  static const TWinsockCalls& Calls();
  static void SocketCreated();
  static void SocketDestroyed();
  static uint32_t ResolveHost(const std::string& Host);
  static uint16_t ResolvePort(const std::string& Port, const std::string& Proto);
  static int ResolveProto(const std::string& Proto);
};

// The older generation of the e-mail code: Winsock linked directly, started by
// its first socket and cleaned up after its last.
struct TUNetSocketGeneration {
  using ESocketException = UNetSocket::ESocketException;
  static constexpr bool kOlder = true;
  static const TWinsockCalls& Calls();
  static void SocketCreated();
  static void SocketDestroyed();
  static uint32_t ResolveHost(const std::string& Host);
  static uint16_t ResolvePort(const std::string& Port, const std::string& Proto);
  static int ResolveProto(const std::string& Proto);
};
