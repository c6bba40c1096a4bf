/*
 * Carries calls from worker threads to the main thread through one queue, and builds the life of a
 * thread on top of it. Synchronize queues a call and sleeps until the main thread has run it,
 * either in CheckSynchronize or while it waits in WaitForEnd. The queue's mutex guards the calls
 * and their done flags, and is also held when a thread marks itself finished, so one condition
 * variable can announce both events. A self-freeing thread queues its own deletion, so the main
 * thread has to keep draining the queue. Events stand apart, each with its own mutex.
 */
#include "platform/core/threads.h"

#include <chrono>
#include <deque>
#include <memory>

#include "platform/core/exceptions.h"

namespace {
// Shared by the batch that runs it and the caller blocked in Synchronize, so it lives until both
// let go. error is stored before done is set under the queue's mutex, which makes it visible to
// the caller.
struct QueuedCall {
  std::function<void()> method;
  bool waited = false;  // the caller blocks until done
  bool done = false;
  std::exception_ptr error;
};
using CallPtr = std::shared_ptr<QueuedCall>;

// The process-wide hand-over to the main thread.
struct SyncQueue {
  std::mutex mutex;
  // Workers waiting for another thread's end sleep here too, so notifications must go to all
  // waiters.
  std::condition_variable queuedOrFinished;  // the main thread waits on it
  std::condition_variable done;              // callers of Synchronize wait on it
  std::deque<CallPtr> calls;
  std::function<void()> wake;
  std::thread::id mainThread;
};

SyncQueue& Queue() {
  static SyncQueue queue;
  return queue;
}

void Enqueue(CallPtr call) {
  SyncQueue& q = Queue();
  // The hook is copied under the lock but called after its release, so it may use this queue
  // without deadlock.
  std::function<void()> wake;
  {
    std::lock_guard lock(q.mutex);
    q.calls.push_back(std::move(call));
    wake = q.wake;
  }
  q.queuedOrFinished.notify_all();
  if (wake) wake();
}

// Runs without the queue's mutex held, so a method may queue further calls. An exception is kept
// for a waiting caller; for a call nobody waits on it is dropped.
void RunCalls(std::deque<CallPtr>& batch) {
  SyncQueue& q = Queue();
  for (CallPtr& call : batch) {
    try {
      call->method();
    } catch (...) {
      call->error = std::current_exception();
    }
    if (!call->waited) continue;
    {
      // Setting done under the mutex keeps the caller from testing it and then missing the
      // notification just before it sleeps.
      std::lock_guard lock(q.mutex);
      call->done = true;
    }
    q.done.notify_all();
  }
}
}  // namespace

std::thread::id MainThreadId() {
  SyncQueue& q = Queue();
  std::lock_guard lock(q.mutex);
  if (q.mainThread == std::thread::id()) q.mainThread = std::this_thread::get_id();
  return q.mainThread;
}

void SetMainThread() {
  SyncQueue& q = Queue();
  std::lock_guard lock(q.mutex);
  q.mainThread = std::this_thread::get_id();
}

bool IsMainThread() { return std::this_thread::get_id() == MainThreadId(); }

void SetWakeMainThread(std::function<void()> Wake) {
  SyncQueue& q = Queue();
  std::lock_guard lock(q.mutex);
  q.wake = std::move(Wake);
}

bool CheckSynchronize(int TimeoutMs) {
  if (!IsMainThread()) throw EThread("CheckSynchronize called from a thread that is not the main thread");
  SyncQueue& q = Queue();
  std::deque<CallPtr> batch;
  {
    std::unique_lock lock(q.mutex);
    if (TimeoutMs > 0)
      q.queuedOrFinished.wait_for(lock, std::chrono::milliseconds(TimeoutMs), [&] { return !q.calls.empty(); });
    // Takes the whole queue at once; calls that arrive while the batch runs stay for the next
    // round.
    batch.swap(q.calls);
  }
  RunCalls(batch);
  return !batch.empty();
}

void TThread::Synchronize(const std::function<void()>& Method) {
  // Queuing here would block forever, as the main thread is the one that empties the queue.
  if (IsMainThread()) {
    Method();
    return;
  }
  auto call = std::make_shared<QueuedCall>();
  call->method = Method;
  call->waited = true;
  Enqueue(call);
  SyncQueue& q = Queue();
  std::exception_ptr error;
  {
    std::unique_lock lock(q.mutex);
    q.done.wait(lock, [&] { return call->done; });
    // Taken over here, so the exception is released by this thread only.
    error = std::move(call->error);
  }
  if (error) std::rethrow_exception(error);
}

