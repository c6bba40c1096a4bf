// Changing things through the shell tree: renaming by label edit, new
// folders, the shell's verbs on a node, and the default keys.

#include "platform/core/exceptions.h"
#include "platform/gui/window/keys.h"
#include "platform/gui/window/messageloop.h"
#include "platform/gui/window/screen.h"
#include "platform/gui/window/shortcuts.h"
#include "platform/shell/contextmenu.h"
#include "platform/shell/idlist.h"
#include "shellctl/shconsts.h"
#include "shellctl/shelldefkeys.h"
#include "shellctl/shelllist.h"
#include "shellctl/shelltree.h"

namespace {

// SetNameOf's flags for a name typed in a label.
constexpr uint32_t kRenameFlags = 0x20;
// The shell needs a moment to report a new folder; the Desktop longer.
constexpr int kNewFolderWait = 1000, kNewFolderWaitDesktop = 2100;

}  // namespace

bool TScCustomShellTree::CanEdit(TTreeNode* Node) {
  TScShTreeData* data = GetNodeData(Node);
  // The shell can only forbid the edit. A node without shell data skips this question and is left
  // to the base class.
  if (data && !data->CanRename()) return false;
  return TScCustomTreeView::CanEdit(Node);
}

void TScCustomShellTree::Edit(TTreeNode* Node, const std::string& Text) {
  TScShTreeData* data = GetNodeData(Node);
  if (!data) {
    TScCustomTreeView::Edit(Node, Text);
    return;
  }
  std::string name = Text;
  // The handler gets name by reference, so what it leaves there is what the shell is asked to set
  // and the node later shows.
  if (OnEdited) OnEdited(this, Node, name);
  {
    TScreenCursor wait;
    TSyncScope sync(*this);
    IShellFolder* parent = data->GetParentFolder();
    PIDL renamed = nullptr;
    // Taken before the rename, so that DropOwnChanges can tell the notifications this call causes
    // from those that came earlier.
    const uint64_t before = ChangeMessagesSoFar();
    const HRESULT result =
        parent ? parent->SetNameOf(OwnerWindow(), data->RelPidl(), name.c_str(), kRenameFlags, &renamed) : E_FAIL;
    if (SUCCEEDED(result)) DropOwnChanges(before);
    if (SUCCEEDED(result) && renamed) {
      // The absolute lists below still contain the old name. GetNext walks in tree order, so the
      // first node outside the branch ends the loop. Relative lists stay valid, and the absolute
      // ones are rebuilt from the parents on demand.
      for (TTreeNode* below = Node->GetNext(); below && below->HasAsParent(Node); below = below->GetNext())
        if (TScShTreeData* belowData = GetNodeData(below)) belowData->ClearCache();
      data->SetRelPidl(renamed);
      Node->SetText(name);
      // The folder's order holds for the new name too.
      SortChildren(Node->Parent());
      // The selected folder's list changes when it lies at or below the node.
      if (TTreeNode* selected = Selected(); selected == Node || (selected && selected->HasAsParent(Node))) {
        selectedFolder_->SetPidl(GetNodeData(selected)->GetAbsIdList());
        CopySelectedFolderToList();
      }
    }
    // SetRelPidl made its own copy, so the shell's list is freed here; it is still null if the
    // rename failed.
    ILFree(renamed);
  }
  // The editor is still open: a refresh that waited for it runs after it.
  if (refreshPending_) PostMessage(Handle(), kPendingRefreshMessage, 0, 0);
}

// Returns false only when no folder was created. Once it exists the result is true, even if its
// node is not found for editing.
bool TScCustomShellTree::CreateNewFolder() {
  const std::string path = GetSelectedPath();
  std::string name;
  const uint64_t before = ChangeMessagesSoFar();
  if (!CreateNewFolderIn(OwnerWindow(), path, name)) return false;
  DropOwnChanges(before);
  WaitWithHourglass(ILIsEmpty(selectedFolder_->GetPidl()) ? kNewFolderWaitDesktop : kNewFolderWait);
  RefreshNodes();
  if (TTreeNode* node = Selected()) {
    // A folder that was empty has lost its button, and ExpandNode ignores a node without one.
    // Setting it again lets Expand read the new child.
    if (node->Count() == 0) node->SetHasChildren(true);
    node->Expand(false);
    for (TTreeNode* child = node->getFirstChild(); child; child = child->getNextSibling())
      if (child->Text() == name) {
        child->EditText();
        break;
      }
  }
  return true;
}

// Returns S_FALSE, without refreshing, for the root or a node without shell data. Failing to get
// the menu raises an exception, while a failing verb is returned as its result after the refresh.
HRESULT TScCustomShellTree::InvokeNodeVerb(TTreeNode* Node, const char* Verb) {
  TScShTreeData* data = GetNodeData(Node);
  IShellFolder* parent = data && Node->Parent() ? data->GetParentFolder() : nullptr;
  if (!parent) return S_FALSE;
  PCIDL items[] = {data->RelPidl()};
  IContextMenu* menu = nullptr;
  OleCheck(parent->GetUIObjectOf(OwnerWindow(), 1, items, IID_IContextMenu, nullptr, reinterpret_cast<void**>(&menu)));
  HRESULT result = E_FAIL;
  {
    // The inner block releases the menu before RefreshNodes can rebuild the nodes it was made for.
    const TScReleasing<IContextMenu> held(menu);
    result = InvokeVerb(OwnerWindow(), *menu, Verb);
  }
  RefreshNodes();
  return result;
}

void TScCustomShellTree::KeyDown(uint16_t& Key, TShiftState Shift) {
  TScCustomTreeView::KeyDown(Key, Shift);
  // The base class and its handlers come first: a key they set to 0 is used up. While a label is
  // edited the keys belong to the editor, so Delete removes text and not the folder.
  if (Key == 0 || IsEditing() || !HasOption(options_, ptstoDefaultKeyHandling)) return;
  if (DefaultKey(Key, Shift)) Key = 0;
}

// Returns true when the key matches a shortcut, even if nothing is selected, so KeyDown swallows
// it either way.
bool TScCustomShellTree::DefaultKey(uint16_t Key, TShiftState Shift) {
  const auto& keys = DefaultKeys();
  const TShortCut pressed = ShortCut(Key, Shift);
  if (pressed == keys[dkRename].Shortcut) {
    if (TTreeNode* node = Selected()) node->EditText();
  } else if (pressed == keys[dkRefresh].Shortcut) {
    RefreshNodes();
  } else if (pressed == keys[dkCut].Shortcut) {
    InvokeNodeVerb(Selected(), "cut");
  } else if (pressed == keys[dkCopy].Shortcut) {
    InvokeNodeVerb(Selected(), "copy");
  } else if (pressed == keys[dkPaste].Shortcut) {
    InvokeNodeVerb(Selected(), "paste");
    RefreshNodes();
  } else if (pressed == keys[dkDelete].Shortcut || pressed == (keys[dkDelete].Shortcut | scShift)) {
    InvokeNodeVerb(Selected(), "delete");
    RefreshNodes();
  } else if (pressed == ShortCut(VK_RETURN, ssAlt)) {
    InvokeNodeVerb(Selected(), "properties");
  } else {
    return false;
  }
  return true;
}
