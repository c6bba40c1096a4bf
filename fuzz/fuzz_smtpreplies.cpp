// What an SMTP (or FTP) server sends, read by the line session as the client
// reads it: in pieces, each reply awaited after the last, "NNN-" lines going
// on to the last line of the reply. The first bytes choose the bounds, small
// enough to be broken. Every line handed on is shorter than the line bound
// and holds no line end; a reply is whole only at a line that ends it and
// within its bounds of lines and bytes; a bound broken ends the wait; no byte
// is handed on twice.

#include <QCoreApplication>
#include <algorithm>
#include <cstdint>
#include <string>

#include "fuzz/fuzzapplication.h"
#include "platform/net/linesession.h"
#include "platform/net/replylines.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::EnsureApplication<QCoreApplication>();
  if (size < 3) return 0;
  TReplyLimits limits;
  limits.LineBytes = 16 + data[0] * 16u;
  limits.Lines = 1 + data[1] % 64u;
  limits.Bytes = 64 + data[1] * 32u;
  const bool acceptLF = data[2] & 1;
  const std::string bytes(reinterpret_cast<const char*>(data) + 3, size - 3);

  size_t at = 0, piece = 0;
  TLineSession session(
      [&](char* buffer, int room) {
        if (at == bytes.size()) return 0;
        // Pieces of 1 to 13 bytes, as a slow peer's segments come.
        const size_t n = std::min({static_cast<size_t>(room), bytes.size() - at, 1 + (piece++ * 7) % 13});
        std::copy_n(bytes.data() + at, n, buffer);
        at += n;
        return static_cast<int>(n);
      },
      [](const std::string&) { return true; }, limits);
  session.SetAcceptLF(acceptLF);
  session.IsReplyEnd = [](const std::string& line) { return !IsReplyContinuation(line); };

  size_t lines = 0, replyBytes = 0, handedOn = 0;
  bool closed = false, faulted = false;
  session.OnLine = [&](const std::string& line) {
    if (line.size() >= limits.LineBytes || line.find(acceptLF ? "\n" : "\r\n") != std::string::npos)
      __builtin_trap();
    ++lines;
    replyBytes += line.size() + 2;
    handedOn += line.size();
    if (handedOn > at) __builtin_trap();
  };
  session.OnReply = [&](const std::string& last) {
    if (IsReplyContinuation(last) || lines > limits.Lines || replyBytes > limits.Bytes) __builtin_trap();
    const int code = ReplyCode(last);
    if (code < 100 || code > 599) __builtin_trap();
    lines = replyBytes = 0;
    session.Await();
  };
  session.OnFault = [&](TSessionFault) { faulted = true; };
  session.OnPeerClosed = [&] { closed = true; };

  session.Await();
  while (!closed && !faulted) session.DataAvailable();
  if (faulted && session.Awaiting()) __builtin_trap();
  return 0;
}
