#include "appcore/instanceguard.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/core/paths.h"
#include "platform/core/scopeexit.h"
#include "platform/core/sysutils.h"
#include "platform/gui/system/instancewindow.h"

namespace {

// The receiver resolves a relative name against its own folder, so a file
// named relative to ours travels as an absolute path. Anything else travels
// as it is.
std::string HandOverText(const std::string& argument) {
  struct stat st;
  if (argument.empty() || argument[0] == '/' || stat(argument.c_str(), &st) != 0 || S_ISDIR(st.st_mode))
    return argument;
  return AbsolutePath(argument);
}

[[noreturn]] void RaiseOSError(int code) {
  errno = code;
  RaiseLastOSError();
}

}  // namespace

TInstanceStart TInstanceGuard::InitInstanceManager(int argc, char** argv, const TInstanceTimeouts& Timeouts) {
  mutex_ = std::make_unique<TNamedMutex>(names_.MutexName, true);
  if (!mutex_->AlreadyExisted()) {
    // Owned until the window exists, so a start racing this one waits and then finds it.
    TScopeExit release{[this] { mutex_->Release(); }};
    window_ = CreateInstanceWindow(names_.ClassName, names_.MutexName,
                                   [this](TMessage& Message) { InstanceWindowProc(Message); });
    return TInstanceStart::RunOn;
  }

  bool end = true;
  if (mutex_->WaitFor(Timeouts.MutexWaitMs) == WAIT_OBJECT_0) {
    TInstanceWindowRef first = FindWindow(names_.ClassName, names_.MutexName);
    if (!first) {
      // Released first: ending while owning would leave the next start an abandoned mutex.
      mutex_->Release();
      RaiseOSError(first.Error);
    }
    std::string text = HandOverText(argc > 1 ? argv[1] : "");
    COPYDATASTRUCT data;
    data.cbData = static_cast<uint32_t>(text.size());
    data.lpData = text.data();
    end = SendCopyData(first, data, Timeouts.ReplyMs) > 0;
  }
  window_ = 0;
  mutex_->Release();
  return end ? TInstanceStart::End : TInstanceStart::RunOn;
}

void TInstanceGuard::DoneInstanceManager() {
  if (window_) DestroyInstanceWindow(window_);
  window_ = 0;
  InstanceText.clear();
}

void TInstanceGuard::InstanceWindowProc(TMessage& Message) {
  if (Message.Msg != WM_COPYDATA) return;
  // Answered before the handler runs: it may show a modal box, and the sender must not wait for that.
  ReplyMessage(1);
  Message.Result = 1;
  const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(Message.LParam);
  InstanceText = data->cbData ? std::string(static_cast<const char*>(data->lpData), data->cbData) : std::string();
  if (InstanceNotify) InstanceNotify();
}
