/*
 * Work for the GUI thread waits in a map under a serial number; PostToGuiThread posts that serial
 * to the relay window, whose handler has Run take the entry out and call it. One mutex guards the
 * map and the counter.
 */
#include "platform/net/winsockrelay.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>

#include "platform/gui/window/messageloop.h"

namespace ws {
namespace {

struct Relay {
  std::mutex mutex;
  std::map<uint64_t, std::function<void()>> pending;
  uint64_t nextSerial = 0;
  std::atomic<HWND> wnd{0};
};

// Never destroyed: a resolver thread may still post after main has returned.
Relay& TheRelay() {
  static Relay* relay = new Relay;
  return *relay;
}

// The entry is moved out under the lock and called after its release, so the work may itself post.
void Run(WPARAM serial) {
  std::function<void()> work;
  {
    Relay& r = TheRelay();
    std::lock_guard lock(r.mutex);
    auto it = r.pending.find(serial);
    if (it == r.pending.end()) return;
    work = std::move(it->second);
    r.pending.erase(it);
  }
  work();
}

}  // namespace

void MakeRelayWindow() {
  Relay& r = TheRelay();
  if (r.wnd != 0 && IsWindow(r.wnd)) return;
  r.wnd = AllocateHWnd([](TMessage& m) {
    if (m.Msg == WM_USER) Run(m.WParam);
  });
}

bool PostToGuiThread(std::function<void()> work) {
  Relay& r = TheRelay();
  uint64_t serial;
  {
    // Stored before posting, as the GUI thread may run it at once.
    std::lock_guard lock(r.mutex);
    serial = ++r.nextSerial;
    r.pending.emplace(serial, std::move(work));
  }
  if (PostMessage(r.wnd, WM_USER, serial, 0)) return true;
  std::lock_guard lock(r.mutex);
  r.pending.erase(serial);
  return false;
}

}  // namespace ws
