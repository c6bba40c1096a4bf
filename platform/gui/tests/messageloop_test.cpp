#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <thread>
#include <vector>

#include "platform/core/exceptions.h"
#include "platform/gui/dispatch.h"
#include "platform/gui/messageloop.h"
#include "platform/gui/msgbox.h"

namespace {

// Pumps the event loop until pred holds or a generous limit passes.
template <class Pred>
bool PumpUntil(Pred pred) {
  QElapsedTimer t;
  t.start();
  while (!pred() && t.elapsed() < 5000) ProcessPendingMessages();
  return pred();
}

}  // namespace

TEST(MessageLoop, PostedMessagesArriveInOrderFromAnyThread) {
  std::vector<UINT> got;
  HWND w = AllocateHWnd([&](TMessage& m) { got.push_back(m.Msg); });
  std::thread worker([w] {
    for (UINT i = 0; i < 50; ++i) PostMessage(w, WM_USER + i, i, 0);
  });
  worker.join();
  ASSERT_TRUE(PumpUntil([&] { return got.size() == 50; }));
  for (UINT i = 0; i < 50; ++i) EXPECT_EQ(got[i], WM_USER + i);
  DeallocateHWnd(w);
}

TEST(MessageLoop, MessagesToADestroyedWindowAreDropped) {
  int calls = 0;
  HWND w = AllocateHWnd([&](TMessage&) { ++calls; });
  ASSERT_TRUE(PostMessage(w, WM_USER, 0, 0));
  DeallocateHWnd(w);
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
  std::thread worker([&] { fromWorker = SendMessage(w, WM_USER, 5, 0); });
  EXPECT_TRUE(PumpUntil([&] { return fromWorker == 10; }));
  worker.join();
  DeallocateHWnd(w);
}

TEST(MessageLoop, TimersDeliverWmTimerUntilKilled) {
  int ticks = 0;
  HWND w = AllocateHWnd([&](TMessage& m) {
    if (m.Msg == WM_TIMER && m.WParam == 7) ++ticks;
  });
  EXPECT_EQ(SetTimer(w, 7, 10), 7u);
  EXPECT_TRUE(PumpUntil([&] { return ticks >= 3; }));
  EXPECT_TRUE(KillTimer(w, 7));
  int after = ticks;
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < 60) ProcessPendingMessages();
  EXPECT_EQ(ticks, after);
  DeallocateHWnd(w);
}

TEST(MessageLoop, ExceptionsStopAtTheDispatchBoundary) {
  std::string seen;
  SetDispatchExceptionHandler([&](std::exception_ptr e) {
    try {
      std::rethrow_exception(e);
    } catch (const Exception& ex) {
      seen = ex.Message();
    }
  });
  HWND w = AllocateHWnd([](TMessage& m) {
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
    return IDNO;
  });
  EXPECT_EQ(MessageBox(0, "Overwrite?", "viewer", MB_YESNO | MB_ICONQUESTION), IDNO);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].Text, "Overwrite?");
  EXPECT_EQ(calls[0].Caption, "viewer");
  SetMessageBoxHook(nullptr);
}
