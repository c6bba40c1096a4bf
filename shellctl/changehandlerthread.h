#pragma once
// A worker thread that watches up to 63 folders and tells one window, by a
// posted message (wParam the watch's slot, lParam the message's number: 1,
// 2, ...), that one of them changed. The GUI thread changes the watches only
// through commands the worker acknowledges; the worker never touches a
// control, it only posts.
// A watch that fired rests a moment before it is re-armed, and what changes
// meanwhile counts as told: a burst makes one message, a long one one per
// rest. The receivers (shell tree and list) refresh on a timer of 400 ms or
// more after the last message, so they see every change.

#include <array>
#include <cstdint>
#include <mutex>
#include <string>

#include "platform/core/threads.h"
#include "platform/gui/window/winapi.h"
#include "platform/shell/waitobjects.h"

class TChangeHandlerThread : public TThread {
public:
  static constexpr int kSlotCount = 63;  // with the command event, the most one wait takes

  // Starts watching nothing; messages go to window (0: none).
  TChangeHandlerThread(HWND window, UINT message);
  // Stops the worker, waits for it and closes every watch.
  ~TChangeHandlerThread() override;

  // False for an empty path, a folder that cannot be watched, all slots in
  // use, or no answer from the worker within 2 seconds.
  bool AddWatch(const std::string& path, uint32_t filter, int& slot, bool watchSubtree);
  void RemoveAllWatches();
  // The number of the last message posted so far (0: none yet).
  uint64_t Posted();
  // Takes in, without a message, every change seen so far: the caller's own,
  // made just before. Returns the number of the last message posted before
  // the drop; 0 when the worker did not answer.
  uint64_t DropPendingChanges();

protected:
  void Execute() override;

private:
  enum TCommand : uint8_t { cmdAdd, cmdRemoveAll, cmdDrop, cmdQuit };
  // Hands the command (and, for an add, its handle) to the worker and waits
  // for its answer; false after 2 seconds without one.
  bool RunCommand(TCommand command, HANDLE pending);
  // False for the command to end.
  bool HandleCommand();
  void CloseSlot(int slot);
  // Re-arms a watch that fired; closes it when its folder went.
  void Rearm(int slot);

  const HWND window_;
  const UINT message_;
  HANDLE commandEvent_, ackEvent_;
  // Written by the GUI thread before it signals a command, read by the
  // worker while it handles it.
  std::mutex fields_;
  TCommand command_ = cmdAdd;
  HANDLE pending_ = INVALID_HANDLE_VALUE;
  int resultSlot_ = -1;
  uint64_t commandNumber_ = 0, answeredNumber_ = 0;
  // The worker's own, read by others only after it has ended.
  std::array<HANDLE, kSlotCount> slots_;
  // Written by the worker alone, under fields_.
  uint64_t drops_ = 0, posted_ = 0;
};

// The messages that told of a change the watching control made itself: those
// posted after the last one seen before it began and up to its drop.
struct TOwnChangeMessages {
  uint64_t after = 0, upTo = 0;
  bool Covers(uint64_t Number) const { return Number > after && Number <= upTo; }
};
