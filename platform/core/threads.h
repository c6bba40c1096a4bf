#pragma once
// Threads of the class library over std::thread, with calls handed to the main
// (GUI) thread through one process-wide queue, events, critical sections and a
// locked list.
//
// Synchronize from a worker queues the call and blocks until the main thread
// has run it in CheckSynchronize. The GUI layer installs SetWakeMainThread to
// have its event loop woken and calls CheckSynchronize from there; a main
// thread that waits for a worker (TThread::WaitFor) drains the queue itself.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/core/object.h"

inline constexpr uint32_t INFINITE = 0xFFFFFFFF;
// What the platform's waits answer.
enum : uint32_t { WAIT_OBJECT_0 = 0, WAIT_ABANDONED = 0x80, WAIT_TIMEOUT = 0x102, WAIT_FAILED = 0xFFFFFFFF };

enum TWaitResult { wrSignaled, wrTimeout, wrAbandoned, wrError };

// The main thread: the one set by SetMainThread, else the first that used this module.
std::thread::id MainThreadId();
void SetMainThread();
bool IsMainThread();

// Runs the calls queued by Synchronize (main thread only, else EThread),
// waiting up to TimeoutMs for one to arrive. True when something ran.
bool CheckSynchronize(int TimeoutMs = 0);
// Called from the queuing thread whenever something is queued for the main
// thread; it must only wake the event loop, never wait for it.
void SetWakeMainThread(std::function<void()> Wake);

class TThread : public TObject {
public:
  // Execute is virtual, so no thread can start inside this constructor: a
  // thread is always created suspended and started with Start. Passing false
  // raises EThread rather than leaving the thread silently unstarted.
  explicit TThread(bool CreateSuspended);
  // Terminates and waits for a thread still running. A derived class whose
  // Execute uses its own members must do that in its own destructor (or be
  // ended with Free), since those members are gone before this runs.
  ~TThread() override;
  TThread(const TThread&) = delete;
  TThread& operator=(const TThread&) = delete;

  // Terminates, waits, then deletes: the thread is stopped while every member
  // still exists.
  void Free();

  // Starts the thread once; later calls do nothing.
  void Start();
  void Resume() { Start(); }
  void Terminate() { terminated_ = true; }
  bool Terminated() const { return terminated_; }
  bool Suspended() const { return !started_; }
  bool Finished() const { return finished_; }
  // Waits for the end of Execute and OnTerminate and returns ReturnValue. On
  // the main thread it runs queued Synchronize calls meanwhile. A thread never
  // started returns at once. Raises EThread for a thread waiting for itself
  // and for a thread that frees itself.
  int WaitFor();
  int ReturnValue() const { return returnValue_; }

  // A thread that frees itself is deleted, and joined, on the main thread
  // through the Synchronize queue once it has finished; never wait for one.
  bool FreeOnTerminate() const { return freeOnTerminate_; }
  void SetFreeOnTerminate(bool Value) { freeOnTerminate_ = Value; }
  // Runs on the main thread after Execute returned, through Synchronize.
  TNotifyEvent OnTerminate;
  // The exception that ended Execute (or OnTerminate), if any.
  std::exception_ptr FatalException() const { return fatalException_; }
  std::thread::id ThreadID() const;

  // Runs Method on the main thread and waits for it; an exception it raises is
  // raised again in the caller. On the main thread it runs at once.
  static void Synchronize(const std::function<void()>& Method);

protected:
  virtual void Execute() = 0;
  void SetReturnValue(int Value) { returnValue_ = Value; }

private:
  void Run();
  int WaitForEnd();

  std::thread thread_;
  std::atomic<std::thread::id> threadId_{};
  std::mutex joinMutex_;
  std::atomic<bool> started_{false};
  std::atomic<bool> terminated_{false};
  std::atomic<bool> finished_{false};
  std::atomic<bool> freeOnTerminate_{false};
  std::atomic<int> returnValue_{0};
  std::exception_ptr fatalException_;
};

class TEvent {
public:
  explicit TEvent(bool ManualReset = true, bool InitialState = false)
      : manualReset_(ManualReset), signaled_(InitialState) {}
  void SetEvent();
  void ResetEvent();
  // An auto-reset event is reset by the wait it ends. INFINITE waits without limit.
  TWaitResult WaitFor(uint32_t TimeoutMs = INFINITE);

private:
  std::mutex mutex_;
  std::condition_variable cv_;
  const bool manualReset_;
  bool signaled_;
};

// Re-entrant, as the platform's critical sections are.
class TCriticalSection {
public:
  void Enter() { mutex_.lock(); }
  void Leave() { mutex_.unlock(); }

private:
  std::recursive_mutex mutex_;
};

template <class T = void*>
class TThreadList {
public:
  std::vector<T>& LockList() {
    mutex_.lock();
    return list_;
  }
  void UnlockList() { mutex_.unlock(); }

  // An item already in the list is not added again.
  void Add(const T& Item) {
    std::lock_guard lock(mutex_);
    for (const T& x : list_)
      if (x == Item) return;
    list_.push_back(Item);
  }
  void Remove(const T& Item) {
    std::lock_guard lock(mutex_);
    for (auto it = list_.begin(); it != list_.end(); ++it)
      if (*it == Item) {
        list_.erase(it);
        return;
      }
  }
  void Clear() {
    std::lock_guard lock(mutex_);
    list_.clear();
  }

private:
  std::recursive_mutex mutex_;
  std::vector<T> list_;
};
