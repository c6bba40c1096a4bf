#pragma once
// What a SOCKS proxy answers a connect request, read from the bytes that have
// come so far: SOCKS 4 (8 bytes) and SOCKS 5 (a bound address of 4, 16 or a
// counted name of bytes). The connection's own data may follow the reply.

#include <string>

struct TSocksReply {
  enum TVerdict { More, Granted, Failed };
  TVerdict Verdict = More;
  // Granted: the bytes of the reply; those after it belong to the connection.
  int Length = 0;
  // Failed: the socket error and its text.
  int Error = 0;
  std::string Text;
};

TSocksReply ReadSocks4Reply(const char* Reply, int Count);
TSocksReply ReadSocks5Reply(const char* Reply, int Count);
