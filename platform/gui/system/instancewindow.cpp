#include "platform/gui/system/instancewindow.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "platform/core/exceptions.h"
#include "platform/core/sysutils.h"
#include "platform/core/uniquefd.h"
#include "platform/gui/system/copydataframe.h"
#include "platform/gui/window/messageloop.h"

namespace {

using namespace copydataframe;

// A peer that connects and then says nothing is dropped after this.
constexpr int kReadDeadlineMs = 5000;

struct TInstanceWindow {
  std::string path;
  dev_t dev = 0;
  ino_t ino = 0;
  TUniqueFd listener;
  // Parent of the notifiers; a child of the application object, so it ends with it.
  QPointer<QObject> hub;
  QPointer<QSocketNotifier> notifier;
};

std::map<HWND, std::unique_ptr<TInstanceWindow>>& Windows() {
  static std::map<HWND, std::unique_ptr<TInstanceWindow>> windows;
  return windows;
}

// The senders waiting for an answer, innermost message last.
struct TPendingReply {
  int fd;
  bool answered;
};
std::vector<TPendingReply*>& PendingReplies() {
  static std::vector<TPendingReply*> pending;
  return pending;
}

void WriteReply(int fd, LRESULT result) {
  std::string reply;
  PutLE(reply, static_cast<uint64_t>(result), kReplySize);
  // A fresh socket's buffer takes 8 bytes at once; a peer that has gone is no concern of ours.
  (void)::send(fd, reply.data(), reply.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
}

[[noreturn]] void RaiseSocketError(int code) {
  throw EOSError(Format("System Error.  Code: %d.\n%s", code, SysErrorMessage(code)), code);
}

bool SameUser(int fd) {
  ucred cred{};
  socklen_t len = sizeof cred;
  return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == geteuid();
}

// One sender: its record is read as it arrives, without ever waiting on the GUI thread.
class TConnection : public QObject {
public:
  TConnection(int fd, HWND wnd, QObject* parent) : QObject(parent), fd_(fd), wnd_(wnd) {
    notifier_ = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    QObject::connect(notifier_, &QSocketNotifier::activated, this, [this] { OnReadable(); });
    deadline_ = new QTimer(this);
    deadline_->setSingleShot(true);
    QObject::connect(deadline_, &QTimer::timeout, this, [this] { Drop(); });
    deadline_->start(kReadDeadlineMs);
  }

private:
  void Drop() {
    notifier_->setEnabled(false);
    deadline_->stop();
    deleteLater();
  }

  void OnReadable() {
    char chunk[65536];
    for (;;) {
      ssize_t n = ::read(fd_.Get(), chunk, sizeof chunk);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
      if (n <= 0) return Drop();  // closed before the record was complete
      buffer_.append(chunk, static_cast<size_t>(n));
      switch (CheckFrame(buffer_)) {
        case TFrameState::Invalid: return Drop();
        case TFrameState::Complete: return Deliver();
        case TFrameState::Incomplete: break;
      }
    }
  }

  void Deliver() {
    notifier_->setEnabled(false);
    deadline_->stop();
    COPYDATASTRUCT data;
    data.dwData = static_cast<uintptr_t>(FrameDwData(buffer_));
    data.cbData = static_cast<uint32_t>(FrameData(buffer_).size());
    data.lpData = FrameData(buffer_).data();
    TPendingReply pending{fd_.Get(), false};
    PendingReplies().push_back(&pending);
    LRESULT result = 0;
    if (IsWindow(wnd_)) result = SendMessage(wnd_, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
    PendingReplies().pop_back();
    if (!pending.answered) WriteReply(fd_.Get(), result);
    deleteLater();
  }

  TUniqueFd fd_;
  HWND wnd_;
  std::string buffer_;
  QSocketNotifier* notifier_;
  QTimer* deadline_;
};

void AcceptAll(HWND wnd, int listener, QObject* hub) {
  for (;;) {
    int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      return;  // nothing more waiting, or out of descriptors for now
    }
    if (!SameUser(fd)) {
      ::close(fd);
      continue;
    }
    new TConnection(fd, wnd, hub);
  }
}

// Listening begins on the GUI thread once there is an application object to deliver through.
void Arm(HWND wnd, TInstanceWindow& window) {
  QCoreApplication* app = QCoreApplication::instance();
  if (window.hub || !app || !IsGuiThread()) return;
  window.hub = new QObject(app);
  window.notifier = new QSocketNotifier(window.listener.Get(), QSocketNotifier::Read, window.hub);
  QObject* hub = window.hub;
  int listener = window.listener.Get();
  QObject::connect(window.notifier, &QSocketNotifier::activated, hub, [wnd, listener, hub] { AcceptAll(wnd, listener, hub); });
}

void ArmAll() {
  for (auto& [wnd, window] : Windows()) Arm(wnd, *window);
}

// Windows made before the application object start listening when its loop first runs.
void ArmWhenApplicationStarts() {
  static bool added = false;
  if (added) return;
  added = true;
  qAddPreRoutine([] {
    QMetaObject::invokeMethod(QCoreApplication::instance(), [] { ArmAll(); }, Qt::QueuedConnection);
  });
}

}  // namespace

HWND CreateInstanceWindow(const std::string& ClassName, const std::string& WindowName, TWndMethod WndProc) {
  auto window = std::make_unique<TInstanceWindow>();
  window->path = SocketPath(ClassName, WindowName);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  if (window->path.size() >= sizeof addr.sun_path) RaiseSocketError(ENAMETOOLONG);
  std::memcpy(addr.sun_path, window->path.c_str(), window->path.size() + 1);

  window->listener.Reset(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (!window->listener.Valid()) RaiseSocketError(errno);
  // Whoever creates the window holds the name, so a socket file still there
  // was left by a process that ended.
  ::unlink(window->path.c_str());
  if (::bind(window->listener.Get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::listen(window->listener.Get(), 16) != 0)
    RaiseSocketError(errno);
  struct stat st;
  if (stat(window->path.c_str(), &st) == 0) {
    window->dev = st.st_dev;
    window->ino = st.st_ino;
  }

  HWND wnd = AllocateHWnd(std::move(WndProc));
  Arm(wnd, *window);
  Windows()[wnd] = std::move(window);
  ArmWhenApplicationStarts();
  return wnd;
}

void DestroyInstanceWindow(HWND Wnd) {
  auto it = Windows().find(Wnd);
  if (it == Windows().end()) return;
  TInstanceWindow& window = *it->second;
  if (window.notifier) window.notifier->setEnabled(false);
  // Later, in case a message to this very window is being handled.
  if (window.hub) window.hub->deleteLater();
  struct stat st;
  if (stat(window.path.c_str(), &st) == 0 && st.st_dev == window.dev && st.st_ino == window.ino)
    ::unlink(window.path.c_str());
  Windows().erase(it);
  DeallocateHWnd(Wnd);
}

bool ReplyMessage(LRESULT Result) {
  if (PendingReplies().empty() || PendingReplies().back()->answered) return false;
  PendingReplies().back()->answered = true;
  WriteReply(PendingReplies().back()->fd, Result);
  return true;
}
