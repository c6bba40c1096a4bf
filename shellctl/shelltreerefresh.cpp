// Keeping the shell tree in step with the disk: watching the volumes,
// merging change bursts on the timer, and the refresh that compares each
// filled node's children with a fresh reading of its folder.

#include <sys/stat.h>

#include <algorithm>

#include "platform/core/exceptions.h"
#include "platform/core/scopeexit.h"
#include "platform/gui/controls/treerowkeeper.h"
#include "platform/gui/window/cursorpos.h"
#include "platform/gui/window/screen.h"
#include "platform/shell/changenotify.h"
#include "platform/shell/devicenotify.h"
#include "platform/shell/shellmalloc.h"
#include "platform/shell/volumes.h"
#include "shellctl/devicechangehandler.h"
#include "shellctl/shelllistrefresh.h"
#include "shellctl/shelltree.h"
#include "shellctl/shelltreeitem.h"

namespace {

constexpr uint32_t kRefreshDelayFocused = 400, kRefreshDelayUnfocused = 2000;

bool IsWatchedDriveType(int driveType) {
  return driveType == DRIVE_FIXED || driveType == DRIVE_REMOTE || driveType == DRIVE_RAMDISK;
}

// The roots to watch with their subtrees. A root on the same file system as
// a root above it (a bind mount) is covered by that one's watch already: a
// second watch would report each change twice.
std::vector<std::string> DriveRootsToWatch() {
  std::vector<std::pair<std::string, dev_t>> chosen;
  std::vector<Volume> volumes = LogicalVolumes();
  std::stable_sort(volumes.begin(), volumes.end(),
                   [](const Volume& a, const Volume& b) { return a.root.size() < b.root.size(); });
  for (const Volume& volume : volumes) {
    struct stat st {};
    if (!IsWatchedDriveType(volume.driveType) || stat(volume.root.c_str(), &st) != 0) continue;
    const bool covered = std::any_of(chosen.begin(), chosen.end(), [&](const auto& above) {
      return above.second == st.st_dev && PathIsBelow(volume.root, above.first);
    });
    if (!covered) chosen.emplace_back(volume.root, st.st_dev);
  }
  std::vector<std::string> roots;
  for (const auto& root : chosen) roots.push_back(root.first);
  return roots;
}

}  // namespace

void TScCustomShellTree::WatchDrives() {
  if (!changeThread_) changeThread_ = std::make_unique<TChangeHandlerThread>(Handle(), kChangeMessage);
  changeThread_->RemoveAllWatches();
  uint32_t filter = FILE_NOTIFY_CHANGE_DIR_NAME;
  if (HasOption(options_, ptstoIncludeNonFolders)) filter |= FILE_NOTIFY_CHANGE_FILE_NAME;
  for (const std::string& root : DriveRootsToWatch()) {
    int slot = -1;
    changeThread_->AddWatch(root, filter, slot, true);
  }
}

uint64_t TScCustomShellTree::ChangeMessagesSoFar() { return changeThread_ ? changeThread_->Posted() : 0; }

void TScCustomShellTree::DropOwnChanges(uint64_t Before) {
  if (changeThread_) ownChanges_ = {Before, changeThread_->DropPendingChanges()};
}

void TScCustomShellTree::StopWatching() {
  if (changeThread_) changeThread_->RemoveAllWatches();
}

void TScCustomShellTree::FolderChangeNotified(uint64_t Number) {
  if (ownChanges_.Covers(Number)) return;
  // Seen during a drag or a menu, the change is refreshed when it ends.
  if (busy_) {
    refreshPending_ = true;
    return;
  }
  RestartTimer(kTimerRefresh, Focused() ? kRefreshDelayFocused : kRefreshDelayUnfocused);
}

void TScCustomShellTree::RunPendingRefresh() {
  if (!refreshPending_ || busy_ || IsEditing()) return;
  refreshPending_ = false;
  RefreshNodes();
}

