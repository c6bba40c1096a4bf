// What a POP3 server answers the log-in check, read by TPOP2000 over a real
// connection on loopback: the input's parts, split at NUL bytes, are the
// greeting and the replies to USER, PASS, LIST and QUIT, each sent once the
// request before it has come (or after a short wait, so that a reply the
// client cannot finish ends with the connection). Whatever comes, the check
// ends; after a log-in the count is not negative, a message outside the
// count has no size, and what LIST names keeps no more sizes than it has
// lines.

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "fuzz/fuzzapplication.h"
#include "mail/pop2000.h"

namespace {

// A listening socket on a free port of 127.0.0.1, for the whole run.
int Listener(int& port) {
  static int listener = -1, bound = 0;
  if (listener < 0) {
    listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&a), len) != 0 || listen(listener, 1) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len) != 0)
      __builtin_trap();
    bound = ntohs(a.sin_port);
  }
  port = bound;
  return listener;
}

// Whether a whole request line came within the wait.
bool RequestCame(int fd) {
  std::string got;
  pollfd p{fd, POLLIN, 0};
  while (got.find('\n') == std::string::npos) {
    if (poll(&p, 1, 500) != 1) return false;
    char buffer[256];
    const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) return false;
    got.append(buffer, static_cast<size_t>(n));
  }
  return true;
}

void Serve(int listener, const std::vector<std::string>& replies) {
  const int fd = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
  if (fd < 0) return;
  for (size_t i = 0; i < replies.size(); ++i) {
    if (i > 0 && !RequestCame(fd)) break;
    if (send(fd, replies[i].data(), replies[i].size(), MSG_NOSIGNAL) < 0) break;
  }
  shutdown(fd, SHUT_RDWR);
  close(fd);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::EnsureApplication<QApplication>();
  std::vector<std::string> replies(1);
  for (size_t i = 0; i < size && replies.size() <= 5; ++i) {
    if (data[i] == 0) replies.emplace_back();
    else replies.back() += static_cast<char>(data[i]);
  }
  if (replies.size() > 5) replies.pop_back();

  int port = 0;
  const int listener = Listener(port);
  std::thread server(Serve, listener, replies);
  {
    TPOP2000 pop(nullptr);
    pop.SetHost("127.0.0.1");
    pop.SetPort(port);
    pop.SetUserName("user");
    pop.SetPassword("secret");
    pop.SetTimeOut(5);
    if (pop.Connect() && pop.Login()) {
      const int count = pop.MessageCount();
      if (count < 0) __builtin_trap();
      for (const int outside : {-1, 0, count + 1})
        if (pop.MessageSize(outside) != 0) __builtin_trap();
      size_t listed = 0;
      for (int n = 1; n <= count && n <= 4096; ++n) listed += pop.MessageSize(n) != 0;
      size_t lines = 0;
      for (char c : replies.size() > 3 ? replies[3] : std::string()) lines += c == '\n';
      if (listed > lines) __builtin_trap();
      pop.Quit();
    }
  }
  server.join();
  return 0;
}
