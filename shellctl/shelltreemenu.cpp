// The shell's context menu of a tree node, its menu messages and Send To.

#include "platform/shell/idlist.h"
#include "shellctl/shelldataobject.h"
#include "shellctl/shellsendto.h"
#include "shellctl/shelltree.h"

// Shows the shell's own context menu for a tree node and carries out the command picked there. The
// menu is built from the parent folder and the node's relative id list and tracked while the tree
// counts as busy. The number it returns then leads to label editing, a shell verb or a Send To
// target.
void TScCustomShellTree::DoNodeContextMenu(TTreeNode* Node, TPoint& At, TPopupMenu*& Menu) {
  if (!HasOption(options_, ptstoContextMenus) || !Node) {
    TScCustomTreeView::DoNodeContextMenu(Node, At, Menu);
    return;
  }
  // The shell's menu takes the place of the class library's.
  Menu = nullptr;
  ShellContextMenu(Node, At);
}

void TScCustomShellTree::ShellContextMenu(TTreeNode* Node, TPoint At) {
  TScShTreeData* data = GetNodeData(Node);
  IShellFolder* parent = data && Node->Parent() ? data->GetParentFolder() : nullptr;
  // The root node has no parent node, so it ends here without a menu.
  if (!parent || ILIsEmpty(data->GetAbsIdList())) return;
  PCIDL items[] = {data->RelPidl()};
  IContextMenu* menu = nullptr;
  HMENU popup = 0;
  const HWND owner = OwnerWindow();
  if (FAILED(BuildContextMenu(owner, parent, 1, items, &menu, &popup, CMF_EXPLORE | (ReadOnly() ? CMF_NORMAL : CMF_CANRENAME),
                              kFirstShellCommand)))
    return;
  TShellMenuScope scope(currentMenu_, menu, popup);
  const TPoint screen = ClientToScreen(At);
  UINT chosen = 0;
  {
    // RefreshNodes puts itself off while the tree is busy, so it cannot delete Node under the open
    // menu; the guard ends that state on an exception too.
    SetBusy(true);
    struct TNotBusy {
      TScCustomShellTree& tree;
      ~TNotBusy() { tree.SetBusy(false); }
    } notBusy{*this};
    chosen = static_cast<UINT>(TrackPopupMenu(popup, TPM_RETURNCMD | TPM_RIGHTBUTTON, screen.X, screen.Y, 0, Handle()));
    scope.EndTracking();
  }
  // A dismissed menu returns 0 and matches no branch. Send To entries are numbered from 1, so
  // command 3 is entry 2 of SendToList().
  if (chosen == kRenameCommand) {
    Node->EditText();
  } else if (chosen >= kFirstShellCommand) {
    InvokeVerb(owner, *menu, chosen - kFirstShellCommand);
    RefreshNodes();
  } else if (chosen >= 1) {
    SendTo(Node, static_cast<int>(chosen) - 1);
  }
}

void TScCustomShellTree::SendTo(TTreeNode* Node, int Entry) {
  TScShTreeData* data = GetNodeData(Node);
  TScShTreeData* parentData = Node ? GetNodeData(Node->Parent()) : nullptr;
  if (!data || !parentData || Entry < 0 || static_cast<size_t>(Entry) >= SendToList().size()) return;
  TScReleasing<IDataObject> object(
      NewShellItemsDataObject(parentData->GetAbsIdList(), data->GetParentFolder(), {data->RelPidl()}));
  SendToTarget(SendToList()[static_cast<size_t>(Entry)].Name, object.get());
}
