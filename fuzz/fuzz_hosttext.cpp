// Host, port and protocol texts as a program or a server reply gives them to
// the socket layer: dotted addresses, numbers, names. Names are not looked up
// here (the stand-ins below know none); what matters is that every text ends
// in a number or the layer's error, and that an address read back from its
// dotted form is the same address.

#include <cstdint>
#include <string>

#include "platform/net/socketresolve.h"
#include "platform/net/winsockcalls.h"

namespace {

struct Refused {};

[[noreturn]] void Raise(const std::string&) { throw Refused{}; }

ws::hostent* NoHost(const char*) { return nullptr; }
ws::servent* NoService(const char*, const char*) { return nullptr; }
ws::protoent* NoProtocol(const char*) { return nullptr; }

TWinsockCalls Calls() {
  TWinsockCalls calls{};
  calls.WSAGetLastError = ws::WSAGetLastError;
  calls.inet_addr = ws::inet_addr;
  calls.gethostbyname = NoHost;
  calls.getservbyname = NoService;
  calls.getprotobyname = NoProtocol;
  return calls;
}

template <class Resolve>
void Try(Resolve&& resolve) {
  try {
    resolve();
  } catch (const Refused&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const TWinsockCalls calls = Calls();
  const TResolveRules rules{&calls, (data[0] & 1) != 0, Raise};
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  const size_t cut = text.find('/');
  const std::string first = text.substr(0, cut), second = cut == std::string::npos ? "" : text.substr(cut + 1);

  if (ParseDecimal(text) < 0) __builtin_trap();
  IsDottedAddress(text);
  Try([&] { ResolveHostText(first, rules); });
  Try([&] { ResolvePortText(first, second, rules); });
  Try([&] { ResolveProtoText(first, rules); });

  const uint32_t address = ws::inet_addr(text.c_str());
  if (address != INADDR_NONE) {
    in_addr in{};
    in.s_addr = address;
    if (ws::inet_addr(ws::inet_ntoa(in)) != address) __builtin_trap();
  }
  return 0;
}
