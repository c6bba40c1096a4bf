#include "platform/gui/window/messageloop.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "platform/core/sysutils.h"
#include "platform/core/threads.h"
#include "platform/gui/window/dispatch.h"

bool IsGuiThread() {
  return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

namespace {

struct WindowEntry {
  TWndMethod method;
};

std::mutex& RegistryMutex() {
  static std::mutex m;
  return m;
}

std::unordered_map<HWND, std::shared_ptr<WindowEntry>>& AllocatedWindows() {
  static std::unordered_map<HWND, std::shared_ptr<WindowEntry>> w;
  return w;
}

std::atomic<HWND> nextHandle{1};

std::shared_ptr<WindowEntry> Lookup(HWND wnd) {
  std::lock_guard<std::mutex> lock(RegistryMutex());
  auto it = AllocatedWindows().find(wnd);
  return it == AllocatedWindows().end() ? nullptr : it->second;
}

void Deliver(HWND wnd, TMessage& msg) {
  if (auto entry = Lookup(wnd)) GuardedCall([&] { entry->method(msg); });
}

const QEvent::Type kPostedMessage = static_cast<QEvent::Type>(QEvent::registerEventType());
const QEvent::Type kSentMessage = static_cast<QEvent::Type>(QEvent::registerEventType());
const QEvent::Type kSynchronize = static_cast<QEvent::Type>(QEvent::registerEventType());
const QEvent::Type kTimersChanged = static_cast<QEvent::Type>(QEvent::registerEventType());

struct PostedMessageEvent : QEvent {
  PostedMessageEvent(HWND w, const TMessage& m) : QEvent(kPostedMessage), wnd(w), msg(m) {}
  HWND wnd;
  TMessage msg;
};

// A message another thread waits on. The waiter gets an answer, 0, even when
// the event is dropped undelivered (the application object ending first).
struct SentMessageEvent : QEvent {
  SentMessageEvent(HWND w, const TMessage& m) : QEvent(kSentMessage), wnd(w), msg(m) {}
  ~SentMessageEvent() override {
    if (!answered) reply.set_value(0);
  }
  void Answer(LRESULT result) {
    answered = true;
    reply.set_value(result);
  }
  HWND wnd;
  TMessage msg;
  std::promise<LRESULT> reply;
  bool answered = false;
};

// Window timers. What SetTimer asked for is kept under a lock so that any
// thread may set and kill timers; the Qt timers that run them belong to the
// GUI thread and are only made and destroyed there.
struct TimerKey {
  HWND wnd;
  uintptr_t id;
  bool operator<(const TimerKey& o) const { return wnd != o.wnd ? wnd < o.wnd : id < o.id; }
};

struct TimerRequest {
  UINT elapse;
  TIMERPROC func;
  uint64_t serial;  // a new SetTimer for the same key restarts the timer
};

struct TimerTable {
  std::mutex mutex;
  std::map<TimerKey, TimerRequest> requests;
  uint64_t nextSerial = 0;
  uintptr_t nextId = 0x7FFF0000;
  std::atomic<bool> syncPosted{false};
};

TimerTable& Timers() {
  static TimerTable t;
  return t;
}

struct RunningTimer {
  uint64_t serial;
  std::unique_ptr<QTimer> timer;
};

// GUI thread only.
std::map<TimerKey, RunningTimer>& RunningTimers() {
  static std::map<TimerKey, RunningTimer> r;
  return r;
}

void FireTimer(TimerKey key, uint64_t serial) {
  TIMERPROC func;
  {
    // Killed from another thread a moment ago: the Qt timer goes at the next sync.
    std::lock_guard<std::mutex> lock(Timers().mutex);
    auto it = Timers().requests.find(key);
    if (it == Timers().requests.end() || it->second.serial != serial) return;
    func = it->second.func;
  }
  if (func) {
    GuardedCall([&] { func(key.wnd, WM_TIMER, key.id, GetTickCount()); });
    return;
  }
  TMessage m{WM_TIMER, key.id, 0, 0};
  Deliver(key.wnd, m);
}

// On the GUI thread: makes the running Qt timers match what was asked for.
void SyncTimers() {
  TimerTable& table = Timers();
  table.syncPosted = false;
  std::lock_guard<std::mutex> lock(table.mutex);
  auto& running = RunningTimers();
  for (auto it = running.begin(); it != running.end();) {
    auto request = table.requests.find(it->first);
    it = request == table.requests.end() || request->second.serial != it->second.serial ? running.erase(it) : std::next(it);
  }
  for (const auto& [key, request] : table.requests) {
    if (running.count(key)) continue;
    auto timer = std::make_unique<QTimer>();
    timer->setInterval(static_cast<int>(std::clamp<UINT>(request.elapse, 1, INT_MAX)));
    QObject::connect(timer.get(), &QTimer::timeout, [key = key, serial = request.serial] { FireTimer(key, serial); });
    timer->start();
    running[key] = RunningTimer{request.serial, std::move(timer)};
  }
}

class Dispatcher : public QObject {
public:
  bool event(QEvent* e) override {
    if (e->type() == kPostedMessage) {
      auto* p = static_cast<PostedMessageEvent*>(e);
      Deliver(p->wnd, p->msg);
      return true;
    }
    if (e->type() == kSentMessage) {
      auto* s = static_cast<SentMessageEvent*>(e);
      Deliver(s->wnd, s->msg);
      s->Answer(s->msg.Result);
      return true;
    }
    if (e->type() == kSynchronize) {
      GuardedCall([] { CheckSynchronize(0); });
      return true;
    }
    if (e->type() == kTimersChanged) {
      SyncTimers();
      return true;
    }
    return QObject::event(e);
  }
};

std::atomic<Dispatcher*> theDispatcher{nullptr};

// Lives on the GUI thread as a child of the application object; the first
// window is always made on the GUI thread, so that is where it is created.
Dispatcher* TheDispatcher() {
  Dispatcher* d = theDispatcher;
  if (!d && QCoreApplication::instance() && IsGuiThread()) {
    d = new Dispatcher;
    d->setParent(QCoreApplication::instance());
    QObject::connect(d, &QObject::destroyed, [] { theDispatcher = nullptr; });
    theDispatcher = d;
    Timers().syncPosted = false;
    SetWakeMainThread([] {
      if (Dispatcher* disp = TheDispatcher()) QCoreApplication::postEvent(disp, new QEvent(kSynchronize));
    });
  }
  return d;
}

// The GUI thread syncs at once; another thread has it done there, once for
// any number of changes made before the sync runs.
void TimersChanged() {
  if (IsGuiThread()) {
    SyncTimers();
    return;
  }
  Dispatcher* d = TheDispatcher();
  if (d && !Timers().syncPosted.exchange(true)) QCoreApplication::postEvent(d, new QEvent(kTimersChanged));
}

}  // namespace

HWND AllocateHWnd(TWndMethod Method) {
  TheDispatcher();
  HWND h = nextHandle++;
  std::lock_guard<std::mutex> lock(RegistryMutex());
  AllocatedWindows()[h] = std::make_shared<WindowEntry>(WindowEntry{std::move(Method)});
  return h;
}

void DeallocateHWnd(HWND Wnd) {
  {
    std::lock_guard<std::mutex> lock(RegistryMutex());
    AllocatedWindows().erase(Wnd);
  }
  bool hadTimers = false;
  {
    std::lock_guard<std::mutex> lock(Timers().mutex);
    auto& requests = Timers().requests;
    const auto first = requests.lower_bound(TimerKey{Wnd, 0}), last = requests.upper_bound(TimerKey{Wnd, UINTPTR_MAX});
    hadTimers = first != last;
    requests.erase(first, last);
  }
  if (hadTimers) TimersChanged();
}

bool IsWindow(HWND Wnd) { return Wnd != 0 && Lookup(Wnd) != nullptr; }

bool PostMessage(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  Dispatcher* d = TheDispatcher();
  if (!d || !IsWindow(Wnd)) return false;
  QCoreApplication::postEvent(d, new PostedMessageEvent(Wnd, TMessage{Msg, WParam, LParam, 0}));
  return true;
}

LRESULT SendMessage(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  TMessage m{Msg, WParam, LParam, 0};
  if (IsGuiThread() || !QCoreApplication::instance()) {
    Deliver(Wnd, m);
    return m.Result;
  }
  Dispatcher* d = TheDispatcher();
  if (!d || !IsWindow(Wnd)) return 0;
  auto* sent = new SentMessageEvent(Wnd, m);
  auto result = sent->reply.get_future();
  QCoreApplication::postEvent(d, sent);
  return result.get();
}

uintptr_t SetTimer(HWND Wnd, uintptr_t IdEvent, UINT Elapse, TIMERPROC TimerFunc) {
  if (!TheDispatcher()) return 0;
  {
    // The window is checked under the timer lock, so a DeallocateHWnd running
    // meanwhile either comes first or removes this timer with the window's.
    TimerTable& table = Timers();
    std::lock_guard<std::mutex> lock(table.mutex);
    if (Wnd != 0 && !IsWindow(Wnd)) return 0;
    if (Wnd == 0) IdEvent = ++table.nextId;
    table.requests[TimerKey{Wnd, IdEvent}] = TimerRequest{Elapse, TimerFunc, ++table.nextSerial};
  }
  TimersChanged();
  // Success is a nonzero result, also for a window's timer number 0.
  return IdEvent != 0 ? IdEvent : 1;
}

bool KillTimer(HWND Wnd, uintptr_t IdEvent) {
  bool killed;
  {
    std::lock_guard<std::mutex> lock(Timers().mutex);
    killed = Timers().requests.erase(TimerKey{Wnd, IdEvent}) > 0;
  }
  if (killed) TimersChanged();
  return killed;
}

UINT TimerRequestInterval(HWND Wnd, uintptr_t IdEvent) {
  std::lock_guard<std::mutex> lock(Timers().mutex);
  const auto it = Timers().requests.find(TimerKey{Wnd, IdEvent});
  return it == Timers().requests.end() ? 0 : it->second.elapse;
}

void ProcessPendingMessages() {
  if (!QCoreApplication::instance()) return;
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  GuardedCall([] { CheckSynchronize(0); });
}

void WaitForNextMessage(uint32_t TimeoutMs) {
  if (!QCoreApplication::instance() || !QAbstractEventDispatcher::instance()) {
    // A thread without an event loop: nothing can wake it, so it naps briefly
    // and lets the caller look at its flag again.
    std::this_thread::sleep_for(std::chrono::milliseconds(std::min<uint32_t>(TimeoutMs, 10)));
    return;
  }
  // The deadline is a timer of this thread, so the blocking wait below ends by then at the latest.
  QTimer deadline;
  deadline.setSingleShot(true);
  deadline.start(static_cast<int>(std::min<uint32_t>(TimeoutMs, INT_MAX)));
  QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  GuardedCall([] { CheckSynchronize(0); });
}
