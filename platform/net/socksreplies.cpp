/*
 * Judges a proxy's answer to a connect request from the bytes collected so far. Nothing is kept
 * between calls, so the caller passes the reply from its first byte each time and asks again while
 * the verdict is More, which an empty result stands for. A wrong version or an error code fails at
 * once, without waiting for the rest.
 */
#include "platform/net/socksreplies.h"

#include <cstdint>

#include "platform/core/sysutils.h"

namespace {

TSocksReply Fail(int Error, std::string Text) { return {TSocksReply::Failed, 0, Error, std::move(Text)}; }
TSocksReply Grant(int Length) { return {TSocksReply::Granted, Length}; }

}  // namespace

TSocksReply ReadSocks4Reply(const char* Reply, int Count) {
  if (Count >= 1 && Reply[0] != 0) return Fail(20002, "socks version error");
  if (Count < 8) return {};
  const auto code = static_cast<uint8_t>(Reply[1]);
  switch (code) {
    case 90: return Grant(8);
    case 91: return Fail(20016, "request rejected or failed");
    case 92: return Fail(20008, "connection refused");
    case 93: return Fail(20015, "authentification failed");
    default: return Fail(20012, "unassigned error #" + IntToStr(code));
  }
}

TSocksReply ReadSocks5Reply(const char* Reply, int Count) {
  if (Count >= 1 && Reply[0] != 5) return Fail(20002, "socks version error");
  if (Count < 2) return {};
  const auto code = static_cast<uint8_t>(Reply[1]);
  static const char* const kTexts[] = {"general SOCKS server failure", "connection not allowed by ruleset",
                                       "network unreachable", "host unreachable", "connection refused",
                                       "time to live expired", "command not supported", "address type not supported"};
  // Codes 1 to 8 map onto 20004 to 20011: code 5 gives 20008, the number SOCKS 4 uses for its
  // refusal too.
  if (code >= 1 && code <= 8) return Fail(20003 + code, kTexts[code - 1]);
  if (code != 0) return Fail(20012, "unassigned error #" + IntToStr(code));
  if (Count < 4) return {};
  int length;
  switch (Reply[3]) {
    case 1: length = 10; break;
    case 3:
      if (Count < 5) return {};
      // Four leading bytes, the count byte and two port bytes surround the name, so a 9-byte name
      // makes 16.
      length = static_cast<uint8_t>(Reply[4]) + 7;
      break;
    case 4: length = 22; break;
    default: return Fail(20011, "address type not supported");
  }
  if (Count < length) return {};
  return Grant(length);
}
