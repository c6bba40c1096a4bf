#pragma once
// Host, port and protocol texts to numbers, and the Winsock error texts, as
// both socket generations have them; each unit wraps them with its own rules
// and exception class.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/net/winsockcalls.h"

struct TResolveRules {
  const TWinsockCalls* calls;
  // The older generation takes any text starting with a digit for an address
  // and leaves the error number out of its texts.
  bool older;
  // Throws the unit's exception.
  void (*raise)(const std::string& Msg);
  [[noreturn]] void Raise(const std::string& Msg) const {
    raise(Msg);
    std::abort();
  }
};

// IPv4 address in network order.
uint32_t ResolveHostText(const std::string& Host, const TResolveRules& Rules);
// Port in host order.
uint16_t ResolvePortText(const std::string& Port, const std::string& Proto, const TResolveRules& Rules);
int ResolveProtoText(const std::string& Proto, const TResolveRules& Rules);

// Leading blanks skipped, then decimal digits up to the first non-digit; no sign.
int ParseDecimal(const std::string& Text);
// Exactly three dots between parts of at most 255; a trailing non-digit only before blanks.
bool IsDottedAddress(const std::string& Text);
std::string WinsockErrorText(int ErrCode);
