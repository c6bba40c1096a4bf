#pragma once
// The socket unit of the e-mail code, the older generation: _TNetSocket over
// Winsock linked directly, with its own exception class and resolution rules.

#include <string>

#include "platform/net/linenetsocket.h"
#include "platform/net/socketgeneration.h"
#include "platform/net/socketresolve.h"

namespace UNetSocket {

using _TCustomNetSocket = TCustomNetSocketT<TUNetSocketGeneration>;
using _TCustomSocksNetSocket = TCustomSocksNetSocketT<TUNetSocketGeneration>;
using _TCustomLineNetSocket = TCustomLineNetSocketT<TUNetSocketGeneration>;
using _TCustomSyncNetSocket = TCustomSyncNetSocketT<TUNetSocketGeneration>;

using _TNetSocket = _TCustomSyncNetSocket;

// A text starting with a digit is taken for an address. Failures raise
// UNetSocket::ESocketException.
uint32_t NetSocketResolveHost(const std::string& InAddr);
uint16_t NetSocketResolvePort(const std::string& Port, const std::string& Proto);
int NetSocketResolveProto(const std::string& Proto);
using ::WinsockErrorText;
// The local host's name (at most 63 characters); "Winsock.GetHostName failed" on failure.
std::string LocalHostName();

}  // namespace UNetSocket
