// What a peer sends a socket in line mode, sent for real over loopback and
// closed. The input's first byte picks the line end (CR LF, LF, CR, or the
// input's next two bytes), whether lines are edited (backspace and tab) and
// how many bytes the handler takes at a time; the rest is what the peer
// sends. Every line but the last ends at its first line end; unedited, the
// lines put together are what was sent, and edited ones hold no backspace
// or tab.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzzapplication.h"
#include "platform/gui/window/messageloop.h"
#include "platform/net/netsocket.h"

namespace {

// A listening socket on loopback, made once; its port.
int Listener(int& Port) {
  static int port = 0;
  static const int fd = [] {
    const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof a;
    if (s < 0 || bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(s, 4) != 0 ||
        getsockname(s, reinterpret_cast<sockaddr*>(&a), &length) != 0)
      __builtin_trap();
    port = ntohs(a.sin_port);
    return s;
  }();
  Port = port;
  return fd;
}

void SendAll(int Fd, const std::string& Bytes) {
  for (size_t at = 0; at < Bytes.size();) {
    const ssize_t n = send(Fd, Bytes.data() + at, Bytes.size() - at, MSG_NOSIGNAL);
    if (n <= 0) __builtin_trap();
    at += static_cast<size_t>(n);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  fuzz::EnsureApplication<QCoreApplication>();
  static const char* const kEnds[] = {"\r\n", "\n", "\r"};
  const std::string end = (data[0] & 3) < 3 ? kEnds[data[0] & 3] : std::string(reinterpret_cast<const char*>(data) + 1, 2);
  const bool edit = data[0] & 4;
  const int take = 1 + (data[0] >> 3);
  const size_t skip = (data[0] & 3) < 3 ? 1 : 3;
  if (size < skip) return 0;
  const std::string sent(reinterpret_cast<const char*>(data) + skip, size - skip);

  int port = 0;
  const int listener = Listener(port);
  NetSocket::TNetSocket s(nullptr);
  s.SetLineMode(true);
  s.SetLineEnd(end);
  s.SetLineEdit(edit);
  std::vector<std::string> lines{std::string()};
  bool closed = false;
  s.OnDataAvailable = [&](TObject*, uint16_t) {
    const int left = s.GetRcvdCount();
    char piece[256];
    const int n = s.Receive(piece, take);
    if (n <= 0) return;
    lines.back().append(piece, static_cast<size_t>(n));
    if (n == left) lines.emplace_back();
  };
  s.OnSessionClosed = [&](TObject*, uint16_t) { closed = true; };
  s.SetAddr("127.0.0.1");
  s.SetPort(std::to_string(port));
  s.Connect();
  const int peer = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
  if (peer < 0) __builtin_trap();
  SendAll(peer, sent);
  close(peer);
  while (!closed) WaitForNextMessage(1000);

  if (lines.back().empty()) lines.pop_back();
  std::string joined;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    const size_t first = line.find(end);
    if (i + 1 < lines.size() && first != line.size() - end.size()) __builtin_trap();
    if (i + 1 == lines.size() && first != std::string::npos && first != line.size() - end.size()) __builtin_trap();
    joined += line;
  }
  if (!edit && joined != sent) __builtin_trap();
  if (edit && joined.find_first_of("\b\t") != std::string::npos) __builtin_trap();
  return 0;
}
