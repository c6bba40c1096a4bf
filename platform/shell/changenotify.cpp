/*
 * Turns inotify events into waitable handles that stay signalled until re-armed.
 * FindFirstChangeNotification opens one inotify descriptor per handle; TryConsume reads its queue
 * and sets the signal for events that pass the filter, and FindNextChangeNotification clears it.
 * For subtree watches a shared registry links folder reads to handles: NoteFolderEnumerated offers
 * the folder to each live watch and remembers it for later ones. The registry holds weak
 * references, so it does not keep a closed watch alive.
 */
#include "platform/shell/changenotify.h"

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <set>
#include <vector>

#include "platform/shell/volumes.h"

namespace {

constexpr uint32_t kNameEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;
constexpr uint32_t kRootGone = IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED | IN_UNMOUNT;

uint32_t WatchMask(uint32_t filter) {
  // Name events and the loss of the folder itself are watched whatever the filter; EventFilterBits
  // sorts out unwanted name events later. IN_ONLYDIR makes a path that is no folder fail.
  uint32_t mask = kNameEvents | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR | IN_EXCL_UNLINK;
  if (filter & (FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE))
    mask |= IN_MODIFY;
  if (filter & (FILE_NOTIFY_CHANGE_ATTRIBUTES | FILE_NOTIFY_CHANGE_LAST_WRITE | FILE_NOTIFY_CHANGE_SECURITY))
    mask |= IN_ATTRIB;
  return mask;
}

// The filter bits an event answers to. A file whose contents change counts
// for the file-name filter too, so that a list showing its size sees it.
uint32_t EventFilterBits(uint32_t mask) {
  bool dir = mask & IN_ISDIR;
  uint32_t bits = 0;
  if (mask & kNameEvents) bits |= dir ? FILE_NOTIFY_CHANGE_DIR_NAME : FILE_NOTIFY_CHANGE_FILE_NAME;
  if ((mask & IN_MODIFY) && !dir)
    bits |= FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE;
  if (mask & IN_ATTRIB)
    bits |= FILE_NOTIFY_CHANGE_ATTRIBUTES | FILE_NOTIFY_CHANGE_LAST_WRITE | FILE_NOTIFY_CHANGE_SECURITY;
  return bits;
}

class TChangeWatch final : public TWaitable {
public:
  TChangeWatch(int fd, int rootWd, std::string root, dev_t device, bool subtree, uint32_t filter)
      : fd_(fd), rootWd_(rootWd), root_(std::move(root)), device_(device), subtree_(subtree), filter_(filter) {}
  ~TChangeWatch() override { close(fd_); }

  int Fd() const override { return fd_; }

  bool TryConsume() override {
    std::lock_guard lock(mutex_);
    alignas(inotify_event) char buffer[16384];
    for (;;) {
      ssize_t n = read(fd_, buffer, sizeof buffer);
      // The descriptor is non-blocking, so an empty queue ends the loop here instead of hanging
      // with the mutex held.
      if (n <= 0) break;
      for (ssize_t at = 0; at < n;) {
        const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
        // Subfolder watches share this descriptor, and losing one of them must not end the handle,
        // hence the wd test.
        if (e->wd == rootWd_ && (e->mask & kRootGone)) rootGone_ = signalled_ = true;
        // An overflow means events were lost, so it signals whatever the filter.
        if ((e->mask & IN_Q_OVERFLOW) || (EventFilterBits(e->mask) & filter_)) signalled_ = true;
        // Records vary in length: a name field of len bytes follows the fixed part.
        at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
      }
    }
    return signalled_;
  }

  // Events still unread stay in the queue, so a change that came in before this call can signal
  // the next wait.
  bool Rearm() {
    std::lock_guard lock(mutex_);
    signalled_ = false;
    return !rootGone_;
  }

  // Watches a folder below the root on the same file system, for a subtree watch.
  void Cover(const std::string& path) {
    if (!subtree_ || !PathIsBelow(path, root_)) return;
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || st.st_dev != device_) return;
    inotify_add_watch(fd_, path.c_str(), WatchMask(filter_));
  }

private:
  std::mutex mutex_;
  int fd_;
  int rootWd_;
  std::string root_;
  dev_t device_;
  bool subtree_;
  uint32_t filter_;
  bool signalled_ = false;
  bool rootGone_ = false;
};

// Subtree watches, and the folders read lately, for watches made after them.
struct SubtreeRegistry {
  std::mutex mutex;
  std::vector<std::weak_ptr<TChangeWatch>> watches;
  std::set<std::string> enumerated;
};

// Never destroyed, as the handles are not: a watch thread may still run at exit.
SubtreeRegistry& Subtrees() {
  static SubtreeRegistry* registry = new SubtreeRegistry;
  return *registry;
}

constexpr size_t kRememberedFolders = 8192;

std::shared_ptr<TChangeWatch> LookUpWatch(HANDLE handle) {
  return std::dynamic_pointer_cast<TChangeWatch>(LookUpWaitable(handle));
}

}  // namespace

HANDLE FindFirstChangeNotification(const std::string& path, bool watchSubtree, uint32_t filter) {
  struct stat st {};
  if (path.empty() || stat(path.c_str(), &st) != 0) return INVALID_HANDLE_VALUE;
  int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd < 0) return INVALID_HANDLE_VALUE;
  int wd = inotify_add_watch(fd, path.c_str(), WatchMask(filter));
  if (wd < 0) {
    // close may change errno, which the caller reads for the reason.
    int e = errno;
    close(fd);
    errno = e;
    return INVALID_HANDLE_VALUE;
  }
  auto watch = std::make_shared<TChangeWatch>(fd, wd, path, st.st_dev, watchSubtree, filter);
  if (watchSubtree) {
    SubtreeRegistry& r = Subtrees();
    // The lock spans both steps below, so a folder read at the same time is either in enumerated
    // already or finds this watch in the list.
    std::lock_guard lock(r.mutex);
    std::erase_if(r.watches, [](const std::weak_ptr<TChangeWatch>& w) { return w.expired(); });
    r.watches.push_back(watch);
    for (const std::string& folder : r.enumerated) watch->Cover(folder);
  }
  return RegisterWaitable(std::move(watch));
}

bool FindNextChangeNotification(HANDLE handle) {
  auto watch = LookUpWatch(handle);
  return watch && watch->Rearm();
}

// The lookup gives null for another kind of waitable, which is then not closed here.
bool FindCloseChangeNotification(HANDLE handle) { return LookUpWatch(handle) && CloseHandle(handle); }

void NoteFolderEnumerated(const std::string& path) {
  SubtreeRegistry& r = Subtrees();
  std::lock_guard lock(r.mutex);
  // At 8192 names the whole set is dropped to bound its size; watches already placed on those
  // folders stay.
  if (r.enumerated.size() >= kRememberedFolders) r.enumerated.clear();
  r.enumerated.insert(path);
  for (const auto& w : r.watches)
    if (auto watch = w.lock()) watch->Cover(path);
}
