// What a SOCKS proxy answers a connect request, read as the socket reads it:
// the bytes collected so far, growing piece by piece. A reply granted is no
// longer than what came and exactly as long as its version makes it (SOCKS
// 4: 8 bytes; SOCKS 5: 4, the bound address and 2, the address 4 or 16
// bytes or a counted name, which may be empty), a verdict once given stays
// as more bytes come, and a failure carries a SOCKS error.

#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/net/socksreplies.h"

namespace {

// The socket collects at most this much of a reply and what follows it.
constexpr int kReplyBuffer = 511;

// The length a granted reply has by its own first Have bytes; -1 when they
// cannot say.
int Socks4Length(const char*, int) { return 8; }
int Socks5Length(const char* bytes, int have) {
  if (have < 5) return -1;
  switch (bytes[3]) {
    case 1: return 4 + 4 + 2;
    case 3: return 4 + 1 + static_cast<uint8_t>(bytes[4]) + 2;
    case 4: return 4 + 16 + 2;
    default: return -1;
  }
}

void Check(TSocksReply (*read)(const char*, int), int (*length)(const char*, int), const char* bytes, int count) {
  TSocksReply first;
  for (int have = 0; have <= count; ++have) {
    const TSocksReply reply = read(bytes, have);
    if (reply.Verdict == TSocksReply::Granted && (reply.Length > have || reply.Length != length(bytes, have)))
      __builtin_trap();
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
  Check(ReadSocks4Reply, Socks4Length, bytes, count);
  Check(ReadSocks5Reply, Socks5Length, bytes, count);
  return 0;
}
