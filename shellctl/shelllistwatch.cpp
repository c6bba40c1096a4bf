// Watching the shown folder for changes on disk, and volumes coming and going.

#include "platform/core/scopeexit.h"
#include "platform/shell/changenotify.h"
#include "platform/shell/devicenotify.h"
#include "shellctl/devicechangehandler.h"
#include "shellctl/shelllist.h"
#include "shellctl/shellnaming.h"

namespace {

// A burst of changes makes one refresh this long after the last one.
constexpr uint32_t kFocusedDelay = 400;
constexpr uint32_t kUnfocusedDelay = 2000;

}  // namespace

void TScCustomShellList::StartWatching() {
  timer_->SetEnabled(false);
  if (!changeThread_) changeThread_ = std::make_unique<TChangeHandlerThread>(Handle(), kFolderChange);
  changeThread_->RemoveAllWatches();
  // A virtual folder has nothing to watch.
  int slot = -1;
  if (!source_->Path().empty())
    changeThread_->AddWatch(source_->Path(), FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME, slot, false);
}

void TScCustomShellList::StopWatching() {
  if (changeThread_) changeThread_->RemoveAllWatches();
}

void TScCustomShellList::ChangeNotified(uint64_t Number) {
  if (ownChanges_.Covers(Number) || busy_) return;
  RestartTimer(Focused() ? kFocusedDelay : kUnfocusedDelay);
}

void TScCustomShellList::RestartTimer(uint32_t Interval) {
  timer_->SetEnabled(false);
  timer_->SetInterval(Interval);
  timer_->SetEnabled(true);
}

void TScCustomShellList::TimerFired() {
  timer_->SetEnabled(false);
  if (!FlushPendingSync()) RefreshList();
}

void TScCustomShellList::DeviceChanged(TMessage& Message) {
  if (Message.WParam != DBT_DEVICEARRIVAL && Message.WParam != DBT_DEVICEREMOVECOMPLETE) return;
  ValidateDrivesFolder();
  BeginDeviceRefresh();
  TScopeExit end{[] { EndDeviceRefresh(); }};
  if (source_->Folder() && PidlToSpecialFolder(source_->FolderPidl()) == CSIDL_DRIVES) Fill();
}
