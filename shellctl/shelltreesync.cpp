// The selection: finding and adding the nodes of a list, and moving the
// selected folder and the linked list with the selected node, at once or
// after keyboard moves have rested.

#include "platform/core/scopeexit.h"
#include "platform/gui/system/messagebeep.h"
#include "platform/shell/idlist.h"
#include "platform/shell/shellmalloc.h"
#include "shellctl/pidlutils.h"
#include "shellctl/scidlistarray.h"
#include "shellctl/shelllist.h"
#include "shellctl/shelltree.h"

namespace {

// Keeps the selected node, selectedFolder_ and the linked list in step. SelectPidl walks an id
// list down from the root to find its node; a selection then passes through Change to
// SyncSelection, either at once or when this delay has run out. One timer serves both this wait
// and the refresh, told apart by its tag. While syncDepth_ is above zero, SelectPidl does nothing
// and Change leaves the list alone, so updates do not echo back.
constexpr uint32_t kKeyboardSyncDelay = 500;

}  // namespace

void TScCustomShellTree::SelectPidl(PCIDL Pidl) {
  if (syncDepth_ > 0) return;
  immediateSync_ = true;
  TTreeNode* node = Items().GetFirstNode();
  if (!node) return;
  Items().BeginUpdate();
  TScopeExit endUpdate{[this] { Items().EndUpdate(); }};
  const int baseCount = ILItemCount(baseFolder_->GetPidl()), count = ILItemCount(Pidl);
  if (count == 0) {
    // The Desktop: the root.
  } else if (!IsBelowBaseFolder(Pidl)) {
    // node is still the root here, so a list outside the base folder beeps and selects the root.
    MessageBeep();
  } else if (count <= baseCount) {
    node->Expand(false);
  } else {
    TScIdListArray items(Pidl);
    // The root stands for the base folder, so the walk starts at the first item after it: with a
    // base of 1 item and a list of 3, it looks up items 1 and 2.
    for (int i = baseCount; i < count; ++i) {
      // A node never filled is filled now, whatever its button said.
      if (node->Count() == 0) node->SetHasChildren(true);
      node->Expand(false);
      PCIDL item = items.GetItem(i);
      TTreeNode* child = FindChild(node, item);
      if (!child) {
        TScShTreeData* data = GetNodeData(node);
        IShellFolder* folder = data ? data->GetFolder() : nullptr;
        HRESULT added = E_FAIL;
        if (folder) child = AddItem(ShellMalloc(), folder, item, node, data->GetAbsIdList(), added);
        if (!child) {
          MessageBeep();
          // node keeps the deepest folder reached, and that one is selected below.
          break;
        }
        SortChildren(node);
      }
      node = child;
    }
    if (shellList_ && HasOption(shellList_->Options(), ptsloHideFoldersWhenLinkedToTree)) node->Expand(false);
  }
  SetSelected(node);
  node->MakeVisible();
}

// The child of Node whose item Node's folder calls equal to Item.
TTreeNode* TScCustomShellTree::FindChild(TTreeNode* Node, PCIDL Item) {
  TScShTreeData* data = GetNodeData(Node);
  IShellFolder* folder = data ? data->GetFolder() : nullptr;
  if (!folder) return nullptr;
  for (TTreeNode* child = Node->getFirstChild(); child; child = child->getNextSibling())
    if (TScShTreeData* childData = GetNodeData(child); childData && folder->CompareIDs(0, childData->RelPidl(), Item) == S_OK)
      return child;
  return nullptr;
}

bool TScCustomShellTree::IsBelowBaseFolder(PCIDL Pidl) {
  PCIDL base = baseFolder_->GetPidl();
  const int baseCount = ILItemCount(base);
  if (baseCount == 0) return true;
  if (ILItemCount(Pidl) < baseCount) return false;
  // A list equal to the base also counts as below it. With a base of 2 items and a list of 4, only
  // the first 2 are compared; a failed clone gives false.
  PIDL head = ILCloneFirstN(Pidl, baseCount);
  const bool below = head && ComparePidls(head, base) == 0;
  ILFree(head);
  return below;
}

void TScCustomShellTree::Change(TTreeNode* Node) {
  TScShTreeData* data = GetNodeData(Node);
  if (syncDepth_ > 0 || ComponentState().Contains(csLoading)) {
    if (data) {
      TSyncScope sync(*this);
      selectedFolder_->SetPidl(data->GetAbsIdList());
    }
    return;
  }
  TScCustomTreeView::Change(Node);
  if (!data) return;
  // Without a linked list there is nothing to hold back, so only a tree with one waits for
  // keyboard moves to rest.
  if (immediateSync_ || !shellList_) SyncSelection(Node);
  else RestartTimer(kTimerSync, kKeyboardSyncDelay);
}

void TScCustomShellTree::SyncSelection(TTreeNode* Node) {
  // A move still waiting is this one.
  if (timer_->Enabled() && timer_->Tag() == kTimerSync) {
    timer_->SetEnabled(false);
    timer_->SetTag(kTimerIdle);
  }
  TSyncScope sync(*this);
  selectedFolder_->SetPidl(GetNodeData(Node)->GetAbsIdList());
  if (shellList_) shellList_->FollowTreeNode(Node);
  immediateSync_ = false;
}

void TScCustomShellTree::RestartTimer(intptr_t Tag, uint32_t Interval) {
  // A refresh reselects and so also synchronises: a keyboard move does not
  // replace it.
  if (timer_->Enabled() && timer_->Tag() == kTimerRefresh) Tag = kTimerRefresh;
  // Stopping first makes the wait start over, so each further move puts the sync off again. The
  // new interval holds even when the refresh tag is kept: a move during a 2000 ms refresh wait
  // makes that refresh due after 500 ms.
  timer_->SetEnabled(false);
  timer_->SetTag(Tag);
  timer_->SetInterval(Interval);
  timer_->SetEnabled(true);
}

void TScCustomShellTree::TimerFired(TObject*) {
  timer_->SetEnabled(false);
  const intptr_t tag = timer_->Tag();
  // The tag is cleared before the work, because RefreshNodes may start the timer again for an open
  // edit, and clearing it afterwards would lose that refresh.
  timer_->SetTag(kTimerIdle);
  if (tag == kTimerSync) {
    if (GetNodeData(Selected())) SyncSelection(Selected());
  } else if (tag == kTimerRefresh) {
    RefreshNodes();
  }
}

void TScCustomShellTree::FlushPendingSync() {
  if (timer_->Enabled()) TimerFired(timer_.get());
}

void TScCustomShellTree::CopySelectedFolderToList() {
  if (shellList_) shellList_->SetFolder(selectedFolder_.get());
}
