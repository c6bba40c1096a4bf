#pragma once
// The single-instance guard: only one instance of a program takes requests. A
// second start hands its first argument to the running instance and ends
// before it makes any window.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/namedmutex.h"
#include "platform/gui/window/winapi.h"

struct TInstanceNames {
  std::string ClassName;  // of the instance window
  std::string MutexName;  // also the instance window's title
};

struct TInstanceTimeouts {
  uint32_t MutexWaitMs = 5000;
  // Generous: the first instance may still be building its main window.
  uint32_t ReplyMs = 30000;
};

enum class TInstanceStart { RunOn, End };

class TInstanceGuard {
public:
  explicit TInstanceGuard(TInstanceNames Names) : names_(std::move(Names)) {}
  TInstanceGuard(const TInstanceGuard&) = delete;
  TInstanceGuard& operator=(const TInstanceGuard&) = delete;

  // Runs before the application object. The first instance makes its hidden
  // window and runs on. A later start waits for the mutex, hands argv[1] over
  // and must End when the answer is positive or the wait failed; when the
  // answer is not positive it runs on as a further instance without a window.
  // Raises EOSError when the window cannot be made or found.
  TInstanceStart InitInstanceManager(int argc, char** argv, const TInstanceTimeouts& Timeouts = {});
  // Destroys the instance window (after the message loop has ended).
  void DoneInstanceManager();
  void InstanceWindowProc(TMessage& Message);

  const TInstanceNames& Names() const { return names_; }
  // 0 unless this process is the first instance.
  HWND Window() const { return window_; }
  // The text of the last hand-over.
  std::string InstanceText;
  // Installed by the main window; runs on the GUI thread after each hand-over.
  std::function<void()> InstanceNotify;

private:
  TInstanceNames names_;
  HWND window_ = 0;
  // Open until the process ends, so the name stays taken while it runs.
  std::unique_ptr<TNamedMutex> mutex_;
};
