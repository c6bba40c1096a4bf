// The sending side of instance windows: finding one and sending it WM_COPYDATA.
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "platform/core/exceptions.h"
#include "platform/core/uniquefd.h"
#include "platform/gui/system/copydataframe.h"
#include "platform/gui/system/instancewindow.h"

namespace {

using namespace copydataframe;
using Clock = std::chrono::steady_clock;

// Time left in the form poll wants. A deadline that has passed gives 0, so poll looks once and
// returns; a negative number would make it wait without end.
int MsLeft(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

// A connected socket, or -1 with errno set. A full backlog (EAGAIN) means the
// window lives but is busy; that is retried until the deadline.
int Connect(const std::string& path, Clock::time_point deadline) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  // The path must fit together with its closing NUL, so one exactly as long as sun_path is refused
  // too. The copy of size() + 1 bytes below relies on this check.
  if (path.size() >= sizeof addr.sun_path) {
    errno = ENAMETOOLONG;
    return -1;
  }
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  for (;;) {
    TUniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!fd.Valid()) return -1;
    if (::connect(fd.Get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) return fd.Release();
    // Kept before the socket is closed, since closing may change errno. Each try starts with a new
    // socket.
    int e = errno;
    fd.Reset();
    if (e != EAGAIN || Clock::now() >= deadline) {
      errno = e;
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// False on a timeout, on a poll error, and when only an error or hang-up bit is reported. After a
// signal the wait resumes with the time then left, so interruptions do not stretch it.
bool WaitFor(int fd, short events, Clock::time_point deadline) {
  for (;;) {
    pollfd p{fd, events, 0};
    int r = ::poll(&p, 1, MsLeft(deadline));
    if (r < 0 && errno == EINTR) continue;
    return r > 0 && (p.revents & events);
  }
}

bool SendAll(int fd, const std::string& data, Clock::time_point deadline) {
  size_t done = 0;
  while (done < data.size()) {
    // With MSG_NOSIGNAL a connection closed by the window gives EPIPE instead of a SIGPIPE that
    // could end the process. One send may take only part of the data; done marks where the next
    // one goes on.
    ssize_t n = ::send(fd, data.data() + done, data.size() - done, MSG_NOSIGNAL);
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!WaitFor(fd, POLLOUT, deadline)) return false;
    } else {
      return false;
    }
  }
  return true;
}

bool ReceiveAll(int fd, char* out, size_t size, Clock::time_point deadline) {
  size_t done = 0;
  while (done < size) {
    // A result of 0 means the other side closed before all bytes came. It reaches the last branch
    // and fails, so a partial reply is not used.
    ssize_t n = ::recv(fd, out + done, size - done, 0);
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!WaitFor(fd, POLLIN, deadline)) return false;
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

TInstanceWindowRef FindWindow(const std::string& ClassName, const std::string& WindowName) {
  TInstanceWindowRef ref;
  try {
    ref.Address = SocketPath(ClassName, WindowName);
  } catch (const EOSError& e) {
    ref.Error = e.ErrorCode();
    return ref;
  }
  // The deadline is already reached, so Connect tries just once. EAGAIN is no error here: a full
  // backlog still proves that a window is listening.
  TUniqueFd probe(Connect(ref.Address, Clock::now()));
  if (!probe.Valid() && errno != EAGAIN) ref.Error = errno;
  return ref;
}

LRESULT SendCopyData(const TInstanceWindowRef& Wnd, const COPYDATASTRUCT& Data, uint32_t TimeoutMs) {
  if (!Wnd || Data.cbData > kMaxData || (Data.cbData > 0 && !Data.lpData)) return 0;
  // One deadline covers connecting, sending and waiting for the answer, so the three together keep
  // to TimeoutMs.
  auto deadline = Clock::now() + std::chrono::milliseconds(TimeoutMs);
  TUniqueFd fd(Connect(Wnd.Address, deadline));
  if (!fd.Valid()) return 0;
  const std::string frame =
      MakeFrame(Data.dwData, Data.cbData > 0 ? std::string_view(static_cast<const char*>(Data.lpData), Data.cbData)
                                             : std::string_view());
  char reply[kReplySize];
  if (!SendAll(fd.Get(), frame, deadline) || !ReceiveAll(fd.Get(), reply, sizeof reply, deadline)) return 0;
  return static_cast<LRESULT>(GetLE(reply, kReplySize));
}
