/*
 * Runs the thread class, its synchronize queue, events, the thread list and the critical section
 * with real threads. Most cases give a lambda to TLambdaThread, start it, then drain the queue
 * from the test body through PumpUntil or the thread's own WaitFor. The test thread plays the main
 * thread, so work a worker queues runs there and nowhere else. Results come back in captured
 * locals: those read while a worker may still run are atomic, the plain ones are read after a join
 * or after an atomic flag was seen set.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <set>
#include <string>
#include <thread>

#include "platform/core/exceptions.h"
#include "platform/core/threads.h"

namespace {

// A thread running a function given by the test.
class TLambdaThread : public TThread {
public:
  // Passes true to start suspended. Execute and body_ belong to this class and are not ready while
  // the base constructor runs, so the thread may begin only at a later Start.
  explicit TLambdaThread(std::function<void(TLambdaThread&)> body, std::atomic<int>* destroyed = nullptr)
      : TThread(true), body_(std::move(body)), destroyed_(destroyed) {}
  ~TLambdaThread() override {
    // Lets a test see the deletion without touching the deleted object; the counter must outlive
    // the thread.
    if (destroyed_) ++*destroyed_;
  }
  using TThread::SetReturnValue;

protected:
  void Execute() override { body_(*this); }

private:
  std::function<void(TLambdaThread&)> body_;
  std::atomic<int>* destroyed_;
};

// Drains the synchronize queue, as an event loop would, until done() or a time limit.
bool PumpUntil(const std::function<bool()>& done) {
  // Turns a lost wake-up or a deadlock into a failed assertion instead of a test run that hangs.
  auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // done() is asked before the clock, so a condition that already holds succeeds without a drain.
  while (!done()) {
    if (std::chrono::steady_clock::now() > limit) return false;
    CheckSynchronize(20);
  }
  return true;
}

class Threads : public testing::Test {
protected:
  void SetUp() override { SetMainThread(); }
  // A wake handler may capture a test's locals by reference; clearing it keeps later tests from
  // calling into a finished one.
  void TearDown() override { SetWakeMainThread(nullptr); }
};

}  // namespace

TEST_F(Threads, SynchronizeRunsOnTheMainThreadWhenItDrainsTheQueue) {
  std::atomic<int> wakes{0};
  SetWakeMainThread([&] { ++wakes; });
  std::thread::id ranOn;
  std::atomic<bool> returned{false};
  TLambdaThread thread([&](TLambdaThread& self) {
    // Blocks the worker until the function has run, so ranOn is written before returned turns true
    // and needs no lock.
    TThread::Synchronize([&] { ranOn = std::this_thread::get_id(); });
    returned = true;
    self.SetReturnValue(42);
  });
  EXPECT_TRUE(thread.Suspended());
  EXPECT_FALSE(CheckSynchronize()) << "nothing queued";
  thread.Start();
  ASSERT_TRUE(PumpUntil([&] { return returned.load(); }));
  EXPECT_EQ(ranOn, std::this_thread::get_id());
  // At least one wake is required; how many a single queued call causes is left open.
  EXPECT_GE(wakes.load(), 1);
  EXPECT_EQ(thread.WaitFor(), 42);
  EXPECT_TRUE(thread.Finished());

  // If this call were queued, it would wait for a drain that only this same, blocked thread could
  // do.
  bool direct = false;
  TThread::Synchronize([&] { direct = true; });  // on the main thread: at once
  EXPECT_TRUE(direct);
}

// Covers both directions: what a synchronized function throws reappears in the worker's call, and
// what leaves Execute is kept in FatalException while WaitFor returns normally.
TEST_F(Threads, ExceptionsTravelBackToTheirThread) {
  std::string carried;
  TLambdaThread thread([&](TLambdaThread&) {
    try {
      TThread::Synchronize([] { throw EConvertError("bad value"); });
    } catch (const EConvertError& e) {
      carried = e.Message();
    }
    throw EReadError("ended");
  });
  thread.Start();
  thread.WaitFor();  // drains the queue itself
  EXPECT_EQ(carried, "bad value");
  // Must stop the test on failure, because rethrowing a null exception_ptr is undefined.
  ASSERT_TRUE(thread.FatalException());
  try {
    std::rethrow_exception(thread.FatalException());
  } catch (const EReadError& e) {
    EXPECT_EQ(e.Message(), "ended");
  }
}

TEST_F(Threads, OnTerminateRunsOnTheMainThreadAfterExecute) {
  std::atomic<bool> executed{false};
  bool executedFirst = false;
  std::thread::id ranOn;
  TObject* sender = nullptr;
  TLambdaThread thread([&](TLambdaThread&) { executed = true; });
  // Set before Start, since so short a body could end before a later assignment.
  thread.OnTerminate = [&](TObject* s) {
    executedFirst = executed;
    ranOn = std::this_thread::get_id();
    sender = s;
  };
  thread.Start();
  // Runs the queued handler on this thread before it returns, which is why plain locals are enough
  // for its results.
  thread.WaitFor();
  EXPECT_TRUE(executedFirst);
  EXPECT_EQ(ranOn, std::this_thread::get_id());
  EXPECT_EQ(sender, &thread);
}

TEST_F(Threads, TerminateEndsAWorkerThatPollsTheFlag) {
  std::atomic<bool> running{false};
  TLambdaThread thread([&](TLambdaThread& self) {
    // Tells the test that the body has been entered, so the Finished check and Terminate below
    // meet a live loop.
    running = true;
    while (!self.Terminated()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    self.SetReturnValue(7);
  });
  thread.Start();
  thread.Start();  // a second start is harmless
  while (!running) std::this_thread::yield();
  EXPECT_FALSE(thread.Finished());
  thread.Terminate();
  // The 7 is set after the loop, so getting it proves that the body ended by itself on seeing the
  // flag.
  EXPECT_EQ(thread.WaitFor(), 7);
}

TEST_F(Threads, DestroyingARunningThreadTerminatesAndJoinsIt) {
  std::atomic<int> destroyed{0};
  std::atomic<bool> running{false};
  // Allocated with new because Free deletes the object.
  auto* thread = new TLambdaThread(
      [&](TLambdaThread& self) {
        running = true;
        while (!self.Terminated()) TThread::Synchronize([] {});
      },
      &destroyed);
  thread->Start();
  while (!running) std::this_thread::yield();
  thread->Free();  // the worker is inside Synchronize: Free keeps the queue moving
  EXPECT_EQ(destroyed, 1);

  // Never started: nothing to wait for.
  auto* idle = new TLambdaThread([](TLambdaThread&) {}, &destroyed);
  // A thread that never ran reports the initial return value, 0.
  EXPECT_EQ(idle->WaitFor(), 0);
  delete idle;
  EXPECT_EQ(destroyed, 2);
}

TEST_F(Threads, AThreadThatFreesItselfIsDeletedOnTheMainThread) {
  std::atomic<int> destroyed{0};
  std::thread::id terminatedOn;
  auto* thread = new TLambdaThread([](TLambdaThread&) {}, &destroyed);
  thread->SetFreeOnTerminate(true);
  thread->OnTerminate = [&](TObject*) { terminatedOn = std::this_thread::get_id(); };
  // Refused even before Start: the object may be deleted during such a wait.
  EXPECT_THROW(thread->WaitFor(), EThread);
  thread->Start();
  // From Start on the pointer may dangle at any drain, so only the counter is consulted.
  ASSERT_TRUE(PumpUntil([&] { return destroyed.load() == 1; }));
  EXPECT_EQ(terminatedOn, std::this_thread::get_id());
}

TEST_F(Threads, MisuseIsRefusedLoudly) {
  struct TNotSuspended : TThread {
    TNotSuspended() : TThread(false) {}
    void Execute() override {}
  };
  EXPECT_THROW(TNotSuspended(), EThread);

  std::string fromWorker;
  // A plain std::thread is not the declared main thread, so draining there throws. It is caught
  // inside, as an exception leaving a std::thread ends the process.
  std::thread worker([&] {
    try {
      CheckSynchronize();
    } catch (const EThread& e) {
      fromWorker = e.Message();
    }
  });
  worker.join();
  EXPECT_FALSE(fromWorker.empty());

  std::string selfWait;
  TLambdaThread thread([&](TLambdaThread& self) {
    try {
      // Waiting for itself could never end, so the call throws instead.
      self.WaitFor();
    } catch (const EThread& e) {
      selfWait = e.Message();
    }
  });
  thread.Start();
  thread.WaitFor();
  EXPECT_FALSE(selfWait.empty());
}

TEST_F(Threads, EventsSignalAndTimeOut) {
  // The first argument selects manual reset, the second the initial state.
  TEvent autoReset(false, true);
  EXPECT_EQ(autoReset.WaitFor(0), wrSignaled);
  EXPECT_EQ(autoReset.WaitFor(0), wrTimeout) << "the wait reset it";

  TEvent manual(true, false);
  EXPECT_EQ(manual.WaitFor(10), wrTimeout);
  manual.SetEvent();
  EXPECT_EQ(manual.WaitFor(0), wrSignaled);
  EXPECT_EQ(manual.WaitFor(0), wrSignaled);
  manual.ResetEvent();
  EXPECT_EQ(manual.WaitFor(0), wrTimeout);

  TEvent wake(false, false);
  std::atomic<int> woken{0};
  std::thread waiter([&] {
    if (wake.WaitFor() == wrSignaled) ++woken;
  });
  // Works whether or not the waiter is already waiting: the signal stays set until one wait takes
  // it.
  wake.SetEvent();
  waiter.join();
  EXPECT_EQ(woken, 1);
}

TEST_F(Threads, ThreadListAndCriticalSectionSerialiseWorkers) {
  TThreadList<int> list;
  TCriticalSection section;
  int counter = 0;
  std::vector<std::thread> workers;
  // Four workers add 250 values each in separate ranges, the last 3000 to 3249, so 1000 distinct
  // values must remain.
  for (int t = 0; t < 4; ++t)
    workers.emplace_back([&, t] {
      for (int i = 0; i < 250; ++i) {
        list.Add(t * 1000 + i);
        list.Add(t * 1000 + i);  // duplicates are not added
        section.Enter();
        section.Enter();  // re-entrant
        // A plain int on purpose: without the section, lost updates could leave it below 1000.
        ++counter;
        section.Leave();
        section.Leave();
      }
    });
  for (std::thread& w : workers) w.join();
  EXPECT_EQ(counter, 1000);
  // The reference may be used only until UnlockList.
  std::vector<int>& items = list.LockList();
  EXPECT_EQ(items.size(), 1000u);
  EXPECT_EQ(std::set<int>(items.begin(), items.end()).size(), 1000u);
  list.UnlockList();
  list.Remove(0);
  // The value 0 is already gone, so this changes nothing and 999 items remain.
  list.Remove(0);
  EXPECT_EQ(list.LockList().size(), 999u);
  list.UnlockList();
}