TThread::TThread(bool CreateSuspended) {
  if (!CreateSuspended) throw EThread("A thread must be created suspended and started with Start");
  MainThreadId();  // the creator's thread is the main one unless set otherwise
}

TThread::~TThread() {
  if (started_ && !finished_) Terminate();
  // WaitForEnd rather than WaitFor, which would raise for a self-freeing thread being deleted from
  // the queue.
  WaitForEnd();
}

void TThread::Free() {
  // This only sets a flag; Execute has to look at Terminated and return, or the wait does not end.
  Terminate();
  WaitFor();
  delete this;
}

void TThread::Start() {
  std::lock_guard lock(joinMutex_);
  if (started_) return;
  started_ = true;
  thread_ = std::thread([this] { Run(); });
  threadId_ = thread_.get_id();
}

std::thread::id TThread::ThreadID() const { return threadId_; }

void TThread::Run() {
  threadId_ = std::this_thread::get_id();  // Start may not have stored it yet
  try {
    // A thread terminated before it gets here skips Execute but still runs OnTerminate.
    if (!terminated_) Execute();
  } catch (...) {
    fatalException_ = std::current_exception();
  }
  // Read before OnTerminate, so a change made in that handler comes too late, and kept in a local
  // because the object may be gone by the time it is needed.
  const bool freeItself = freeOnTerminate_;
  if (OnTerminate) {
    try {
      Synchronize([this] { OnTerminate(this); });
    } catch (...) {
      if (!fatalException_) fatalException_ = std::current_exception();
    }
  }
  SyncQueue& q = Queue();
  {
    std::lock_guard lock(q.mutex);
    finished_ = true;
  }
  // From here on a waiter may delete this object: touch no member.
  q.queuedOrFinished.notify_all();
  if (freeItself) {
    // A thread cannot join itself, so the main thread deletes it and the destructor joins. The
    // call is not waited for, which lets this thread run to its end.
    auto call = std::make_shared<QueuedCall>();
    call->method = [self = this] { delete self; };
    Enqueue(call);
  }
}

int TThread::WaitFor() {
  if (freeOnTerminate_) throw EThread("Cannot wait for a thread that frees itself on termination");
  return WaitForEnd();
}

int TThread::WaitForEnd() {
  if (!started_) return returnValue_;
  if (std::this_thread::get_id() == threadId_.load()) throw EThread("A thread cannot wait for itself");
  SyncQueue& q = Queue();
  if (IsMainThread()) {
    // The worker may be blocked in Synchronize: keep running what it queues.
    for (;;) {
      std::deque<CallPtr> batch;
      {
        std::unique_lock lock(q.mutex);
        q.queuedOrFinished.wait(lock, [&] { return finished_ || !q.calls.empty(); });
        // Waking with an empty queue means the thread has finished. Otherwise the calls are run
        // first, including those queued by other threads.
        if (q.calls.empty()) break;
        batch.swap(q.calls);
      }
      RunCalls(batch);
    }
  } else {
    std::unique_lock lock(q.mutex);
    q.queuedOrFinished.wait(lock, [&] { return finished_.load(); });
  }
  // Several threads may wait for the same one; under this lock the first joins and the rest find
  // nothing to join.
  std::lock_guard lock(joinMutex_);
  if (thread_.joinable()) thread_.join();
  return returnValue_;
}

void TEvent::SetEvent() {
  {
    std::lock_guard lock(mutex_);
    signaled_ = true;
  }
  // One signal of an auto-reset event can end only one wait, so waking more would be pointless.
  if (manualReset_) cv_.notify_all();
  else cv_.notify_one();
}

void TEvent::ResetEvent() {
  std::lock_guard lock(mutex_);
  signaled_ = false;
}

TWaitResult TEvent::WaitFor(uint32_t TimeoutMs) {
  std::unique_lock lock(mutex_);
  auto signaled = [&] { return signaled_; };
  if (TimeoutMs == INFINITE) cv_.wait(lock, signaled);
  else if (!cv_.wait_for(lock, std::chrono::milliseconds(TimeoutMs), signaled)) return wrTimeout;
  // Still under the lock, so no second waiter can take the same signal. Two SetEvent calls before
  // a wait count as one.
  if (!manualReset_) signaled_ = false;
  return wrSignaled;
}
