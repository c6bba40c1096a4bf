/*
 * Keeps a list of windows and a set of known volume roots, and tells the windows how many roots
 * came or went. The first registration records the roots present and tries to start a watch on the
 * mount table; each event there runs CheckVolumeChanges, which compares a fresh set with the
 * recorded one. One mutex guards both the list and the set, and it is released before messages are
 * sent.
 */
#include "platform/shell/devicenotify.h"

#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>

#include <algorithm>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/gui/window/messageloop.h"
#include "platform/shell/volumes.h"

namespace {

std::mutex windowsMutex;
std::vector<HWND> windows;
std::set<std::string> knownRoots;

std::set<std::string> CurrentRoots() {
  std::set<std::string> roots;
  for (const Volume& v : LogicalVolumes()) roots.insert(v.root);
  return roots;
}

// The mount table, watched for the priority event the kernel raises on every
// mount and unmount; reading it again clears the event.
class TMountWatch : public QObject {
public:
  explicit TMountWatch(QObject* parent) : QObject(parent), fd_(open(MountTablePath().c_str(), O_RDONLY | O_CLOEXEC)) {
    if (fd_ < 0) return;
    auto* notifier = new QSocketNotifier(fd_, QSocketNotifier::Exception, this);
    connect(notifier, &QSocketNotifier::activated, this, [this] {
      char buffer[4096];
      // The previous pass left the offset at the end, where read would return 0 at once. The bytes
      // are dropped because CheckVolumeChanges gathers the volumes itself.
      lseek(fd_, 0, SEEK_SET);
      while (read(fd_, buffer, sizeof buffer) > 0) {
      }
      CheckVolumeChanges();
    });
  }
  ~TMountWatch() override {
    if (fd_ >= 0) close(fd_);
  }

private:
  int fd_;
};

// Without an application object, or off the GUI thread, started stays false, so a later
// registration tries again. The application owns the watch as its QObject parent.
void StartWatchOnce() {
  static bool started = false;
  QCoreApplication* app = QCoreApplication::instance();
  if (started || !app || !IsGuiThread()) return;
  started = true;
  new TMountWatch(app);
}

// Sends from a copy with the mutex free, since a window's handler may register or unregister and
// std::mutex cannot be locked twice by one thread.
void SendToWindows(WPARAM code) {
  std::vector<HWND> targets;
  {
    std::lock_guard lock(windowsMutex);
    targets = windows;
  }
  for (HWND wnd : targets) SendMessage(wnd, WM_DEVICECHANGE, code, 0);
}

}  // namespace

void RegisterDeviceChangeWindow(HWND wnd) {
  {
    std::lock_guard lock(windowsMutex);
    if (std::find(windows.begin(), windows.end(), wnd) != windows.end()) return;
    windows.push_back(wnd);
    // The baseline: volumes already mounted when the first window registers are not reported as
    // arrivals.
    if (windows.size() == 1) knownRoots = CurrentRoots();
  }
  StartWatchOnce();
}

void UnregisterDeviceChangeWindow(HWND wnd) {
  std::lock_guard lock(windowsMutex);
  std::erase(windows, wnd);
}

void CheckVolumeChanges() {
  InvalidateVolumes();
  std::set<std::string> now = CurrentRoots();
  size_t arrived, removed;
  {
    std::lock_guard lock(windowsMutex);
    // With known roots {/, /a} and current roots {/, /b}, arrived is 1 and removed is 1, so each
    // window gets one message of either kind, the arrival first.
    arrived = std::count_if(now.begin(), now.end(), [](const std::string& r) { return !knownRoots.count(r); });
    removed = std::count_if(knownRoots.begin(), knownRoots.end(), [&](const std::string& r) { return !now.count(r); });
    knownRoots = std::move(now);
  }
  for (size_t i = 0; i < arrived; ++i) SendToWindows(DBT_DEVICEARRIVAL);
  for (size_t i = 0; i < removed; ++i) SendToWindows(DBT_DEVICEREMOVECOMPLETE);
}

void SimulateDeviceChange(WPARAM code) { SendToWindows(code); }