void TScCustomShellTree::DeferRefresh() {
  refreshPending_ = true;
  // A cancelled edit does not say so: look again until it has closed.
  if (IsEditing()) RestartTimer(kTimerRefresh, kRefreshDelayFocused);
}

void TScCustomShellTree::RefreshNodes() {
  if (busy_ || IsEditing()) {
    DeferRefresh();
    return;
  }
  // What a scheduled refresh would see is seen now.
  if (timer_->Enabled() && timer_->Tag() == kTimerRefresh) timer_->SetEnabled(false);
  if (Items().Count() == 0) {
    FillTree();
    return;
  }
  TScreenCursor wait;
  // The rows stay where the user sees them: a folder that came above, or
  // selecting the remembered node again, would move them, and a click meant
  // for the folder under the pointer would land on another.
  TPoint pointer;
  GetCursorPos(pointer);
  TTreeRowKeeper keep(*this, pointer);
  Items().BeginUpdate();
  if (OnFillStart) OnFillStart(this);
  TScopeExit end{[this] {
    Items().EndUpdate();
    if (OnFillComplete) OnFillComplete(this);
  }};
  TTreeNode* selection = Selected();
  {
    TSyncScope sync(*this);
    SetSelected(nullptr);
  }
  RefreshNode(Items().GetFirstNode(), selection);
  immediateSync_ = true;
  if (selection) SetSelected(selection);
}

void TScCustomShellTree::RefreshNode(TTreeNode* Node, TTreeNode*& Selection) {
  TScShTreeData* data = GetNodeData(Node);
  if (Node->Count() == 0 && Node != Selection) {
    // A folder not opened yet gains or loses its button as subfolders come and go.
    TScTreeItemLook look;
    IShellFolder* parent = data ? data->GetParentFolder() : nullptr;
    if (parent && SUCCEEDED(DescribeTreeItem(parent, data->RelPidl(), options_, look))) Node->SetHasChildren(look.hasButton);
    return;
  }
  IShellFolder* folder = data ? data->GetFolder() : nullptr;
  if (!folder) return;

  std::vector<TScKnownItem> known;
  for (TTreeNode* child = Node->getFirstChild(); child; child = child->getNextSibling())
    if (TScShTreeData* childData = GetNodeData(child)) known.push_back({childData->RelPidl(), child});
  TScFolderItems fresh;
  // A folder that cannot be read any more has lost all its children.
  if (FAILED(EnumerateFolder(folder, OwnerWindow(), TreeEnumFlags(options_), fresh))) {
    TScFolderItems none;
    std::swap(fresh.Items(), none.Items());
  }
  std::vector<void*> vanished;
  DiffFolderItems(folder, false, known, fresh, vanished);

  for (auto it = vanished.rbegin(); it != vanished.rend(); ++it) {
    auto* gone = static_cast<TTreeNode*>(*it);
    if (Selection == gone || (Selection && Selection->HasAsParent(gone))) Selection = Node;
    gone->Delete();
  }
  bool added = false;
  for (PIDL item : fresh.Items()) {
    // An item gone again since the reading is left out.
    HRESULT result = S_OK;
    if (AddItem(ShellMalloc(), folder, item, Node, data->GetAbsIdList(), result)) added = true;
  }
  if (added) SortChildren(Node);

  std::vector<TTreeNode*> children;
  for (TTreeNode* child = Node->getFirstChild(); child; child = child->getNextSibling()) children.push_back(child);
  for (TTreeNode* child : children) RefreshNode(child, Selection);
}

void TScCustomShellTree::DeviceChanged(TObject*, TMessage& Message) {
  if (Message.WParam != DBT_DEVICEARRIVAL && Message.WParam != DBT_DEVICEREMOVECOMPLETE) return;
  ValidateDrivesFolder();
  BeginDeviceRefresh();
  TScopeExit end{[] { EndDeviceRefresh(); }};
  RefreshNodes();
  // A volume that came is watched too.
  if (changeThread_ && HasOption(options_, ptstoDynamicRefresh)) WatchDrives();
}
