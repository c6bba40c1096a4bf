// What an FTP server sends the client: reply lines cut from the control
// connection's bytes, their codes, the paths, sizes and passive ports read out
// of them, and listing data cut into lines. None of it may fail, and what it
// gives stays in range.

#include <cstdint>
#include <string>

#include "ftp/ftpreplies.h"
#include "platform/net/replylines.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const bool acceptLF = data[0] & 1;
  const char* bytes = reinterpret_cast<const char*>(data) + 1;
  const size_t count = size - 1;

  TReplyLineBuffer lines(4096);
  for (size_t at = 0; at < count && !lines.Overlong();) {
    const size_t piece = std::min(lines.Room(), count - at);
    lines.Append(bytes + at, piece);
    at += piece;
    for (std::string line; lines.NextLine(line, acceptLF);) {
      if (!acceptLF && line.find("\r\n") != std::string::npos) __builtin_trap();
      IsReplyContinuation(line);
      const int code = ReplyCode(line);
      if (code < 100 || code > 599) __builtin_trap();
      QuotedPath(line);
      SizeReplyNumber(line);
      int port = -1;
      if (PassivePort(line, port) && (port < 0 || port > 65535)) __builtin_trap();
    }
  }

  ListingLines(bytes, count, [](const std::string& Line) {
    if (Line.find_first_of("\r\n") != std::string::npos) __builtin_trap();
  });
  return 0;
}
