#include "shellctl/changehandlerthread.h"

#include <chrono>
#include <vector>

#include "platform/gui/window/messageloop.h"
#include "platform/shell/changenotify.h"

namespace {
constexpr uint32_t kAnswerTimeoutMs = 2000;
// How long a fired watch rests before it is re-armed. Changes while it rests
// are covered by the message just posted: its receivers refresh no sooner
// than 400 ms after it, so they see them.
constexpr uint32_t kSettleMs = 100;
}  // namespace

TChangeHandlerThread::TChangeHandlerThread(HWND window, UINT message)
    : TThread(true), window_(window), message_(message), commandEvent_(CreateEvent(false, false)),
      ackEvent_(CreateEvent(false, false)) {
  slots_.fill(INVALID_HANDLE_VALUE);
  Start();
}

TChangeHandlerThread::~TChangeHandlerThread() {
  {
    std::lock_guard lock(fields_);
    command_ = cmdQuit;
    ++commandNumber_;
  }
  Terminate();
  SetEvent(commandEvent_);
  WaitFor();
  for (HANDLE h : slots_)
    if (h != INVALID_HANDLE_VALUE) FindCloseChangeNotification(h);
  if (pending_ != INVALID_HANDLE_VALUE) FindCloseChangeNotification(pending_);
  CloseHandle(commandEvent_);
  CloseHandle(ackEvent_);
}

bool TChangeHandlerThread::AddWatch(const std::string& path, uint32_t filter, int& slot, bool watchSubtree) {
  slot = -1;
  if (path.empty()) return false;
  HANDLE h = FindFirstChangeNotification(path, watchSubtree, filter);
  if (h == INVALID_HANDLE_VALUE) return false;
  if (!RunCommand(cmdAdd, h)) return false;
  std::lock_guard lock(fields_);
  slot = resultSlot_;
  return slot != -1;
}

void TChangeHandlerThread::RemoveAllWatches() { RunCommand(cmdRemoveAll, INVALID_HANDLE_VALUE); }

uint64_t TChangeHandlerThread::Posted() {
  std::lock_guard lock(fields_);
  return posted_;
}

uint64_t TChangeHandlerThread::DropPendingChanges() {
  if (!RunCommand(cmdDrop, INVALID_HANDLE_VALUE)) return 0;
  std::lock_guard lock(fields_);
  return posted_;
}

bool TChangeHandlerThread::RunCommand(TCommand command, HANDLE pending) {
  uint64_t number;
  {
    std::lock_guard lock(fields_);
    // A handle an earlier add left pending (all slots were in use) is not
    // needed any more.
    if (pending_ != INVALID_HANDLE_VALUE) FindCloseChangeNotification(pending_);
    pending_ = pending;
    command_ = command;
    number = ++commandNumber_;
  }
  ResetEvent(ackEvent_);
  SetEvent(commandEvent_);
  using Clock = std::chrono::steady_clock;
  auto deadline = Clock::now() + std::chrono::milliseconds(kAnswerTimeoutMs);
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0 || WaitForSingleObject(ackEvent_, static_cast<uint32_t>(left)) != WAIT_OBJECT_0) break;
    std::lock_guard lock(fields_);
    if (answeredNumber_ >= number) return true;  // else the answer to an earlier command
  }
  // No answer: a handle the worker has not taken is closed here rather than left behind.
  std::lock_guard lock(fields_);
  if (pending != INVALID_HANDLE_VALUE && pending_ == pending) {
    FindCloseChangeNotification(pending_);
    pending_ = INVALID_HANDLE_VALUE;
  }
  return false;
}

void TChangeHandlerThread::Rearm(int slot) {
  if (!FindNextChangeNotification(slots_[static_cast<size_t>(slot)])) CloseSlot(slot);
}

void TChangeHandlerThread::CloseSlot(int slot) {
  if (slot < 0 || slot >= kSlotCount || slots_[static_cast<size_t>(slot)] == INVALID_HANDLE_VALUE) return;
  FindCloseChangeNotification(slots_[static_cast<size_t>(slot)]);
  slots_[static_cast<size_t>(slot)] = INVALID_HANDLE_VALUE;
}

bool TChangeHandlerThread::HandleCommand() {
  std::unique_lock lock(fields_);
  switch (command_) {
    case cmdAdd: {
      resultSlot_ = -1;
      for (int i = 0; i < kSlotCount; ++i)
        if (slots_[static_cast<size_t>(i)] == INVALID_HANDLE_VALUE) {
          slots_[static_cast<size_t>(i)] = pending_;
          pending_ = INVALID_HANDLE_VALUE;
          resultSlot_ = i;
          break;
        }
      break;
    }
    case cmdRemoveAll:
      for (int i = 0; i < kSlotCount; ++i) CloseSlot(i);
      break;
    case cmdDrop:
      // A change the kernel reported already is in the watch's queue: the
      // caller's own change is complete before it asks.
      ++drops_;
      for (int i = 0; i < kSlotCount; ++i)
        if (slots_[static_cast<size_t>(i)] != INVALID_HANDLE_VALUE &&
            WaitForSingleObject(slots_[static_cast<size_t>(i)], 0) == WAIT_OBJECT_0)
          Rearm(i);
      break;
    case cmdQuit: return false;  // without an answer
  }
  answeredNumber_ = commandNumber_;
  lock.unlock();
  SetEvent(ackEvent_);
  return true;
}

void TChangeHandlerThread::Execute() {
  for (;;) {
    std::vector<HANDLE> handles{commandEvent_};
    std::vector<int> slotOf{-1};
    for (int i = 0; i < kSlotCount; ++i)
      if (slots_[static_cast<size_t>(i)] != INVALID_HANDLE_VALUE) {
        handles.push_back(slots_[static_cast<size_t>(i)]);
        slotOf.push_back(i);
      }
    uint32_t result = WaitForMultipleObjects(static_cast<uint32_t>(handles.size()), handles.data(), false, INFINITE);
    if (Terminated()) return;
    if (result == WAIT_OBJECT_0) {
      if (!HandleCommand()) return;
    } else if (result > WAIT_OBJECT_0 && result < WAIT_OBJECT_0 + handles.size()) {
      int slot = slotOf[result - WAIT_OBJECT_0];
      // Only this thread writes the counts.
      const uint64_t drops = drops_;
      uint64_t number;
      {
        std::lock_guard lock(fields_);
        number = ++posted_;
      }
      if (window_) PostMessage(window_, message_, static_cast<WPARAM>(slot), static_cast<LPARAM>(number));
      // Commands are still taken while the watch rests.
      uint32_t rest = WaitForSingleObject(commandEvent_, kSettleMs);
      if (Terminated() || (rest == WAIT_OBJECT_0 && !HandleCommand())) return;
      HANDLE watch = slots_[static_cast<size_t>(slot)];
      const bool dropped = drops_ != drops;
      // Removed meanwhile; or dropped and re-armed, so that what came since
      // the drop is not covered by the message just posted, and the next
      // wait tells it.
      if (watch == INVALID_HANDLE_VALUE || dropped) continue;
      WaitForSingleObject(watch, 0);  // takes in what came while it rested
      Rearm(slot);
    }
  }
}
