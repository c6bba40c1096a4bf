// What a SOCKS proxy answers a connect request, read as the socket reads it:
// the bytes collected so far, growing piece by piece. A reply granted is no
// longer than what came nor than the socket's reply buffer, a verdict once
// given stays as more bytes come, and a failure carries a SOCKS error.

#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/net/socksreplies.h"

namespace {

// The socket collects at most this much of a reply and what follows it.
constexpr int kReplyBuffer = 511;

void Check(TSocksReply (*read)(const char*, int), const char* bytes, int count) {
  TSocksReply first;
  for (int have = 0; have <= count; ++have) {
    const TSocksReply reply = read(bytes, have);
    if (reply.Verdict == TSocksReply::Granted && (reply.Length < 8 || reply.Length > have)) __builtin_trap();
    if (reply.Verdict == TSocksReply::Failed && (reply.Error < 20001 || reply.Error > 20016 || reply.Text.empty()))
      __builtin_trap();
    if (first.Verdict != TSocksReply::More &&
        (reply.Verdict != first.Verdict || reply.Length != first.Length || reply.Error != first.Error))
      __builtin_trap();
    if (first.Verdict == TSocksReply::More) first = reply;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* bytes = reinterpret_cast<const char*>(data);
  const int count = static_cast<int>(std::min<size_t>(size, kReplyBuffer));
  Check(ReadSocks4Reply, bytes, count);
  Check(ReadSocks5Reply, bytes, count);
  return 0;
}
