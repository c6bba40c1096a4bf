/*
 * Checks a Win32-style message layer that runs on Qt's event loop: posting, sending, timers,
 * dispatch errors, message box hooks and blocking waits. A test makes a window with AllocateHWnd,
 * whose callback records what arrives, and itself plays the GUI thread. Messages from other
 * threads are handled while this thread pumps, which decides the order of calls: a worker that
 * just posts can be joined first, but one that sends waits for an answer and needs the pump before
 * the join.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

#include "platform/core/exceptions.h"
#include "platform/gui/dialogs/msgbox.h"
#include "platform/gui/tests/controltestutil.h"
#include "platform/gui/window/dispatch.h"
#include "platform/gui/window/messageloop.h"

TEST(MessageLoop, PostedMessagesArriveInOrderFromAnyThread) {
  std::vector<UINT> got;
  HWND w = AllocateHWnd([&](TMessage& m) { got.push_back(m.Msg); });
  std::thread worker([w] {
    for (UINT i = 0; i < 50; ++i) PostMessage(w, WM_USER + i, i, 0);
  });
  // Posting queues a message without waiting for its handling, so the worker can finish before
  // anything is pumped. The callback runs here, so got needs no lock.
  worker.join();
  ASSERT_TRUE(controltest::PumpUntil([&] { return got.size() == 50; }));
  for (UINT i = 0; i < 50; ++i) EXPECT_EQ(got[i], WM_USER + i);
  DeallocateHWnd(w);
}

TEST(MessageLoop, MessagesToADestroyedWindowAreDropped) {
  int calls = 0;
  HWND w = AllocateHWnd([&](TMessage&) { ++calls; });
  ASSERT_TRUE(PostMessage(w, WM_USER, 0, 0));
  DeallocateHWnd(w);
  // The second window is made while the first one's message is still queued. If the handle were
  // used again, that message would reach the wrong window.
  HWND w2 = AllocateHWnd([&](TMessage&) {});
  EXPECT_NE(w, w2) << "handles are never reused";
  ProcessPendingMessages();
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(PostMessage(w, WM_USER, 0, 0));
  EXPECT_FALSE(IsWindow(w));
  DeallocateHWnd(w2);
}

TEST(MessageLoop, SendMessageReturnsTheResultFromAnyThread) {
  HWND w = AllocateHWnd([](TMessage& m) { m.Result = static_cast<LRESULT>(m.WParam * 2); });
  EXPECT_EQ(SendMessage(w, WM_USER, 21, 0), 42);
  LRESULT fromWorker = 0;
  // The worker blocks until this thread has handled its message. Joining before pumping would
  // leave both threads waiting for each other.
  std::thread worker([&] { fromWorker = SendMessage(w, WM_USER, 5, 0); });
  EXPECT_TRUE(controltest::PumpUntil([&] { return fromWorker == 10; }));
  worker.join();
  DeallocateHWnd(w);
}

TEST(MessageLoop, TimersDeliverWmTimerUntilKilled) {
  // An id of 0 is valid for a window's timer: its ticks and KillTimer use 0, but SetTimer has to
  // return something else, since 0 means failure.
  for (uintptr_t id : {7u, 0u}) {
    SCOPED_TRACE("timer " + std::to_string(id));
    int ticks = 0;
    HWND w = AllocateHWnd([&](TMessage& m) {
      if (m.Msg == WM_TIMER && m.WParam == id) ++ticks;
    });
    const uintptr_t made = SetTimer(w, id, 10);
    EXPECT_NE(made, 0u) << "success is a nonzero result";
    if (id != 0) {
      EXPECT_EQ(made, id);
    }
    EXPECT_TRUE(controltest::PumpUntil([&] { return ticks >= 3; }));
    EXPECT_TRUE(KillTimer(w, id));
    // The first call removed the timer, so a second one finds nothing.
    EXPECT_FALSE(KillTimer(w, id));
    // Counts on for 60 ms, six periods of the timer, to see that no late tick comes.
    int after = ticks;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 60) ProcessPendingMessages();
    EXPECT_EQ(ticks, after);
    DeallocateHWnd(w);
  }
}

TEST(MessageLoop, OtherThreadsSetAndKillTimersThatTickOnTheGuiThread) {
  constexpr int kWorkers = 4;
  std::atomic<int> ticks[kWorkers] = {};
  std::atomic<int> offThread{0};
  std::vector<UINT> posted;
  HWND w = AllocateHWnd([&](TMessage& m) {
    if (!IsGuiThread()) ++offThread;
    // Counts ids 1 to 4. The short-lived timers use 101 to 104 and may tick or not, so they are
    // left out.
    if (m.Msg == WM_TIMER && m.WParam >= 1 && m.WParam <= kWorkers) ++ticks[m.WParam - 1];
    if (m.Msg >= WM_USER) posted.push_back(m.Msg);
  });
  std::atomic<int> killed{0};
  std::atomic<bool> stop{false};
  std::vector<std::thread> workers;
  for (int i = 0; i < kWorkers; ++i)
    workers.emplace_back([&, i] {
      const uintptr_t id = static_cast<uintptr_t>(i) + 1;
      // Churn first: timers of their own, windowless ones, set and killed at
      // once, while the others post.
      for (int n = 0; n < 200; ++n) {
        // Each worker has its own id, so none can kill the timer another has just set.
        const uintptr_t churn = 100 + id;
        if (SetTimer(w, churn, 1) != churn) ADD_FAILURE() << "SetTimer from a worker failed";
        if (!KillTimer(w, churn)) ADD_FAILURE() << "a timer just set was not there to kill";
        // Without a window the id passed in does not count; the returned one is needed to kill the
        // timer.
        if (const uintptr_t lone = SetTimer(0, 0, 1)) KillTimer(0, lone);
        PostMessage(w, WM_USER, 0, 0);
      }
      SetTimer(w, id, 5);
      while (!stop) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      // The thread that set the timer also kills it, so killed reaches 4 if each timer was still
      // there.
      if (KillTimer(w, id)) ++killed;
    });
  EXPECT_TRUE(controltest::PumpUntil([&] {
    return std::all_of(std::begin(ticks), std::end(ticks), [](const std::atomic<int>& t) { return t >= 2; });
  })) << "timers set by other threads tick";
  stop = true;
  for (auto& t : workers) t.join();
  EXPECT_EQ(killed.load(), kWorkers);
  // Handles what was queued before the kills, so the counts taken next are final.
  ProcessPendingMessages();
  int after[kWorkers];
  for (int i = 0; i < kWorkers; ++i) after[i] = ticks[i];
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < 60) ProcessPendingMessages();
  for (int i = 0; i < kWorkers; ++i) EXPECT_EQ(ticks[i].load(), after[i]) << "timer " << i + 1 << " killed by its worker";
  EXPECT_EQ(offThread.load(), 0) << "every message runs on the GUI thread";
  // Four workers post 200 messages each, and none of the 800 may get lost among the timers.
  EXPECT_EQ(posted.size(), static_cast<size_t>(kWorkers * 200));
  DeallocateHWnd(w);
}

TEST(MessageLoop, ASentMessageThatIsNeverDeliveredStillReturns) {
  enum class Loss { WindowDestroyed, EventDropped };
  for (Loss loss : {Loss::WindowDestroyed, Loss::EventDropped}) {
    SCOPED_TRACE(loss == Loss::WindowDestroyed ? "window destroyed" : "event dropped");
    // Empties the queue, so nothing left from the round before mixes with this one.
    ProcessPendingMessages();
    std::atomic<int> calls{0};
    HWND w = AllocateHWnd([&](TMessage& m) {
      ++calls;
      m.Result = 42;
    });
    // The answer goes through a promise because a future can be waited on with a time limit, and a
    // thread's join cannot.
    std::promise<LRESULT> answer;
    auto answered = answer.get_future();
    std::thread worker([&] { answer.set_value(SendMessage(w, WM_USER, 0, 0)); });
    // The GUI thread only drops what arrives, so the message is never handled.
    bool returned = false;
    // The worker may not have sent its message by the first turn, so the loss is repeated, with 10
    // ms between tries and about five seconds in all.
    for (int i = 0; i < 500 && !returned; ++i) {
      if (loss == Loss::WindowDestroyed) {
        DeallocateHWnd(w);
        ProcessPendingMessages();
      } else {
        // A null receiver and type 0 remove posted events of every type for all objects.
        QCoreApplication::removePostedEvents(nullptr, 0);
      }
      returned = answered.wait_for(std::chrono::milliseconds(10)) == std::future_status::ready;
    }
    if (!returned) {
      worker.detach();  // stuck for good: fail instead of hanging the run
      FAIL() << "SendMessage waits forever for a message that was dropped";
    }
    worker.join();
    // A lost message answers 0. The handler would have given 42, so this also shows that it did
    // not run.
    EXPECT_EQ(answered.get(), 0);
    EXPECT_EQ(calls.load(), 0);
    DeallocateHWnd(w);
  }
}

TEST(MessageLoop, ExceptionsStopAtTheDispatchBoundary) {
  std::string seen;
  // The handler gets the exception as a pointer and has to rethrow it to learn its type. It refers
  // to the local seen, so it is taken out again before the test ends.
  SetDispatchExceptionHandler([&](std::exception_ptr e) {
    try {
      std::rethrow_exception(e);
    } catch (const Exception& ex) {
      seen = ex.Message();
    }
  });
  HWND w = AllocateHWnd([](TMessage& m) {
    // WParam picks the exception: 1 throws the silent kind, any other value an error that has to
    // be reported.
    if (m.WParam == 1) throw EAbort();
    throw EInvalidGraphic("Bitmap image is not valid");
  });
  SendMessage(w, WM_USER, 1, 0);
  EXPECT_EQ(seen, "") << "EAbort ends an operation silently";
  SendMessage(w, WM_USER, 0, 0);
  EXPECT_EQ(seen, "Bitmap image is not valid");
  SetDispatchExceptionHandler(nullptr);
  DeallocateHWnd(w);
}

TEST(MessageBoxHook, RecordsTheBoxAndScriptsTheAnswer) {
  std::vector<TMessageBoxCall> calls;
  SetMessageBoxHook([&](const TMessageBoxCall& c) {
    calls.push_back(c);
    // The returned value becomes the result of MessageBox, so no box has to be answered by hand.
    return IDNO;
  });
  EXPECT_EQ(MessageBox(0, "Overwrite?", "viewer", MB_YESNO | MB_ICONQUESTION), IDNO);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].Text, "Overwrite?");
  EXPECT_EQ(calls[0].Caption, "viewer");
  // Clears the hook, which holds a reference to the local calls.
  SetMessageBoxHook(nullptr);
}

// The blocking wait ends when a message arrives from another thread, long
// before its own time-out, and at its time-out when nothing comes.
TEST(MessageLoop, WaitForNextMessageSleepsUntilAMessageOrItsTimeOut) {
  bool got = false;
  HWND w = AllocateHWnd([&](TMessage& m) { got = m.Msg == WM_USER; });
  std::promise<void> waiting;
  std::thread poster([w, ready = waiting.get_future()]() mutable {
    // Holds the message back until this thread is about to wait, so that it most likely arrives
    // during the wait.
    ready.wait();
    PostMessage(w, WM_USER, 0, 0);
  });
  waiting.set_value();
  // A wait may also end for some other event, so it is repeated until the message is there. A wait
  // that missed the message would show up as a 30-second delay.
  for (int waits = 0; !got && waits < 100; ++waits) WaitForNextMessage(30000);
  poster.join();
  EXPECT_TRUE(got);
  got = false;
  WaitForNextMessage(20);  // nothing comes: returns at its time-out
  EXPECT_FALSE(got);
  DeallocateHWnd(w);
}
