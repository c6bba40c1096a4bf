/*
 * Gives window handles, messages and timers on top of Qt's event loop. A handle is a number that
 * maps to a method in a mutex-guarded table. Posted messages, and those sent from other threads,
 * travel as Qt events to one dispatcher object on the GUI thread, which looks the handle up only
 * on delivery. A send on the GUI thread calls the method directly. The dispatcher must exist
 * before other threads can post, and AllocateHWnd creates it when called on the GUI thread.
 */
#include "platform/gui/messageloop.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/core/sysutils.h"
#include "platform/core/threads.h"
#include "platform/gui/dispatch.h"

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

std::unordered_map<HWND, std::shared_ptr<WindowEntry>>& Windows() {
  static std::unordered_map<HWND, std::shared_ptr<WindowEntry>> w;
  return w;
}

std::atomic<HWND> nextHandle{1};

// Returns shared ownership, so an entry survives until its method returns even if that method
// deallocates its own window.
std::shared_ptr<WindowEntry> Lookup(HWND wnd) {
  std::lock_guard<std::mutex> lock(RegistryMutex());
  auto it = Windows().find(wnd);
  return it == Windows().end() ? nullptr : it->second;
}

// The registry lock is already released when the method runs, so the method can create, destroy or
// look up windows without deadlock. An unknown handle leaves msg as it was.
void Deliver(HWND wnd, TMessage& msg) {
  if (auto entry = Lookup(wnd)) GuardedCall([&] { entry->method(msg); });
}

const QEvent::Type kPostedMessage = static_cast<QEvent::Type>(QEvent::registerEventType());
const QEvent::Type kSentMessage = static_cast<QEvent::Type>(QEvent::registerEventType());
const QEvent::Type kSynchronize = static_cast<QEvent::Type>(QEvent::registerEventType());

struct PostedMessageEvent : QEvent {
  PostedMessageEvent(HWND w, const TMessage& m) : QEvent(kPostedMessage), wnd(w), msg(m) {}
  HWND wnd;
  TMessage msg;
};

// reply points into the stack frame of SendMessage, which waits on the matching future until
// event() sets the value.
struct SentMessageEvent : QEvent {
  SentMessageEvent(HWND w, const TMessage& m, std::promise<LRESULT>* p) : QEvent(kSentMessage), wnd(w), msg(m), reply(p) {}
  HWND wnd;
  TMessage msg;
  std::promise<LRESULT>* reply;
};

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
      // Set even when the window is gone by now, because the sender is blocked on it; Result is
      // then still the 0 it started with.
      s->reply->set_value(s->msg.Result);
      return true;
    }
    if (e->type() == kSynchronize) {
      GuardedCall([] { CheckSynchronize(0); });
      return true;
    }
    return QObject::event(e);
  }
};

// Lives on the GUI thread as a child of the application object; the first
// window is always made on the GUI thread, so that is where it is created.
Dispatcher* TheDispatcher() {
  static Dispatcher* d = nullptr;
  if (!d && QCoreApplication::instance() && IsGuiThread()) {
    d = new Dispatcher;
    d->setParent(QCoreApplication::instance());
    // Clearing the pointer when the application deletes its child lets a later application object
    // get a new dispatcher.
    QObject::connect(d, &QObject::destroyed, [] { d = nullptr; });
    // Lets a worker thread wake the GUI thread: the posted event makes the dispatcher run
    // CheckSynchronize there.
    SetWakeMainThread([] {
      if (Dispatcher* disp = TheDispatcher()) QCoreApplication::postEvent(disp, new QEvent(kSynchronize));
    });
  }
  return d;
}

struct TimerKey {
  HWND wnd;
  uintptr_t id;
  // The handle is part of the key, so two windows can use the same timer id.
  bool operator<(const TimerKey& o) const { return wnd != o.wnd ? wnd < o.wnd : id < o.id; }
};

std::map<TimerKey, std::unique_ptr<QTimer>>& Timers() {
  static std::map<TimerKey, std::unique_ptr<QTimer>> t;
  return t;
}

uintptr_t nextTimerId = 0x7FFF0000;

}  // namespace

HWND AllocateHWnd(TWndMethod Method) {
  TheDispatcher();
  // Handles count up from 1 and are not returned on deallocation, so a late message for a
  // destroyed window finds no entry instead of reaching a newer window.
  HWND h = nextHandle++;
  std::lock_guard<std::mutex> lock(RegistryMutex());
  Windows()[h] = std::make_shared<WindowEntry>(WindowEntry{std::move(Method)});
  return h;
}

void DeallocateHWnd(HWND Wnd) {
  {
    std::lock_guard<std::mutex> lock(RegistryMutex());
    Windows().erase(Wnd);
  }
  // The window's timers go with it; erase returns the next iterator, which keeps the walk valid.
  auto& timers = Timers();
  for (auto it = timers.begin(); it != timers.end();) it = it->first.wnd == Wnd ? timers.erase(it) : std::next(it);
}

bool IsWindow(HWND Wnd) { return Wnd != 0 && Lookup(Wnd) != nullptr; }

bool PostMessage(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  Dispatcher* d = TheDispatcher();
  // True means only that the message was queued: if the window goes away before delivery, the
  // message is dropped in Deliver.
  if (!d || !IsWindow(Wnd)) return false;
  QCoreApplication::postEvent(d, new PostedMessageEvent(Wnd, TMessage{Msg, WParam, LParam, 0}));
  return true;
}

LRESULT SendMessage(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  TMessage m{Msg, WParam, LParam, 0};
  // Waiting for the dispatcher on its own thread would never end, so the GUI thread delivers in
  // place. Without an application there is no loop to wait for either.
  if (IsGuiThread() || !QCoreApplication::instance()) {
    Deliver(Wnd, m);
    return m.Result;
  }
  Dispatcher* d = TheDispatcher();
  if (!d || !IsWindow(Wnd)) return 0;
  std::promise<LRESULT> reply;
  auto result = reply.get_future();
  QCoreApplication::postEvent(d, new SentMessageEvent(Wnd, m, &reply));
  return result.get();
}

uintptr_t SetTimer(HWND Wnd, uintptr_t IdEvent, UINT Elapse, TIMERPROC TimerFunc) {
  if (!TheDispatcher() || (Wnd != 0 && !IsWindow(Wnd))) return 0;
  // Without a window the caller's id is ignored and a fresh one is returned, starting at
  // 0x7FFF0001; KillTimer needs that value.
  if (Wnd == 0) IdEvent = ++nextTimerId;
  auto& slot = Timers()[TimerKey{Wnd, IdEvent}];
  // Setting an existing window and id again destroys the old timer and starts the interval anew.
  slot = std::make_unique<QTimer>();
  // An interval of 0 would make a QTimer fire on every pass of the event loop.
  slot->setInterval(static_cast<int>(std::max<UINT>(Elapse, 1)));
  QObject::connect(slot.get(), &QTimer::timeout, [Wnd, IdEvent, TimerFunc] {
    if (TimerFunc) {
      GuardedCall([&] { TimerFunc(Wnd, WM_TIMER, IdEvent, GetTickCount()); });
      return;
    }
    TMessage m{WM_TIMER, IdEvent, 0, 0};
    Deliver(Wnd, m);
  });
  slot->start();
  return IdEvent;
}

// Erasing the entry destroys the QTimer, which also stops it.
bool KillTimer(HWND Wnd, uintptr_t IdEvent) { return Timers().erase(TimerKey{Wnd, IdEvent}) > 0; }

void ProcessPendingMessages() {
  if (!QCoreApplication::instance()) return;
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  GuardedCall([] { CheckSynchronize(0); });
}
