/*
 * Keeps a process-wide table from handle numbers to shared waitable objects and waits on their
 * descriptors with poll. CreateEvent wraps an eventfd and registers it; SetEvent and ResetEvent
 * look it up again and change its counter. WaitForMultipleObjects takes its own references first,
 * then alternates between trying to consume a signal and sleeping in poll. The registry lock
 * covers only the table, never a wait.
 */
#include "platform/shell/waitobjects.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <map>
#include <mutex>
#include <vector>

namespace {

// The handles. Never destroyed: a thread still waiting when the process
// exits (exit() from deep inside Qt when the X server goes away) must not
// find them gone while static objects are taken down.
struct TRegistry {
  std::mutex mutex;
  std::map<HANDLE, std::shared_ptr<TWaitable>> handles;
};

TRegistry& Registry() {
  static TRegistry* registry = new TRegistry;
  return *registry;
}

// Atomic, so each registration gets its own number without holding the registry lock.
std::atomic<HANDLE> nextHandle{4};

class TEventObject final : public TWaitable {
public:
  TEventObject(int fd, bool manualReset) : fd_(fd), manualReset_(manualReset) {}
  ~TEventObject() override { close(fd_); }
  int Fd() const override { return fd_; }
  bool TryConsume() override {
    if (manualReset_) {
      // A poll with no timeout only looks and leaves the counter alone, so every waiter sees the
      // signal until Reset.
      pollfd p{fd_, POLLIN, 0};
      return poll(&p, 1, 0) == 1 && (p.revents & POLLIN);
    }
    uint64_t count;
    // Reading takes the whole counter back to zero, so two Sets before a wait release one waiter.
    // With nothing set, the non-blocking read fails and the answer is false.
    return read(fd_, &count, sizeof count) == static_cast<ssize_t>(sizeof count);
  }
  void Set() {
    uint64_t one = 1;
    [[maybe_unused]] ssize_t n = write(fd_, &one, sizeof one);
  }
  void Reset() {
    uint64_t count;
    [[maybe_unused]] ssize_t n = read(fd_, &count, sizeof count);
  }

private:
  int fd_;
  bool manualReset_;
};

std::shared_ptr<TEventObject> LookUpEvent(HANDLE handle) {
  // Null also for a handle of another kind of waitable, so SetEvent and ResetEvent answer false
  // for it.
  return std::dynamic_pointer_cast<TEventObject>(LookUpWaitable(handle));
}

}  // namespace

HANDLE RegisterWaitable(std::shared_ptr<TWaitable> object) {
  HANDLE h = nextHandle++;
  TRegistry& r = Registry();
  std::lock_guard lock(r.mutex);
  r.handles.emplace(h, std::move(object));
  return h;
}

std::shared_ptr<TWaitable> LookUpWaitable(HANDLE handle) {
  TRegistry& r = Registry();
  std::lock_guard lock(r.mutex);
  auto it = r.handles.find(handle);
  return it == r.handles.end() ? nullptr : it->second;
}

bool CloseHandle(HANDLE handle) {
  // Declared outside the locked block so that the last reference, and with it the descriptor, goes
  // after the lock is released.
  std::shared_ptr<TWaitable> object;
  {
    TRegistry& r = Registry();
    std::lock_guard lock(r.mutex);
    auto it = r.handles.find(handle);
    if (it == r.handles.end()) return false;
    object = std::move(it->second);
    r.handles.erase(it);
  }
  // A wait still running keeps its own reference; the descriptor closes after it.
  return true;
}

HANDLE CreateEvent(bool manualReset, bool initialState) {
  int fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (fd < 0) return INVALID_HANDLE_VALUE;
  auto event = std::make_shared<TEventObject>(fd, manualReset);
  if (initialState) event->Set();
  return RegisterWaitable(std::move(event));
}

bool SetEvent(HANDLE event) {
  auto e = LookUpEvent(event);
  if (e) e->Set();
  return e != nullptr;
}

bool ResetEvent(HANDLE event) {
  auto e = LookUpEvent(event);
  if (e) e->Reset();
  return e != nullptr;
}

uint32_t WaitForSingleObject(HANDLE handle, uint32_t milliseconds) {
  return WaitForMultipleObjects(1, &handle, false, milliseconds);
}

uint32_t WaitForMultipleObjects(uint32_t count, const HANDLE* handles, bool waitAll, uint32_t milliseconds) {
  if (count == 0 || count > MAXIMUM_WAIT_OBJECTS || !handles || waitAll) return WAIT_FAILED;
  // These references keep the descriptors open during poll even if another thread closes a handle.
  std::vector<std::shared_ptr<TWaitable>> objects;
  std::vector<pollfd> fds;
  for (uint32_t i = 0; i < count; ++i) {
    auto object = LookUpWaitable(handles[i]);
    if (!object) return WAIT_FAILED;
    fds.push_back({object->Fd(), POLLIN, 0});
    objects.push_back(std::move(object));
  }
  using Clock = std::chrono::steady_clock;
  // Fixed once, so that wake-ups that bring no signal do not lengthen the wait.
  const auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
  for (;;) {
    // Trying before sleeping lets a timeout of 0 still take a signal that is already there. Only
    // the first signalled object is consumed; later ones keep theirs.
    for (uint32_t i = 0; i < count; ++i)
      if (objects[i]->TryConsume()) return WAIT_OBJECT_0 + i;
    int timeout = -1;
    if (milliseconds != INFINITE) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) return WAIT_TIMEOUT;
      timeout = static_cast<int>(left);
    }
    // A wake-up only leads back to TryConsume, because another thread may have taken the signal
    // meanwhile. An interrupted poll goes round the same way.
    if (poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR) return WAIT_FAILED;
  }
}
